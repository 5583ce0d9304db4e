#pragma once
// Writer of the settings notation (syntax in notation_value.hpp), compact: no white space
// outside texts, no type names unless asked for, no comma after the last field or item.
//
//   std::string out;
//   NotationWriter w(out);
//   w.begin_record();
//   w.field("snap_to_grid"); w.boolean(true);
//   w.field("default_routing"); w.word("Straight");
//   w.field("export_dir"); w.none();
//   w.end_record();
//   if (Status status = w.status(); !status) ...   // (snap_to_grid:true,default_routing:Straight,export_dir:None)
//
// Texts are written in double quotes with \\ \" \' \0 \t \n \r, other characters that are not
// printable and combining marks as \u{hex}, everything else as UTF-8. The writer refuses (through
// `status`) nesting deeper than `kNotationMaxDepth` and texts that are not valid UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

#include "text/result.hpp"

namespace korvane {

struct NotationValue;

class NotationWriter {
 public:
  explicit NotationWriter(std::string& out) : out_(out), start_(out.size()) {}

  // "(" with an optional type name before it; fields follow.
  void begin_record(std::string_view type_name = {}) { open(type_name, '('); }
  void field(std::string_view name);
  void end_record() { close(')'); }
  // "Name(" then values: enumeration variants with data, Some(...).
  void begin_tuple(std::string_view name) { open(name, '('); }
  void end_tuple() { close(')'); }
  void begin_list() { open({}, '['); }
  void end_list() { close(']'); }
  // "{" key ":" value ... "}": write the key, then `map_colon`, then the value.
  void begin_map() { open({}, '{'); }
  void map_colon() { out_.push_back(':'); }
  void end_map() { close('}'); }

  // A bare name: an enumeration variant without data.
  void word(std::string_view name);
  void boolean(bool value) { word(value ? "true" : "false"); }
  void unsigned_integer(std::uint64_t value);
  void f32(float value);
  void text(std::string_view text);
  void character(char32_t c);
  // An optional value: `none()`, or `begin_some()`, the value, `end_some()`.
  void none() { word("None"); }
  void begin_some() { begin_tuple("Some"); }
  void end_some() { end_tuple(); }
  // A number already in the notation's form.
  void raw_number(std::string_view number);

  // Failed once nesting went deeper than kNotationMaxDepth or a text was not valid UTF-8.
  Status status() const;

 private:
  void separate();
  void open(std::string_view name, char bracket);
  void close(char bracket);

  std::string& out_;
  std::size_t start_;
  int depth_ = 0;
  bool too_deep_ = false;
  bool bad_text_ = false;
};

// Writes a parsed value back in compact form.
void write_notation_value(NotationWriter& writer, const NotationValue& value);

}  // namespace korvane
