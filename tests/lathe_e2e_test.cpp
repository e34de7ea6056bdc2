// End to end: the built diffgears on the example lathe files and on faulty
// ones, one row a run; a row's standard output, standard error and status
// are compared with tests/lathe/<name>.out, which the golden preset
// rewrites; and each example's data file run through diffthread.
// DIFFGEARS_CMD and DIFFTHREAD_CMD run other builds instead (wine and the
// Windows programs), whose carriage returns before line feeds are not
// counted.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "golden.h"

namespace {

namespace fs = std::filesystem;

struct Row {
  const char *name;
  const char *args;   // before the lathe file
  const char *lathe;  // examples/<lathe>.toml, the text of a scratch file, or none
  bool example;
  const char *after = "";           // after the lathe file
  std::size_t size = 0;             // the scratch file filled to this size with a comment
  const char *file = "lathe.toml";  // the lathe file named, "" for none
  const char *out = "out";          // where standard output goes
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

// The command that runs a program: `env`'s command when it is set (another
// build, under wine), else the built one under the cross build's emulator.
std::string command(const char *env, const char *exe, bool &foreign) {
  const char *cmd = std::getenv(env);
  foreign = cmd != nullptr && *cmd != '\0';
  const std::string launcher = DIFFTHREAD_LAUNCHER;
  return foreign ? cmd : (launcher.empty() ? "" : launcher + " ") + "'" + exe + "'";
}

class Diffgears : public ::testing::TestWithParam<Row> {};

TEST_P(Diffgears, WritesItsExpectedOutput) {
  const Row &r = GetParam();
  const fs::path root = testing_support::scratch_dir(std::string("diffgears-") + r.name);
  const std::string file = "lathe.toml";
  if (r.example) {
    fs::copy_file(testing_support::source_file(std::string("examples/") + r.lathe + ".toml"),
                  root / file);
  } else if (r.lathe != nullptr) {
    std::string text = r.lathe;
    if (r.size > text.size()) text += "#" + std::string(r.size - text.size() - 2, 'x') + "\n";
    testing_support::write_file((root / file).string(), text);
  }
  bool foreign = false;
  const std::string program = command("DIFFGEARS_CMD", DIFFGEARS_EXE, foreign);
  const std::string line = "cd '" + root.string() + "' && " + program + " " + r.args + " " +
                           r.file + " " + r.after + " > " + r.out + " 2> err";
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

// A lathe of two threads, for the runs that test the arguments.
constexpr char two[] = "leadscrew = \"16 tpi\"\ngears = [20, 40]\nstages = 1\n";

const Row rows[] = {
    {"mini_list", "", "mini-lathe", true},
    {"mini_data", "--data", "mini-lathe", true},
    {"mini_pitch", "--pitch 100", "mini-lathe", true},
    {"eight_tpi_pitch_mm", "--pitch '0.01 mm' --count 3 --nuts 0.5 0.3 --motion 0.1", "lathe-8tpi",
     true},
    {"metric_data", "--data", "metric-lathe", true},
    {"gearbox_pitch", "--pitch '0.02 mm' --count 3", "gearbox-lathe", true},
    // Both threads on the lever alone: said "as fitted".
    {"gearbox_fitted_pitch", "--pitch 72 --count 2", "gearbox-lathe", true},
    {"metric_127_pitch", "--pitch '0.01 mm' --count 3", "metric-127", true},
    {"unusual_leadscrew", "", "leadscrew = \"1.5 tpi\"\ngears = [20, 40]\n", false},
    {"empty_range", "--data",
     "leadscrew = \"16 tpi\"\ngears = [20, 40]\nrange = [\"17 tpi\", \"18 tpi\"]\n", false},
    {"huge_pitch", "--pitch 1e300 --count 1", "mini-lathe", true},
    // The nuts and the motion in the console's forms, each told as it is.
    {"answer_forms", "--pitch 100 --count 1 --nuts '10 mm' 3/8 --motion 0,1", "mini-lathe", true},
    {"bad_nut", "--pitch 100 --nuts 0.375 2O", "mini-lathe", true},
    {"too_many", "--data", "leadscrew = \"16 tpi\"\ngears = [20, 30, 35, 40, 45, 50, 55, 60, 65]\n",
     false},
    {"bad_tooth", "", "leadscrew = \"16 tpi\"\ngears = [20, 3]\n", false},
    // Nesting beyond the bound, refused before the TOML reader recurses.
    {"deep_key", "",
     "leadscrew = \"16 tpi\"\ngears = [20]\na.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q = 1\n", false},
    {"bad_option", "--pitch fast", "leadscrew = \"16 tpi\"\ngears = [20]\n", false},
    {"gearbox_list", "",
     "name = \"Gearbox\"\ngears = [20, 30, 40]\nstages = 1\n[gearbox]\n"
     "threads = [8, 10, 11.5, 20, 40, 80, 160]\ninput = [20, 40]\n",
     false},
    {"gearbox_setups", "--setups '1.27 mm'",
     "gears = [20, 30, 40, 60]\n[gearbox]\nthreads = [8, 10, 16, 20, 40]\ninput = [20, 40]\n",
     false},
    {"too_long", "",
     "gears = [20, 23, 26, 29, 32, 35, 38, 41, 44, 47, 50, 53, 56, 59, 62, 65, 68, 71, 74, 77, 80,"
     " 83, 86, 89, 92, 95, 98, 101, 104, 107, 110, 113, 116, 119, 122, 125, 128, 131, 134, 137]\n"
     "[gearbox]\ninput = [40, 40]\nthreads = [4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,"
     " 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,"
     " 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,"
     " 64, 65, 66, 67]\n",
     false},
    {"shelf_list", "", "tap-shelf", true},
    {"mini_buy", "--pitch '0.1 mm' --buy", "mini-lathe", true},
    {"shelf_buy", "--pitch 150 --buy", "tap-shelf", true},
    {"shelf_pitch", "--pitch '0.1 mm' --count 3", "tap-shelf", true},
    {"lathe_shelf_pitch", "--pitch 168 --count 2",
     "name = \"Bench lathe and taps\"\nleadscrew = \"8 tpi\"\ngears = [20, 40, 60]\nstages = 1\n"
     "series = [\"UNF\", \"UNEF\"]\ndiameter = [\"0.25 in\", \"0.375 in\"]\n",
     false},
    // The arguments, each refusal with its message, on a lathe of two threads.
    {"missing_file", "", nullptr, false},
    {"dash_is_a_file", "", nullptr, false, "", 0, "-"},
    {"no_file", "--data", two, false, "", 0, ""},
    {"two_files", "", two, false, "other.toml"},
    {"unknown_option", "-x", two, false},
    {"pitch_last", "", two, false, "--pitch"},
    {"count_last", "--pitch 100", two, false, "--count"},
    {"nuts_last", "--pitch 100", two, false, "--nuts 0.5"},
    {"motion_last", "--pitch 100", two, false, "--motion"},
    {"motion_negative", "--pitch 100 --motion -0.1", two, false},
    {"motion_too_long", "--pitch 100 --motion 1000001", two, false},
    {"count_leading_zero", "--pitch 100 --count 010 --motion 1e6", two, false},
    {"count_zero", "--pitch 100 --count 0", two, false},
    {"count_too_many", "--pitch 100 --count 100001", two, false},
    {"count_without_pitch", "--count 3", two, false},
    {"data_and_pitch", "--data --pitch 100", two, false},
    // A file just within the limit of its size is read, one byte more is not.
    {"file_of_a_mebibyte", "", two, false, "", std::size_t{1} << 20},
    {"file_over_a_mebibyte", "", two, false, "", (std::size_t{1} << 20) + 1},
    {"write_fails", "", two, false, "", 0, "lathe.toml", "/dev/full"},
    {"help_write_fails", "--help", two, false, "", 0, "lathe.toml", "/dev/full"},
};

// `text` from its first line that starts with `line`; "" when none does.
std::string from(const std::string &text, const std::string &line) {
  const std::size_t at = text.find('\n' + line);
  return at == std::string::npos ? "" : text.substr(at + 1);
}

// The tpi of the first line holding `label` in `text`, as printed: the
// word after it.
std::string tpi(const std::string &text, const std::string &label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return "";
  const std::size_t begin = text.find_first_not_of(' ', at + label.size());
  return text.substr(begin, text.find(' ', begin) - begin);
}

// Each example lathe's data file, loaded by diffthread itself: every
// thread read, no line passed over, and the console's pair and travel
// report for a desired pitch those of the first pair diffgears ranks.
TEST(DiffgearsData, GivesTheConsoleTheFirstPair) {
  bool gforeign = false, tforeign = false;
  const std::string gears = command("DIFFGEARS_CMD", DIFFGEARS_EXE, gforeign);
  const std::string console = command("DIFFTHREAD_CMD", DIFFTHREAD_EXE, tforeign);
  for (const char *name : {"mini-lathe", "lathe-8tpi", "metric-lathe"}) {
    for (const char *pitch : {"100", "250"}) {
      const std::string what = std::string(name) + " at " + pitch + " tpi";
      const fs::path root = testing_support::scratch_dir(std::string("diffgears-data-") + name);
      fs::copy_file(testing_support::source_file(std::string("examples/") + name + ".toml"),
                    root / "lathe.toml");
      const std::string cd = "cd '" + root.string() + "' && ";
      const std::string line =
          cd + gears + " --data lathe.toml > VARNOSKE.DAT && " + cd + "printf '" + pitch +
          "\\n\\n\\n\\n\\n\\n' | " + console + " > console && " + cd + gears + " --pitch " + pitch +
          " --count 40 lathe.toml > pairs && " + cd + gears + " lathe.toml > list";
      ASSERT_EQ(std::system(line.c_str()), 0) << what;
      const auto read = [&](const char *file) {
        const std::string text = testing_support::read_file((root / file).string());
        return gforeign || tforeign ? without_crlf(text) : text;
      };
      const std::string run = read("console"), pairs = read("pairs"), list = read("list");
      fs::remove_all(root);

      // "NAME: 379 threads", and every one of them read.
      const std::size_t colon = list.find(": ");
      const std::string count = list.substr(colon + 2, list.find(' ', colon + 2) - colon - 2);
      EXPECT_NE(run.find("\nNumber of data items read = " + count + "\n"), std::string::npos)
          << what << "\n"
          << run;
      EXPECT_EQ(run.find("passed over"), std::string::npos) << what << "\n" << run;

      // From the best match on, the console's lines are diffgears' but for
      // the line of the prompts, whose answers were not echoed.
      std::string tail = from(run, "Of available threads");
      for (std::size_t b = 0, e; (e = tail.find('\n', b)) != std::string::npos; b = e + 1) {
        if (tail.substr(b, e - b).find("] ? ") != std::string::npos) {
          tail.erase(b, e - b);
          break;
        }
      }
      const std::string best = from(pairs, "Of available threads");
      ASSERT_FALSE(best.empty()) << what << "\n" << pairs;
      // That best pair is the first ranked.
      const std::string first = pairs.substr(pairs.find("  1. "));
      EXPECT_EQ(tpi(first, "coarse "), tpi(best, "Coarse thread = ")) << what;
      EXPECT_EQ(tpi(first, "fine "), tpi(best, "Fine thread = ")) << what;
      // The console's pair is the same, or one whose error ties with it
      // exactly, which fewer gear changes or a shorter coarse thread rank
      // after it: diffgears ranks it with the first one's error.
      const std::string coarse = tpi(tail, "Coarse thread = "), fine = tpi(tail, "Fine thread = ");
      if (coarse == tpi(best, "Coarse thread = ") && fine == tpi(best, "Fine thread = ")) {
        EXPECT_EQ(tail, best) << what;
        continue;
      }
      bool ranked = false;
      for (std::size_t at = first.find(". effective"); at != std::string::npos && !ranked;
           at = first.find(". effective", at + 1)) {
        const std::string entry = first.substr(at, first.find(". effective", at + 1) - at);
        ranked = tpi(entry, "coarse ") == coarse && tpi(entry, "fine ") == fine &&
                 tpi(entry, "error ") == tpi(first, "error ");
      }
      EXPECT_TRUE(ranked) << what << "\n" << tail << pairs;
    }
  }
}

// A JSON value as the test reads one back: enough of the grammar for
// diffgears' documents, any fault failing the read.
struct Json {
  enum Kind { null, boolean, number, string, array, object } kind = null;
  double num = 0.0;
  bool truth = false;
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> fields;

  const Json &operator[](const std::string &key) const {
    for (const auto &f : fields) {
      if (f.first == key) return f.second;
    }
    static const Json none;
    ADD_FAILURE() << "no field " << key;
    return none;
  }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string &text) : s_(text) {}

  bool read(Json &out) {
    if (!value(out)) return false;
    blanks();
    return at_ == s_.size();
  }

 private:
  void blanks() {
    while (at_ < s_.size() && std::strchr(" \t\r\n", s_[at_]) != nullptr) ++at_;
  }
  bool take(char c) {
    blanks();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool word(const char *w, Json &out, Json::Kind kind, bool truth) {
    const std::size_t n = std::strlen(w);
    if (s_.compare(at_, n, w) != 0) return false;
    at_ += n;
    out.kind = kind;
    out.truth = truth;
    return true;
  }
  bool str(std::string &out) {
    if (!take('"')) return false;
    while (at_ < s_.size() && s_[at_] != '"') {
      if (static_cast<unsigned char>(s_[at_]) < 0x20) return false;
      if (s_[at_] == '\\') {
        if (++at_ >= s_.size()) return false;
        const char e = s_[at_];
        if (e == 'u') {
          if (at_ + 4 >= s_.size()) return false;
          out += static_cast<char>(std::stoi(s_.substr(at_ + 1, 4), nullptr, 16));
          at_ += 4;
        } else {
          out += e == 'n' ? '\n' : e;
        }
      } else {
        out += s_[at_];
      }
      ++at_;
    }
    return take('"');
  }
  bool value(Json &out) {
    blanks();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '{') {
      out.kind = Json::object;
      ++at_;
      if (take('}')) return true;
      do {
        std::string key;
        Json v;
        if (!str(key) || !take(':') || !value(v)) return false;
        out.fields.emplace_back(key, v);
      } while (take(','));
      return take('}');
    }
    if (c == '[') {
      out.kind = Json::array;
      ++at_;
      if (take(']')) return true;
      do {
        Json v;
        if (!value(v)) return false;
        out.items.push_back(v);
      } while (take(','));
      return take(']');
    }
    if (c == '"') {
      out.kind = Json::string;
      return str(out.text);
    }
    if (c == 'n') return word("null", out, Json::null, false);
    if (c == 't') return word("true", out, Json::boolean, true);
    if (c == 'f') return word("false", out, Json::boolean, false);
    const char *begin = s_.c_str() + at_;
    char *end = nullptr;
    out.num = std::strtod(begin, &end);
    if (end == begin) return false;
    out.kind = Json::number;
    at_ += static_cast<std::size_t>(end - begin);
    return true;
  }

  const std::string &s_;
  std::size_t at_ = 0;
};

// What the command line writes on standard output, run in `root`.
std::string run(const fs::path &root, const std::string &args, int *status = nullptr) {
  bool foreign = false;
  const std::string gears = command("DIFFGEARS_CMD", DIFFGEARS_EXE, foreign);
  const fs::path out = root / "stdout";
  const int rc = std::system(
      ("cd '" + root.string() + "' && " + gears + " " + args + " > stdout 2> stderr").c_str());
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  const std::string text = testing_support::read_file(out.string());
  return foreign ? without_crlf(text) : text;
}

std::string fixed(double v, int digits) {
  char text[64];
  (void)std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// The setup of a JSON thread as the text prints its train.
std::string setuptext(const Json &t) {
  const Json &setup = t["setup"];
  std::string text;
  if (setup["chart"].kind == Json::string) text = "chart " + setup["chart"].text + ", ";
  const char *names[] = {"A", "B", "C", "D"};
  const std::vector<Json> &g = setup["gears"].items;
  for (std::size_t k = 0; k < g.size(); ++k) {
    const std::size_t pos = g.size() == 2 && k == 1 ? 3 : k;
    text += (k > 0 ? " " : "") + std::string(names[pos]) + " " + fixed(g[k].num, 0);
  }
  return text;
}

// --json read back: the same threads, pairs and report as the texts, on
// a plain lathe and a gearbox one.
TEST(DiffgearsJson, SaysWhatTheTextsSay) {
  const fs::path root = testing_support::scratch_dir("diffgears-json");
  testing_support::write_file(
      (root / "box.toml").string(),
      "name = \"Box\"\nleadscrew = \"8 tpi\"\ngears = [20, 40, 60, 127]\nstages = 1\n"
      "[gearbox]\ninput = [20, 40]\nthreads = [8, 10, 11.5, 20, 40]\n");
  fs::copy_file(testing_support::source_file("examples/mini-lathe.toml"), root / "mini.toml");
  for (const char *lathe : {"mini.toml", "box.toml"}) {
    const std::string list = run(root, lathe);
    Json doc;
    const std::string listed = run(root, std::string("--json ") + lathe);
    ASSERT_TRUE(JsonReader(listed).read(doc)) << listed;
    // Numbers a reader's eye takes in: 20, not 2e+01.
    EXPECT_EQ(listed.find("e+"), std::string::npos) << listed;
    const std::vector<Json> &threads = doc["threads"].items;
    std::size_t line = list.find('\n') + 1;
    for (const Json &t : threads) {
      const std::string row = list.substr(line, list.find('\n', line) - line);
      line = list.find('\n', line) + 1;
      EXPECT_NE(row.find(fixed(t["tpi"].num, 4) + " tpi"), std::string::npos) << row;
      EXPECT_NE(row.find("  " + setuptext(t) + "  ("), std::string::npos) << row;
      const std::string &exact = t["exact"].text;
      const double num = std::stod(exact.substr(0, exact.find('/')));
      const double den = std::stod(exact.substr(exact.find('/') + 1));
      EXPECT_NEAR(num / den, t["tpi"].num, t["tpi"].num * 1e-15) << exact;
    }
    EXPECT_EQ(line, list.size()) << lathe;

    const std::string args = std::string("--pitch 100 --count 4 --motion 0.5 ") + lathe;
    const std::string text = run(root, args);
    Json pairs;
    const std::string read = run(root, "--json " + args);
    ASSERT_TRUE(JsonReader(read).read(pairs)) << read;
    std::size_t at = 0;
    ASSERT_FALSE(pairs["pairs"].items.empty());
    for (const Json &p : pairs["pairs"].items) {
      at = text.find(". effective pitch ", at);
      ASSERT_NE(at, std::string::npos);
      const std::string entry = text.substr(at, text.find(". effective", at + 1) - at);
      ++at;
      const int changes = static_cast<int>(p["changes"].num);
      EXPECT_NE(entry.find(fixed(p["effective_tpi"].num, 3) + " tpi, error " +
                           fixed(p["error_tpi"].num, 3) + " tpi, " + std::to_string(changes) +
                           " gear change"),
                std::string::npos)
          << entry;
      EXPECT_NE(entry.find(fixed(p["coarse"]["tpi"].num, 3) + " tpi"), std::string::npos);
      EXPECT_NE(
          entry.find(" " + fixed(p["coarse_length_in"].num, 3) + " in  " + setuptext(p["coarse"])),
          std::string::npos)
          << entry;
      EXPECT_NE(
          entry.find(" " + fixed(p["fine_length_in"].num, 3) + " in  " + setuptext(p["fine"])),
          std::string::npos)
          << entry;
    }
    const Json &report = pairs["report"];
    EXPECT_NE(text.find("Total turns to obtain desired motion = " + fixed(report["turns"].num, 3)),
              std::string::npos);
    EXPECT_NE(text.find("Minimum distance between nuts = " +
                        fixed(report["min_distance_in"].num, 3) + " in"),
              std::string::npos);
  }
  fs::remove_all(root);
}

// -o writes the output whole, or leaves the file as it was: a refusal
// writes nothing, and the data file made before stays.
TEST(DiffgearsOutput, WritesWholeOrLeavesTheFileAlone) {
  const fs::path root = testing_support::scratch_dir("diffgears-output");
  fs::copy_file(testing_support::source_file("examples/mini-lathe.toml"), root / "small.toml");
  testing_support::write_file(
      (root / "many.toml").string(),
      "leadscrew = \"16 tpi\"\ngears = [20, 30, 35, 40, 45, 50, 55, 60, 65]\n");
  int status = -1;
  EXPECT_EQ(run(root, "--data -o VARNOSKE.DAT small.toml", &status), "");
  EXPECT_EQ(status, 0);
  const std::string made = testing_support::read_file((root / "VARNOSKE.DAT").string());
  EXPECT_EQ(made, run(root, "--data small.toml"));
  EXPECT_EQ(run(root, "--data --output VARNOSKE.DAT many.toml", &status), "");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(testing_support::read_file((root / "VARNOSKE.DAT").string()), made);
  EXPECT_NE(testing_support::read_file((root / "stderr").string()).find("more than a data file"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(root / "VARNOSKE.DAT.part"));
  // A folder of that name stays a folder.
  fs::create_directories(root / "folder");
  EXPECT_EQ(run(root, "-o folder small.toml", &status), "");
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(fs::is_directory(root / "folder"));
  EXPECT_FALSE(fs::exists(root / "folder.part"));
  fs::remove_all(root);
}

// The session of docs/lathe.md, each command's output as diffgears writes
// it (the golden preset rewrites the block).
TEST(Documents, LatheSessionIsARun) {
  bool foreign = false;
  const std::string gears = command("DIFFGEARS_CMD", DIFFGEARS_EXE, foreign);
  const std::string root = testing_support::source_file(".");
  struct Step {
    const char *args;
    int lines;  // of its output shown
  };
  const Step steps[] = {{"examples/mini-lathe.toml", 3},
                        {"--pitch 100 --count 2 examples/mini-lathe.toml", 8}};
  std::string session;
  const fs::path scratch = testing_support::scratch_dir("diffgears-session");
  for (const Step &s : steps) {
    const fs::path out = scratch / "out";
    const std::string line =
        "cd '" + root + "' && " + gears + " " + s.args + " > '" + out.string() + "'";
    ASSERT_EQ(std::system(line.c_str()), 0) << s.args;
    std::string text = testing_support::read_file(out.string());
    fs::remove(out);
    if (foreign) text = without_crlf(text);
    std::size_t end = 0;
    for (int k = 0; k < s.lines && end != std::string::npos; ++k) {
      end = text.find('\n', end);
      if (end != std::string::npos) ++end;
    }
    session += "$ diffgears " + std::string(s.args) + " | head -" + std::to_string(s.lines) + "\n" +
               text.substr(0, end);
  }
  fs::remove_all(scratch);
  session +=
      "$ diffgears --data examples/mini-lathe.toml > VARNOSKE.DAT\n"
      "$ diffthread        # loads the 379 threads; its best pair for 100 ties with the first "
      "above\n";
  testing_support::expect_block("docs/lathe.md", "## A session, from lathe file to pair", "```\n",
                                "```\n", session);
}

INSTANTIATE_TEST_SUITE_P(Rows, Diffgears, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
