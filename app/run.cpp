#include "app/run.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/output.h"
#include "app/pitch.h"
#include "app/search.h"
#include "app/table.h"
#include "tio/tio.h"

namespace app {

namespace {

double epitch;   // desired effective pitch (tpi); the confirmed pair's after the prompts
double cpitch;   // coarse thread (tpi), never above fpitch once ordered
double fpitch;   // fine thread (tpi)
double cnut;     // thickness of the fixed nut on the coarse thread (in)
double fnut;     // thickness of the movable nut on the fine thread (in)
double dmotion;  // desired motion of the movable nut (in)

// Puts the smaller pitch in cpitch.
void order() {
  if (cpitch > fpitch) std::swap(cpitch, fpitch);
}

// Writes one line for every table value equal to epitch.
void directcut() {
  for (std::int16_t k = 0; k < nthtab; ++k) {
    if (thtab[k] == epitch) {
      std::puts("You can cut this thread directly with available screwcutting gear.");
    }
  }
}

// Finds the best pair, reports it and leaves it in cpitch and fpitch; when
// there is none, says so and leaves 0 in both.
void bestmatch() {
  const Match best = bestpair(thtab, nthtab, epitch);
  if (best.i < 0) {
    std::printf("\nNo pair of the available threads was found.\n\n");
    cpitch = 0.0;
    fpitch = 0.0;
    return;
  }
  std::printf("\nOf available threads, best match to %.3lf tpi is:\n", epitch);
  cpitch = thtab[best.i];
  fpitch = thtab[best.j];
  order();
  std::printf("Coarse thread = %.3lf tpi = %.3lf mm/thrd\n", cpitch, mmconv(cpitch));
  std::printf("Fine thread = %.3lf tpi = %.3lf mm/thrd\n", fpitch, mmconv(fpitch));
  std::printf("with an effective pitch of %.3lf tpi\n\n", effpitch(cpitch, fpitch));
}

// Sets epitch to the effective pitch of cpitch and fpitch, rounded to
// double. Returns false when the pair has none to report: the pitches are
// equal or 0, or the effective pitch is not a finite number (a typed "nan",
// infinities of both signs, reciprocals too close for a double).
bool setepitch() {
  if (cpitch == fpitch || cpitch == 0.0 || fpitch == 0.0) return false;
  epitch = effpitch(cpitch, fpitch);
  return std::isfinite(epitch);
}

// The turns for the desired motion, dmotion * epitch, in extended: never
// rounded, since each travel line divides and adds in extended too.
pc::Extended turns() {
  return pc::Extended(dmotion) * epitch;
}

// Writes the travel report for cpitch, fpitch and epitch, their effective
// pitch. Each line forms the turns anew from the stored doubles and rounds
// once, for the print.
void travel() {
  std::printf("\nEffective pitch = %.3lf tpi\n", epitch);
  std::printf("Motion for one revolution = %.5lf in\n", (1.0 / pc::Extended(epitch)).to_double());
  std::printf("Total turns to obtain desired motion = %.3lf\n", turns().to_double());
  std::printf("Minimum length of coarse thread needed = %.3lf in\n",
              (turns() / cpitch + cnut).to_double());
  std::printf("Minimum length of fine thread needed = %.3lf in\n",
              (turns() / fpitch + fnut).to_double());
  std::printf("Maximum distance between nuts = %.3lf in\n", (turns() / cpitch).to_double());
  std::printf("Minimum distance between nuts = %.3lf in\n", (turns() / fpitch).to_double());
}

// Asks one question through vin. Returns false when the run must end:
// standard output failed, before the prompt or in it (an answer to a
// question never seen is no answer), or standard input failed, which it
// says on standard error.
bool ask(const char *label, double *var, double def, const char *units) {
  if (!flushok()) return false;
  tio::vin(label, var, "lf", def, units);
  if (!outok()) return false;
  if (std::ferror(stdin) != 0) {
    const int err = errno;
    (void)flushok();  // what came before the error goes out first
    (void)std::fprintf(stderr, "diffthread: cannot read the input: %s\n", std::strerror(err));
    return false;
  }
  return true;
}

}  // namespace

int run() {
  if (rdtab() == 1) return 1;

  std::puts("DIFFERENTIAL THREAD CALCULATIONS\n");
  std::printf("\nNumber of data items read = %d\n\n", nthtab);
  if (!ask("Desired effective pitch of differential thread", &epitch, 100.0, "tpi")) return 1;
  directcut();
  bestmatch();

  if (!ask("Pitch of coarse thread", &cpitch, cpitch, "tpi") ||
      !ask("Pitch of fine thread", &fpitch, fpitch, "tpi") ||
      !ask("Thickness of coarse (fixed) nut", &cnut, 0.375, "in") ||
      !ask("Thickness of fine (movable) nut", &fnut, 0.25, "in") ||
      !ask("Desired motion of movable nut", &dmotion, 0.25, "in")) {
    return 1;
  }

  order();
  if (!setepitch()) {
    std::printf("\nThe coarse and fine pitch must be different and non-zero.\n");
    return 1;
  }
  travel();
  return 0;
}

}  // namespace app
