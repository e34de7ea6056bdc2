/*
 * Runs the program through the shell, its input and output redirected to files of a fresh scratch
 * directory, and returns the output text with the exit status. Those two files lie beside the
 * working directory, not in it, so the program finds nothing there but the data fixture.
 */
#include "e2e_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "capture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string without_crlf(const std::string &text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    // Drops only a carriage return directly before a line feed: "a\r\r\nb" becomes "a\r\nb", and
    // one ending the text stays.
    if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) out += text[k];
  }
  return out;
}

}  // namespace

Result run(Data kind, const std::string &data, const std::string &answers,
           const std::vector<std::string> &args) {
  const char *tmp = std::getenv("TMPDIR");
  std::string tmpl =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/diffthread-e2e-XXXXXX";
  // mkdtemp fills in the X's in place, so tmpl holds the real path only from here on.
  if (::mkdtemp(tmpl.data()) == nullptr) return {"cannot make a scratch directory", -1};
  const fs::path root = tmpl;
  const fs::path cwd = root / "cwd";
  fs::create_directory(cwd);
  if (kind == Data::file) testing_support::write_file((cwd / "VARNOSKE.DAT").string(), data);
  if (kind == Data::directory) fs::create_directory(cwd / "VARNOSKE.DAT");
  testing_support::write_file((root / "answers").string(), answers);

  const char *cmd = std::getenv("DIFFTHREAD_CMD");
  const bool foreign = cmd != nullptr && *cmd != '\0';
  const std::string launcher = DIFFTHREAD_LAUNCHER;
  // The environment's command stays unquoted so that the shell splits it into program and
  // arguments.
  std::string program =
      foreign ? cmd : (launcher.empty() ? "" : launcher + " ") + "'" + DIFFTHREAD_EXE + "'";
  for (const std::string &a : args) program += " '" + a + "'";  // the tests' words hold no '
  const std::string line = "cd '" + cwd.string() + "' && " + program + " < '" +
                           (root / "answers").string() + "' > '" + (root / "output").string() + "'";
  const int rc = std::system(line.c_str());
  Result r{testing_support::read_file((root / "output").string()),
           WIFEXITED(rc) ? WEXITSTATUS(rc) : -1};
  if (foreign) r.output = without_crlf(r.output);
  fs::remove_all(root);
  return r;
}

std::string values(int n, const std::string &after) {
  std::string file = "STARTOFDATA\n";
  // With n = 2 the lines are 1001 and 1002; n = 0 leaves the header alone before `after`.
  for (int k = 1; k <= n; ++k) file += std::to_string(1000 + k) + "\n";
  return file + after;
}

}  // namespace e2e
