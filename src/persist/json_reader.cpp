// Parsing JSON text into the value tree: RapidJSON's SAX reader (in place, iterative, numbers as
// raw text, stopping after the first value) feeding our tree builder.
#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "persist/json_value.hpp"
#include "persist/large_block.hpp"
#include "persist/text_position.hpp"
#include "persist/utf8_check.hpp"

namespace korvane {

namespace {

// Bump allocator for the children of arrays and objects. Chunks are kept for the next read.
class Arena {
 public:
  // Ends the life of what earlier allocations handed out: the chunks stay, but they are filled
  // again from the first one. With `left_` at 0 the first `allocate` has to go through `grow`, so
  // the null `next_` is not handed out for a nonzero request.
  void reset(std::size_t expected_bytes) {
    chunk_ = 0;
    next_ = nullptr;
    left_ = 0;
    // Counts only while there are no chunks yet. A 100-byte text starts with 4096 bytes, a 50 MiB
    // text with 16 MiB.
    first_size_ = std::clamp<std::size_t>(expected_bytes, 4096, kMaxChunk);
  }

  void* allocate(std::size_t bytes) {
    // Rounded up to a multiple of 8, so 20 bytes take 24 and the next block stays aligned for the
    // pointer in a `JsonValue`.
    bytes = (bytes + 7) & ~std::size_t{7};
    if (bytes > left_) grow(bytes);
    void* result = next_;
    next_ += bytes;
    left_ -= bytes;
    return result;
  }

  std::size_t reserved() const {
    std::size_t total = 0;
    for (const LargeBlock& chunk : chunks_) total += chunk.size();
    return total;
  }

 private:
  static constexpr std::size_t kMaxChunk = std::size_t{16} << 20;

  // Gives up what is left of the current chunk and sets `next_` and `left_` to one with at least
  // `bytes` free.
  void grow(std::size_t bytes) {
    // Reuse a kept chunk when it is large enough, otherwise make a new one.
    while (chunk_ < chunks_.size()) {
      // The index moves on even when the chunk is too small; a chunk passed over here is not tried
      // again until `reset`.
      LargeBlock& chunk = chunks_[chunk_++];
      if (chunk.size() >= bytes) {
        next_ = chunk.data();
        left_ = chunk.size();
        return;
      }
    }
    // New chunks double up to 16 MiB. A larger request gets a chunk of its own size, since
    // `children` must lie in one piece.
    std::size_t size = chunks_.empty() ? first_size_ : std::min(chunks_.back().size() * 2, kMaxChunk);
    size = std::max(size, bytes);
    chunks_.emplace_back(size);
    chunk_ = chunks_.size();
    next_ = chunks_.back().data();
    // The real size is asked for, because a `LargeBlock` may come out larger than requested.
    left_ = chunks_.back().size();
  }

  // Growing this vector moves the blocks but not their memory, so pointers into earlier chunks
  // stay good.
  std::vector<LargeBlock> chunks_;
  std::size_t chunk_ = 0;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t first_size_ = 4096;
};

// The default also takes the code for a parse stopped by the handler, but `read_first_value` uses
// the builder's own message in that case.
const char* describe_parse_error(rapidjson::ParseErrorCode code) {
  using namespace rapidjson;
  switch (code) {
    case kParseErrorDocumentEmpty: return "geen JSON-waarde: de tekst is leeg";
    case kParseErrorValueInvalid: return "ongeldige JSON-waarde";
    case kParseErrorObjectMissName: return "sleutel verwacht (een tekst tussen aanhalingstekens)";
    case kParseErrorObjectMissColon: return "\":\" verwacht na de sleutel";
    case kParseErrorObjectMissCommaOrCurlyBracket: return "\",\" of \"}\" verwacht";
    case kParseErrorArrayMissCommaOrSquareBracket: return "\",\" of \"]\" verwacht";
    case kParseErrorStringUnicodeEscapeInvalidHex: return "ongeldige \\u-escape in tekst";
    case kParseErrorStringUnicodeSurrogateInvalid: return "losse surrogaat in tekst";
    case kParseErrorStringEscapeInvalid: return "ongeldige escape in tekst";
    case kParseErrorStringMissQuotationMark: return "tekst zonder afsluitend aanhalingsteken";
    case kParseErrorStringInvalidEncoding: return "stuurteken zonder escape in tekst";
    case kParseErrorNumberTooBig: return "getal te groot";
    case kParseErrorNumberMissFraction: return "cijfer verwacht na de decimale punt";
    case kParseErrorNumberMissExponent: return "cijfer verwacht in de exponent";
    default: return "ongeldige JSON";
  }
}

}  // namespace

// Held through a pointer, so moving a document leaves the text and the arena where they are and
// its values stay valid.
struct JsonDocument::Storage {
  LargeBlock buffer;  // the text, decoded in place, with a closing NUL

  // The length of the text. The buffer may be larger, as it is reused and its block size can be
  // rounded up.
  std::size_t size = 0;
  std::size_t end_offset = 0;  // just after the value
  LineTable lines;
  Arena arena;
  std::vector<JsonValue> stack;
  rapidjson::Reader reader;
};

// The SAX handler: values are pushed on a stack; the end of an array or object moves its
// children into the arena and leaves the container on the stack.
class JsonTreeBuilder {
 public:
  using Ch = char;

  JsonTreeBuilder(const char* base, const rapidjson::InsituStringStream& stream, const LineTable& lines,
                  Arena& arena, std::vector<JsonValue>& stack, bool text_is_utf8)
      : base_(base), stream_(stream), lines_(lines), arena_(arena), stack_(stack), text_is_utf8_(text_is_utf8) {}

  // RapidJSON reports a literal after taking it, so its start lies its length back: a null that
  // ends at offset 7 began at 3.
  bool Null() { return push(JsonType::Null, nullptr, 0, stream_offset() - 4); }
  bool Bool(bool b) { return push(JsonType::Bool, nullptr, b ? 1 : 0, stream_offset() - (b ? 4 : 5)); }
  // Numbers arrive as raw text only.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }
  // The text points into the buffer and has no NUL behind it, as the comma or bracket that follows
  // must still be parsed. Use it with its length.
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    return push(JsonType::Number, text, length, static_cast<std::uint32_t>(text - base_));
  }
  bool String(const char* text, rapidjson::SizeType length, bool) { return push_string(text, length); }
  bool Key(const char* text, rapidjson::SizeType length, bool) { return push_string(text, length); }

  bool StartObject() { return start(JsonType::Object); }
  bool StartArray() { return start(JsonType::Array); }
  // Each member left two values on the stack, its key and its value, and a `JsonMember` is just
  // those two side by side.
  bool EndObject(rapidjson::SizeType members) { return end(std::size_t{members} * 2, members, sizeof(JsonMember)); }
  bool EndArray(rapidjson::SizeType items) { return end(items, items, sizeof(JsonValue)); }

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  std::uint32_t error_offset() const { return error_offset_; }

 private:
  // Fits in 32 bits because `read_first_value` refuses longer texts.
  std::uint32_t stream_offset() const { return static_cast<std::uint32_t>(stream_.src_ - base_); }

  void locate(JsonValue& value, std::uint32_t offset) {
    if (lines_.single_line()) {
      value.line_ = 0;
      value.column_ = offset + 1;
      return;
    }
    const auto& starts = lines_.starts();
    while (line_ < starts.size() && starts[line_] <= offset) ++line_;
    value.line_ = static_cast<std::uint32_t>(line_ + 1);
    value.column_ = offset - (line_ == 0 ? 0 : starts[line_ - 1]) + 1;
  }

  bool push(JsonType type, const void* data, std::uint32_t size, std::uint32_t offset) {
    JsonValue& value = stack_.emplace_back();
    value.type_ = type;
    value.data_ = data;
    value.size_ = size;
    locate(value, offset);
    return true;
  }

  bool push_string(const char* text, rapidjson::SizeType length) {
    const auto offset = static_cast<std::uint32_t>(text - base_ - 1);  // the opening quote
    const std::string_view decoded(text, length);
    // Decoded in place: a string as long as its stretch of the text up to the closing quote had
    // no escape, so it holds bytes of the text alone, which need no check when the whole text
    // was valid UTF-8.
    if (text_is_utf8_ && stream_.src_ - 1 - text == static_cast<std::ptrdiff_t>(length)) {
      return push(JsonType::String, text, length, offset);
    }
    // RapidJSON is not asked to validate the encoding, so it is done here. The error points at the
    // opening quote, since an index into the decoded text need not match the source once an escape
    // has shrunk it.
    const std::size_t bad = invalid_utf8_offset(decoded);
    if (bad != std::string_view::npos) {
      return fail(offset, is_encoded_surrogate(decoded, bad) ? "losse surrogaat in tekst"
                                                             : "ongeldige UTF-8 in tekst");
    }
    return push(JsonType::String, text, length, offset);
  }

  // Called before the bracket is taken.
  bool start(JsonType type) {
    const std::uint32_t offset = stream_offset();
    // The 128th nested level is accepted, the 129th refused before anything is pushed for it.
    if (++depth_ > kJsonMaxDepth) {
      return fail(offset, "te diep genest (meer dan " + std::to_string(kJsonMaxDepth) + " niveaus)");
    }
    return push(type, nullptr, 0, offset);
  }

  // The stack holds the container followed by its children. For {"a":1,"b":2} it has five values,
  // so `values` is 4, `first` is 1 and the container sits at 0; the children take 2 * 48 = 4 * 24
  // bytes in the arena.
  bool end(std::size_t values, std::uint32_t count, std::size_t element_size) {
    --depth_;
    const std::size_t first = stack_.size() - values;
    JsonValue& container = stack_[first - 1];
    container.size_ = count;
    // An empty container keeps its null `data_` and takes nothing from the arena.
    if (values > 0) {
      void* children = arena_.allocate(count * element_size);
      // A flat copy is enough: nested containers already have their children in the arena, and
      // strings and numbers point into the buffer.
      std::memcpy(children, stack_.data() + first, values * sizeof(JsonValue));
      container.data_ = children;
    }
    stack_.resize(first);
    return true;
  }

  // Returning false makes RapidJSON stop. The message must not be empty, as `failed` goes by that.
  bool fail(std::uint32_t offset, std::string message) {
    error_ = std::move(message);
    error_offset_ = offset;
    return false;
  }

  const char* base_;
  const rapidjson::InsituStringStream& stream_;
  const LineTable& lines_;
  Arena& arena_;
  std::vector<JsonValue>& stack_;
  bool text_is_utf8_;
  std::size_t line_ = 0;
  int depth_ = 0;
  std::string error_;
  std::uint32_t error_offset_ = 0;
};

// Call it for a Number only; in other types `data_` points at something else or nothing.
JsonNumberKind JsonValue::number_kind() const {
  const std::string_view text = number_text();
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.find_first_of(".eE") != std::string_view::npos) return JsonNumberKind::Float;
  // JSON has no leading zeros, so the digit count alone decides the range but at the edge.
  if (!negative) {
    if (digits.size() < 20) return JsonNumberKind::Unsigned;
    if (digits.size() > 20) return JsonNumberKind::Float;
    // With equal lengths, text order is number order: a final 5 still fits in 64 bits, a final 6
    // makes it a Float.
    return digits <= "18446744073709551615" ? JsonNumberKind::Unsigned : JsonNumberKind::Float;
  }
  if (digits == "0") return JsonNumberKind::Float;  // -0 is the float negative zero
  if (digits.size() < 19) return JsonNumberKind::Negative;
  if (digits.size() > 19) return JsonNumberKind::Float;
  return digits <= "9223372036854775808" ? JsonNumberKind::Negative : JsonNumberKind::Float;
}

// The result shares the children and keeps the position of the whole array. A `count` past the end
// gives an empty array. It steps by single values, so it does not suit an Object.
JsonValue JsonValue::items_after(std::size_t count) const {
  JsonValue rest = *this;
  const std::size_t skip = std::min<std::size_t>(count, size_);
  rest.data_ = static_cast<const JsonValue*>(data_) + skip;
  rest.size_ = static_cast<std::uint32_t>(size_ - skip);
  if (rest.size_ == 0) rest.data_ = nullptr;
  return rest;
}

namespace {

// The storage of the last document given up on this thread, kept for the next one so that a
// reader of snapshot after snapshot does not touch fresh memory every time.
constexpr std::size_t kKeptStorageLimit = std::size_t{256} << 20;

// Set once the thread's holder below is destroyed. A document that outlives the holder (a
// static, or a thread_local made before the holder) must leave it alone: a plain flag stays
// readable to the end of the thread, the holder does not.
thread_local bool kept_storage_gone = false;

struct KeptStorage {
  std::unique_ptr<JsonDocument::Storage> storage;
  // Spelled out because the deleted copy constructor suppresses the implicit one.
  KeptStorage() = default;
  KeptStorage(const KeptStorage&) = delete;
  KeptStorage& operator=(const KeptStorage&) = delete;
  ~KeptStorage() {
    kept_storage_gone = true;
    storage.reset();
  }
};
thread_local KeptStorage kept_storage;

}  // namespace

// Moving the storage out leaves the holder empty, so a second document alive on the same thread
// gets its own.
std::unique_ptr<JsonDocument::Storage> JsonDocument::take_storage() {
  if (!kept_storage_gone && kept_storage.storage) return std::move(kept_storage.storage);
  return std::make_unique<Storage>();
}

// Runs on the thread that gives the document up, which need not be the one that parsed it. A
// moved-from document passes null.
void JsonDocument::give_back_storage(std::unique_ptr<Storage> storage) {
  if (!storage || kept_storage_gone) return;
  // Drops the values but keeps the capacity, which is counted below.
  storage->stack.clear();
  const std::size_t bytes = storage->buffer.size() + storage->arena.reserved() +
                            storage->stack.capacity() * sizeof(JsonValue);
  // Over the limit, the storage is freed on return.
  if (bytes > kKeptStorageLimit) return;
  std::unique_ptr<Storage>& kept = kept_storage.storage;
  if (!kept || kept->buffer.size() + kept->arena.reserved() < bytes) kept = std::move(storage);
}

JsonDocument::JsonDocument() : storage_(take_storage()) {}
// The other document is left with a null root and no storage; reading into it again fetches a new
// one.
JsonDocument::JsonDocument(JsonDocument&& other) noexcept
    : storage_(std::move(other.storage_)), root_(std::exchange(other.root_, JsonValue())) {}
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
  if (this != &other) {
    give_back_storage(std::move(storage_));
    storage_ = std::move(other.storage_);
    root_ = std::exchange(other.root_, JsonValue());
  }
  return *this;
}
JsonDocument::~JsonDocument() { give_back_storage(std::move(storage_)); }

// `text` must not point into this document's own buffer, which is overwritten or replaced before
// parsing.
Status JsonDocument::read_first_value(std::string_view text, TextCheck check) {
  root_ = JsonValue();
  if (!storage_) storage_ = take_storage();
  Storage& s = *storage_;
  // Keeps offsets, lengths and columns within 32 bits.
  if (text.size() >= 0xFFFFFFF0u) return Error{"tekst te groot om te lezen"};
  if (s.buffer.size() < text.size() + 1) s.buffer = LargeBlock(text.size() + 1);
  char* const base = reinterpret_cast<char*>(s.buffer.data());
  std::memcpy(base, text.data(), text.size());
  base[text.size()] = '\0';
  s.size = text.size();
  s.end_offset = 0;
  // Has to come before the parse: decoding in place turns an escaped \n into a real line feed,
  // which would count as a line break.
  s.lines.build(base, s.size);
  s.arena.reset(text.size());
  s.stack.clear();

  rapidjson::InsituStringStream stream(base);
  JsonTreeBuilder builder(base, stream, s.lines, s.arena, s.stack, check == TextCheck::KnownUtf8);
  constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                              rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;
  const rapidjson::ParseResult result = s.reader.Parse<kFlags>(stream, builder);
  if (result.IsError()) {
    std::string message;
    // The tests below look at the caller's `text`, as the buffer may already have been changed by
    // decoding.
    std::size_t offset = result.Offset();
    if (builder.failed()) {
      message = builder.error();
      offset = builder.error_offset();
    } else if (offset < s.size && text[offset] == '\0') {
      // RapidJSON takes a NUL for the end of its input, so one inside the text would otherwise be
      // reported as something else.
      message = "ongeldig NUL-teken";
    } else if (offset < s.size && static_cast<unsigned char>(text[offset]) < 0x20 &&
               result.Code() == rapidjson::kParseErrorStringEscapeInvalid) {
      // RapidJSON can report a bare control byte as an invalid escape. The byte at the offset
      // tells the two apart, since a truly invalid escape is reported at its backslash.
      message = "stuurteken zonder escape in tekst";
    } else if (offset >= s.size && result.Code() != rapidjson::kParseErrorDocumentEmpty) {
      message = "onverwacht einde van de tekst";
    } else {
      message = describe_parse_error(result.Code());
    }
    const auto [line, column] = s.lines.locate(std::min(offset, s.size));
    s.stack.clear();
    // Leaves `check_end` nothing to look at after a failed parse.
    s.end_offset = s.size;
    return Error{message + " " + text_position(line, column)};
  }
  // For the text "12 x" this is 2; `check_end` then skips the blank and refuses the x at offset 3.
  s.end_offset = static_cast<std::size_t>(stream.src_ - base);
  // After a successful parse the root is the one value left on the stack, its children being in
  // the arena.
  root_ = s.stack.front();
  return {};
}

Status JsonDocument::read(std::string_view text, TextCheck check) {
  if (Status status = read_first_value(text, check); !status) return status;
  if (Status status = check_end(); !status) {
    // The value itself parsed, so the root has to be cleared again to be null on failure.
    root_ = JsonValue();
    return status;
  }
  return {};
}

Result<JsonDocument> JsonDocument::parse_first_value(std::string_view text) {
  JsonDocument document;
  if (Status status = document.read_first_value(text); !status) return Error{status.error()};
  return document;
}

Result<JsonDocument> JsonDocument::parse(std::string_view text) {
  JsonDocument document;
  if (Status status = document.read(text); !status) return Error{status.error()};
  return document;
}

Status JsonDocument::check_end() const {
  if (!storage_) return {};
  const Storage& s = *storage_;
  // Reading the buffer is fine here, as decoding writes nothing past the end of the value.
  const char* const base = reinterpret_cast<const char*>(s.buffer.data());
  for (std::size_t i = s.end_offset; i < s.size; ++i) {
    const char c = base[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    const auto [line, column] = s.lines.locate(i);
    return Error{"tekst na de JSON-waarde " + text_position(line, column)};
  }
  return {};
}

}  // namespace korvane
