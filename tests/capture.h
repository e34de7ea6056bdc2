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

// Makes a new, empty folder of this run's own in the temporary directory
// (TMPDIR, else /tmp), its name starting "diffthread-<what>-", and returns
// its path; two runs at once, of one clone or of two, never share one.
// Throws when it cannot.
std::string scratch_dir(const std::string &what);

}  // namespace testing_support

#endif
