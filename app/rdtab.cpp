#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/beep.h"
#include "app/dostext.h"
#include "app/number.h"
#include "app/output.h"
#include "app/pitch.h"
#include "app/table.h"
#include "app/trim.h"
#include "pc/file.h"

namespace app {

double thtab[maxtab];
std::int16_t nthtab = 0;

namespace {

constexpr std::size_t maxpiece = 80;  // most characters of text one read delivers

// Sounds the alarm tone, 440 Hz for 100 ms on the machine's speaker, after a
// data-file message, which must be on the screen before the tone holds the
// program (and a failure to put it there noted before the tone's devices
// change errno).
void alarm() {
  (void)flushok();
  beep(440, 100, pc::ports(), pc::clock());
}

// Writes that line `line` of the data file was passed over, and why; once
// for a line, however many pieces of it are passed over.
void passover(long line, const char *why, long &named) {
  if (line == named) return;
  named = line;
  std::printf("Line %ld of %s passed over: %s\n", line, datname, why);
  (void)outok();  // before the next number's conversion can change errno
}

}  // namespace

Load loadtab(Bytes &data) {
  bool indata = false;
  bool mm = false;
  long line = 1;   // the line of the file that the next piece comes from
  long named = 0;  // the last line said to be passed over
  char piece[maxpiece + 2];
  nthtab = 0;

  std::size_t n;
  while ((n = rdpiece(piece, maxpiece + 1, data)) != 0) {
    const long here = line;
    if (piece[n - 1] == '\n') ++line;
    trim(piece);

    // Classified by the first rule that the piece meets.
    if (std::strstr(piece, "STARTOFDATA") != nullptr) {
      indata = true;
      continue;
    }
    if (!indata) continue;  // outside the data section everything is a remark
    if (std::strstr(piece, "ENDOFDATA") != nullptr) break;
    if (std::strncmp(piece, "tp", 2) == 0) {
      mm = false;
      continue;
    }
    if (std::strncmp(piece, "mm", 2) == 0) {
      mm = true;
      continue;
    }
    if (piece[0] == '\0' || piece[0] == ';') continue;  // empty line or comment

    // A value line.
    if (nthtab == maxtab) return Load::overflow;
    // The number ends where its form ends and the rest is a remark, so the
    // piece needs no cutting first.
    const char *end = piece;
    const double number = rdnum(piece, &end);
    if (end == piece) {
      passover(here, "no number", named);
    } else if (number == 0.0) {
      passover(here, "a pitch of 0", named);
    } else {
      const double pitch = mm ? mmconv(number) : number;
      if (pitch == 0.0 || !std::isfinite(pitch)) {
        passover(here, "pitch out of range", named);
      } else {
        thtab[nthtab++] = pitch;
      }
    }
  }
  return data.error() != 0 ? Load::failed : Load::read;
}

Load loadtab(std::FILE *data) {
  FileBytes bytes(data);
  return loadtab(bytes);
}

std::uint8_t rdtab() {
  pc::Opened how = pc::Opened::failed;
  std::FILE *data = pc::openreg(datname, how);
  if (data == nullptr) {
    if (how == pc::Opened::special) {
      std::printf("FAILED TO OPEN DATA FILE: %s (not a regular file)\n", datname);
    } else {
      std::printf("FAILED TO OPEN DATA FILE: %s\n", datname);
    }
    alarm();
    return 1;
  }

  FileBytes bytes(data);
  const Load load = loadtab(bytes);
  if (load == Load::overflow) {
    std::printf("More than maximum (%d) data items in data file\n", maxtab);
    alarm();
    (void)std::fclose(data);
    std::exit(finish(1));
  }
  (void)std::fclose(data);
  if (load == Load::failed) {
    // Part of a table would give a best pair of part of the user's threads.
    nthtab = 0;
    std::printf("FAILED TO READ DATA FILE: %s (%s)\n", datname, std::strerror(bytes.error()));
    alarm();
    return 1;
  }

  if (nthtab > 0) std::printf("%.4lf\n", thtab[nthtab - 1]);
  // Ascending. Equal values are equal doubles (the table holds no NaN), so
  // the order among them cannot show.
  std::stable_sort(thtab, thtab + nthtab);
  return 0;
}

}  // namespace app
