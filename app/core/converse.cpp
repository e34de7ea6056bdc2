/*
 * Runs the dialogue in two stages that can also be called apart: rdtab fills and sorts a table,
 * then one converse asks and reports on it. The converse taking Pieces chains them over a local
 * table and stops at the first nonzero status. Text leaves through the Dialogue alone.
 */
#include "app/converse.h"

#include "app/answer.h"
#include "app/load.h"
#include "app/report.h"
#include "app/search.h"
#include "app/table.h"

namespace app {

int unopened(Unopened why, Dialogue &d, const std::string &example) {
  d.say(why == Unopened::special ? specialline() : openline() + whereline(example));
  d.alarm();
  return 1;
}

std::uint8_t rdtab(Pieces &data, Dialogue &d, double *thtab, std::int16_t &nthtab, Marker *marker) {
  bool started = false;
  const Load end = loadtab(
      data, thtab, nthtab, [&d](const Passover &p) { d.say(passline(p)); }, &started);
  // Set before the outcome is examined, so the caller also learns it after an overflow or a failed
  // read.
  if (marker != nullptr) *marker = started ? Marker::found : Marker::missing;
  if (end == Load::overflow) {
    d.say(overflowline());
    d.alarm();
    return 1;
  }
  if (end == Load::failed) {
    // Part of a table would give a best pair of part of the user's threads.
    nthtab = 0;
    d.say(failline(data.error()));
    d.alarm();
    return 1;
  }
  // Said before sorting, while the last element is still the last one stored.
  if (nthtab > 0) d.say(lastline(thtab[nthtab - 1]));
  sorttab(thtab, nthtab);
  return 0;
}

int converse(const double *tab, std::int16_t n, Dialogue &d, Marker marker) {
  d.say(banner(n));
  if (marker == Marker::missing) d.say(markerline());
  double epitch = 0;
  if (!d.ask(ask_epitch, default_epitch, epitch)) return 1;
  d.say(directlines(tab, n, epitch));
  const Match best = bestpair(tab, n, epitch);
  d.say(bestlines(tab, best, epitch));

  const Pair offered = pairof(tab, best);
  double coarse = 0, fine = 0, cnut = 0, fnut = 0, motion = 0;
  // The chain stops at the first ask that returns false, so no later question appears and no unset
  // answer reaches the report.
  if (!d.ask(ask_coarse, offered.coarse, coarse) || !d.ask(ask_fine, offered.fine, fine) ||
      !d.ask(ask_cnut, default_cnut, cnut) || !d.ask(ask_fnut, default_fnut, fnut) ||
      !d.ask(ask_motion, default_motion, motion)) {
    return 1;
  }

  const Pair pair = ordered(coarse, fine);
  double e = 0;
  if (!effective(pair, e)) {
    d.say(refusalline());
    return 1;
  }
  // A thickness of 0 passes. A refused pair returns earlier, so its message wins when both are
  // bad.
  if (cnut < 0 || fnut < 0) {
    d.say(nutline());
    return 1;
  }
  d.say(travellines(travel(pair, e, cnut, fnut, motion)));
  return 0;
}

int converse(Pieces *data, Dialogue &d, const std::string &example) {
  if (data == nullptr) return unopened(Unopened::failed, d, example);
  double tab[maxtab];
  std::int16_t n = 0;
  Marker marker = Marker::found;
  if (rdtab(*data, d, tab, n, &marker) != 0) return 1;
  return converse(tab, n, d, marker);
}

bool TextDialogue::ask(const Question &q, double def, double &value) {
  output_ += prompt(q, def);
  // Past the last answer an empty line is read; it holds no number, so the value is def and no
  // note follows.
  const Answer a = answer(next_ < answers_.size() ? answers_[next_].c_str() : "", q.measure, def);
  value = a.value;
  if (!a.note.empty()) output_ += a.note + "\n";
  ++next_;
  return true;
}

}  // namespace app
