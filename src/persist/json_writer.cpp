#include "persist/json_writer.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "persist/float_text.hpp"
#include "persist/json_value.hpp"

namespace korvane {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Nonzero when one of the eight bytes is below 0x20, a quotation mark or a backslash.
inline std::uint64_t needs_escape(std::uint64_t word) {
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word;
  const std::uint64_t quote = word ^ (kOnes * '"');
  const std::uint64_t backslash = word ^ (kOnes * '\\');
  const std::uint64_t is_quote = (quote - kOnes) & ~quote;
  const std::uint64_t is_backslash = (backslash - kOnes) & ~backslash;
  return (below_space | is_quote | is_backslash) & kHighs;
}

inline bool byte_needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out.append("\\\""); return;
    case '\\': out.append("\\\\"); return;
    case '\b': out.append("\\b"); return;
    case '\t': out.append("\\t"); return;
    case '\n': out.append("\\n"); return;
    case '\f': out.append("\\f"); return;
    case '\r': out.append("\\r"); return;
    default: {
      static const char kHex[] = "0123456789abcdef";
      const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out.append(escape, 6);
    }
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* run = p;  // start of the bytes not yet copied
  while (p < end) {
    // Eight bytes at a time while none needs an escape; the test may stop early, never late.
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (needs_escape(word)) break;
      p += 8;
    }
    const char* const stop = end - p > 8 ? p + 8 : end;
    while (p < stop && !byte_needs_escape(static_cast<unsigned char>(*p))) ++p;
    if (p == stop) continue;
    out.append(run, p);
    append_escape(out, static_cast<unsigned char>(*p));
    ++p;
    run = p;
  }
  out.append(run, end);
  out.push_back('"');
}

// The output grows by doubling. A large buffer is marked for transparent huge pages where the
// system offers them: the whole-document text is written afresh for every undo step, and
// faulting in fresh memory page by page would cost more than the writing.
void JsonWriter::grow(std::size_t bytes) {
  const std::size_t wanted = std::max({out_.size() + bytes, out_.capacity() * 2, std::size_t{4096}});
#if defined(__linux__)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  if (wanted >= 2 * kHuge) {
    // Mark the new buffer before the old text is copied into it.
    std::string bigger;
    bigger.reserve(wanted);
    // From the page that holds the start: a large block is a mapping of its own, which the
    // system may place on a huge-page boundary just before the start.
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(bigger.data());
    const std::uintptr_t first = begin & ~(kPage - 1);
    const std::uintptr_t last = (begin + bigger.capacity()) & ~(kPage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    bigger.append(out_);
    out_.swap(bigger);
    return;
  }
#endif
  out_.reserve(wanted);
}

void JsonWriter::append_string(std::string_view text) {
  ensure(text.size() * 6 + 2);  // every byte escaped as \u00xx at most
  append_json_string(out_, text);
}

void JsonWriter::u64(std::uint64_t value) {
  separate();
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
}

void JsonWriter::i64(std::int64_t value) {
  separate();
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, result.ptr);
}

void JsonWriter::f32(float value) {
  separate();
  append_json_f32(out_, value);
}

void JsonWriter::f64(double value) {
  separate();
  append_json_f64(out_, value);
}

void write_json_value(JsonWriter& writer, const JsonValue& value) {
  switch (value.type()) {
    case JsonType::Null: writer.null(); return;
    case JsonType::Bool: writer.boolean(value.boolean()); return;
    case JsonType::Number: writer.raw(value.number_text()); return;
    case JsonType::String: writer.string(value.string()); return;
    case JsonType::Array:
      writer.begin_array();
      for (const JsonValue& item : value.items()) write_json_value(writer, item);
      writer.end_array();
      return;
    case JsonType::Object:
      writer.begin_object();
      for (const JsonMember& member : value.members()) {
        writer.key(member.key.string());
        write_json_value(writer, member.value);
      }
      writer.end_object();
      return;
  }
}

}  // namespace korvane
