#pragma once
// Helpers for the record readers: records as objects or arrays, scalar fields, nullable values,
// lists, enumeration names, and the error texts every reader shares.
//
// A field reader has the form `Status read_x(const JsonValue& value, T& out)`. A record reader
// declares its fields in table order and lets `read_record` do the rest:
//
//   Status read_folder(const JsonValue& value, Folder& out) {
//     static constexpr JsonRecord kFolder{"struct Folder", 2};
//     out = Folder{};  // the defaults of the absent fields
//     return read_record(value, kFolder, {
//         required_field<read_folder_id>("id", out.id),
//         required_field<read_json_text>("name", out.name),
//         optional_field<read_json_nullable<read_folder_id>>("parent", out.parent),
//     });
//   }
//
// Object form: members are taken in text order; a key the record does not know is skipped with
// its value (or refused with `deny_unknown_fields`); a known key given twice refuses the record;
// each value goes to its field reader at once, whose refusal refuses the record; then the first
// missing required field, in table order, refuses it. Absent optional fields keep what the
// target held, so set the defaults before. Array form: the values are the fields in table order;
// fewer than `array_min` or more than the number of fields refuses the record with
// "<expecting> with <N> elements". Any other value is refused with "<expecting>".
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/record_list.hpp"
#include "persist/json_value.hpp"
#include "text/result.hpp"

namespace korvane {

// ---- Error texts --------------------------------------------------------------------------
// Each ends with the value's position. `expected` and `expecting` are phrases such as
// "een tekst", "struct Element" or "een UUID of een nummer".

// "ongeldig type: de tekst \"17\", verwacht een UUID of een nummer (kolom 7)"
Error json_invalid_type(const JsonValue& value, std::string_view expected);
// "ongeldige waarde: het getal 70000, verwacht ..." (right type, refused value)
Error json_invalid_value(const JsonValue& value, std::string_view expected);
// "ongeldige lengte 3, verwacht struct Element with 10 elements"
Error json_invalid_length(const JsonValue& value, std::size_t length, std::string_view expected);
// "onbekende variant \"task\", verwacht een van \"Resource\", \"Capability\", ..."
Error json_unknown_variant(const JsonValue& at, std::string_view name, std::span<const std::string_view> names);
// "veld \"name\" ontbreekt in struct Element"
Error json_missing_field(const JsonValue& record, std::string_view key, std::string_view expecting);
// "veld \"name\" komt twee keer voor in struct Element" (at the second key)
Error json_duplicate_field(const JsonValue& key, std::string_view expecting);
// "onbekend veld \"x\" in struct Header, verwacht \"format\" of \"version\""
Error json_unknown_field(const JsonValue& key, std::string_view expecting, std::span<const std::string_view> names);
// Any other message, with the position of `at` appended.
Error json_error_at(const JsonValue& at, std::string_view message);

// "null", "de waarde true", "het getal 1.5", "de tekst \"abc\"", "een array", "een object".
std::string describe_json_value(const JsonValue& value);
// "<expecting> with <count> elements" ("element" for one).
std::string json_array_expectation(std::string_view expecting, std::size_t count);

// ---- Records --------------------------------------------------------------------------------

struct JsonRecord {
  std::string_view expecting;      // "struct Element"
  std::size_t array_min = 0;       // fewest values of the array form
  bool array_form = true;          // false: an array is refused like a text or a number
  bool deny_unknown_fields = false;
};

struct JsonField {
  std::string_view key;
  bool required = false;
  void* target = nullptr;
  Status (*read)(const JsonValue& value, void* target) = nullptr;
};

template <auto Read, class T>
  requires std::is_invocable_r_v<Status, decltype(Read), const JsonValue&, T&>
JsonField required_field(std::string_view key, T& target) {
  return {key, true, &target, [](const JsonValue& value, void* out) -> Status {
            return Read(value, *static_cast<T*>(out));
          }};
}

template <auto Read, class T>
  requires std::is_invocable_r_v<Status, decltype(Read), const JsonValue&, T&>
JsonField optional_field(std::string_view key, T& target) {
  return {key, false, &target, [](const JsonValue& value, void* out) -> Status {
            return Read(value, *static_cast<T*>(out));
          }};
}

// At most 64 fields.
Status read_record(const JsonValue& value, const JsonRecord& record, std::span<const JsonField> fields);
inline Status read_record(const JsonValue& value, const JsonRecord& record,
                          std::initializer_list<JsonField> fields) {
  return read_record(value, record, std::span<const JsonField>(fields.begin(), fields.size()));
}

// ---- Scalar fields ----------------------------------------------------------------------------

Status read_json_text(const JsonValue& value, std::string& out);
Status read_json_bool(const JsonValue& value, bool& out);
// Integers without fraction or exponent, in range; -0 and 1.0 are refused.
Status read_json_u64(const JsonValue& value, std::uint64_t& out);
Status read_json_u32(const JsonValue& value, std::uint32_t& out);
Status read_json_i32(const JsonValue& value, std::int32_t& out);
Status read_json_i64(const JsonValue& value, std::int64_t& out);
// Any number, to the nearest float; refused when that is not finite (1e39 for a 32-bit float).
// A magnitude too small for the type reads as zero of the same sign.
Status read_json_f32(const JsonValue& value, float& out);
Status read_json_f64(const JsonValue& value, double& out);

// null gives none; anything else goes to `Read`.
template <class T>
struct json_read_target;
template <class T>
struct json_read_target<Status (*)(const JsonValue&, T&)> {
  using type = T;
};
template <auto Read>
using json_read_target_t = typename json_read_target<decltype(Read)>::type;

template <auto Read>
Status read_json_nullable(const JsonValue& value, std::optional<json_read_target_t<Read>>& out) {
  if (value.is_null()) {
    out.reset();
    return {};
  }
  json_read_target_t<Read> item{};
  if (Status status = Read(value, item); !status) return status;
  out = std::move(item);
  return {};
}

// A JSON array (empty allowed) whose items all go to `Read`; null and other values are refused.
template <auto Read>
Status read_json_array(const JsonValue& value, std::vector<json_read_target_t<Read>>& out) {
  if (!value.is_array()) return json_invalid_type(value, "een array");
  out.clear();
  out.reserve(value.size());
  for (const JsonValue& item : value.items()) {
    if (Status status = Read(item, out.emplace_back()); !status) return status;
  }
  return {};
}

// The same into a record list of the document.
template <auto Read>
Status read_json_records(const JsonValue& value, RecordList<json_read_target_t<Read>>& out) {
  std::vector<json_read_target_t<Read>> items;
  if (Status status = read_json_array<Read>(value, items); !status) return status;
  out = std::move(items);
  return {};
}

// ---- Enumerations ------------------------------------------------------------------------------

// Index of `text` in `names`, compared exactly, or npos.
std::size_t find_name(std::span<const std::string_view> names, std::string_view text);

// A name given as a JSON string only (a line's "type": expecting "variant identifier").
Status read_json_variant_name(const JsonValue& value, std::span<const std::string_view> names,
                              std::string_view expecting, std::size_t& index);

// An enumeration value: the JSON string of a name, or an object with exactly one member whose
// key is the name (looked up first) and whose value is the payload. `payload` is null for the
// string form. Anything else is refused with `expecting` ("enum Routing").
struct JsonVariant {
  std::size_t index = 0;
  const JsonValue* payload = nullptr;
};
Status read_json_variant(const JsonValue& value, std::span<const std::string_view> names,
                         std::string_view expecting, JsonVariant& out);

// A variant without data: the string form, or the object form with null or {} as the payload.
Status read_json_unit_variant(const JsonValue& value, std::span<const std::string_view> names,
                              std::string_view expecting, std::size_t& index);

// The same for an enumeration whose values are the positions of `names`.
template <class E, std::size_t N>
Status read_json_enum(const JsonValue& value, const std::array<std::string_view, N>& names,
                      std::string_view expecting, E& out) {
  std::size_t index = 0;
  if (Status status = read_json_unit_variant(value, names, expecting, index); !status) return status;
  out = static_cast<E>(index);
  return {};
}

}  // namespace korvane
