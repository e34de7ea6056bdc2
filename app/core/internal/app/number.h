// The numbers of the data file's value lines.
#ifndef APP_NUMBER_H
#define APP_NUMBER_H

namespace app {

// Converts the number at the start of `text`: leading whitespace (as trim
// counts it), an optional sign, then digits with an optional point and
// decimals or a point and decimals, then an optional exponent of E, e, D or
// d, an optional sign and digits. The number ends where the text stops
// fitting that form; an exponent letter without digits is not part of it.
// There is no hexadecimal form and no word for infinity or not-a-number.
// Returns the value rounded to the nearest double: infinity with the sign
// when it is beyond the double range, the nearest value (perhaps 0) when it
// is below it, without any floating-point fault. When the text holds no
// number, returns 0. Sets *end, when `end` is not null, to the character
// after the number, or to `text` when there was none. Of a number longer
// than 80 characters (no line piece holds one) only the first 80 make the
// value; *end still goes past the whole of it.
double rdnum(const char *text, const char **end = nullptr);

}  // namespace app

#endif  // APP_NUMBER_H
