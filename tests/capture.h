// Test helpers: capture what a call writes to standard output, and feed
// standard input from a text.
#ifndef DIFFTHREAD_TESTS_CAPTURE_H
#define DIFFTHREAD_TESTS_CAPTURE_H

#include <cstdio>
#include <functional>
#include <string>

namespace testing_support {

// Runs `body` with standard output redirected to a scratch file and returns
// everything it wrote.
std::string capture_stdout(const std::function<void()> &body);

// Makes standard input read `text` (and then end of input) from now on.
void feed_stdin(const std::string &text);

// Reads a whole file; returns the empty text when it cannot be opened.
std::string read_file(const std::string &path);

// Writes `bytes` to `path` verbatim, creating or replacing the file.
void write_file(const std::string &path, const std::string &bytes);

}  // namespace testing_support

#endif
