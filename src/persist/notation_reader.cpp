// Reading the settings notation into its value tree (grammar in notation_value.hpp).
#include "persist/notation_value.hpp"
#include "persist/text_position.hpp"
#include "persist/utf8_check.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Plain ASCII ranges, so neither a byte of a multi-byte character nor the '\0' that peek() gives
// at the end can be part of a name.
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The -1 also covers the '\0' of peek(), which ends the digit loop in parse_escape at the end of
// the text.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Recursive descent over one text. The parse methods start at `pos_` and on success leave it just
// past what they took. On failure they record the error through fail() and return false, and
// callers return at once, so parse_whole reports the first error. `pos_` is not reset, so an
// object parses once.
class NotationParser {
 public:
  explicit NotationParser(std::string_view text) : text_(text) { lines_.build(text.data(), text.size()); }

  Result<NotationValue> parse_whole() {
    // Checked before anything else, because skip_space and parse_char decode whole code points
    // from the text.
    const std::size_t bad = invalid_utf8_offset(text_);
    if (bad != std::string_view::npos) return error_at(bad, "ongeldige UTF-8");
    NotationValue root;
    skip_space();
    if (!parse_value(root, 0)) return error_at(error_offset_, error_);
    skip_space();
    if (pos_ < text_.size()) return error_at(pos_, "tekst na de waarde");
    return root;
  }

 private:
  Error error_at(std::size_t offset, std::string_view message) const {
    const auto [line, column] = lines_.locate(offset);
    return Error{std::string(message) + " " + text_position(line, column)};
  }

  // Returns false so that a parse method can record its error and stop in one statement.
  bool fail(std::size_t offset, std::string message) {
    error_ = std::move(message);
    error_offset_ = offset;
    return false;
  }

  bool at_end() const { return pos_ >= text_.size(); }
  // A NUL byte in the text looks the same as the end, so code that must tell them apart asks
  // at_end().
  char peek() const { return at_end() ? '\0' : text_[pos_]; }

  void skip_space() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        ++pos_;
        continue;
      }
      if (static_cast<unsigned char>(c) < 0x80) return;
      std::size_t next = pos_;
      // `next` is a copy, so a character that is not white space stays unread for the caller.
      if (!is_white_space(next_code_point(text_, next))) return;
      pos_ = next;
    }
  }

  void locate(NotationValue& value, std::size_t offset) const {
    const auto [line, column] = lines_.locate(offset);
    value.line = line;
    value.column = column;
  }

  std::string_view take_name() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // Expects the caller to have skipped white space.
  bool parse_value(NotationValue& out, int depth) {
    const std::size_t start = pos_;
    // Set before the name is taken, so Some(0) is located at its "S" and not at the parenthesis.
    locate(out, start);
    if (at_end()) return fail(start, "waarde verwacht, maar de tekst houdt op");
    const char c = peek();
    switch (c) {
      case '(': return parse_parens(out, depth);
      case '[': return parse_list(out, depth);
      case '{': return parse_map(out, depth);
      case '"': return parse_text(out);
      case '\'': return parse_char(out);
      default: break;
    }
    if (is_digit(c) || c == '-' || c == '+') return parse_number(out);
    if (is_name_start(c)) {
      // The name goes into `text` first, and parse_parens leaves it there as the name of the
      // record or tuple. White space before "(" is allowed, so "Some (0)" equals "Some(0)".
      out.text.assign(take_name());
      skip_space();
      if (peek() == '(') return parse_parens(out, depth);
      out.kind = NotationKind::Word;
      return true;
    }
    return fail(start, "waarde verwacht");
  }

  // Checks the form only and keeps the number as written; the readers convert it, since they know
  // the target type and its range.
  bool parse_number(NotationValue& out) {
    const std::size_t start = pos_;
    out.kind = NotationKind::Number;
    if (peek() == '-' || peek() == '+') ++pos_;
    if (is_name_start(peek())) {
      const std::string_view word = take_name();
      if (word != "inf" && word != "NaN") return fail(start, "getal verwacht");
    } else {
      if (!is_digit(peek())) return fail(start, "getal verwacht");
      while (is_digit(peek())) ++pos_;
      if (peek() == '.') {
        ++pos_;
        if (!is_digit(peek())) return fail(pos_, "cijfer verwacht na de decimale punt");
        while (is_digit(peek())) ++pos_;
      }
      if (peek() == 'e' || peek() == 'E') {
        ++pos_;
        if (peek() == '-' || peek() == '+') ++pos_;
        if (!is_digit(peek())) return fail(pos_, "cijfer verwacht in de exponent");
        while (is_digit(peek())) ++pos_;
      }
    }
    // Without this test "1.2.3" would end as 1.2 and give a vaguer error at the second point. Now
    // that point itself is reported, as is the "a" in "12a".
    if (is_name_char(peek()) || peek() == '.') return fail(pos_, "ongeldig getal");
    out.text.assign(text_.substr(start, pos_ - start));
    return true;
  }

  // After the backslash.
  bool parse_escape(std::string& out) {
    // The position of the backslash, so errors point at the start of the escape.
    const std::size_t start = pos_ - 1;
    if (at_end()) return fail(start, "escape zonder teken");
    const char c = text_[pos_++];
    switch (c) {
      case '\\': out.push_back('\\'); return true;
      case '"': out.push_back('"'); return true;
      case '\'': out.push_back('\''); return true;
      case '0': out.push_back('\0'); return true;
      case 't': out.push_back('\t'); return true;
      case 'n': out.push_back('\n'); return true;
      case 'r': out.push_back('\r'); return true;
      case 'u': {
        if (peek() != '{') return fail(start, "\"{\" verwacht na \\u");
        ++pos_;
        char32_t value = 0;
        int digits = 0;
        while (digits < 7 && hex_value(peek()) >= 0) {
          value = value * 16 + static_cast<char32_t>(hex_value(peek()));
          ++pos_;
          ++digits;
        }
        if (digits == 0 || digits > 6 || peek() != '}') return fail(start, "ongeldige \\u{...}-escape");
        ++pos_;
        // Surrogates and values past 0x10FFFF have no valid UTF-8 form, so refusing them keeps the
        // decoded text valid.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
          return fail(start, "\\u{...}-escape is geen Unicode-teken");
        }
        append_utf8(out, value);
        return true;
      }
      default: return fail(start, "onbekende escape in tekst");
    }
  }

  bool parse_text(NotationValue& out) {
    const std::size_t start = pos_;
    out.kind = NotationKind::Text;
    ++pos_;
    while (true) {
      // Reported at the opening quote, not at the end of the text. Line breaks do not end a text;
      // they are copied like other characters.
      if (at_end()) return fail(start, "tekst zonder afsluitend aanhalingsteken");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        ++pos_;
        if (!parse_escape(out.text)) return false;
        continue;
      }
      // Copy the run up to the next quote or backslash.
      std::size_t end = pos_;
      while (end < text_.size() && text_[end] != '"' && text_[end] != '\\') ++end;
      // Searching by byte cannot split a character: in UTF-8 the bytes of a multi-byte character
      // are all 0x80 or higher and so never equal a quote or backslash.
      out.text.append(text_.substr(pos_, end - pos_));
      pos_ = end;
    }
  }

  bool parse_char(NotationValue& out) {
    const std::size_t start = pos_;
    out.kind = NotationKind::Char;
    ++pos_;
    if (at_end() || peek() == '\'') return fail(start, "teken verwacht");
    if (peek() == '\\') {
      ++pos_;
      if (!parse_escape(out.text)) return false;
    } else {
      // Takes one whole code point, however many bytes it has. In 'ab' the b stands where the
      // apostrophe must be, so that is refused below.
      std::size_t next = pos_;
      next_code_point(text_, next);
      out.text.assign(text_.substr(pos_, next - pos_));
      pos_ = next;
    }
    if (peek() != '\'') return fail(start, "teken zonder afsluitend apostrof");
    ++pos_;
    return true;
  }

  // `depth` is the number of brackets already open around this one: the outermost passes 0, the
  // 128th passes 127 and is accepted, the 129th is refused. This also bounds the recursion of the
  // parser and so its use of the stack.
  bool open(int depth) {
    if (depth + 1 > kNotationMaxDepth) {
      return fail(pos_, "te diep genest (meer dan " + std::to_string(kNotationMaxDepth) + " niveaus)");
    }
    ++pos_;
    return true;
  }

  // After a separator or at the start: true when `close` ends the sequence here.
  bool closes(char close) {
    skip_space();
    if (peek() != close) return false;
    ++pos_;
    return true;
  }

  // After an item: "," (then maybe `close`) or `close`; `done` tells which.
  bool separator(char close, const char* expected, bool& done) {
    skip_space();
    if (peek() == ',') {
      ++pos_;
      // Allows one trailing comma: "[1,]" ends here. In "[1,,]" the second comma is not a close,
      // so parse_value meets it and fails.
      done = closes(close);
      return true;
    }
    if (peek() == close) {
      ++pos_;
      done = true;
      return true;
    }
    return fail(pos_, expected);
  }

  bool parse_parens(NotationValue& out, int depth) {
    if (!open(depth)) return false;
    // Set before the test for ")", which makes "()" a Record without fields.
    out.kind = NotationKind::Record;
    if (closes(')')) return true;
    // Named fields when the first entry is a name followed by ":".
    const std::size_t entry = pos_;
    bool named = false;
    if (is_name_start(peek())) {
      take_name();
      skip_space();
      named = peek() == ':';
    }
    // Goes back after looking ahead, so the loop reads the first entry like the others. That entry
    // decides for all: "(Read)" is a Tuple, "(x: 1)" a Record, and "(a, b: 1)" fails at the colon.
    pos_ = entry;
    if (!named) out.kind = NotationKind::Tuple;
    for (bool done = false; !done;) {
      skip_space();
      if (named) {
        if (!is_name_start(peek())) return fail(pos_, "veldnaam verwacht");
        // Added together with its value below, which keeps `names` and `items` equally long.
        // Duplicates are kept here; read_notation_record refuses them for declared fields.
        out.names.emplace_back(take_name());
        skip_space();
        if (peek() != ':') return fail(pos_, "\":\" verwacht na de veldnaam");
        ++pos_;
        skip_space();
      }
      // The child is filled in place. Parsing it grows only its own vectors, so the reference into
      // `items` stays valid meanwhile.
      if (!parse_value(out.items.emplace_back(), depth + 1)) return false;
      if (!separator(')', "\",\" of \")\" verwacht", done)) return false;
    }
    return true;
  }

  bool parse_list(NotationValue& out, int depth) {
    if (!open(depth)) return false;
    out.kind = NotationKind::List;
    // For "[]" `done` starts as true and the loop is skipped, leaving `items` empty.
    for (bool done = closes(']'); !done;) {
      skip_space();
      if (!parse_value(out.items.emplace_back(), depth + 1)) return false;
      if (!separator(']', "\",\" of \"]\" verwacht", done)) return false;
    }
    return true;
  }

  // A key may be any kind of value and repeated keys are not refused. Each round adds a key and
  // then its value, so {"a": 1, "b": 2} gives four items, with the second key at index 2.
  bool parse_map(NotationValue& out, int depth) {
    if (!open(depth)) return false;
    out.kind = NotationKind::Map;
    for (bool done = closes('}'); !done;) {
      skip_space();
      if (!parse_value(out.items.emplace_back(), depth + 1)) return false;
      skip_space();
      if (peek() != ':') return fail(pos_, "\":\" verwacht na de sleutel");
      ++pos_;
      skip_space();
      if (!parse_value(out.items.emplace_back(), depth + 1)) return false;
      if (!separator('}', "\",\" of \"}\" verwacht", done)) return false;
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  LineTable lines_;
  // Set by fail() and only meaningful once a parse method has returned false.
  std::string error_;
  std::size_t error_offset_ = 0;
};

}  // namespace

Result<NotationValue> parse_notation(std::string_view text) {
  // Columns are stored in 32 bits, so a text of 4294967280 bytes or more is refused before
  // parsing. The result holds its own strings and does not refer to `text` afterwards.
  if (text.size() >= 0xFFFFFFF0u) return Error{"tekst te groot om te lezen"};
  return NotationParser(text).parse_whole();
}

}  // namespace korvane
