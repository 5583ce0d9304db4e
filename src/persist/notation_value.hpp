#pragma once
// The settings notation: the compact textual object notation the settings record is stored in.
//
// Syntax (white space, Unicode White_Space, may stand between any two tokens):
//   value    = record | tuple | list | map | text | char | number | word
//   record   = [name] "(" [field {"," field} [","]] ")"      field = name ":" value
//   tuple    = [name] "(" value {"," value} [","] ")"          (Some(0), Access(Read))
//   list     = "[" [value {"," value} [","]] "]"
//   map      = "{" [value ":" value {"," value ":" value} [","]] "}"
//   text     = '"' {character | escape} '"'
//   char     = "'" (character | escape) "'"
//   escape   = \\ \" \' \0 \t \n \r or \u{1 to 6 hexadecimal digits}
//   number   = ["-"|"+"] (digits ["." digits] [("e"|"E") ["-"|"+"] digits] | "inf" | "NaN")
//   word     = name, such as true, false, None, Straight, inf, NaN
//   name     = (letter | "_") {letter | digit | "_"}           (ASCII)
// An empty "()" is a record without fields. Records, tuples, lists and maps may nest at most
// `kNotationMaxDepth` levels deep. The whole text must be valid UTF-8 and hold one value, with
// only white space around it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.hpp"

namespace korvane {

inline constexpr int kNotationMaxDepth = 128;

enum class NotationKind : std::uint8_t { Word, Number, Text, Char, List, Map, Record, Tuple };

struct NotationValue {
  NotationKind kind = NotationKind::Word;
  // Word: the word; Number: the number as written; Text and Char: the decoded UTF-8;
  // Record and Tuple: the name before "(" (empty when none).
  std::string text;
  // List: the items; Tuple: the values; Record: the field values (names in `names`);
  // Map: key, value, key, value, ...
  std::vector<NotationValue> items;
  // Record: the field names, parallel to `items`, in text order, duplicates included.
  std::vector<std::string> names;
  // Where the value starts: line 0 when the text has a single line, otherwise 1-based;
  // column 1-based, counted in bytes.
  std::uint32_t line = 0;
  std::uint32_t column = 0;

  bool is_word(std::string_view word) const { return kind == NotationKind::Word && text == word; }
};

// Parses a whole text. The error is a Dutch description with its position.
Result<NotationValue> parse_notation(std::string_view text);

}  // namespace korvane
