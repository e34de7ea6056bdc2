// End to end: the built diffgears on the example lathe files and on faulty
// ones, one row a run; a row's standard output, standard error and status
// are compared with tests/lathe/<name>.out, which the golden preset
// rewrites. DIFFGEARS_CMD runs another build instead (wine and the Windows
// program), whose carriage returns before line feeds are not counted.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "capture.h"
#include "golden.h"

namespace {

namespace fs = std::filesystem;

struct Row {
  const char *name;
  const char *args;   // before the lathe file
  const char *lathe;  // examples/<lathe>.toml, or the text of a scratch file
  bool example;
};

void PrintTo(const Row &r, std::ostream *os) {
  *os << r.name;
}

std::string without_crlf(const std::string &text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) out += text[k];
  }
  return out;
}

class Diffgears : public ::testing::TestWithParam<Row> {};

TEST_P(Diffgears, WritesItsExpectedOutput) {
  const Row &r = GetParam();
  const fs::path root = fs::temp_directory_path() / ("diffgears-e2e-" + std::string(r.name));
  fs::remove_all(root);
  fs::create_directories(root);
  std::string file = "lathe.toml";
  if (r.example) {
    fs::copy_file(testing_support::source_file(std::string("examples/") + r.lathe + ".toml"),
                  root / file);
  } else {
    testing_support::write_file((root / file).string(), r.lathe);
  }
  const char *cmd = std::getenv("DIFFGEARS_CMD");
  const bool foreign = cmd != nullptr && *cmd != '\0';
  const std::string launcher = DIFFTHREAD_LAUNCHER;
  const std::string program =
      foreign ? cmd : (launcher.empty() ? "" : launcher + " ") + "'" + DIFFGEARS_EXE + "'";
  const std::string line =
      "cd '" + root.string() + "' && " + program + " " + r.args + " " + file + " > out 2> err";
  const int rc = std::system(line.c_str());
  std::string out = testing_support::read_file((root / "out").string());
  std::string err = testing_support::read_file((root / "err").string());
  if (foreign) {
    out = without_crlf(out);
    err = without_crlf(err);
  }
  fs::remove_all(root);
  const int status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  testing_support::expect_golden(
      std::string("tests/lathe/") + r.name + ".out",
      out + "--- standard error\n" + err + "--- status " + std::to_string(status) + "\n");
}

const Row rows[] = {
    {"mini_list", "", "mini-lathe", true},
    {"mini_data", "--data", "mini-lathe", true},
    {"mini_pitch", "--pitch 100", "mini-lathe", true},
    {"eight_tpi_pitch_mm", "--pitch '0.01 mm' --count 3 --nuts 0.5 0.3 --motion 0.1", "lathe-8tpi",
     true},
    {"metric_data", "--data", "metric-lathe", true},
    {"too_many", "--data", "leadscrew = \"16 tpi\"\ngears = [20, 30, 35, 40, 45, 50, 55, 60, 65]\n",
     false},
    {"bad_tooth", "", "leadscrew = \"16 tpi\"\ngears = [20, 3]\n", false},
    {"bad_option", "--pitch fast", "leadscrew = \"16 tpi\"\ngears = [20]\n", false},
};

INSTANTIATE_TEST_SUITE_P(Rows, Diffgears, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
