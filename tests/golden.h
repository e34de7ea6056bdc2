// Test helpers: expected texts kept in files of the source tree, compared
// byte for byte, and rewritten from the actual texts on request, so that a
// deliberate change of output is one run and a reviewed git diff.
#ifndef DIFFTHREAD_TESTS_GOLDEN_H
#define DIFFTHREAD_TESTS_GOLDEN_H

#include <string>

namespace testing_support {

// The path of `relative` (e.g. "tests/e2e/missing_file.out") in the source
// tree.
std::string source_file(const std::string &relative);

// True when the expected files are to be rewritten instead of compared:
// DIFFTHREAD_UPDATE_GOLDEN is set to anything but "" or "0".
bool updating();

// Expects the file `relative` of the source tree to hold exactly `actual`;
// when updating, writes `actual` there instead (a new file included).
void expect_golden(const std::string &relative, const std::string &actual);

// Expects the block of the file `relative` that starts after the first
// `begin` following `anchor` and ends before the next `end` to be exactly
// `actual`; when updating, puts `actual` in its place. A file without such
// a block fails either way.
void expect_block(const std::string &relative, const std::string &anchor, const std::string &begin,
                  const std::string &end, const std::string &actual);

}  // namespace testing_support

#endif  // DIFFTHREAD_TESTS_GOLDEN_H
