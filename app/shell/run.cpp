#include "shell/run.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/core.h"
#include "pc/clock.h"
#include "pc/file.h"
#include "pc/ports.h"
#include "shell/beep.h"
#include "shell/output.h"
#include "tio/tio.h"

namespace shell {

namespace {

// The run's table: pitches in tpi, ascending once loaded, and their count.
double thtab[app::maxtab];
std::int16_t nthtab = 0;

}  // namespace

void Console::say(const std::string &text) {
  (void)std::fputs(text.c_str(), stdout);
  (void)outok();  // before anything else can change errno
}

bool Console::ask(const app::Question &q, double def, double &value) {
  if (!flushok()) return false;
  const std::string line = tio::vline(q.label, "lf", def, q.units);
  if (!outok()) return false;
  if (std::ferror(stdin) != 0) {
    const int err = errno;
    (void)flushok();  // what came before the error goes out first
    (void)std::fprintf(stderr, "diffthread: cannot read the input: %s\n", std::strerror(err));
    return false;
  }
  const app::Answer a = app::answer(line.c_str(), q.measure, def);
  value = a.value;
  if (!a.note.empty()) say(a.note + "\n");
  return true;
}

void Console::alarm() {
  // A failure to put the message out is noted before the tone's devices
  // change errno.
  (void)flushok();
  beep(440, 100, pc::ports(), pc::clock());
}

int run() {
  Console console;
  pc::Opened how = pc::Opened::failed;
  std::FILE *file = pc::openreg(app::datname, how);
  if (file == nullptr) {
    return app::unopened(
        how == pc::Opened::special ? app::Unopened::special : app::Unopened::failed, console,
        pc::example());
  }
  app::FileBytes bytes(file);
  app::FilePieces pieces(bytes);
  app::Marker marker = app::Marker::found;
  const std::uint8_t loaded = app::rdtab(pieces, console, thtab, nthtab, &marker);
  (void)std::fclose(file);  // open only while the table is read
  return loaded != 0 ? 1 : app::converse(thtab, nthtab, console, marker);
}

}  // namespace shell
