// A lathe's change gears and the threads they cut: the lathe file read,
// every train enumerated, each thread an exact rational number of threads
// per inch. Nothing here prints or ends the program: texts are returned.
#ifndef LATHE_LATHE_H
#define LATHE_LATHE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lathe {

// A positive rational number in lowest terms.
struct Rational {
  std::uint64_t num;
  std::uint64_t den;
};

// Whether a < b, exactly.
bool less(const Rational &a, const Rational &b);

// `r` rounded once to the nearest double, ties to even: the same bits on
// every machine.
double todouble(const Rational &r);

// `r` as a plain decimal, "160", "11.5", "0.0625", exactly where it ends
// within 17 digits after the point, else rounded there: never an exponent.
std::string decimaltext(const Rational &r);

// The limits of a lathe file, which also bound the work of a listing.
constexpr int minteeth = 8;               // fewest teeth of a gear
constexpr int maxteeth = 400;             // most teeth of a gear
constexpr std::size_t maxgears = 40;      // gears in a set
constexpr std::size_t maxpositions = 64;  // positions of a gearbox's chart

// A train of change gears. A simple train is the driver A and the driven D
// (teeth[0], teeth[1]); a compound train is A, B, C, D. `chart` is the
// gearbox position it is used with, -1 without a gearbox.
struct Train {
  int gears;  // 2 or 4
  std::uint16_t teeth[4];
  int chart;
};

// One thread the lathe cuts, or a standard one of its shelf. Its setup is
// a chart position (with a gearbox) and a train; the simplest is, first, a
// chart position with the train the chart was made with ("as fitted": the
// lever only), then the fewest gears, the fewest teeth, the set's order,
// the lowest position.
struct Thread {
  Rational tpi;          // exact
  double value;          // tpi rounded once
  double mm;             // 25.4 / tpi, from the exact value, rounded once
  Train train;           // the simplest setup
  std::uint64_t trains;  // how many setups cut it
  int shelf = -1;        // its place on the lathe's shelf, -1 for one the gears cut
  bool fitted = false;   // whether the simplest setup is the lever's alone, as fitted
};

// A quick-change gearbox: the chart's positions, each the thread it cuts
// in tpi, with the text it was given as, and the train the chart was made
// with.
struct Gearbox {
  std::vector<Rational> tpi;
  std::vector<std::string> labels;  // "12" or "1.25 mm"
  Train input;
};

struct Standard;    // lathe/standards.h
enum class Series;  // lathe/standards.h

// A standard thread on hand, its tap and die, as the file names it.
struct Shelved {
  std::string designation;
  const Standard *standard;
};

// How the two threads of a pair of standard threads must stand on one
// screw: the smaller passing through the larger one's nut, one inside a
// sleeve that carries the other outside, or no matter.
enum class Nest { through, sleeve, none };

// What is wrong with a lathe file: the line (0 when the fault has no line,
// such as a key that is missing) and the key, with what is wrong.
struct Problem {
  long line;
  std::string key;
  std::string what;
};

// What a lathe file says.
struct Lathe {
  std::string name;
  Rational leadscrew{0, 1};  // in tpi; 0 with a gearbox that replaces it
  std::vector<std::uint16_t> gears;
  int stages = 2;
  int driver = 0;      // the fixed first driver, 0 for none
  int clearance = -1;  // the fit rule's clearance in teeth, -1 for none
  int mintotal = 0;    // the least sum of a compound train's teeth
  // Pinned compound gears: each pair one part that stands only at B and C
  // of a compound train, either way round, beside no other gear.
  std::vector<std::array<std::uint16_t, 2>> compound;
  // A fixed train between the spindle and the first driver, 0 gears for
  // none: it multiplies every train's ratio.
  Train reduction{0, {0, 0, 0, 0}, -1};
  bool hasbox = false;
  Gearbox box;
  std::vector<Problem> notes;  // what looks mistaken in the file but is taken as it says
  double tpimin = 0.0;         // the range of threads kept, in tpi
  double tpimax = 0.0;         // 0 for no upper bound
  // The shelf: the taps given, then the threads of the series named within
  // the diameters, each once. A file with a shelf alone has no gears.
  std::vector<Shelved> shelf;
  std::vector<Series> series;  // the series named
  Rational diamin{0, 1};       // the diameters of the series kept, mm,
  Rational diamax{0, 1};       // 0 for no bound
  Nest nest = Nest::through;   // for pairs of two standard threads
  Rational nestleast{0, 1};    // mm, 0 for any clearance above 0
  int buymin = 10;             // the tooth counts --buy may add
  int buymax = 130;
};

// Reads the lathe file `text` into `lathe` and returns true; returns
// false with the first fault in `problem` otherwise.
bool readlathe(std::string_view text, Lathe &lathe, Problem &problem);

// "file:line: key: what" (no line part when it has none) and a line end.
std::string problemline(std::string_view file, const Problem &p);

// The number of train and chart-position combinations that listing the
// lathe's threads goes through: what bounds its time.
std::uint64_t work(const Lathe &lathe);

// The most threads a list is made of, counting each chart position's
// threads apart: what bounds a list's memory (some 56 bytes a thread).
constexpr std::uint64_t maxlist = 4000000;

// Every thread of the lathe within its range, ascending, each once, into
// `list`; false, with `list` empty and `most` the number of threads that
// the positions would give before equal ones merge, when that passes
// maxlist.
bool threads(const Lathe &lathe, std::vector<Thread> &list, std::uint64_t &most);

// The same, empty when the list would pass maxlist.
std::vector<Thread> threads(const Lathe &lathe);

// Why a lathe of `most` threads has no list, and how to narrow them, with
// a line end.
std::string toolongline(std::uint64_t most);

// One way to cut a thread: the train at a chart position, and whether it
// is the train the chart was made with.
struct Setup {
  Train train;
  bool fitted;
};

// Every setup of the thread `tpi` (one of the lathe's), simplest first.
std::vector<Setup> setups(const Lathe &lathe, const Rational &tpi);

// The thread of `list` nearest to `tpi` (the lower of two as near), or
// none for an empty list.
const Thread *nearest(const std::vector<Thread> &list, double tpi);

// The setups of a thread, one a line, after a line naming the thread.
std::string setupstext(const Lathe &lathe, const Thread &thread);

// The lathe's threads, as threads gives them, and the shelf's standard
// threads, all ascending (a thread the gears cut before a standard one of
// the same pitch, standard ones of one pitch in the shelf's order).
std::vector<Thread> allthreads(const Lathe &lathe);

// The standard thread that `t` is, or null for one the gears cut.
const Standard *standardof(const Lathe &lathe, const Thread &t);

// Whether the pair a, b may be ranked: not when both are standard threads
// that do not nest as the lathe file asks.
bool nests(const Lathe &lathe, const Thread &a, const Thread &b);

// How many pairs of the shelf's threads, of two pitches, do not nest.
std::size_t unnested(const Lathe &lathe);

// A standard thread as the list shows it, "M5x0.8  (tap and die, 5.000
// mm)"; "" for one the gears cut.
std::string shelftext(const Lathe &lathe, const Thread &t);

// How the pair of standard threads c, f nests, "nests through with 0.067
// mm = 0.0026 in radial clearance"; "" unless both are standard and nesting
// is asked for.
std::string nestline(const Lathe &lathe, const Thread &c, const Thread &f);

// The train as set up, "A 80 B 60 C 40 D 50" or "A 90 D 127", after the
// gearbox position it is used with ("chart 12, ...").
std::string traintext(const Lathe &lathe, const Train &t);

// Whether `text` is a train as datatext writes it for a thread's remark,
// "80-60-40-50" or "40-30 at chart 12": what tells a table written from a
// lathe from one whose remarks are of any other kind.
bool istrain(std::string_view text);

// The thread list, one thread a line: tpi, mm per thread, the simplest
// train and how many trains cut it, after a heading line.
std::string listtext(const Lathe &lathe, const std::vector<Thread> &list);

// The list's heading line for `count` threads, and its lines of the
// threads from `first` to before `last` (both within `count`): the pieces
// of listtext, for a front end that shows a long list a part at a time.
std::string listhead(const Lathe &lathe, std::size_t count);
std::string listlines(const Lathe &lathe, const Thread *threads, std::size_t first,
                      std::size_t last);

// The most threads a data file of the console takes.
std::size_t datamax();

// The threads as a data file that the console loads as it is; "" when
// there are more than datamax().
std::string datatext(const Lathe &lathe, const std::vector<Thread> &list);

// Why there is no data file for `count` threads, and how to narrow them,
// with a line end.
std::string toomanyline(std::size_t count);

// The answers of a pair search.
struct Ask {
  double epitch;      // the desired effective pitch in tpi
  std::size_t count;  // how many pairs to rank
  double cnut;        // the nuts' thicknesses and the motion, in inches
  double fnut;
  double motion;
};

// A pair of the ranking: the positions of its coarse and its fine thread
// in the list, the size of the difference between its effective pitch and
// the desired one (exact in the ranking, near enough here to print), the
// gear positions A, B, C, D whose gear differs between its two trains, and
// the least lengths of its coarse and fine thread for the ask's motion and
// nuts, as the travel report gives them.
struct Ranked {
  std::size_t coarse;
  std::size_t fine;
  double err;
  int changes;
  double clen;
  double flen;
};

// The pairs of `list` (ascending, as threads returns it) in rank: by their
// exact error, then by the fewest gear changes, then by the shorter coarse
// thread the motion needs, then by their positions in the list. Only
// errors below 1e6 count; at most `ask.count` pairs; none for a desired
// pitch that is not finite.
//
// A Search keeps the list's reciprocals for searching it more than once;
// the list must outlive it. Lists of `screenfrom` threads or more are
// screened in double arithmetic, with a bound that only ever keeps a pair
// in, and the pairs kept are worked out exactly; shorter ones pair by pair.
// It also keeps an index of the reciprocals by the top bits of their
// doubles, about as large again as they are, so that most rows are passed
// over by a test of a bit or two; without `index`, as for a list searched
// once, it walks every row.
class Search {
 public:
  explicit Search(const std::vector<Thread> &list, bool index = true);
  std::vector<Ranked> ranked(const Ask &ask, std::size_t screenfrom = 48) const;

 private:
  const std::vector<Thread> *list_;
  std::vector<double> rec_;
  int shift_ = -1;                    // the bits a bucket's key drops; -1: no index
  std::uint64_t base_ = 0;            // the key below the least reciprocal's
  std::vector<std::uint64_t> near_;   // buckets within one of a reciprocal's
  std::vector<std::uint32_t> below_;  // reciprocals below each word's buckets
  int fineshift_ = -1;                // the same, of finer buckets; -1: none
  std::vector<std::uint64_t> fine_;   // their bits, by key modulo their count
};

// The same ranking, the list searched once.
std::vector<Ranked> rankpairs(const std::vector<Thread> &list, const Ask &ask);

// The same ranking of every pair of the list, each worked out exactly.
std::vector<Ranked> rankall(const std::vector<Thread> &list, const Ask &ask);

// The same ranking of the pairs (i, j), i < j, among `candidates` only.
std::vector<Ranked> rankexact(const std::vector<Thread> &list, const Ask &ask,
                              const std::vector<std::pair<std::size_t, std::size_t>> &candidates);

// The thread list as one JSON document, the form a script reads: the
// lathe's name and `threads`, each with `tpi`, `mm`, `exact` ("p/q" tpi),
// `setup` (`chart`, its label or null; `gears`, [A, D] or [A, B, C, D];
// `fitted`, whether it is the train the gearbox's chart was made with)
// and `setups`, how many trains cut it.
std::string listjson(const Lathe &lathe, const std::vector<Thread> &list);

// The same with the desired pitch, the ranked `pairs` (each: `coarse` and
// `fine` as threads, `effective_tpi`, `effective_exact`, `error_tpi`,
// `changes`, `coarse_length_in`, `fine_length_in`) and the best pair's
// travel `report`, its seven values (null without a pair).
std::string pairjson(const Lathe &lathe, const std::vector<Thread> &list, const Ask &ask);

// The effective pitch 1 / (1/c - 1/f) of the threads c < f, exactly, as
// "p/q" in tpi.
std::string effectivetext(const Rational &c, const Rational &f);

// The ranking's `ask.count` first pairs of `list` that nests lets be
// ranked: of two standard threads, only those that nest as the file asks.
std::vector<Ranked> nestedpairs(const Lathe &lathe, const std::vector<Thread> &list,
                                const Ask &ask);

// One addition to the shop, a change gear or a tap and die, with what it
// gives: the lathe and its threads with it, and their best pair.
struct Addition {
  int gear;                  // its teeth; 0 for a standard thread
  const Standard *thread;    // null for a gear
  Lathe lathe;               // the lathe file as it would be with it
  std::vector<Thread> list;  // its threads, as allthreads gives them
  Ranked pair;               // their best pair, in `list`
};

// The `count` additions that bring the best pair of `list` (the lathe's
// allthreads) closest to the desired pitch, closest first: each gear of
// the lathe's buy range not in its set (when it has gears) and each
// standard thread of the series named or on the shelf, within the
// diameters, not on the shelf. Only those that bring the error below the
// best pair's now; among equal errors the earlier, gears first.
std::vector<Addition> additions(const Lathe &lathe, const std::vector<Thread> &list, const Ask &ask,
                                std::size_t count);

// "a gear of 127 teeth", "a tap and die M3x0.35".
std::string additionname(const Addition &a);

// The --pitch JSON document, and in it `buy`: the same additions, each
// {gear or thread, error_tpi, pair}.
std::string buyjson(const Lathe &lathe, const std::vector<Thread> &list, const Ask &ask);

// What diffgears --buy prints: the best pair's error now, then the five
// best additions, each with its pair.
std::string buytext(const Lathe &lathe, const std::vector<Thread> &list, const Ask &ask);

// The `ask.count` best pairs among all of `list` (ascending, as threads
// returns it) for the desired pitch, each with both threads and their
// trains, then the best pair and its travel report in the console's lines.
std::string pairtext(const Lathe &lathe, const std::vector<Thread> &list, const Ask &ask);

// Reads a desired pitch, "100", "100 tpi" or "0.05 mm" (per turn), or in
// the other forms a console answer takes ("12 1/2", "0,05 mm", "0.01 in"
// per turn), into `epitch` in tpi, finite and above 0, with the console's
// note of it in `note` (empty for a plain number); false, leaving both
// alone, for anything else, a number with a remark after it included.
bool readpitch(std::string_view text, double &epitch, std::string *note = nullptr);

// Reads a length as the console reads a nut's thickness or the motion,
// "0.375", "3/8", "10 mm", "0,5" or "1 cm", into `inches`, finite and not
// negative, with the console's note as readpitch gives it.
bool readlength(std::string_view text, double &inches, std::string *note = nullptr);

// Everything a front-end shows of a lathe file's text: its fault, or its
// threads with their list and data file texts.
struct Listing {
  bool ok;
  Problem problem;  // when not ok
  Lathe lathe;
  std::vector<Thread> threads;
  std::string list;  // "" unless asked for
  std::string data;  // "" unless asked for, and when there are too many threads for a data file
  // When not ok for a list past maxlist: how many threads it would have
  // (the problem then toolongline's words); 0 for a fault of the file.
  std::uint64_t most = 0;
};

// The texts of a listing that a front end asks for: writing the data file,
// each thread in the fewest digits that read back, is most of the time.
enum Part : unsigned { listpart = 1U, datapart = 2U };

// The listing of the lathe file `text`, with the texts of `parts`; the
// pairs for a desired pitch are pairtext's of its lathe and threads.
Listing listing(std::string_view text, unsigned parts = listpart | datapart);

}  // namespace lathe

#endif  // LATHE_LATHE_H
