// The pitch arithmetic of the table and the reports: each step that decides
// a printed digit, named once. Intermediates are carried in the extended
// format and rounded to double once, where the value is stored or printed.
#ifndef APP_PITCH_H
#define APP_PITCH_H

#include "pc/extended.h"

namespace app {

// 25.4 / x, rounded once: a pitch in millimetres per thread to tpi, and a
// pitch in tpi to millimetres per thread. The double 25.4 is widened, not a
// longer constant, as the conversion has always been made.
inline double mmconv(double x) {
  return (pc::Extended(25.4) / x).to_double();
}

// The effective pitch of a coarse pitch c and a fine pitch f,
// 1/(1/c - 1/f), carried whole in extended and rounded once. The search
// rounds the difference to double before its reciprocal instead, so its
// errors are not those of this value.
inline double effpitch(double c, double f) {
  return (1.0 / (1.0 / pc::Extended(c) - 1.0 / pc::Extended(f))).to_double();
}

}  // namespace app

#endif  // APP_PITCH_H
