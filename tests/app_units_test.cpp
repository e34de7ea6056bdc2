// The units that answers may name are one table of the core: the lists of
// the help texts are checked against it, and every unit that the page's
// help and its documentation show in an example is one that an answer
// takes.
#include <cstddef>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "app/answer.h"
#include "capture.h"
#include "golden.h"

namespace {

// `text` with each run of whitespace one blank: a list wrapped over lines
// is still found.
std::string flowed(const std::string &text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

std::string source(const char *relative) {
  return flowed(testing_support::read_file(testing_support::source_file(relative)));
}

// `list` with the manual page's escape for a double quote.
std::string roff(std::string list) {
  for (std::size_t at = list.find('"'); at != std::string::npos; at = list.find('"', at)) {
    list.replace(at, 1, "\\(dq");
  }
  return list;
}

TEST(Units, ListsOfTheHelpTextsAreTheTable) {
  using app::Measure;
  EXPECT_EQ(app::unitnames(Measure::length), "in, inch, inches, \", mm or cm");
  struct Place {
    const char *file;
    std::string list;
  };
  const Place places[] = {
      // --help, as the end-to-end tests hold its output.
      {"tests/e2e/help.out", "a unit: " + app::unitnames(Measure::length) + " for the lengths"},
      {"tests/e2e/help.out", app::unitnames(Measure::thread) + " for the pitches"},
      {"app/diffthread.1.in", "the motion " + roff(app::unitnames(Measure::length)) + ";"},
      {"app/diffthread.1.in", "fine pitch " + app::unitnames(Measure::thread) + " ("},
      {"app/diffthread.1.in", "pitch " + roff(app::unitnames(Measure::turn)) + " (per turn"},
  };
  for (const Place &p : places) {
    EXPECT_NE(source(p.file).find(p.list), std::string::npos) << p.file << " lists " << p.list;
  }
}

TEST(Units, EveryExampleOfTheDocumentsIsTaken) {
  // "<code>10 mm</code>" on the page, "`10 mm`" in its documentation.
  const std::regex example("(<code>|`)([0-9][0-9.,/ -]* ?[a-z\"]+)(</code>|`)");
  for (const char *file : {"web/page.html", "docs/page.md"}) {
    const std::string text = source(file);
    bool any = false;
    for (std::sregex_iterator it(text.begin(), text.end(), example), end; it != end; ++it) {
      const std::string typed = (*it)[2];
      bool taken = false;
      for (const app::Measure m :
           {app::Measure::length, app::Measure::thread, app::Measure::turn}) {
        taken = taken || app::answer(typed.c_str(), m, 1).how == app::Reading::read;
      }
      EXPECT_TRUE(taken) << file << ": " << typed;
      any = true;
    }
    EXPECT_TRUE(any) << file << " shows no unit in an example";
  }
}

}  // namespace
