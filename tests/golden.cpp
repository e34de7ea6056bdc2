#include "golden.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "capture.h"

namespace testing_support {
namespace {

// What a failed comparison adds to the difference that gtest shows.
std::string hint(const std::string &relative) {
  return "expected: " + relative +
         " (cmake --workflow --preset golden rewrites it from the actual output)";
}

// Appends the running test's name, a line, to the file that
// DIFFTHREAD_GOLDEN_LOG names, when it is set: .ci/test checks that the
// golden preset runs every test so noted, since its rewrite would miss the
// expected file of any other.
void note_reader() {
  const char *log = std::getenv("DIFFTHREAD_GOLDEN_LOG");
  const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (log == nullptr || *log == '\0' || info == nullptr) return;
  std::FILE *f = std::fopen(log, "a");
  if (f == nullptr) {
    ADD_FAILURE() << "cannot append to " << log;
    return;
  }
  (void)std::fprintf(f, "%s.%s\n", info->test_suite_name(), info->name());
  (void)std::fclose(f);
}

}  // namespace

std::string source_file(const std::string &relative) {
  return std::string(DIFFTHREAD_SOURCE_DIR) + "/" + relative;
}

bool updating() {
  const char *v = std::getenv("DIFFTHREAD_UPDATE_GOLDEN");
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

void expect_golden(const std::string &relative, const std::string &actual) {
  note_reader();
  if (updating()) {
    write_file(source_file(relative), actual);
    return;
  }
  EXPECT_EQ(actual, read_file(source_file(relative))) << hint(relative);
}

void expect_block(const std::string &relative, const std::string &anchor, const std::string &begin,
                  const std::string &end, const std::string &actual) {
  note_reader();
  std::string text = read_file(source_file(relative));
  const std::size_t at = text.find(anchor);
  const std::size_t from = at == std::string::npos ? at : text.find(begin, at);
  const std::size_t to = from == std::string::npos ? from : text.find(end, from + begin.size());
  ASSERT_NE(to, std::string::npos) << relative << " has no block after \"" << anchor << '"';
  const std::size_t start = from + begin.size();
  if (updating()) {
    text.replace(start, to - start, actual);
    write_file(source_file(relative), text);
    return;
  }
  EXPECT_EQ(actual, text.substr(start, to - start)) << hint(relative);
}

}  // namespace testing_support
