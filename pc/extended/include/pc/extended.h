// pc: the 80-bit extended format of the PC's numeric coprocessor.
//
// The calculator carries its intermediates in this format and rounds them to
// double where a value is stored or printed; the printed digits depend on
// that, so every machine must compute it exactly. pc::Extended is the x87's
// own long double where the compiler has it, and a portable implementation
// in standard C++ elsewhere (the build's DIFFTHREAD_SOFT_EXTENDED). Both have
// the interface below and give the same bits for every operation.
//
// A value has a sign, a 15-bit exponent and a 64-bit significand with an
// explicit integer bit. Every operation rounds its exact result once to 64
// bits, to nearest with ties to even, as the x87 does at its default
// precision; an invalid operation gives the x87's default NaN (negative,
// quiet) and a NaN operand gives that operand quieted.
//
//   Extended()                 +0
//   explicit Extended(double)  the double widened (exact)
//   Extended::whole(int64)     a whole number (exact)
//   + - * /                    between two Extended, or an Extended and a
//                              double (which is widened first)
//   unary -, abs(x)            sign changes (exact)
//   == != < <= > >=            IEEE comparisons: a NaN is unordered
//   x.to_double()              rounded once to double: to nearest, ties to
//                              even, with double subnormals, and overflow to
//                              an infinity of the value's sign
//   x.to_float()               the same, to float
//   Extended::pow10(n)         10 to the power n, 0 <= n <= 4931, rounded once
//   x.sign_exponent(),         the bits: sign in bit 15 and the biased
//   x.significand(),           exponent below it, and the significand;
//   Extended::from_bits(se, s) and back
//
// Extended() and Extended::whole are constant expressions; a widened double
// is not, since the portable type reads the double's bits at run time.
#ifndef PC_EXTENDED_H
#define PC_EXTENDED_H

#if DIFFTHREAD_SOFT_EXTENDED
#include "pc/extended_soft.h"
namespace pc {
using Extended = SoftExtended;
}  // namespace pc
#else
#include "pc/extended_x87.h"
namespace pc {
using Extended = X87Extended;
}  // namespace pc
#endif

#endif  // PC_EXTENDED_H
