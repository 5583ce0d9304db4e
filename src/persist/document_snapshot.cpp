#include "persist/document_snapshot.hpp"

#include <zstd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace korvane {

namespace {

// zstd's fastest regular level: a piece of 16-64 KB packs at about 300 MB/s and unpacks at
// more than 1 GB/s, to about a quarter of its text.
constexpr int kPackLevel = 1;

// Each thread's contexts, made at its first piece and kept, with the buffer a piece is packed in.
struct PackContexts {
  std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> pack{ZSTD_createCCtx(), &ZSTD_freeCCtx};
  std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> unpack{ZSTD_createDCtx(), &ZSTD_freeDCtx};
  std::string buffer;
};

PackContexts& contexts() {
  thread_local PackContexts held;
  return held;
}

// Unpacks a piece's bytes into `out`, which has room for exactly its text. The bytes were packed
// by this process, so a failure is a fault of the program's memory: it ends the program rather
// than give a wrong text.
void unpack_into(char* out, std::size_t size, const std::string& bytes) {
  const std::size_t got = ZSTD_decompressDCtx(contexts().unpack.get(), out, size, bytes.data(), bytes.size());
  if (ZSTD_isError(got) || got != size) std::abort();
}

// The pieces hold the same bytes in the same form: then their texts are the same.
bool same_bytes(const SnapshotPiece& a, const SnapshotPiece& b) {
  return a.is_packed() == b.is_packed() && a.size() == b.size() && a.held_bytes() == b.held_bytes() &&
         a.bytes() == b.bytes();
}

// A scratch text that held the text of a very large piece (one record of many megabytes) gives
// its memory back.
struct ScratchTrim {
  std::string& scratch;
  ~ScratchTrim() {
    if (scratch.capacity() > kKeptScratch) std::string().swap(scratch);
  }
  static constexpr std::size_t kKeptScratch = 1u << 20;
};

}  // namespace

SnapshotPiece SnapshotPiece::plain(std::string text, std::uint64_t key) {
  SnapshotPiece piece;
  piece.key = key;
  piece.size_ = text.size();
  piece.bytes_ = std::move(text);
  return piece;
}

SnapshotPiece SnapshotPiece::packed(std::string_view text, std::uint64_t key) {
  SnapshotPiece piece;
  piece.key = key;
  piece.size_ = text.size();
  PackContexts& c = contexts();
  const ScratchTrim trim{c.buffer};
  c.buffer.resize(ZSTD_compressBound(text.size()));
  const std::size_t packed =
      ZSTD_compressCCtx(c.pack.get(), c.buffer.data(), c.buffer.size(), text.data(), text.size(), kPackLevel);
  if (!ZSTD_isError(packed) && packed < text.size()) {
    piece.bytes_.assign(c.buffer.data(), packed);
    piece.packed_ = true;
  } else {
    piece.bytes_.assign(text);
  }
  return piece;
}

std::string_view SnapshotPiece::text(std::string& scratch) const {
  if (!packed_) return bytes_;
  scratch.resize(size_);
  unpack_into(scratch.data(), size_, bytes_);
  return scratch;
}

void SnapshotPiece::append_to(std::string& out) const {
  if (!packed_) {
    out.append(bytes_);
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + size_);
  unpack_into(out.data() + at, size_, bytes_);
}

bool same_text(const SnapshotPiece& a, const SnapshotPiece& b) {
  if (a.size() != b.size()) return false;
  if (same_bytes(a, b)) return true;
  thread_local std::string scratch_a, scratch_b;
  const ScratchTrim trim_a{scratch_a}, trim_b{scratch_b};
  return a.text(scratch_a) == b.text(scratch_b);
}

DocumentSnapshot::DocumentSnapshot(std::string text) : size_(text.size()) {
  if (!text.empty()) pieces_.push_back(std::make_shared<const SnapshotPiece>(SnapshotPiece::plain(std::move(text))));
}

DocumentSnapshot::DocumentSnapshot(std::vector<SnapshotPiecePtr> pieces) : pieces_(std::move(pieces)) {
  for (const SnapshotPiecePtr& piece : pieces_) size_ += piece->size();
}

std::string DocumentSnapshot::text() const {
  std::string out;
  append_to(out);
  return out;
}

void DocumentSnapshot::append_to(std::string& out) const {
  out.reserve(out.size() + size_);
  for (const SnapshotPiecePtr& piece : pieces_) piece->append_to(out);
}

bool operator==(const DocumentSnapshot& a, const DocumentSnapshot& b) {
  if (a.size_ != b.size_) return false;
  const auto& pa = a.pieces_;
  const auto& pb = b.pieces_;
  // The texts of the pieces at hand, unpacked when first needed.
  thread_local std::string scratch_a, scratch_b;
  const ScratchTrim trim_a{scratch_a}, trim_b{scratch_b};
  std::string_view ta, tb;
  bool have_a = false, have_b = false;
  std::size_t ia = 0, ib = 0;  // piece
  std::size_t oa = 0, ob = 0;  // offset within it
  while (ia < pa.size() && ib < pb.size()) {
    if (oa == 0 && ob == 0 && (pa[ia] == pb[ib] || same_bytes(*pa[ia], *pb[ib]))) {
      ++ia;
      ++ib;
      have_a = have_b = false;
      continue;
    }
    if (!have_a) {
      ta = pa[ia]->text(scratch_a);
      have_a = true;
    }
    if (!have_b) {
      tb = pb[ib]->text(scratch_b);
      have_b = true;
    }
    const std::size_t n = std::min(ta.size() - oa, tb.size() - ob);
    if (std::memcmp(ta.data() + oa, tb.data() + ob, n) != 0) return false;
    oa += n;
    ob += n;
    if (oa == ta.size()) {
      ++ia;
      oa = 0;
      have_a = false;
    }
    if (ob == tb.size()) {
      ++ib;
      ob = 0;
      have_b = false;
    }
  }
  return true;  // equal sizes: both ran out together
}

bool operator==(const DocumentSnapshot& a, std::string_view b) {
  if (a.size_ != b.size()) return false;
  thread_local std::string scratch;
  const ScratchTrim trim{scratch};
  std::size_t offset = 0;
  for (const SnapshotPiecePtr& piece : a.pieces_) {
    const std::string_view text = piece->text(scratch);
    if (b.compare(offset, text.size(), text) != 0) return false;
    offset += text.size();
  }
  return true;
}

}  // namespace korvane
