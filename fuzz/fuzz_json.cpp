// The JSON reader on arbitrary bytes: it must refuse or accept without crashing, leaking or
// hanging; every field reader must cope with every value; and what the writer makes of an
// accepted tree must read back as the same tree.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persist/json_fields.hpp"
#include "persist/json_value.hpp"
#include "persist/json_writer.hpp"

namespace korvane {
namespace {

// Goes depth first and stops at the first difference. Sizes are compared before the loops use a's
// positions on b, so a shorter b is not read past its end.
bool same(const JsonValue& a, const JsonValue& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case JsonType::Null: return true;
    case JsonType::Bool: return a.boolean() == b.boolean();
    // Compared as text, not as a value: 1.0 coming back as 1 counts as a difference, and no
    // rounding to double can hide a lost digit.
    case JsonType::Number: return a.number_text() == b.number_text();
    case JsonType::String: return a.string() == b.string();
    case JsonType::Array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a.items()[i], b.items()[i])) return false;
      }
      return true;
    }
    case JsonType::Object: {
      if (a.size() != b.size()) return false;
      // Members are paired by position, so the writer has to keep their order, and a key that
      // occurs twice has to come back twice.
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.members()[i].key.string() != b.members()[i].key.string()) return false;
        if (!same(a.members()[i].value, b.members()[i].value)) return false;
      }
      return true;
    }
  }
  return false;
}

// Target of the record readers below, with a nullable and a list field so that the nested reader
// templates run as well.
struct Probe {
  std::string text;
  std::uint32_t count = 0;
  std::optional<double> cost;
  std::vector<std::int32_t> numbers;
  bool flag = false;
};

constexpr std::array<std::string_view, 3> kNames{"Access", "Read", "Association"};

// Offers the value to the scalar readers whatever its type, then to the variant and record
// readers, and then goes down into its contents. The statuses are dropped because a refusal is a
// valid outcome. The scalar locals start uninitialised, and nothing here reads them afterwards.
void exercise(const JsonValue& value) {
  std::string text;
  bool flag;
  std::uint64_t u64;
  std::uint32_t u32;
  std::int32_t i32;
  std::int64_t i64;
  float f32;
  double f64;
  (void)read_json_text(value, text);
  (void)read_json_bool(value, flag);
  (void)read_json_u64(value, u64);
  (void)read_json_u32(value, u32);
  (void)read_json_i32(value, i32);
  (void)read_json_i64(value, i64);
  (void)read_json_f32(value, f32);
  (void)read_json_f64(value, f64);
  (void)describe_json_value(value);
  std::size_t index;
  (void)read_json_unit_variant(value, kNames, "enum X", index);
  JsonVariant variant;
  // An accepted variant can still lack a payload, so both are tested before it is followed.
  if (read_json_variant(value, kNames, "enum X", variant).ok() && variant.payload) exercise(*variant.payload);

  static constexpr JsonRecord kProbe{"struct Probe", 1};
  Probe probe;
  (void)read_record(value, kProbe, {
      required_field<read_json_text>("name", probe.text),
      optional_field<read_json_u32>("count", probe.count),
      optional_field<read_json_nullable<read_json_f64>>("cost", probe.cost),
      optional_field<read_json_array<read_json_i32>>("numbers", probe.numbers),
      optional_field<read_json_bool>("flag", probe.flag),
  });
  // Fills the same probe a second time, so these readers also meet a target that may already hold
  // values.
  static constexpr JsonRecord kStrict{"struct Header", 2, true, true};
  (void)read_record(value, kStrict, {
      required_field<read_json_text>("format", probe.text),
      required_field<read_json_u32>("version", probe.count),
  });

  // The size is not looked at first, so items_after also gets empty arrays.
  if (value.is_array()) {
    (void)value.items_after(1);
    for (const JsonValue& item : value.items()) exercise(item);
  } else if (value.is_object()) {
    for (const JsonMember& member : value.members()) exercise(member.value);
  }
}

}  // namespace
}  // namespace korvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonDocument doc;
  // The result of check_end is dropped, so what follows the first value does not decide whether
  // the tree is exercised and written back.
  if (!doc.read_first_value(text).ok()) return 0;
  (void)doc.check_end();
  exercise(doc.root());

  std::string written;
  JsonWriter writer(written);
  write_json_value(writer, doc.root());
  auto again = JsonDocument::parse(written);
  if (!again.ok() || !same(doc.root(), again->root())) __builtin_trap();
  return 0;
}
