// pc: powers of ten in the extended format, worked out in whole numbers so
// that every machine gets the same bits.
#ifndef PC_POW10_H
#define PC_POW10_H

#include <cstddef>
#include <cstdint>

namespace pc {

// The bits of an extended value: sign and biased exponent, and the 64-bit
// significand with its explicit integer bit.
struct Pow10 {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

// 10^n for 0 <= n <= 4931 (the largest power below the format's maximum),
// rounded once to 64 bits, to nearest with ties to even: 5^n exactly, in
// 32-bit limbs, then its top 64 bits, the exponent raised by n. n outside
// that range gives +infinity (n > 4931) or 1 (n < 0).
inline Pow10 pow10_bits(int n) {
  constexpr int maxn = 4931;
  constexpr std::uint16_t bias = 16383;
  if (n > maxn) return {0x7FFF, 0x8000000000000000u};
  if (n < 0) n = 0;

  // 5^4931 has 11,450 bits: 358 limbs, least significant first.
  constexpr std::size_t maxlimbs = 360;
  std::uint32_t limb[maxlimbs] = {1};
  std::size_t used = 1;
  for (int k = 0; k < n; ++k) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t p = static_cast<std::uint64_t>(limb[i]) * 5 + carry;
      limb[i] = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0 && used < maxlimbs) limb[used++] = static_cast<std::uint32_t>(carry);
  }

  // The position of the top bit, then the 64 bits from there down, the next
  // bit (round) and whether any bit below it is set (sticky).
  int top = 31;
  while (((limb[used - 1] >> top) & 1u) == 0) --top;
  const long msb = static_cast<long>(used - 1) * 32 + top;
  const auto bit = [&](long at) -> std::uint64_t {
    if (at < 0) return 0;
    return (limb[static_cast<std::size_t>(at / 32)] >> (at % 32)) & 1u;
  };
  std::uint64_t sig = 0;
  for (long at = msb; at > msb - 64; --at) sig = (sig << 1) | bit(at);
  const std::uint64_t round = bit(msb - 64);
  bool sticky = false;
  for (long at = msb - 65; at >= 0 && !sticky; --at) sticky = bit(at) != 0;

  long exponent = msb + n;
  if (round != 0 && (sticky || (sig & 1u) != 0)) {
    ++sig;
    if (sig == 0) {  // carried out of 64 bits: 2^64
      sig = 0x8000000000000000u;
      ++exponent;
    }
  }
  return {static_cast<std::uint16_t>(exponent + bias), sig};
}

}  // namespace pc

#endif  // PC_POW10_H
