// Drives vpr and vin with arbitrary conversion texts, labels, units,
// defaults, stored values and answer lines.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "tio/tio.h"

namespace {

// Answers come from a scratch file of this process's, in the build tree,
// reopened as standard input each time.
std::string answers_path() {
  static const std::string path =
      std::string(DIFFTHREAD_FUZZ_SCRATCH) + "/tio_fuzz_answers." + std::to_string(::getpid());
  return path;
}

void feed(const std::string &answers) {
  std::FILE *f = std::fopen(answers_path().c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(answers.data(), 1, answers.size(), f);
  std::fclose(f);
  if (std::freopen(answers_path().c_str(), "rb", stdin) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string conv = in.ConsumeRandomLengthString(64);
  const std::string label = in.ConsumeRandomLengthString(64);
  const std::string units = in.ConsumeRandomLengthString(64);
  // Any bit pattern, so that NaN, infinities and subnormals come up too.
  const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
  double def;
  std::memcpy(&def, &bits, sizeof def);

  // Room for any class: 8 bytes of value, or a text of up to 39 characters
  // and its terminator, as string variables require.
  char var[48] = {};
  const std::string stored = in.ConsumeBytesAsString(40);
  std::memcpy(var, stored.data(), stored.size() < 39 ? stored.size() : 39);

  tio::vpr(label.c_str(), var, conv.c_str());
  feed(in.ConsumeRemainingBytesAsString());
  tio::vin(label.c_str(), var, conv.c_str(), def, units.c_str());
  tio::vin(label.c_str(), var, conv.c_str(), def, units.c_str());
  var[sizeof var - 1] = '\0';
  tio::vpr(label.c_str(), var, conv.c_str());
  std::fflush(stdout);
  return 0;
}
