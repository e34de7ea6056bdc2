/*
 * Turns the results of loading, searching and the travel report into the message texts, each
 * returned as a string for the caller to put out. Texts with numbers go through printed, so a huge
 * value is not cut. Each text carries its own line feeds, except the prompt and the bare values,
 * which leave the cursor or layout to the caller.
 */
#include "app/lines.h"

#include <cstdio>
#include <cstring>

#include "app/pitch.h"
#include "app/table.h"
#include "app/text.h"

namespace app {

std::string openline() {
  return printed("FAILED TO OPEN DATA FILE: %s\n", datname);
}

std::string whereline(const std::string &example) {
  return printed("%s is read from the current directory; an example is %s\n", datname,
                 example.c_str());
}

std::string specialline() {
  return printed("FAILED TO OPEN DATA FILE: %s (not a regular file)\n", datname);
}

std::string failline(int err) {
  return printed("FAILED TO READ DATA FILE: %s (%s)\n", datname, std::strerror(err));
}

std::string passline(const Passover &p) {
  const std::string why = p.write.empty() ? p.why : std::string(p.why) + ", write " + p.write;
  return printed("Line %ld of %s passed over: %s\n", p.line, datname, why.c_str());
}

std::string markerline() {
  return printed("No line of %s holds STARTOFDATA: put that line before the first value.\n\n",
                 datname);
}

std::string passmoreline(long more) {
  return printed("\xe2\x80\xa6 and %ld more %s passed over\n", more, more == 1 ? "line" : "lines");
}

std::string overflowline() {
  return printed("More than maximum (%d) data items in data file\n", maxtab);
}

std::string lastline(double value) {
  return printed("%.4lf\n", value);
}

std::string banner(std::int16_t n) {
  return printed("DIFFERENTIAL THREAD CALCULATIONS\n\n\nNumber of data items read = %d\n\n", n);
}

// Empty units add no trailing blank, so the prompt closes its bracket right after the number.
std::string shown(const Question &q, double def) {
  const std::string text = defaulttext(def);
  return *q.units != '\0' ? text + " " + q.units : text;
}

std::string prompt(const Question &q, double def) {
  return std::string(q.label) + " [" + shown(q, def) + "] ? ";
}

// Compares exact doubles, without tolerance: a 1.5 mm thread is stored as 25.4 / 1.5, which a
// typed 16.933 does not equal. Equal table entries each add a line; no match gives "".
std::string directlines(const double *tab, std::int16_t n, double epitch) {
  std::string text;
  for (std::int16_t k = 0; k < n; ++k) {
    if (tab[k] == epitch) {
      text += "You can cut this thread directly with available screwcutting gear.\n";
    }
  }
  return text;
}

std::string bestlines(const double *tab, const Match &m, double epitch) {
  if (m.i < 0) return "\nNo pair of the available threads was found.\n\n";
  const Pair p = pairof(tab, m);
  return printed("\nOf available threads, best match to %.3lf tpi is:\n", epitch) +
         printed("Coarse thread = %.3lf tpi = %.3lf mm/thrd\n", p.coarse, mmconv(p.coarse)) +
         printed("Fine thread = %.3lf tpi = %.3lf mm/thrd\n", p.fine, mmconv(p.fine)) +
         printed("with an effective pitch of %.3lf tpi\n\n", effpitch(p.coarse, p.fine));
}

// The row's value is a pointer to a member of Travel, so its format must suit a double.
std::string travelvalue(const Travelrow &r, const Travel &t) {
  return printed(r.format, t.*r.value);
}

std::string travelline(const Travelrow &r, const Travel &t) {
  return std::string(r.label) + " = " + travelvalue(r, t) + "\n";
}

std::string travellines(const Travel &t) {
  std::string text = "\n";
  for (const Travelrow &r : travelrows) text += travelline(r, t);
  return text;
}

std::string refusalline() {
  return "\nThe coarse and fine pitch must be different and non-zero.\n";
}

std::string nutline() {
  return "\nThe thickness of a nut cannot be negative.\n";
}

}  // namespace app
