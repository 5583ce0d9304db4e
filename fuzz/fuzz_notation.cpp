// The settings notation reader on arbitrary bytes: refuse or accept without crashing, leaking or
// hanging; the field readers cope with every value; the writer's text of an accepted tree reads
// back as the same tree.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persist/notation_fields.hpp"
#include "persist/notation_value.hpp"
#include "persist/notation_writer.hpp"

namespace korvane {
namespace {

// A node's own fields and the number of its items are compared first, which keeps the loop's index
// valid in both lists. Items are paired by position, so a changed order is a difference.
bool same(const NotationValue& a, const NotationValue& b) {
  if (a.kind != b.kind || a.text != b.text || a.names != b.names || a.items.size() != b.items.size()) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    if (!same(a.items[i], b.items[i])) return false;
  }
  return true;
}

struct Point {
  float x = 0, y = 0;
};

// Has the shape of the library's field readers (value in, result through a reference, Status
// back), so that it can serve as the item reader of read_notation_list.
Status read_point(const NotationValue& value, Point& out) {
  return read_notation_record(value, "Point", {
      required_field<read_notation_f32>("x", out.x),
      required_field<read_notation_f32>("y", out.y),
  });
}

constexpr std::array<std::string_view, 3> kNames{"Straight", "Access", "Association"};

// Gives the value to each reader whatever its kind, and drops the statuses because refusing is a
// valid outcome. The recursion ends at values without items.
void exercise(const NotationValue& value) {
  bool flag;
  std::uint64_t number;
  float f32;
  std::string text;
  std::optional<std::uint64_t> option;
  std::vector<Point> points;
  std::size_t index;
  (void)read_notation_bool(value, flag);
  (void)read_notation_u64(value, number);
  (void)read_notation_f32(value, f32);
  (void)read_notation_text(value, text);
  (void)read_notation_option<read_notation_u64>(value, option);
  (void)read_notation_list<read_point>(value, points);
  (void)read_notation_word(value, "Routing", kNames, index);
  (void)describe_notation_value(value);
  NotationVariant variant;
  (void)read_notation_variant(value, "RelationshipType", kNames, variant);
  Point point;
  (void)read_point(value, point);
  for (const NotationValue& item : value.items) exercise(item);
}

}  // namespace
}  // namespace korvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  auto parsed = parse_notation(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  exercise(*parsed);

  std::string written;
  NotationWriter writer(written);
  // An error while writing is kept in the writer's status, so that is tested before the text is
  // parsed: a tree the parser accepted must also be writable.
  write_notation_value(writer, *parsed);
  if (!writer.status().ok()) __builtin_trap();
  auto again = parse_notation(written);
  // The test of ok comes first because a refused text leaves no tree to compare.
  if (!again.ok() || !same(*parsed, *again)) __builtin_trap();
  return 0;
}
