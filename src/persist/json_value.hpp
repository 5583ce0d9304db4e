#pragma once
// The parsed JSON value tree that every record reader takes its records from.
//
// A `JsonDocument` owns the text (decoded in place) and an arena with the children of every
// array and object; a `JsonValue` is a 24-byte view into them and lives as long as its document.
// The tree keeps what the record readers must tell apart:
// - members in text order, duplicates included (a record refuses a known key given twice);
// - each number's raw text ("1", "1.0", "-0" and "18446744073709551616" stay different, and the
//   string "17" is a string, not a number);
// - strings decoded to UTF-8, embedded NUL allowed; invalid UTF-8 and lone surrogate escapes are
//   refused while parsing;
// - the line and column of every value, for error texts.
// Parsing refuses nesting deeper than `kJsonMaxDepth` arrays and objects.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.hpp"

namespace korvane {

inline constexpr int kJsonMaxDepth = 128;

enum class JsonType : std::uint8_t { Null, Bool, Number, String, Array, Object };

// How a JSON number reads: an integer from 0 to 2^64-1, a negative integer down to -2^63, or
// anything else (a fraction, an exponent, -0, or an integer out of those ranges).
enum class JsonNumberKind : std::uint8_t { Unsigned, Negative, Float };

struct JsonMember;

class JsonValue {
 public:
  JsonValue() = default;

  JsonType type() const { return type_; }
  bool is_null() const { return type_ == JsonType::Null; }
  bool is_bool() const { return type_ == JsonType::Bool; }
  bool is_number() const { return type_ == JsonType::Number; }
  bool is_string() const { return type_ == JsonType::String; }
  bool is_array() const { return type_ == JsonType::Array; }
  bool is_object() const { return type_ == JsonType::Object; }

  // For a Bool.
  bool boolean() const { return size_ != 0; }
  // For a String: the decoded UTF-8 text.
  std::string_view string() const { return {static_cast<const char*>(data_), size_}; }
  // For a Number: the number exactly as written.
  std::string_view number_text() const { return {static_cast<const char*>(data_), size_}; }
  JsonNumberKind number_kind() const;
  // For an Array.
  std::span<const JsonValue> items() const { return {static_cast<const JsonValue*>(data_), size_}; }
  // For an Object, in text order, duplicates included.
  std::span<const JsonMember> members() const;
  // Items of an Array or members of an Object.
  std::size_t size() const { return size_; }

  // An Array of the items after the first `count` (for array records led by a tag).
  JsonValue items_after(std::size_t count) const;

  // Where the value starts: line 0 when the parsed text has a single line, otherwise 1-based;
  // column 1-based, counted in bytes.
  std::uint32_t line() const { return line_; }
  std::uint32_t column() const { return column_; }

 private:
  friend class JsonTreeBuilder;
  const void* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t line_ = 0;
  std::uint32_t column_ = 0;
  JsonType type_ = JsonType::Null;
};

struct JsonMember {
  JsonValue key;  // always a String
  JsonValue value;
};

static_assert(sizeof(JsonValue) == 24);

inline std::span<const JsonMember> JsonValue::members() const {
  return {static_cast<const JsonMember*>(data_), size_};
}

// Whether the text to parse is known to be valid UTF-8 (checked as a whole before, as a model
// file is), so that only strings with escapes need their own check.
enum class TextCheck : std::uint8_t { Full, KnownUtf8 };

class JsonDocument {
 public:
  // An empty document whose root is null. Reading into a document again reuses its buffers, so
  // a reader of many small texts keeps one document.
  JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  // Parses the first JSON value of `text` (white space before it allowed) and stops after it;
  // the text after the value is looked at only by `check_end`. The error is a Dutch description
  // with its position. On failure the root is null. Values of an earlier read become invalid.
  Status read_first_value(std::string_view text, TextCheck check = TextCheck::Full);
  // Parses `text` as exactly one JSON value with nothing but white space after it.
  Status read(std::string_view text, TextCheck check = TextCheck::Full);

  // The same as one call.
  static Result<JsonDocument> parse_first_value(std::string_view text);
  static Result<JsonDocument> parse(std::string_view text);

  const JsonValue& root() const { return root_; }

  // Refuses anything but white space (space, tab, LF, CR) after the value.
  Status check_end() const;

 // The buffers; public only for the per-thread reuse of the last given-up storage.
  struct Storage;

 private:
  static std::unique_ptr<Storage> take_storage();
  static void give_back_storage(std::unique_ptr<Storage> storage);

  std::unique_ptr<Storage> storage_;
  JsonValue root_;
};

}  // namespace korvane
