/*
 * Turns the value tree of a settings text into typed C++ values and words the Dutch errors for
 * whatever does not fit. read_notation_record drives the work: it matches the names in a record
 * against a table of fields and calls the reader stored with each match, which may be a scalar
 * reader from here or a reader for a nested record. The first failing reader ends the work and its
 * error goes up unchanged. Scalar readers write their target only on success, but a record that
 * fails halfway keeps the fields already read. No state is kept between calls.
 */
#include "persist/notation_fields.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "persist/float_text.hpp"
#include "persist/text_position.hpp"

namespace korvane {

namespace {

// Starts with a space so that an error builder can append it straight to its sentence.
std::string at(const NotationValue& value) { return " " + text_position(value.line, value.column); }

// False for empty text too, so text that passes holds at least one digit and no sign, point or
// exponent.
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Names the kind and, for scalars, the content; the items of a list, record or tuple are left out,
// so Some(0) becomes "de variant Some(...)". Decoded texts and characters go through
// quoted_for_message because, unlike words and numbers, they can hold quotes or control
// characters.
std::string describe_notation_value(const NotationValue& value) {
  switch (value.kind) {
    case NotationKind::Word: return "het woord " + value.text;
    case NotationKind::Number: return "het getal " + value.text;
    case NotationKind::Text: return "de tekst " + quoted_for_message(value.text);
    case NotationKind::Char: return "het teken " + quoted_for_message(value.text);
    case NotationKind::List: return value.items.empty() ? "een lege lijst" : "een lijst";
    case NotationKind::Map: return "een map";
    case NotationKind::Record:
      return value.text.empty() ? std::string("een record") : "het record " + value.text + "(...)";
    case NotationKind::Tuple:
      return value.text.empty() ? std::string("een tupel") : "de variant " + value.text + "(...)";
  }
  return "een waarde";
}

Error notation_invalid_type(const NotationValue& value, std::string_view expected) {
  return Error{"ongeldig type: " + describe_notation_value(value) + ", verwacht " + std::string(expected) +
               at(value)};
}

// For a value of the right kind with unfit content: -1 for read_notation_u64 is a Number and ends
// here, while "1" in quotes is a Text and ends in notation_invalid_type.
Error notation_invalid_value(const NotationValue& value, std::string_view expected) {
  return Error{"ongeldige waarde: " + describe_notation_value(value) + ", verwacht " + std::string(expected) +
               at(value)};
}

Error notation_unknown_variant(const NotationValue& where, std::string_view name, std::string_view type_name,
                               std::span<const std::string_view> names) {
  return Error{"onbekende variant " + quoted_for_message(name) + " van " + std::string(type_name) + ", verwacht " +
               listed_names(names) + at(where)};
}

// An absent field has no place of its own, so the position is the start of the record.
Error notation_missing_field(const NotationValue& record, std::string_view name, std::string_view type_name) {
  return Error{"veld " + quoted_for_message(name) + " ontbreekt in " + std::string(type_name) + at(record)};
}

Error notation_duplicate_field(const NotationValue& where, std::string_view name, std::string_view type_name) {
  return Error{"veld " + quoted_for_message(name) + " komt twee keer voor in " + std::string(type_name) + at(where)};
}

Error notation_error_at(const NotationValue& where, std::string_view message) {
  return Error{std::string(message) + at(where)};
}

Status read_notation_record(const NotationValue& value, std::string_view type_name,
                            std::span<const NotationField> fields) {
  // "()" counts as a Record and goes on to the check for required fields; "(1, 2)" is a Tuple and
  // a bare name is a Word, so both stop here.
  if (value.kind != NotationKind::Record) return notation_invalid_type(value, "een record " + std::string(type_name));
  if (!value.text.empty() && value.text != type_name) {
    return notation_error_at(value, "verkeerde naam " + quoted_for_message(value.text) + " voor een record " +
                                        std::string(type_name));
  }
  const std::size_t count = fields.size();
  // One bit per declared field, numbered by its place in `fields`. An index of 64 or more would
  // make the shifts below undefined, hence the limit on the number of fields.
  std::uint64_t seen = 0;
  for (std::size_t m = 0; m < value.items.size(); ++m) {
    const std::string_view name = value.names[m];
    std::size_t index = count;
    for (std::size_t i = 0; i < count; ++i) {
      if (fields[i].name == name) {
        index = i;
        break;
      }
    }
    // Unknown names leave before the duplicate test, so they may also be repeated.
    if (index == count) continue;
    const std::uint64_t bit = std::uint64_t{1} << index;
    // Tested before the read, so the second value never overwrites the first. The error points at
    // the second value.
    if (seen & bit) return notation_duplicate_field(value.items[m], name, type_name);
    seen |= bit;
    if (Status status = fields[index].read(value.items[m], fields[index].target); !status) return status;
  }
  // With required x and y, the record "(y: 2)" sets only bit 1, so `seen` is 2; bit 0 is clear and
  // x is reported.
  for (std::size_t i = 0; i < count; ++i) {
    if (fields[i].required && !(seen & (std::uint64_t{1} << i))) {
      return notation_missing_field(value, fields[i].name, type_name);
    }
  }
  return {};
}

Status read_notation_bool(const NotationValue& value, bool& out) {
  if (value.is_word("true")) {
    out = true;
    return {};
  }
  if (value.is_word("false")) {
    out = false;
    return {};
  }
  return notation_invalid_type(value, "true of false");
}

Status read_notation_u64(const NotationValue& value, std::uint64_t& out) {
  constexpr std::string_view kExpected = "een geheel getal van 0 tot 18446744073709551615";
  if (value.kind != NotationKind::Number) return notation_invalid_type(value, kExpected);
  const std::string_view text = value.text;
  if (!all_digits(text)) return notation_invalid_value(value, kExpected);
  std::uint64_t result = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
  // Digits alone do not prove the range: 18446744073709551616 is one too large, gives an error
  // code here and leaves `out` untouched.
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
    return notation_invalid_value(value, kExpected);
  }
  out = result;
  return {};
}

Status read_notation_f32(const NotationValue& value, float& out) {
  std::string_view text = value.text;
  // Without a sign the parser delivers inf and NaN as words; with one, as in -inf, they arrive as
  // a Number and are handled further down.
  if (value.kind == NotationKind::Word && (text == "inf" || text == "NaN")) {
    out = text == "inf" ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
    return {};
  }
  if (value.kind != NotationKind::Number) return notation_invalid_type(value, "een getal");
  const bool negative = !text.empty() && text[0] == '-';
  // from_chars takes no leading plus, so either sign is cut off here and a minus is applied at the
  // end, which also keeps the sign of -0.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  float result = 0;
  if (text == "inf") {
    result = std::numeric_limits<float>::infinity();
  } else if (text == "NaN") {
    result = std::numeric_limits<float>::quiet_NaN();
  } else {
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    if (parsed.ec == std::errc::result_out_of_range) {
      // from_chars reports too large and too small with the same code and leaves `result`
      // unchanged, so the exponent has to decide: 1e99 becomes infinity and 1e-99 becomes zero.
      result = decimal_exponent(text) > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
      return notation_invalid_value(value, "een getal");
    }
  }
  out = negative ? -result : result;
  return {};
}

Status read_notation_text(const NotationValue& value, std::string& out) {
  if (value.kind != NotationKind::Text) return notation_invalid_type(value, "een tekst");
  out = value.text;
  return {};
}

// read_notation_enum casts the index found here to its enum, so the order of `names` must follow
// the values of that enum.
Status read_notation_word(const NotationValue& value, std::string_view type_name,
                          std::span<const std::string_view> names, std::size_t& index) {
  if (value.kind != NotationKind::Word) return notation_invalid_type(value, "een woord van " + std::string(type_name));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == value.text) {
      index = i;
      return {};
    }
  }
  return notation_unknown_variant(value, value.text, type_name, names);
}

Status read_notation_variant(const NotationValue& value, std::string_view type_name,
                             std::span<const std::string_view> names, NotationVariant& out) {
  const bool bare = value.kind == NotationKind::Word;
  const bool with_data =
      (value.kind == NotationKind::Tuple || value.kind == NotationKind::Record) && !value.text.empty();
  if (!bare && !with_data) return notation_invalid_type(value, "een variant van " + std::string(type_name));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == value.text) {
      out.index = i;
      // Points into the tree of `value`, so it is valid only while that tree lives unchanged.
      // Whether a variant must or may not carry data is left to the caller: Access without
      // parentheses gives null, Access(Read) a Tuple with one item.
      out.payload = bare ? nullptr : &value;
      return {};
    }
  }
  return notation_unknown_variant(value, value.text, type_name, names);
}

}  // namespace korvane
