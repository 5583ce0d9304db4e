/*
 * Turns parsed JSON values into typed fields and words the errors for values that do not fit. The
 * record reader matches members or array items to a table of fields and passes each value to that
 * field's reader, which writes straight into the target. The scalar and enumeration readers check
 * the JSON type first, then the value, and assign their result last. The first failure ends the
 * reading and is returned unchanged, so the order of the checks decides which of several faults is
 * reported.
 */
#include "persist/json_fields.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "persist/float_text.hpp"
#include "persist/text_position.hpp"

namespace korvane {

namespace {

// Begins with a space, so that it can be appended directly to a message.
std::string at(const JsonValue& value) { return " " + text_position(value.line(), value.column()); }

// Shared by the 32-bit and 64-bit readers. `out` is left alone on every refusal.
template <class F>
Status read_float(const JsonValue& value, F& out, std::string_view expected_finite) {
  if (!value.is_number()) return json_invalid_type(value, "een getal");
  const std::string_view text = value.number_text();
  F result{};
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
  // std::from_chars gives the same error for too large and too small and leaves the result unset,
  // so the decimal exponent tells them apart. For a 32-bit float "1e39" has exponent 39 and is
  // refused, while "1e-60" has -60 and becomes zero.
  if (parsed.ec == std::errc::result_out_of_range) {
    if (decimal_exponent(text) > 0) return json_invalid_value(value, expected_finite);
    // The sign is taken from the text, so "-1e-60" reads as -0.0.
    result = text[0] == '-' ? -F{0} : F{0};
  } else if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
    return json_invalid_value(value, "een getal");
  }
  // std::from_chars also reads words such as "inf" and "nan" without an error, so success there
  // does not prove a finite result.
  if (!std::isfinite(result)) return json_invalid_value(value, expected_finite);
  out = result;
  return {};
}

// A fraction or exponent counts as a wrong type, a whole number outside the range of `I` as a
// wrong value. For a 32-bit unsigned target 1.5 gives the first error, -1 and 4294967296 the
// second.
template <class I>
Status read_integer(const JsonValue& value, I& out, std::string_view expected) {
  if (!value.is_number()) return json_invalid_type(value, expected);
  const JsonNumberKind kind = value.number_kind();
  if (kind == JsonNumberKind::Float) return json_invalid_type(value, expected);
  if (kind == JsonNumberKind::Negative && !std::is_signed_v<I>) return json_invalid_value(value, expected);
  const std::string_view text = value.number_text();
  I result{};
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
  // Stopping before the end of the text is refused as well, so a partly read number is not
  // accepted.
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
    return json_invalid_value(value, expected);
  }
  out = result;
  return {};
}

}  // namespace

std::string describe_json_value(const JsonValue& value) {
  switch (value.type()) {
    case JsonType::Null: return "null";
    case JsonType::Bool: return value.boolean() ? "de waarde true" : "de waarde false";
    case JsonType::Number: {
      std::string text = quoted_for_message(value.number_text());
      // The number is prepared for the message like a text, then loses the surrounding quotes so
      // that it does not look like a JSON string.
      return "het getal " + text.substr(1, text.size() - 2);
    }
    case JsonType::String: return "de tekst " + quoted_for_message(value.string());
    case JsonType::Array: return value.size() == 0 ? "een lege array" : "een array";
    case JsonType::Object: return value.size() == 0 ? "een leeg object" : "een object";
  }
  // Reached only when the type equals none of the cases above.
  return "een waarde";
}

std::string json_array_expectation(std::string_view expecting, std::size_t count) {
  std::string text(expecting);
  text += " with ";
  text += std::to_string(count);
  text += count == 1 ? " element" : " elements";
  return text;
}

Error json_invalid_type(const JsonValue& value, std::string_view expected) {
  return Error{"ongeldig type: " + describe_json_value(value) + ", verwacht " + std::string(expected) + at(value)};
}

Error json_invalid_value(const JsonValue& value, std::string_view expected) {
  return Error{"ongeldige waarde: " + describe_json_value(value) + ", verwacht " + std::string(expected) +
               at(value)};
}

Error json_invalid_length(const JsonValue& value, std::size_t length, std::string_view expected) {
  return Error{"ongeldige lengte " + std::to_string(length) + ", verwacht " + std::string(expected) + at(value)};
}

// The name and the position come from separate arguments, so the caller chooses which value the
// message points at.
Error json_unknown_variant(const JsonValue& where, std::string_view name, std::span<const std::string_view> names) {
  return Error{"onbekende variant " + quoted_for_message(name) + ", verwacht " + listed_names(names) + at(where)};
}

// An absent key has no position of its own, so the message points at the record that lacks it.
Error json_missing_field(const JsonValue& record, std::string_view key, std::string_view expecting) {
  return Error{"veld " + quoted_for_message(key) + " ontbreekt in " + std::string(expecting) + at(record)};
}

Error json_duplicate_field(const JsonValue& key, std::string_view expecting) {
  return Error{"veld " + quoted_for_message(key.string()) + " komt twee keer voor in " + std::string(expecting) + at(key)};
}

Error json_unknown_field(const JsonValue& key, std::string_view expecting, std::span<const std::string_view> names) {
  return Error{"onbekend veld " + quoted_for_message(key.string()) + " in " + std::string(expecting) + ", verwacht " +
               listed_names(names) + at(key)};
}

Error json_error_at(const JsonValue& where, std::string_view message) {
  return Error{std::string(message) + at(where)};
}

// Values are written to their targets as they are read, so after a refusal the record may be
// partly filled and should not be used.
Status read_record(const JsonValue& value, const JsonRecord& record, std::span<const JsonField> fields) {
  const std::size_t count = fields.size();
  if (value.is_object()) {
    // One bit per field, bit i for `fields[i]`. This is why a table may hold at most 64 fields: a
    // shift by 64 or more is undefined.
    std::uint64_t seen = 0;
    std::size_t guess = 0;  // members mostly come in table order
    for (const JsonMember& member : value.members()) {
      const std::string_view key = member.key.string();
      std::size_t index = count;
      // Searches the whole table once, starting after the previous match and wrapping round.
      // Members in table order are found at the first comparison. With fields a, b, c and members
      // a, c, b: c is found at the second try from index 1, then b from index 3, which wraps to 0.
      for (std::size_t k = 0, i = guess; k < count; ++k, ++i) {
        if (i == count) i = 0;
        if (fields[i].key == key) {
          index = i;
          break;
        }
      }
      if (index == count) {
        if (record.deny_unknown_fields) {
          std::vector<std::string_view> keys;
          for (const JsonField& field : fields) keys.push_back(field.key);
          return json_unknown_field(member.key, record.expecting, keys);
        }
        // Skipped keys leave no mark in `seen`, so an unknown key may occur more than once.
        continue;
      }
      guess = index + 1;
      const std::uint64_t bit = std::uint64_t{1} << index;
      // Tested before the value is read, so a second value neither overwrites the first nor gets
      // its own errors reported.
      if (seen & bit) return json_duplicate_field(member.key, record.expecting);
      seen |= bit;
      if (Status status = fields[index].read(member.value, fields[index].target); !status) return status;
    }
    // Runs after all members have been read, so a bad value is reported ahead of a missing field.
    for (std::size_t i = 0; i < count; ++i) {
      if (fields[i].required && !(seen & (std::uint64_t{1} << i))) {
        return json_missing_field(value, fields[i].key, record.expecting);
      }
    }
    return {};
  }
  if (value.is_array() && record.array_form) {
    const std::size_t length = value.size();
    const auto items = value.items();
    // The items are read before the length is judged, so a bad item is reported ahead of a wrong
    // length. Items beyond the last field are not read.
    for (std::size_t i = 0; i < length && i < count; ++i) {
      if (Status status = fields[i].read(items[i], fields[i].target); !status) return status;
    }
    // In the array form `array_min` decides what may be left out and the `required` flags play no
    // part. With three fields and a minimum of 2, two values are accepted and the third target
    // keeps what it held.
    if (length < record.array_min || length > count) {
      return json_invalid_length(value, length, json_array_expectation(record.expecting, count));
    }
    return {};
  }
  return json_invalid_type(value, record.expecting);
}

Status read_json_text(const JsonValue& value, std::string& out) {
  if (!value.is_string()) return json_invalid_type(value, "een tekst");
  out.assign(value.string());
  return {};
}

Status read_json_bool(const JsonValue& value, bool& out) {
  if (!value.is_bool()) return json_invalid_type(value, "true of false");
  out = value.boolean();
  return {};
}

// The type of `out` sets the range that is enforced; the phrase merely describes it. The two must
// be kept in step by hand, here and in the other integer readers.
Status read_json_u64(const JsonValue& value, std::uint64_t& out) {
  return read_integer(value, out, "een geheel getal van 0 tot 18446744073709551615");
}

Status read_json_u32(const JsonValue& value, std::uint32_t& out) {
  return read_integer(value, out, "een geheel getal van 0 tot 4294967295");
}

Status read_json_i32(const JsonValue& value, std::int32_t& out) {
  return read_integer(value, out, "een geheel getal van -2147483648 tot 2147483647");
}

Status read_json_i64(const JsonValue& value, std::int64_t& out) {
  return read_integer(value, out, "een geheel getal van -9223372036854775808 tot 9223372036854775807");
}

Status read_json_f32(const JsonValue& value, float& out) {
  return read_float(value, out, "een getal dat als 32-bit kommagetal eindig is");
}

Status read_json_f64(const JsonValue& value, double& out) {
  return read_float(value, out, "een getal dat als 64-bit kommagetal eindig is");
}

// A linear scan; if a name occurs twice, the first index is returned.
std::size_t find_name(std::span<const std::string_view> names, std::string_view text) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return i;
  }
  return std::string_view::npos;
}

Status read_json_variant_name(const JsonValue& value, std::span<const std::string_view> names,
                              std::string_view expecting, std::size_t& index) {
  if (!value.is_string()) return json_invalid_type(value, expecting);
  const std::size_t found = find_name(names, value.string());
  // `index` is assigned only after this check, so a refusal leaves it as it was.
  if (found == std::string_view::npos) return json_unknown_variant(value, value.string(), names);
  index = found;
  return {};
}

Status read_json_variant(const JsonValue& value, std::span<const std::string_view> names,
                         std::string_view expecting, JsonVariant& out) {
  if (value.is_string()) {
    if (Status status = read_json_variant_name(value, names, expecting, out.index); !status) return status;
    out.payload = nullptr;
    return {};
  }
  if (value.is_object()) {
    // The single key names the variant, so an empty object names none and two members would be
    // ambiguous. The message gives the member count, as in "een object met 2 leden".
    if (value.size() != 1) {
      return json_error_at(value, "ongeldig type: " +
                                      (value.size() == 0 ? std::string("een leeg object")
                                                         : "een object met " + std::to_string(value.size()) + " leden") +
                                      ", verwacht " + std::string(expecting));
    }
    const JsonMember& member = value.members()[0];
    // The key is passed as the value to read, so an unknown name is reported at the key's position
    // and not at the start of the object.
    if (Status status = read_json_variant_name(member.key, names, expecting, out.index); !status) return status;
    // Points into the JSON value and copies nothing, so the payload may be used only as long as
    // `value` exists.
    out.payload = &member.value;
    return {};
  }
  return json_invalid_type(value, expecting);
}

Status read_json_unit_variant(const JsonValue& value, std::span<const std::string_view> names,
                              std::string_view expecting, std::size_t& index) {
  JsonVariant variant;
  if (Status status = read_json_variant(value, names, expecting, variant); !status) return status;
  // A null pointer means the string form; a payload that is JSON null is a different case and is
  // accepted too. The error for any other payload, such as {"x": 1}, points at the payload itself.
  if (variant.payload && !variant.payload->is_null() &&
      !(variant.payload->is_object() && variant.payload->size() == 0)) {
    return json_invalid_type(*variant.payload, "null of een leeg object");
  }
  index = variant.index;
  return {};
}

}  // namespace korvane
