/*
 * Converts record ids between their 16 bytes and their JSON forms. On reading, a string goes to a
 * parser that picks the UUID form by text length, while an unsigned integer is hashed with its
 * prefix, so equal prefix and number give equal ids. Decoding is a quick pass that tells good from
 * bad; when it fails, the text is walked again to word an exact error. On writing, the digits and
 * quotes are laid out in a fixed buffer and handed to the JSON writer in one piece.
 */
#include "persist/id_text.hpp"

#include <uuid/uuid.h>

#include <charconv>
#include <cstring>
#include <string>

#include "persist/json_fields.hpp"
#include "persist/text_position.hpp"

namespace korvane {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// -1 for a byte that is no hexadecimal digit.
constexpr std::array<std::int8_t, 256> make_hex_table() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
  return table;
}
// Indexed by the byte as unsigned char; a plain char may be negative for bytes from 0x80 up and
// would index outside the table.
constexpr std::array<std::int8_t, 256> kHexValue = make_hex_table();

// `i` counts from the start of the 36-character form, not from the start of the whole text.
bool is_hyphen_position(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// Printable ASCII is shown in quotes, any other byte as its hexadecimal value: a newline becomes
// 0x0a. A multi-byte character is thus reported by its single byte.
std::string character_at(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c >= 0x20 && c < 0x7F) return std::string("'") + text[i] + "'";
  char buffer[8] = {'0', 'x', kHexDigits[c >> 4], kHexDigits[c & 15]};
  return std::string(buffer, 4);
}

// Offsets of the 16 digit pairs in the hyphenated form (hyphens after bytes 4, 6, 8 and 10).
constexpr std::uint8_t kPairOffset[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

// The 16 bytes from digit pairs at `text + offsets[i]`; false when a character is no digit.
bool decode_pairs(const char* text, const std::uint8_t* offsets, std::size_t step, RecordId& id) {
  // Collects the sign bits of all 32 lookups, so the loop needs no branch per character. Digit
  // values are 0 to 15, and a single -1 makes `bad` negative for good.
  int bad = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    // The hyphenated form passes its offset table and the step is ignored; the 32-digit form
    // passes no table and a step of 2.
    const std::size_t o = offsets != nullptr ? offsets[i] : i * step;
    const int high = kHexValue[static_cast<unsigned char>(text[o])];
    const int low = kHexValue[static_cast<unsigned char>(text[o + 1])];
    bad |= high | low;  // negative when either is no digit
    // For "f0" this is 15 << 4 | 0 = 240. The byte is stored even when a digit was bad, so `id`
    // may be used only after a true result.
    id.bytes[i] = static_cast<std::uint8_t>(high << 4 | (low & 15));
  }
  return bad >= 0;
}

// The fault in a text of the right length that did not decode, for the message.
Error describe_fault(std::string_view text, std::size_t offset, bool hyphenated) {
  const std::size_t length = hyphenated ? 36 : 32;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[offset + i];
    // Positions in messages count from 1 over the whole text, including a brace or prefix before
    // the digits: the first digit of the braced form is at position 2.
    const std::size_t position = offset + i + 1;
    if (hyphenated && is_hyphen_position(i)) {
      if (c != '-') {
        return Error{"ongeldige UUID: " + character_at(text, offset + i) + " op positie " + std::to_string(position) +
                     ", verwacht '-'"};
      }
      continue;
    }
    if (kHexValue[static_cast<unsigned char>(c)] >= 0) continue;
    // A hyphen in a digit place gets its own message, since misplaced hyphens are a fault of
    // grouping rather than a mistyped digit.
    if (c == '-') {
      return Error{"ongeldige UUID: '-' op positie " + std::to_string(position) +
                   ", streepjes horen na 8, 12, 16 en 20 cijfers"};
    }
    return Error{"ongeldige UUID: " + character_at(text, offset + i) + " op positie " + std::to_string(position) +
                 " is geen hexadecimaal cijfer"};
  }
  // Callers come here after a failed check that the loop above repeats, so this is a fallback that
  // gives every path a result.
  return Error{"ongeldige UUID"};
}

// The hyphenated form starting at `offset` (36 characters).
Result<RecordId> parse_hyphenated(std::string_view text, std::size_t offset) {
  const char* p = text.data() + offset;
  RecordId id;
  // The pair offsets step over the hyphen places, so decoding alone would accept any character
  // there; the four hyphens need their own test.
  if (p[8] == '-' && p[13] == '-' && p[18] == '-' && p[23] == '-' && decode_pairs(p, kPairOffset, 0, id)) return id;
  return describe_fault(text, offset, true);
}

// Compares without regard to ASCII case, so "URN:UUID:" matches too. There is no length check: the
// text must hold at least the nine characters of the prefix, which the caller's length of 45
// ensures.
bool starts_with_urn_prefix(std::string_view text) {
  constexpr std::string_view kPrefix = "urn:uuid:";
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPrefix[i]) return false;
  }
  return true;
}

}  // namespace

RecordId make_numbered_id(std::string_view prefix, std::uint64_t number) {
  // Room enough for the 20 digits of the largest 64-bit number, so the conversion cannot run out
  // of space and its error code is not looked at.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::string name(prefix);
  name.push_back(':');
  name.append(digits, end);
  uuid_t namespace_bytes;
  std::memcpy(namespace_bytes, numbered_id_namespace.data(), 16);
  uuid_t out;
  // The hashed name is the prefix, a colon and the plain decimal number, such as "model:17".
  // Changing any part of it, or the namespace, would give existing numbers other ids and break
  // references between texts.
  uuid_generate_sha1(out, namespace_bytes, name.data(), name.size());
  RecordId id;
  std::memcpy(id.bytes.data(), out, 16);
  return id;
}

// The length alone selects the form: 32 bare digits, 36 with hyphens, 38 = 36 plus two braces, 45
// = 36 plus the nine characters of the prefix. The last argument of each call skips what stands
// before the digits.
Result<RecordId> parse_id_text(std::string_view text) {
  switch (text.size()) {
    case 32: {
      RecordId id;
      if (decode_pairs(text.data(), nullptr, 2, id)) return id;
      return describe_fault(text, 0, false);
    }
    case 36: return parse_hyphenated(text, 0);
    case 38:
      if (text.front() != '{' || text.back() != '}') {
        return Error{"ongeldige UUID: 38 tekens zonder accolades er omheen"};
      }
      return parse_hyphenated(text, 1);
    case 45:
      if (!starts_with_urn_prefix(text)) return Error{"ongeldige UUID: 45 tekens die niet met urn:uuid: beginnen"};
      return parse_hyphenated(text, 9);
    default:
      return Error{"ongeldige UUID: lengte " + std::to_string(text.size()) +
                   ", verwacht 32, 36, 38 of 45 tekens"};
  }
}

namespace {

// The two lower-case digits of every byte value.
constexpr std::array<std::array<char, 2>, 256> make_digit_pairs() {
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t b = 0; b < 256; ++b) pairs[b] = {kHexDigits[b >> 4], kHexDigits[b & 15]};
  return pairs;
}
// Entry 0xaf holds 'a' and 'f', so formatting copies two characters per byte without splitting it.
constexpr std::array<std::array<char, 2>, 256> kDigitPairs = make_digit_pairs();

}  // namespace

// `out` must have room for 36 characters; no terminating zero is written.
void format_id_text(const RecordId& id, char* out) {
  // Byte i goes to offset 2i, plus one per hyphen before it (after bytes 4, 6, 8 and 10).
  static constexpr std::uint8_t kOffset[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
  for (std::size_t i = 0; i < 16; ++i) std::memcpy(out + kOffset[i], kDigitPairs[id.bytes[i]].data(), 2);
  out[8] = out[13] = out[18] = out[23] = '-';
}

void write_id_value(JsonWriter& writer, const RecordId& id) {
  // 36 characters of id text plus the two quotes. Hexadecimal digits and hyphens need no JSON
  // escaping, so the text can go out raw.
  char text[38];
  text[0] = '"';
  format_id_text(id, text + 1);
  text[37] = '"';
  writer.raw(std::string_view(text, 38));
}

void write_id_field(JsonWriter& writer, std::string_view key, const RecordId& id) {
  writer.key(key);
  write_id_value(writer, id);
}

void write_optional_id_field(JsonWriter& writer, std::string_view key, const std::optional<RecordId>& id) {
  writer.key(key);
  if (id) {
    write_id_value(writer, *id);
  } else {
    writer.null();
  }
}

// `out` is assigned only on success. A string is taken as UUID text even when it holds digits
// alone, so "17" fails on its length instead of becoming a numbered id.
Status read_id(const JsonValue& value, std::string_view prefix, RecordId& out) {
  if (value.is_string()) {
    auto id = parse_id_text(value.string());
    if (!id.ok()) return json_error_at(value, id.error() + " in " + describe_json_value(value));
    out = *id;
    return {};
  }
  if (value.is_number() && value.number_kind() == JsonNumberKind::Unsigned) {
    const std::string_view text = value.number_text();
    std::uint64_t number = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    // A number above the 64-bit range, such as 18446744073709551616, fails here and falls through
    // to the invalid-type error.
    if (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size()) {
      out = make_numbered_id(prefix, number);
      return {};
    }
  }
  return json_invalid_type(value, kIdExpecting);
}

// These three differ only in the prefix: the number 5 is hashed as "model:5", "view:5" or "map:5"
// and gives a different id for each.
Status read_model_id(const JsonValue& value, RecordId& out) { return read_id(value, kModelIdPrefix, out); }
Status read_view_id(const JsonValue& value, RecordId& out) { return read_id(value, kViewIdPrefix, out); }
Status read_folder_id(const JsonValue& value, RecordId& out) { return read_id(value, kFolderIdPrefix, out); }

}  // namespace korvane
