/*
 * Runs the calculator from data file to travel report through a Dialogue, so one sequence serves
 * any console. Each stage feeds the next: the table and desired pitch give a best pair, whose
 * pitches become the defaults of the next two questions. An early exit returns 1.
 */
#include "app/converse.h"

#include <cstdint>

#include "app/load.h"
#include "app/report.h"
#include "app/search.h"
#include "app/table.h"

namespace app {

int converse(Pieces *data, Dialogue &d) {
  if (data == nullptr) {
    d.say(openline());
    d.alarm();
    return 1;
  }
  double tab[maxtab];
  std::int16_t n = 0;
  std::vector<Passover> passed;
  const Load end = readtab(*data, tab, n, passed);
  for (const Passover &p : passed) d.say(passline(p));
  if (end == Load::overflow) {
    d.say(overflowline());
    d.alarm();
    return 1;
  }
  // Must come before sorttab: the last element is the last value stored only until the table is
  // reordered. An empty table has no such element.
  if (n > 0) d.say(lastline(tab[n - 1]));
  sorttab(tab, n);

  d.say(banner(n));
  const double epitch = d.ask(ask_epitch, default_epitch);
  d.say(directlines(tab, n, epitch));
  const Match best = bestpair(tab, n, epitch);
  d.say(bestlines(tab, best, epitch));

  const Pair offered = pairof(tab, best);
  const double coarse = d.ask(ask_coarse, offered.coarse);
  const double fine = d.ask(ask_fine, offered.fine);
  const double cnut = d.ask(ask_cnut, default_cnut);
  const double fnut = d.ask(ask_fnut, default_fnut);
  const double motion = d.ask(ask_motion, default_motion);

  const Pair pair = ordered(coarse, fine);
  double e = 0;
  if (!effective(pair, e)) {
    d.say(refusalline());
    return 1;
  }
  d.say(travellines(travel(pair, e, cnut, fnut, motion)));
  return 0;
}

double TextDialogue::ask(const Question &q, double def) {
  output_ += prompt(q, def);
  double value = def;
  // With no answer left, value keeps def.
  if (next_ < answers_.size()) (void)answer(answers_[next_].c_str(), value);
  ++next_;
  return value;
}

}  // namespace app
