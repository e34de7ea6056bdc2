// diffgears: the threads a lathe's change gears cut, as a list, as the
// console's data file, or searched for the best differential pairs.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lathe/lathe.h"
#include "pc/file.h"

namespace {

constexpr char usage[] =
    "Usage: diffgears [--data | --setups T | --pitch P [--count N] [--nuts C F] [--motion M]\n"
    "                 [--buy]] [--json] [-o FILE] LATHE.toml\n"
    "  (no option)   list the lathe's threads with their simplest setups\n"
    "  --data        write them as a VARNOSKE.DAT for diffthread\n"
    "  --setups T    every setup of the thread nearest to T (12, 12 tpi, 1.5 mm), simplest first\n"
    "  --pitch P     rank the best pairs for the effective pitch P: 100, 100 tpi, 0.05 mm\n"
    "  --count N     how many pairs to rank (10)\n"
    "  --nuts C F    the fixed and the movable nut's thickness in inches (0.375 0.25)\n"
    "  --motion M    the desired motion of the movable nut in inches (0.25)\n"
    "                each as diffthread takes its answer: 3/8, 0,5, 10 mm, 1 cm, 0.05 in\n"
    "  --buy         with --pitch: the five gears (of the file's buy range) or taps and dies\n"
    "                (of the shelf's series) that, added one at a time, bring the best pair\n"
    "                closest\n"
    "  --json        the list or the pairs as one JSON document, the form to script against\n"
    "  -o, --output FILE  write the output to FILE, whole or not at all\n"
    "  --help, --version\n";

// The largest lathe file read: far beyond any set's description.
constexpr long maxfile = 1 << 20;

// Writes `text` to standard output and flushes it; when that fails, says
// why on standard error, as diffthread does, and returns false.
bool write(const std::string &text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
    return true;
  }
  const int err = errno != 0 ? errno : EIO;
  (void)std::fprintf(stderr, "diffgears: cannot write the output: %s\n", std::strerror(err));
  return false;
}

// Writes `text` to the file `path` whole or not at all: into a file
// beside it first, which then takes its name. On a failure the file as it
// was stays, the reason goes to standard error, and false is returned.
bool writefile(const char *path, const std::string &text) {
  const std::string part = std::string(path) + ".part";
  errno = 0;
  std::FILE *f = std::fopen(part.c_str(), "wb");
  bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size() &&
            std::fflush(f) == 0;
  int err = errno != 0 ? errno : EIO;
  if (f != nullptr && std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno != 0 ? errno : EIO;
  }
  // A rename that does not replace a file, as on Windows, is helped once;
  // any other failure (a folder of that name) stands.
  if (ok && std::rename(part.c_str(), path) != 0) {
    err = errno;
    ok = (err == EEXIST || err == EACCES) && std::remove(path) == 0 &&
         std::rename(part.c_str(), path) == 0;
    if (!ok && errno != 0) err = errno;
  }
  if (!ok) {
    (void)std::remove(part.c_str());
    (void)std::fprintf(stderr, "diffgears: cannot write %s: %s\n", path, std::strerror(err));
  }
  return ok;
}

// A usage error: its message and the hint, status 2.
int misuse(const std::string &what) {
  (void)std::fprintf(stderr, "diffgears: %s\nTry diffgears --help.\n", what.c_str());
  return 2;
}

// A whole positive count.
bool readcount(const char *text, std::size_t &count) {
  char *end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || v == 0 || v > 100000) {
    return false;
  }
  count = static_cast<std::size_t>(v);
  return true;
}

// A nut's thickness or the motion as the console takes its answer, in
// inches, not negative and at most a million; the console's note of a form
// other than a plain number goes on `notes`.
bool readinches(const char *text, double &v, std::vector<std::string> &notes) {
  double x = 0.0;
  std::string note;
  if (!lathe::readlength(text, x, &note) || x > 1e6) return false;
  v = x;
  if (!note.empty()) notes.push_back(note);
  return true;
}

// The file's bytes into `text`; false with the reason in `why`. It is
// opened as diffthread opens its data file: a FIFO, a device or a socket
// is refused before anything waits on it, and each read waits a bounded
// time for its bytes.
bool slurp(const char *path, std::string &text, std::string &why) {
  errno = 0;
  pc::Opened how = pc::Opened::failed;
  std::FILE *f = pc::openreg(path, how);
  if (f == nullptr) {
    why =
        how == pc::Opened::special ? "not a regular file" : std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  char buf[4096];
  std::size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, got);
    if (text.size() > static_cast<std::size_t>(maxfile)) {
      (void)std::fclose(f);
      why = "larger than a lathe file can be";
      return false;
    }
  }
  const int err = std::ferror(f) != 0 ? (errno != 0 ? errno : EIO) : 0;
  (void)std::fclose(f);
  if (err != 0) why = std::string("cannot be read: ") + std::strerror(err);
  return err == 0;
}

}  // namespace

int main(int argc, char **argv) {
  bool data = false;
  bool pitch = false;
  bool setups = false;
  double near = 0.0;
  bool json = false;
  bool buy = false;
  const char *output = nullptr;
  lathe::Ask ask{0.0, 10, 0.375, 0.25, 0.25};
  const char *path = nullptr;
  std::vector<std::string> paironly;
  std::vector<std::string> notes;  // what each form other than a number was read as
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const auto value = [&](int more) { return k + more < argc; };
    if (arg == "--help") return write(usage) ? 0 : 1;
    if (arg == "--version") return write("diffgears " DIFFTHREAD_VERSION "\n") ? 0 : 1;
    if (arg == "--data") {
      data = true;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--buy") {
      buy = true;
      paironly.push_back(arg);
    } else if (arg == "-o" || arg == "--output") {
      if (!value(1) || argv[k + 1][0] == '\0') return misuse(arg + " needs a file to write");
      output = argv[k + 1];
      ++k;
    } else if (arg == "--pitch") {
      std::string note;
      if (!value(1) || !lathe::readpitch(argv[k + 1], ask.epitch, &note)) {
        return misuse("--pitch needs a pitch such as 100, 100 tpi or 0.05 mm");
      }
      if (!note.empty()) notes.push_back(note);
      pitch = true;
      ++k;
    } else if (arg == "--setups") {
      std::string note;
      if (!value(1) || !lathe::readpitch(argv[k + 1], near, &note)) {
        return misuse("--setups needs a thread such as 12, 12 tpi or 1.5 mm");
      }
      if (!note.empty()) notes.push_back(note);
      setups = true;
      ++k;
    } else if (arg == "--count") {
      if (!value(1) || !readcount(argv[k + 1], ask.count)) {
        return misuse("--count needs a whole number from 1 to 100000");
      }
      paironly.push_back(arg);
      ++k;
    } else if (arg == "--nuts") {
      if (!value(2) || !readinches(argv[k + 1], ask.cnut, notes) ||
          !readinches(argv[k + 2], ask.fnut, notes)) {
        return misuse("--nuts needs two thicknesses such as 0.375, 3/8 or 10 mm");
      }
      paironly.push_back(arg);
      k += 2;
    } else if (arg == "--motion") {
      if (!value(1) || !readinches(argv[k + 1], ask.motion, notes)) {
        return misuse("--motion needs a length such as 0.25, 1/4 or 6 mm");
      }
      paironly.push_back(arg);
      ++k;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return misuse("unknown option " + arg);
    } else if (path != nullptr) {
      return misuse("one lathe file only");
    } else {
      path = argv[k];
    }
  }
  if (path == nullptr) return misuse("no lathe file");
  if (int{data} + int{pitch} + int{setups} > 1) {
    return misuse(std::string(data ? "--data" : "--setups") + " and " +
                  (pitch ? "--pitch" : "--setups") + " do not go together");
  }
  if (data && json) return misuse("--data and --json do not go together");
  if (setups && json) return misuse("--setups and --json do not go together");
  if (!pitch && !paironly.empty()) return misuse(paironly.front() + " goes with --pitch");
  // The console's lines after its answers, as diffthread writes them.
  for (const std::string &note : notes) (void)std::fprintf(stderr, "diffgears: %s\n", note.c_str());

  std::string text;
  std::string why;
  if (!slurp(path, text, why)) {
    (void)std::fprintf(stderr, "diffgears: %s: %s\n", path, why.c_str());
    return 2;
  }
  // The list's text only where it is written: --json writes its own.
  const unsigned parts = data ? lathe::datapart : pitch || json ? 0U : lathe::listpart;
  const lathe::Listing l = lathe::listing(text, setups ? 0U : parts);
  if (!l.ok && l.most > 0) {
    (void)std::fputs(("diffgears: " + lathe::toolongline(l.most)).c_str(), stderr);
    return 1;
  }
  if (!l.ok) {
    (void)std::fputs(lathe::problemline(path, l.problem).c_str(), stderr);
    return 2;
  }
  // What looks mistaken but is taken: the list is still made.
  for (const lathe::Problem &note : l.lathe.notes) {
    (void)std::fputs(lathe::problemline(path, note).c_str(), stderr);
  }
  std::string out;
  if (data && l.threads.empty() && !l.lathe.gears.empty()) {
    (void)std::fputs(
        "diffgears: the range keeps none of the lathe's threads: widen tpi_min and tpi_max, "
        "or range\n",
        stderr);
    return 1;
  }
  if (setups) {
    // The threads the gears cut, not the shelf's standard ones.
    std::vector<lathe::Thread> cut;
    for (const lathe::Thread &c : l.threads) {
      if (c.shelf < 0) cut.push_back(c);
    }
    const lathe::Thread *t = lathe::nearest(cut, near);
    if (t == nullptr) {
      (void)std::fputs("diffgears: the lathe cuts no thread within its range\n", stderr);
      return 1;
    }
    out = lathe::setupstext(l.lathe, *t);
  } else if (data) {
    if (l.data.empty()) {
      (void)std::fputs(("diffgears: " + lathe::toomanyline(l.threads.size())).c_str(), stderr);
      return 1;
    }
    out = l.data;
  } else if (pitch) {
    if (buy) {
      out =
          json ? lathe::buyjson(l.lathe, l.threads, ask) : lathe::buytext(l.lathe, l.threads, ask);
    } else {
      out = json ? lathe::pairjson(l.lathe, l.threads, ask)
                 : lathe::pairtext(l.lathe, l.threads, ask);
    }
  } else {
    out = json ? lathe::listjson(l.lathe, l.threads) : l.list;
  }
  if (output != nullptr) return writefile(output, out) ? 0 : 1;
  return write(out) ? 0 : 1;
}
