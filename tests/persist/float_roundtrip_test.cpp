// A million random 32-bit and 64-bit floats through the writer and the reader, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "persist/float_text.hpp"
#include "persist/json_fields.hpp"
#include "persist/json_writer.hpp"
#include "persist/notation_fields.hpp"

namespace korvane {
namespace {

// Length of each list of values, with the seven fixed ones counted in.
constexpr int kCount = 1'000'000;

// Draws random bit patterns and not random numbers, so that all exponents turn up, very small
// values included. Infinities and NaN are thrown away and drawn again. A fixed seed gives the same
// list on each run.
template <class F, class Bits>
std::vector<F> random_finite(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<F> values = {F{0}, -F{0}, std::numeric_limits<F>::min(), std::numeric_limits<F>::max(),
                           std::numeric_limits<F>::denorm_min(), -std::numeric_limits<F>::max(), F{1} / F{3}};
  while (values.size() < kCount) {
    // For float the cast keeps the low 32 bits of the 64 drawn.
    const Bits bits = static_cast<Bits>(random());
    F value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

// Compares bytes because == calls 0 and -0 equal, and a lost sign would go unnoticed.
template <class F>
bool same_bits(F a, F b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Writes the values as one array and reads it back by index; Read must match the width of F.
template <class F, class Bits, Status (*Read)(const JsonValue&, F&)>
void round_trip_json(std::uint64_t seed) {
  const std::vector<F> values = random_finite<F, Bits>(seed);
  std::string text;
  JsonWriter w(text);
  w.begin_array();
  for (F value : values) {
    if constexpr (sizeof(F) == 4) {
      w.f32(value);
    } else {
      w.f64(value);
    }
  }
  w.end_array();
  auto doc = JsonDocument::parse(text);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const auto items = doc->root().items();
  // Must hold before the loop, which indexes both lists with the same i.
  ASSERT_EQ(items.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    F back{};
    ASSERT_TRUE(Read(items[i], back).ok()) << items[i].number_text();
    ASSERT_TRUE(same_bits(back, values[i])) << items[i].number_text();
  }
}

TEST(FloatRoundTrip, MillionF32ThroughJson) { round_trip_json<float, std::uint32_t, read_json_f32>(1); }

TEST(FloatRoundTrip, MillionF64ThroughJson) { round_trip_json<double, std::uint64_t, read_json_f64>(2); }

// Fills the NotationValue by hand, so only the number writer and reader are tested, not the
// notation parser. The text may not contain an exponent, however large or small the value.
TEST(FloatRoundTrip, MillionF32ThroughTheNotation) {
  const std::vector<float> values = random_finite<float, std::uint32_t>(3);
  NotationValue number;
  number.kind = NotationKind::Number;
  for (float value : values) {
    // The writer appends, so without this the digits of the previous value would stay in front.
    number.text.clear();
    append_positional_f32(number.text, value);
    ASSERT_EQ(number.text.find_first_of("eE"), std::string::npos) << number.text;
    float back = 0;
    ASSERT_TRUE(read_notation_f32(number, back).ok()) << number.text;
    ASSERT_TRUE(same_bits(back, value)) << number.text;
  }
}

}  // namespace
}  // namespace korvane
