// The travel report of every pair of the example data file, every other
// answer the default, against one expected file: the report's digits at
// exact ties at the third decimal depend on each value being carried in
// extended and rounded once, and on no machine may they differ. And the
// core's whole travel report against an expected file, so that a new or a
// renamed row is the golden rewrite.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/lines.h"
#include "app/load.h"
#include "app/report.h"
#include "app/table.h"
#include "capture.h"
#include "golden.h"
#include "shell/run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::capture_stdout;

// A pitch as an answer that reads back as the same double.
std::string typed(double pitch) {
  char text[40];
  (void)std::snprintf(text, sizeof text, "%.17g", pitch);
  return text;
}

// The numbers of the travel report's seven lines, in order, on one line.
std::string figures(const std::string &report) {
  std::string line;
  const std::size_t start = report.find("\nEffective pitch = ");
  if (start == std::string::npos) return "no report";
  for (std::size_t at = report.find(" = ", start); at != std::string::npos;
       at = report.find(" = ", at + 1)) {
    const std::size_t from = at + 3;
    const std::size_t to = report.find_first_of(" \n", from);
    line += (line.empty() ? "" : " ") + report.substr(from, to - from);
  }
  return line;
}

TEST(EveryPair, OfTheExampleFileHasItsTravelReport) {
  const fs::path home = fs::current_path();
  const fs::path dir = testing_support::scratch_dir("pairs");
  fs::copy_file(testing_support::source_file("examples/VARNOSKE.DAT"), dir / "VARNOSKE.DAT",
                fs::copy_options::overwrite_existing);
  fs::current_path(dir);

  // The table as the run leaves it: loaded, then sorted.
  std::FILE *data = std::fopen("VARNOSKE.DAT", "rb");
  ASSERT_NE(data, nullptr);
  app::FileBytes bytes(data);
  app::FilePieces pieces(bytes);
  double tab[app::maxtab];
  std::int16_t n = 0;
  ASSERT_EQ(app::loadtab(pieces, tab, n, [](const app::Passover &) {}), app::Load::read);
  std::fclose(data);
  app::sorttab(tab, n);

  std::string all;
  for (std::int16_t i = 0; i < n; ++i) {
    for (std::int16_t j = static_cast<std::int16_t>(i + 1); j < n; ++j) {
      if (tab[i] == tab[j]) continue;
      testing_support::feed_stdin("\n" + typed(tab[i]) + "\n" + typed(tab[j]) + "\n\n\n\n");
      int status = -1;
      const std::string out = capture_stdout([&] { status = shell::run(); });
      all += typed(tab[i]) + " " + typed(tab[j]) + ": " + figures(out) + " status " +
             std::to_string(status) + "\n";
    }
  }
  fs::current_path(home);
  fs::remove_all(dir);
  testing_support::expect_golden("tests/e2e/example_file_every_pair.out", all);
}

// The core's travel report, whole, for a pair and a motion both ways: a
// negative motion turns the screw back over the same lengths.
TEST(Report, BothWaysOfTheMotion) {
  const app::Pair p = app::ordered(11, 10);
  double e = 0;
  ASSERT_TRUE(app::effective(p, e));
  std::string lines;
  for (const double motion : {0.25, -0.25}) {
    lines += app::travellines(app::travel(p, e, 0.375, 0.25, motion));
  }
  testing_support::expect_golden("tests/core/travel_10_11.out", lines);
}

}  // namespace
