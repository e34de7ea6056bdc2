// The extended format. On every machine, the portable implementation against
// answers worked out on the x87 (and, where the build has it, the x87's own
// long double against the same answers); there, also the two against each
// other bit for bit, on operands chosen for their rounding and on a random
// sweep.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <type_traits>

#include "pc/extended_soft.h"
#if DIFFTHREAD_LONG_DOUBLE_IS_X87
#include "pc/extended_x87.h"
#endif

namespace {

// An extended value's bits: sign and biased exponent, significand.
struct Bits {
  // Bit 15 is the sign and the low 15 bits are the exponent, biased by 16383, so 0x3FFF stands for
  // 2^0.
  std::uint16_t se;
  // The integer bit is explicit, at bit 63, unlike in a double. This is why encodings with that
  // bit wrongly set or clear exist and need cases of their own.
  std::uint64_t sig;
};
// Compares encodings, not numbers: +0 and -0 differ, and a NaN equals itself. The tests depend on
// both to check signs of zero and NaN payloads.
bool operator==(Bits a, Bits b) {
  return a.se == b.se && a.sig == b.sig;
}
// Prints 1 as 3fff:8000000000000000, which is the form of the constants below. The flags are put
// back because std::hex would otherwise stick to the caller's stream and turn its later numbers
// hexadecimal.
std::ostream &operator<<(std::ostream &out, Bits b) {
  const std::ios_base::fmtflags flags = out.flags();
  out << std::hex << b.se << ':' << b.sig;
  out.flags(flags);
  return out;
}

// Both implementations are brought to this one form, so a single table of expected bits serves
// them all and neither type's own == takes part in the check.
template <typename T>
Bits bits_of(T x) {
  return {x.sign_exponent(), x.significand()};
}
// The value of b; read through volatile, so that the compiler cannot fold
// the native type's arithmetic at compile time by rules of its own.
template <typename T>
T make(Bits b) {
  const volatile std::uint16_t se = b.se;
  const volatile std::uint64_t sig = b.sig;
  return T::from_bits(se, sig);
}
// Moves a bit pattern between a floating type and an integer of its size. Comparing the integers
// keeps apart what a floating == would not: the sign of a zero and the bits of a NaN.
template <typename To, typename From>
To bit_copy(From x) {
  To to;
  // Without equal sizes the memcpy would read past the end of x or leave part of `to` unset.
  static_assert(sizeof to == sizeof x, "bit_copy between types of one size");
  std::memcpy(&to, &x, sizeof to);
  return to;
}

// Operands that sit where rounding, range and encoding decide the result.
constexpr Bits zero{0x0000, 0}, neg_zero{0x8000, 0};
constexpr Bits one{0x3FFF, 0x8000000000000000}, neg_one{0xBFFF, 0x8000000000000000};
constexpr Bits two{0x4000, 0x8000000000000000}, half{0x3FFE, 0x8000000000000000};
// The value is the significand over 2^63, times 2^(exponent - 16383). For ten, 0x4002 is 2^3 and
// 0xA000000000000000 is 1.25, which gives 10.
constexpr Bits three{0x4000, 0xC000000000000000}, ten{0x4002, 0xA000000000000000};
constexpr Bits above_one{0x3FFF, 0x8000000000000001};    // 1 + 2^-63
constexpr Bits below_one{0x3FFE, 0xFFFFFFFFFFFFFFFF};    // 1 - 2^-64
constexpr Bits below_two{0x3FFF, 0xFFFFFFFFFFFFFFFF};    // 2 - 2^-63
constexpr Bits half_ulp{0x3FBF, 0x8000000000000000};     // 2^-64, half of 1's ulp
// One unit below 1 is 2^-64, so half of it is 2^-65. Taking away this slightly larger amount must
// give below_one, but only if the lowest bit survives the alignment shift as a sticky bit.
constexpr Bits sticky_half{0x3FBE, 0x8000000000000001};  // (1 + 2^-63) 2^-65
constexpr Bits third{0x3FFD, 0xAAAAAAAAAAAAAAAB};
constexpr Bits pow32_1{0x401F, 0x8000000080000000};        // 2^32 + 1
constexpr Bits pow32_3{0x401F, 0x8000000180000000};        // 2^32 + 3
// A double keeps 53 of the 64 bits, so the low 11 are rounded away and 0x400 is exactly half of
// the last kept place, 0x800.
constexpr Bits double_tie{0x3FFF, 0x8000000000000400};     // 1 + 2^-53
constexpr Bits double_tie_up{0x3FFF, 0x8000000000000C00};  // 1 + 3 2^-53
// A float keeps 24 bits and drops 40, so the tie sits at bit 39.
constexpr Bits float_tie{0x3FFF, 0x8000008000000000};      // 1 + 2^-24
constexpr Bits float_tie_up{0x3FFF, 0x8000018000000000};   // 1 + 3 2^-24
constexpr Bits dbl_max{0x43FE, 0xFFFFFFFFFFFFF800};
constexpr Bits dbl_max_tie{0x43FE, 0xFFFFFFFFFFFFFC00};    // halfway to 2^1024
constexpr Bits dbl_max_below{0x43FE, 0xFFFFFFFFFFFFFBFF};  // just below that
constexpr Bits dbl_min{0x3C01, 0x8000000000000000};
constexpr Bits dbl_min_below{0x3C00, 0xFFFFFFFFFFFFFFFF};
constexpr Bits dbl_sub_max_tie{0x3C00, 0xFFFFFFFFFFFFF800};  // largest subnormal + half
constexpr Bits dbl_true_min{0x3BCD, 0x8000000000000000};
constexpr Bits dbl_true_min_3_2{0x3BCD, 0xC000000000000000};
constexpr Bits dbl_half_min{0x3BCC, 0x8000000000000000};
constexpr Bits dbl_half_min_up{0x3BCC, 0x8000000000000001};
constexpr Bits flt_max{0x407E, 0xFFFFFF0000000000};
constexpr Bits flt_max_tie{0x407E, 0xFFFFFF8000000000};
constexpr Bits flt_min{0x3F81, 0x8000000000000000};
constexpr Bits flt_true_min{0x3F6A, 0x8000000000000000};
constexpr Bits flt_half_min{0x3F69, 0x8000000000000000};
constexpr Bits flt_half_min_up{0x3F69, 0x8000000000000001};
constexpr Bits ext_max{0x7FFE, 0xFFFFFFFFFFFFFFFF};
// The last place of ext_max is worth 2^(16383-63), and this is half of it: the smallest addend
// that makes the sum round up to infinity.
constexpr Bits ext_max_half_ulp{0x7FBE, 0x8000000000000000};
constexpr Bits ext_min{0x0001, 0x8000000000000000};
// Exponent field 0 has the same scale as field 1, so den_max lies just one unit of the last place
// below ext_min.
constexpr Bits den_max{0x0000, 0x7FFFFFFFFFFFFFFF};
constexpr Bits den_min{0x0000, 0x0000000000000001}, neg_den_min{0x8000, 0x0000000000000001};
constexpr Bits den_3{0x0000, 0x0000000000000003};
constexpr Bits inf{0x7FFF, 0x8000000000000000}, neg_inf{0xFFFF, 0x8000000000000000};
// An infinity has only bit 63 set in its significand; with further bits set it is a NaN, and bit
// 62 then tells a quiet one from a signalling one.
constexpr Bits qnan{0x7FFF, 0xC000000000000001}, neg_qnan{0xFFFF, 0xC000000000000001};
constexpr Bits qnan_2{0x7FFF, 0xC000000000000002};
constexpr Bits default_nan{0xFFFF, 0xC000000000000000};
constexpr Bits snan{0x7FFF, 0x8000000000000001};
constexpr Bits snan_big{0x7FFF, 0xBFFFFFFFFFFFFFFF};  // quietened, above qnan
// Exponent field 0 with the integer bit set. It has the same value as ext_min in another encoding,
// so arithmetic has to accept it.
constexpr Bits pseudo_denormal{0x0000, 0x8000000000000000};
// A nonzero exponent field with the integer bit clear. The tests expect arithmetic to treat this
// as an invalid operand and to give default_nan.
constexpr Bits unnormal{0x3FFF, 0x4000000000000000};
constexpr Bits pseudo_inf{0x7FFF, 0x0000000000000000};

// Keep the order and the values 0 to 3: first_difference uses them as an index into its names, and
// RandomSweep casts a random number below 4 to this type.
enum class Op { add, sub, mul, div };

template <typename T>
T apply(Op op, T a, T b) {
  switch (op) {
    case Op::add: return a + b;
    case Op::sub: return a - b;
    case Op::mul: return a * b;
    case Op::div: return a / b;
  }
  // The switch returns for each of the four operations; this line only gives the function a value
  // on the remaining path.
  return a;
}

// The fixture holds no state. Each TYPED_TEST on it is built once for each type in
// Implementations, with that type as TypeParam.
template <typename T>
class ExtendedKnown : public ::testing::Test {};
#if DIFFTHREAD_LONG_DOUBLE_IS_X87
using Implementations = ::testing::Types<pc::SoftExtended, pc::X87Extended>;
#else
using Implementations = ::testing::Types<pc::SoftExtended>;
#endif
struct ImplementationName {
  template <typename T>
  static std::string GetName(int) {
    // Every type but SoftExtended is named X87, so a third implementation would need a branch here
    // to be told apart in the test names.
    return std::is_same<T, pc::SoftExtended>::value ? "Soft" : "X87";
  }
};
TYPED_TEST_SUITE(ExtendedKnown, Implementations, ImplementationName);

// Two rows worked out: (2^32 + 1)(2^32 + 3) is 2^64 + 2^34 + 3, where the last place is worth 2,
// so it is a tie and goes up to the even 2^64 + 2^34 + 4. And 1 / (2 - 2^-63) is 0.5 (1 + 2^-64 +
// ...), a hair over half a place above 0.5, so it rounds up.
TYPED_TEST(ExtendedKnown, ArithmeticRoundsAsTheX87) {
  const struct {
    const char *what;
    Op op;
    Bits a, b, expected;
  } cases[] = {
      {"a tie rounds to even, down", Op::add, one, half_ulp, one},
      {"a tie rounds to even, up", Op::add, above_one, half_ulp, {0x3FFF, 0x8000000000000002}},
      {"a sticky bit far below breaks the tie", Op::sub, one, sticky_half, below_one},
      {"a rounded sum carries into the next binade", Op::add, below_two, half_ulp, two},
      {"a product's tie rounds up to even",
       Op::mul,
       pow32_1,
       pow32_3,
       {0x403F, 0x8000000200000002}},
      {"1/3", Op::div, one, three, third},
      {"1/10", Op::div, one, ten, {0x3FFB, 0xCCCCCCCCCCCCCCCD}},
      {"a quotient just above a tie", Op::div, one, below_two, {0x3FFE, 0x8000000000000001}},
      {"overflow", Op::mul, ext_max, two, inf},
      {"rounding overflows", Op::add, ext_max, ext_max_half_ulp, inf},
      {"underflow to a denormal", Op::mul, ext_min, half, {0x0000, 0x4000000000000000}},
      {"a denormal rounds up to the smallest normal", Op::mul, ext_min, below_one, ext_min},
      {"a denormal tie rounds to even", Op::div, den_3, two, {0x0000, 0x0000000000000002}},
      {"underflow to -0", Op::mul, neg_den_min, half, neg_zero},
      {"a quotient's sticky bit rounds a denormal up",
       Op::div,
       {0xBFFF, 0xFFFFFF8000000000},
       {0x7FFE, 0x9B8A971355361000},
       {0x8000, 0x6955D76F1EB5F357}},
      {"cancellation gives +0", Op::sub, one, one, zero},
      {"-1 + 1 is +0", Op::add, neg_one, one, zero},
      {"-0 + -0 is -0", Op::add, neg_zero, neg_zero, neg_zero},
      {"-0 - +0 is -0", Op::sub, neg_zero, zero, neg_zero},
      {"a product's sign", Op::mul, neg_zero, three, neg_zero},
      {"inf - inf", Op::sub, inf, inf, default_nan},
      {"0 * -inf", Op::mul, zero, neg_inf, default_nan},
      {"0 / 0", Op::div, neg_zero, zero, default_nan},
      {"inf / inf", Op::div, inf, neg_inf, default_nan},
      {"-1 / 0", Op::div, neg_one, zero, neg_inf},
      {"1 / -0", Op::div, one, neg_zero, neg_inf},
      {"a NaN operand passes through", Op::add, one, neg_qnan, neg_qnan},
      {"a NaN keeps its sign in a difference", Op::sub, one, qnan, qnan},
      {"a signalling NaN is quietened", Op::mul, snan, one, {0x7FFF, 0xC000000000000001}},
      {"of two NaNs the larger significand", Op::add, qnan, qnan_2, qnan_2},
      {"the larger significand, in either order", Op::div, qnan_2, qnan, qnan_2},
      {"a quiet NaN beats a signalling one", Op::add, snan_big, qnan, qnan},
      {"on equal significands the positive NaN", Op::mul, neg_qnan, qnan, qnan},
      {"the positive NaN, in either order", Op::sub, qnan, neg_qnan, qnan},
      {"an unnormal operand is invalid, even beside a NaN", Op::add, unnormal, qnan, default_nan},
      {"a pseudo-infinity is invalid", Op::mul, pseudo_inf, zero, default_nan},
      {"a pseudo-denormal is the normal of exponent 1", Op::mul, pseudo_denormal, one, ext_min},
  };
  for (const auto &c : cases) {
    // Adds the row's name to a failure's message. The checks are EXPECT, so one bad row doesn't
    // hide those after it.
    SCOPED_TRACE(c.what);
    const TypeParam r = apply(c.op, make<TypeParam>(c.a), make<TypeParam>(c.b));
    EXPECT_EQ(bits_of(r), c.expected);
  }
}

// The double stands on either side of the operator, since each order needs an overload or
// conversion that keeps the operands in place: 4.0 - x is 1, not -1.
TYPED_TEST(ExtendedKnown, MixedWithDoubleWidensTheDouble) {
  const TypeParam x = make<TypeParam>(three);
  EXPECT_EQ(bits_of(x - 1.0), two);
  EXPECT_EQ(bits_of(4.0 - x), one);
  EXPECT_EQ(bits_of(1.0 / x), third);
  EXPECT_EQ(bits_of(x / 3.0), one);
  // No constant above holds 6, so the two orders are compared with each other.
  EXPECT_EQ(bits_of(x * 2.0), bits_of(2.0 * x));
}

// Sign changes act on the encoding and are not arithmetic: a signalling NaN stays signalling and
// an unnormal stays as it is, where an addition or product would replace them.
TYPED_TEST(ExtendedKnown, SignChangesKeepEveryOtherBit) {
  for (const Bits b : {one, zero, snan, default_nan, unnormal}) {
    SCOPED_TRACE(::testing::PrintToString(b));
    const TypeParam x = make<TypeParam>(b);
    // The xor is done in int, and braces refuse to narrow that, hence the cast. The outer
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(bits_of(-x), (Bits{static_cast<std::uint16_t>(b.se ^ 0x8000), b.sig}));
    // Starting from -x gives abs a set sign bit to clear for the operands that are positive.
    EXPECT_EQ(bits_of(abs(-x)), (Bits{static_cast<std::uint16_t>(b.se & 0x7FFF), b.sig}));
  }
}

// The row just above half the smallest float shows why to_float can't go through to_double. The
// value is (1 + 2^-63) 2^-150; as a double it becomes exactly 2^-150, a tie that would then round
// to 0, while one rounding gives the smallest float, bits 1.
TYPED_TEST(ExtendedKnown, NarrowingRoundsOnce) {
  const struct {
    const char *what;
    Bits x;
    std::uint64_t to_double;
    std::uint32_t to_float;
  } cases[] = {
      {"1/3", third, 0x3FD5555555555555, 0x3EAAAAAB},
      {"ties to even, down", double_tie, 0x3FF0000000000000, 0x3F800000},
      {"ties to even, up", double_tie_up, 0x3FF0000000000002, 0x3F800000},
      {"a float tie, up", float_tie_up, 0x3FF0000030000000, 0x3F800002},
      {"halfway above the largest double", dbl_max_tie, 0x7FF0000000000000, 0x7F800000},
      {"just below that", dbl_max_below, 0x7FEFFFFFFFFFFFFF, 0x7F800000},
      {"halfway above the largest float", flt_max_tie, 0x47EFFFFFF0000000, 0x7F800000},
      {"overflow keeps the sign", {0xFFFE, 0xFFFFFFFFFFFFFFFF}, 0xFFF0000000000000, 0xFF800000},
      {"rounding up to the smallest normal", dbl_min_below, 0x0010000000000000, 0},
      {"the largest subnormal's tie", dbl_sub_max_tie, 0x0010000000000000, 0},
      {"a subnormal tie, up to even", dbl_true_min_3_2, 0x0000000000000002, 0},
      {"half the smallest subnormal", dbl_half_min, 0, 0},
      {"just above that", dbl_half_min_up, 1, 0},
      {"underflow keeps the sign", {0xBBCC, 0x8000000000000000}, 0x8000000000000000, 0x80000000},
      {"half the smallest float", flt_half_min, 0x3690000000000000, 0},
      {"just above that, for float", flt_half_min_up, 0x3690000000000000, 1},
      {"an extended denormal", den_max, 0, 0},
      {"infinity", neg_inf, 0xFFF0000000000000, 0xFF800000},
      {"a NaN loses its low bits", qnan, 0x7FF8000000000000, 0x7FC00000},
      {"a NaN is quietened", {0x7FFF, 0x8000000000000800}, 0x7FF8000000000001, 0x7FC00000},
      {"a NaN keeps its sign and top bits",
       {0xFFFF, 0xA000000000000000},
       0xFFFC000000000000,
       0xFFE00000},
      {"an unnormal gives the default NaN", unnormal, 0xFFF8000000000000, 0xFFC00000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const TypeParam x = make<TypeParam>(c.x);
    // Compared as bits, because the expected NaNs would be unequal to themselves as doubles and -0
    // would pass for +0.
    EXPECT_EQ(bit_copy<std::uint64_t>(x.to_double()), c.to_double);
    EXPECT_EQ(bit_copy<std::uint32_t>(x.to_float()), c.to_float);
  }
}

// Even the smallest subnormal double, 2^-1074, is a normal number here. For 25.4 the exponent
// 0x403 grows by 0x3C00 to 0x4003, and the significand, with its leading 1 made explicit, moves up
// by 11 bits.
TYPED_TEST(ExtendedKnown, WideningIsExact) {
  const struct {
    std::uint64_t from;
    Bits expected;
  } doubles[] = {
      {0x0000000000000001, dbl_true_min},
      {0x000FFFFFFFFFFFFF, {0x3C00, 0xFFFFFFFFFFFFF000}},
      {0x8000000000000000, neg_zero},
      {0x7FEFFFFFFFFFFFFF, dbl_max},
      {0x4039666666666666, {0x4003, 0xCB33333333333000}},  // 25.4
      {0x7FF0000000000000, inf},
      {0x7FF0000000000001, {0x7FFF, 0xC000000000000800}},  // quietened
      {0xFFF8000000000000, default_nan},
  };
  for (const auto &d : doubles) {
    SCOPED_TRACE(::testing::PrintToString(d.from));
    // Volatile for the same reason as in make: the conversion has to happen at run time.
    const volatile double from = bit_copy<double>(d.from);
    EXPECT_EQ(bits_of(TypeParam(from)), d.expected);
  }
  const struct {
    // The two ends of the range matter most: the maximum has 63 bits and must be shifted up by
    // one, and the minimum has a magnitude, 2^63, that no positive int64 can hold.
    std::int64_t from;
    Bits expected;
  } wholes[] = {
      {0, zero},
      {-1, neg_one},
      {10, ten},
      {std::numeric_limits<std::int64_t>::max(), {0x403D, 0xFFFFFFFFFFFFFFFE}},
      {std::numeric_limits<std::int64_t>::min(), {0xC03E, 0x8000000000000000}},
  };
  for (const auto &w : wholes) {
    SCOPED_TRACE(w.from);
    const volatile std::int64_t from = w.from;
    EXPECT_EQ(bits_of(TypeParam::whole(from)), w.expected);
  }
}

TYPED_TEST(ExtendedKnown, ComparisonsFollowIeee) {
  // One relation for each pair fixes the answers of all six operators. For unordered, != alone is
  // true.
  enum Order { less, equal, greater, unordered };
  const struct {
    Bits a, b;
    Order order;
  } cases[] = {
      {zero, neg_zero, equal},
      {neg_one, neg_zero, less},
      {neg_den_min, zero, less},
      {den_max, ext_min, less},
      {pseudo_denormal, ext_min, equal},
      {neg_inf, {0xFFFE, 0xFFFFFFFFFFFFFFFF}, less},
      {inf, inf, equal},
      {above_one, one, greater},
      {below_two, two, less},
      {qnan, qnan, unordered},
      {one, neg_qnan, unordered},
      {unnormal, unnormal, unordered},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.a) + " against " + ::testing::PrintToString(c.b));
    const TypeParam a = make<TypeParam>(c.a), b = make<TypeParam>(c.b);
    // The types' own operators are under test here, not the bits: zero and neg_zero, or
    // pseudo_denormal and ext_min, are equal though their encodings differ.
    EXPECT_EQ(a == b, c.order == equal);
    EXPECT_EQ(a != b, c.order != equal);
    EXPECT_EQ(a < b, c.order == less);
    EXPECT_EQ(a <= b, c.order == less || c.order == equal);
    EXPECT_EQ(a > b, c.order == greater);
    EXPECT_EQ(a >= b, c.order == greater || c.order == equal);
  }
}

// 10^n is 5^n times a power of two, so only 5^n needs significand bits. 5^27 takes 63 of them and
// is exact; 5^28 takes 66 and has to be rounded to 64.
TYPED_TEST(ExtendedKnown, PowersOfTen) {
  const struct {
    int n;
    Bits expected;
  } cases[] = {
      {0, one},
      {1, ten},
      {19, {0x403E, 0x8AC7230489E80000}},    // the last that fits in 64 bits
      {27, {0x4058, 0xCECB8F27F4200F3A}},    // the last exact one
      {28, {0x405C, 0x813F3978F8940984}},    // the first rounded
      {4931, {0x7FFB, 0xAC23C22116CBF8A4}},  // the largest below the format's top
      {4932, inf},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(bits_of(TypeParam::pow10(c.n)), c.expected);
  }
}

#if DIFFTHREAD_LONG_DOUBLE_IS_X87

using Soft = pc::SoftExtended;
using Native = pc::X87Extended;

// The name of the first operation on a and b, or narrowing of an operand or
// a result, where the two implementations differ; "" when none does.
const char *first_difference(Bits a, Bits b) {
  // Only a is narrowed, negated and made absolute on its own; EveryPairOfChosenOperands puts each
  // operand in that place in turn.
  const Soft sa = make<Soft>(a), sb = make<Soft>(b);
  const Native na = make<Native>(a), nb = make<Native>(b);
  // Takes bits rather than values, so that two NaNs with different payloads count as a difference
  // and two with the same bits do not.
  const auto narrow_differs = [](Soft s, Native n) {
    return bit_copy<std::uint64_t>(s.to_double()) != bit_copy<std::uint64_t>(n.to_double()) ||
           bit_copy<std::uint32_t>(s.to_float()) != bit_copy<std::uint32_t>(n.to_float());
  };
  // Indexed by Op, so the order must follow the enumerators.
  const char *const names[] = {"a + b", "a - b", "a * b", "a / b"};
  for (const Op op : {Op::add, Op::sub, Op::mul, Op::div}) {
    const Soft s = apply(op, sa, sb);
    const Native n = apply(op, na, nb);
    if (!(bits_of(s) == bits_of(n))) return names[static_cast<int>(op)];
    // Results are narrowed too, because they can carry low bits that the operands lack and so
    // reach other roundings.
    if (narrow_differs(s, n)) return "narrowing a result";
  }
  if (narrow_differs(sa, na)) return "narrowing a";
  if (!(bits_of(-sa) == bits_of(-na))) return "-a";
  if (!(bits_of(abs(sa)) == bits_of(abs(na)))) return "abs(a)";
  // Each operator is checked by itself: with a NaN both a < b and a >= b are false, so none
  // follows from the negation of another.
  if ((sa == sb) != (na == nb) || (sa != sb) != (na != nb) || (sa < sb) != (na < nb) ||
      (sa <= sb) != (na <= nb) || (sa > sb) != (na > nb) || (sa >= sb) != (na >= nb)) {
    return "a comparison";
  }
  return "";
}

TEST(ExtendedSoftAgainstX87, EveryPairOfChosenOperands) {
  const Bits operands[] = {
      zero,          neg_zero,
      one,           neg_one,
      two,           half,
      three,         ten,
      above_one,     below_one,
      below_two,     half_ulp,
      sticky_half,   third,
      pow32_1,       pow32_3,
      double_tie,    double_tie_up,
      float_tie,     float_tie_up,
      dbl_max,       dbl_max_tie,
      dbl_max_below, dbl_min,
      dbl_min_below, dbl_sub_max_tie,
      dbl_true_min,  dbl_true_min_3_2,
      dbl_half_min,  dbl_half_min_up,
      flt_max,       flt_max_tie,
      flt_min,       flt_true_min,
      flt_half_min,  flt_half_min_up,
      ext_max,       ext_max_half_ulp,
      ext_min,       den_max,
      den_min,       neg_den_min,
      den_3,         inf,
      neg_inf,       qnan,
      neg_qnan,      qnan_2,
      default_nan,   snan,
      snan_big,      pseudo_denormal,
      unnormal,      pseudo_inf,
  };
  for (const Bits a : operands) {
    for (const Bits b : operands) {
      // With both a + b and a - b tried, a and -a against b cover operands of like and of unlike
      // signs.
      const Bits neg_a{static_cast<std::uint16_t>(a.se ^ 0x8000), a.sig};
      // The returned name shows up in the failure's message. ASSERT ends the test at the first
      // pair that differs, instead of reporting the same fault for many pairs.
      ASSERT_STREQ(first_difference(a, b), "") << a << ", " << b;
      ASSERT_STREQ(first_difference(neg_a, b), "") << neg_a << ", " << b;
    }
  }
}

TEST(ExtendedSoftAgainstX87, WideningDoublesAndWholes) {
  // The seed is fixed and the standard defines this generator's sequence, so a failure comes back
  // on the next run.
  std::mt19937_64 random(20240513);
  for (int i = 0; i < 20000; ++i) {
    // Every kind of double: mostly random bits, and subnormals, infinities
    // and NaNs on purpose.
    std::uint64_t d = random();
    // Clears the exponent field and keeps sign and fraction, which leaves a subnormal or, if the
    // fraction is 0, a zero.
    if (i % 4 == 1) d &= 0x800FFFFFFFFFFFFF;
    // Fills the exponent field with ones: a NaN, quiet or signalling by the top fraction bit, or
    // an infinity if the fraction is 0.
    if (i % 4 == 2) d |= 0x7FF0000000000000;
    // Clears the fraction, which leaves a power of two, a zero or an infinity, with its sign.
    if (i % 8 == 3) d &= 0xFFF0000000000000;
    const volatile double from = bit_copy<double>(d);
    ASSERT_EQ(bits_of(Soft(from)), bits_of(Native(from))) << "double " << std::hex << d;
    // The growing shift gives whole numbers of every length: the full 64 bits at shift 0, where
    // the sign may be set, down to 0 or 1 at shift 63.
    const volatile std::int64_t n = static_cast<std::int64_t>(random() >> (i % 64));
    ASSERT_EQ(bits_of(Soft::whole(n)), bits_of(Native::whole(n))) << "whole " << n;
    ASSERT_EQ(bits_of(Soft::whole(-n)), bits_of(Native::whole(-n))) << "whole " << -n;
  }
}

// Operands as the calculator meets them: doubles of every magnitude, and the
// results of earlier operations, which carry bits that no double has.
TEST(ExtendedSoftAgainstX87, RandomSweep) {
  std::mt19937_64 random(7);
  const auto random_double = [&random] {
    const std::uint64_t r = random();
    // Mostly moderate exponents, where the calculator works; the rest any.
    if ((r & 3) != 0) {
      // Gives 983 to 1062 in a double's bias, that is 2^-40 to 2^39.
      const std::uint64_t exponent = 1023 - 40 + ((r >> 2) % 80);
      // Moves the exponent from the double's bias to the extended one and takes the sign from bit
      // 30 of r. Clearing the low 11 bits leaves 53, so the value is one that a double can hold.
      return Bits{static_cast<std::uint16_t>(((r >> 15) & 0x8000) | (exponent - 1023 + 16383)),
                  0x8000000000000000 | ((random() >> 11) << 11)};
    }
    // One draw in four takes any bits at all as a double, so NaNs, infinities and subnormals turn
    // up as well.
    return bits_of(Soft(bit_copy<double>(random())));
  };
  // Results go back into the pool and become operands, so errors that need a chain of operations
  // to appear can be met.
  constexpr int pool_size = 64;
  Bits pool[pool_size];
  for (Bits &b : pool) b = random_double();
  for (int i = 0; i < 200000; ++i) {
    const Bits a = pool[random() % pool_size];
    const Bits b = (i % 3 == 0) ? random_double() : pool[random() % pool_size];
    ASSERT_STREQ(first_difference(a, b), "") << a << ", " << b;
    // Keep a result, or now and then a fresh double, so that the pool
    // neither freezes into NaNs and infinities nor forgets the doubles.
    const Op op = static_cast<Op>(random() % 4);
    // The soft result alone can stand for both: the assertion above has just shown that the two
    // agree on every operation for this pair.
    const Soft r = apply(op, make<Soft>(a), make<Soft>(b));
    // False for zeros as well as for infinities and NaNs, because a zero significand fails the
    // second test. Zeros would otherwise spread through the pool by way of products.
    const bool finite = (r.sign_exponent() & 0x7FFF) != 0x7FFF && r.significand() != 0;
    // Every fifth turn stores a fresh double even when the result could be kept.
    pool[random() % pool_size] = finite && i % 5 != 0 ? bits_of(r) : random_double();
  }
}

#endif  // DIFFTHREAD_LONG_DOUBLE_IS_X87

}  // namespace
