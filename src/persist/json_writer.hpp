#pragma once
// The JSON writer of every record: compact (no blank, no line break), members in the order the
// caller writes them, strings escaped only for the quotation mark, the backslash and characters
// below U+0020 (\b \t \n \f \r, else \u00xx in lower case), everything else as UTF-8; floats in
// the shortest text that reads back to the same value (see float_text.hpp), not finite as null.
//
// It appends to one std::string and writes one value (usually an object) per writer; commas are
// placed by the writer:
//   std::string out;
//   JsonWriter w(out);
//   w.begin_object();
//   w.key("name"); w.string(name);
//   w.key("nodes"); w.begin_array(); ... w.end_array();
//   w.end_object();
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

class JsonValue;

class JsonWriter {
 public:
  // Appends to `out` after what it already holds.
  explicit JsonWriter(std::string& out) : out_(out), start_(out.size()) {}

  void begin_object() {
    separate();
    out_.push_back('{');
  }
  void end_object() {
    ensure(1);
    out_.push_back('}');
  }
  void begin_array() {
    separate();
    out_.push_back('[');
  }
  void end_array() {
    ensure(1);
    out_.push_back(']');
  }

  // A member key, followed by the member's value.
  void key(std::string_view key) {
    separate();
    append_string(key);
    out_.push_back(':');
  }

  void string(std::string_view text) {
    separate();
    append_string(text);
  }
  void boolean(bool value) {
    separate();
    out_.append(value ? "true" : "false");
  }
  void null() {
    separate();
    out_.append("null");
  }
  void u64(std::uint64_t value);
  void i64(std::int64_t value);
  void f32(float value);
  void f64(double value);
  // A value already in JSON form, such as a number's raw text.
  void raw(std::string_view json) {
    separate();
    ensure(json.size());
    out_.append(json);
  }

  // Makes room for `bytes` more at once, for a writer that knows about how long its text gets
  // (the size of the previous snapshot of the same document, say); saves the copies of growing.
  void reserve(std::size_t bytes) { ensure(bytes); }

  std::string& out() { return out_; }

 private:
  // Room for `bytes` more, grown by the writer itself (see grow).
  void ensure(std::size_t bytes) {
    if (out_.capacity() - out_.size() < bytes) grow(bytes);
  }
  void grow(std::size_t bytes);  // at least doubles the capacity

  // A comma before every value or key but the first in an array or object, and room for the
  // punctuation, literal or number that follows.
  void separate() {
    ensure(kValueRoom);
    if (out_.size() == start_) return;
    const char last = out_.back();
    if (last != '{' && last != '[' && last != ':') out_.push_back(',');
  }
  void append_string(std::string_view text);

  static constexpr std::size_t kValueRoom = 48;

  std::string& out_;
  std::size_t start_;
};

// Appends `text` as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);

// Writes a parsed value back: numbers as their raw text, members in their order.
void write_json_value(JsonWriter& writer, const JsonValue& value);

}  // namespace korvane
