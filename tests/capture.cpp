/*
 * Swaps the process's standard streams for scratch files, so that tests can read what code prints
 * and supply what it reads. Output is redirected at descriptor level and put back afterwards;
 * input is left on its scratch file. Both use the whole-file helpers, which work in binary to keep
 * bytes unchanged.
 */
#include "capture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace testing_support {
namespace {

std::string temporary() {
  const char *dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise scratch paths would start at the root.
  return (dir != nullptr && *dir != '\0') ? dir : "/tmp";
}

std::string scratch_name(const char *what) {
  // Shared by all callers: a capture followed by a feed gets names ending -1 and -2.
  static int serial = 0;
  return temporary() + "/diffthread-" + what + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(++serial);
}

}  // namespace

std::string capture_stdout(const std::function<void()> &body) {
  const std::string path = scratch_name("stdout");
  // Text buffered earlier would otherwise land in the scratch file.
  std::fflush(stdout);
  const int saved = ::dup(1);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (saved < 0 || fd < 0) throw std::runtime_error("cannot redirect stdout");
  ::dup2(fd, 1);
  ::close(fd);
  body();
  // Must come before descriptor 1 is restored, or buffered output would miss the file.
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  std::string out = read_file(path);
  std::remove(path.c_str());
  return out;
}

void feed_stdin(const std::string &text) {
  const std::string path = scratch_name("stdin");
  write_file(path, text);
  if (std::freopen(path.c_str(), "rb", stdin) == nullptr) {
    throw std::runtime_error("cannot redirect stdin");
  }
  std::remove(path.c_str());  // stays readable while open
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string scratch_dir(const std::string &what) {
  std::string name = temporary() + "/diffthread-" + what + "-XXXXXX";
  // Replaces the six X's in place, so name then holds the real path.
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch folder in " + temporary());
  }
  return name;
}

}  // namespace testing_support
