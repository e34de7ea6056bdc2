// Feeds arbitrary bytes as operand bits to every operation of the portable
// extended format and of the x87's long double, and stops at the first
// result whose bits differ.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/extended_soft.h"
#include "pc/extended_x87.h"

namespace {

using Soft = pc::SoftExtended;
using Native = pc::X87Extended;

// One value in both implementations.
struct Both {
  Soft soft;
  Native native;
};

Both from_bits(std::uint16_t se, std::uint64_t sig) {
  return {Soft::from_bits(se, sig), Native::from_bits(se, sig)};
}

[[noreturn]] void differ(const char *what, Both a, Both b) {
  std::fprintf(stderr, "%s differs on %04x:%016llx, %04x:%016llx\n", what, a.soft.sign_exponent(),
               static_cast<unsigned long long>(a.soft.significand()), b.soft.sign_exponent(),
               static_cast<unsigned long long>(b.soft.significand()));
  std::abort();
}

bool same(Soft s, Native n) {
  return s.sign_exponent() == n.sign_exponent() && s.significand() == n.significand();
}

// x's rounding to double and float in both, bit for bit.
void check_narrowing(const char *what, Both x, Both a, Both b) {
  const double sd = x.soft.to_double(), nd = x.native.to_double();
  const float sf = x.soft.to_float(), nf = x.native.to_float();
  if (std::memcmp(&sd, &nd, sizeof sd) != 0 || std::memcmp(&sf, &nf, sizeof sf) != 0) {
    differ(what, a, b);
  }
}

// Biased exponents where results meet the edges of a range: the
// extended format's denormals and top, 1, and the smallest and largest
// normals and subnormals of double and float.
constexpr std::uint16_t edges[] = {0,     1,     2,     63,    64,    16381, 16382, 16383,
                                   16384, 32765, 32766, 15308, 15309, 15310, 15360, 15361,
                                   15362, 17406, 17407, 16233, 16234, 16256, 16257, 16510};

// An operand, as the selector's three bits ask: a double widened, 80 bits
// as they come, 80 bits made canonical (the integer bit set exactly when
// the exponent is not 0), a whole number, a value just above a power of
// two or just below the next at one of the edges, or the last result.
Both operand(FuzzedDataProvider &in, unsigned kind, Both last) {
  switch (kind) {
    case 0: {
      const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
      double d = 0;
      std::memcpy(&d, &bits, sizeof d);
      const Both x{Soft(d), Native(d)};
      if (!same(x.soft, x.native)) differ("widening a double", x, x);
      return x;
    }
    case 1: {
      const auto se = in.ConsumeIntegral<std::uint16_t>();
      return from_bits(se, in.ConsumeIntegral<std::uint64_t>());
    }
    case 2: {
      const auto se = in.ConsumeIntegral<std::uint16_t>();
      std::uint64_t sig = in.ConsumeIntegral<std::uint64_t>();
      sig = (se & 0x7FFF) != 0 ? sig | 0x8000000000000000u : sig & 0x7FFFFFFFFFFFFFFFu;
      return from_bits(se, sig);
    }
    case 3: {
      const auto n = in.ConsumeIntegral<std::int64_t>();
      const Both x{Soft::whole(n), Native::whole(n)};
      if (!same(x.soft, x.native)) differ("a whole number", x, x);
      return x;
    }
    case 4: {
      const auto shape = in.ConsumeIntegral<std::uint16_t>();
      const std::uint64_t small = in.ConsumeIntegral<std::uint64_t>() >> (shape % 64);
      const std::uint16_t e = edges[(shape >> 6) % (sizeof edges / sizeof edges[0])];
      const auto sign = static_cast<std::uint16_t>(shape & 0x8000u);
      std::uint64_t sig = (shape & 0x4000u) != 0 ? 0x8000000000000000u + small : ~small;
      if (e == 0) sig >>= 1;
      return from_bits(static_cast<std::uint16_t>(sign | e), sig);
    }
    default: return last;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Both last = from_bits(0x3FFF, 0x8000000000000000u);  // 1
  while (in.remaining_bytes() > 0) {
    // Which operands, and which result the next operand "last" takes.
    const auto selector = in.ConsumeIntegral<std::uint8_t>();
    const Both a = operand(in, selector & 7u, last);
    const Both b = operand(in, (selector >> 3) & 7u, last);

    const Both results[] = {
        {a.soft + b.soft, a.native + b.native},
        {a.soft - b.soft, a.native - b.native},
        {a.soft * b.soft, a.native * b.native},
        {a.soft / b.soft, a.native / b.native},
    };
    const char *const names[] = {"a + b", "a - b", "a * b", "a / b"};
    for (int i = 0; i < 4; ++i) {
      if (!same(results[i].soft, results[i].native)) differ(names[i], a, b);
      check_narrowing("narrowing a result", results[i], a, b);
    }
    check_narrowing("narrowing a", a, a, b);
    if (!same(-a.soft, -a.native)) differ("-a", a, b);
    if (!same(abs(a.soft), abs(a.native))) differ("abs(a)", a, b);
    const bool soft_order[] = {a.soft == b.soft, a.soft != b.soft,
                               a.soft<b.soft, a.soft <= b.soft, a.soft> b.soft, a.soft >= b.soft};
    const bool native_order[] = {a.native == b.native, a.native != b.native,
                                 a.native<b.native, a.native <= b.native, a.native> b.native,
                                 a.native >= b.native};
    if (std::memcmp(soft_order, native_order, sizeof soft_order) != 0) differ("a comparison", a, b);
    last = results[selector >> 6];
  }
  return 0;
}
