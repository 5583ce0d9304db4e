#pragma once
// Record ids in JSON: written as 36-character lower-case hyphenated UUID text; read from UUID
// text in four forms (32 digits, hyphenated, braced, "urn:uuid:") or from a non-negative
// integer, which becomes a numbered id: the version-5 UUID, under a fixed namespace, of the name
// "<prefix>:<number>". The prefix belongs to the field that is read, not to the value:
//   "model"  elements, relationships and every reference to them; in the line file also views
//   "view"   views and references to views in the whole-document text
//   "map"    folders and references to folders
// so the same number read by fields of the same prefix meets the same id, and numbered ids never
// meet the random ids the program makes itself.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/record_id.hpp"
#include "persist/json_key.hpp"
#include "persist/json_value.hpp"
#include "persist/json_writer.hpp"
#include "text/result.hpp"

namespace korvane {

// 4a1af467-6404-4d25-9e34-47851a032191, a constant of the file format.
inline constexpr std::array<std::uint8_t, 16> numbered_id_namespace = {
    0x4a, 0x1a, 0xf4, 0x67, 0x64, 0x04, 0x4d, 0x25, 0x9e, 0x34, 0x47, 0x85, 0x1a, 0x03, 0x21, 0x91};

inline constexpr std::string_view kModelIdPrefix = "model";
inline constexpr std::string_view kViewIdPrefix = "view";
inline constexpr std::string_view kFolderIdPrefix = "map";

// The expectation of an id value of the wrong type.
inline constexpr std::string_view kIdExpecting = "een UUID of een nummer";

// The version-5 UUID (SHA-1) of "<prefix>:<number>" under numbered_id_namespace. Pure.
RecordId make_numbered_id(std::string_view prefix, std::uint64_t number);
inline RecordId id_from_number(std::string_view prefix, std::uint64_t number) {
  return make_numbered_id(prefix, number);
}

// UUID text in one of the four forms, hexadecimal digits in either case; otherwise a Dutch
// description of the fault.
Result<RecordId> parse_id_text(std::string_view text);

// The 36 characters of the id text, written to `out`.
void format_id_text(const RecordId& id, char* out);

// The id text as a JSON string value.
void write_id_value(JsonWriter& writer, const RecordId& id);
// One member: the key, then the id text.
void write_id_field(JsonWriter& writer, std::string_view key, const RecordId& id);
// One member: the key, then the id text or null.
void write_optional_id_field(JsonWriter& writer, std::string_view key, const std::optional<RecordId>& id);

// The same for a key known when compiling, key and id text in one append.
template <QuotedKey Key>
void put_id_field(JsonWriter& writer, const RecordId& id) {
  constexpr std::string_view key = Key.view();
  char member[key.size() + 38];
  key.copy(member, key.size());
  member[key.size()] = '"';
  format_id_text(id, member + key.size() + 1);
  member[key.size() + 37] = '"';
  writer.raw(std::string_view(member, sizeof member));
}
template <QuotedKey Key>
void put_optional_id_field(JsonWriter& writer, const std::optional<RecordId>& id) {
  if (id) {
    put_id_field<Key>(writer, *id);
  } else {
    put_key<Key>(writer);
    writer.null();
  }
}

// An id value: UUID text, or an unsigned integer under the prefix. Refused with an invalid-type
// error expecting "een UUID of een nummer" (false, -1, 1.0, 1e3, -0, 2^64, null, [], {}) or with
// the UUID parser's description (malformed text, "17" included).
Status read_id(const JsonValue& value, std::string_view prefix, RecordId& out);
Status read_model_id(const JsonValue& value, RecordId& out);
Status read_view_id(const JsonValue& value, RecordId& out);
Status read_folder_id(const JsonValue& value, RecordId& out);

}  // namespace korvane
