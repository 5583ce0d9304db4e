#include "persist/document_snapshot.hpp"

#include <zstd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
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

SnapshotChunk::SnapshotChunk(std::vector<SnapshotPiecePtr> held) : pieces(std::move(held)) {
  for (const SnapshotPiecePtr& piece : pieces) {
    size += piece->size();
    units += piece->units;
  }
}

void append_chunks(std::vector<SnapshotPiecePtr> pieces, std::vector<SnapshotChunkPtr>& out) {
  if (pieces.empty()) return;
  const std::size_t count = (pieces.size() + kChunkPieces - 1) / kChunkPieces;
  if (count == 1) {
    out.push_back(std::make_shared<const SnapshotChunk>(std::move(pieces)));
    return;
  }
  std::size_t from = 0;
  for (std::size_t c = 0; c < count; ++c) {
    const std::size_t to = pieces.size() * (c + 1) / count;
    std::vector<SnapshotPiecePtr> part(std::make_move_iterator(pieces.begin() + static_cast<std::ptrdiff_t>(from)),
                                       std::make_move_iterator(pieces.begin() + static_cast<std::ptrdiff_t>(to)));
    out.push_back(std::make_shared<const SnapshotChunk>(std::move(part)));
    from = to;
  }
}

DocumentSnapshot::DocumentSnapshot(std::string text) : size_(text.size()) {
  if (text.empty()) return;
  std::vector<SnapshotPiecePtr> one;
  one.push_back(std::make_shared<const SnapshotPiece>(SnapshotPiece::plain(std::move(text))));
  chunks_.push_back(std::make_shared<const SnapshotChunk>(std::move(one)));
  piece_count_ = 1;
}

DocumentSnapshot::DocumentSnapshot(std::vector<SnapshotPiecePtr> pieces) {
  std::vector<SnapshotChunkPtr> chunks;
  append_chunks(std::move(pieces), chunks);
  *this = DocumentSnapshot(std::move(chunks));
}

DocumentSnapshot::DocumentSnapshot(std::vector<SnapshotChunkPtr> chunks) : chunks_(std::move(chunks)) {
  std::erase_if(chunks_, [](const SnapshotChunkPtr& chunk) { return chunk->pieces.empty(); });
  for (const SnapshotChunkPtr& chunk : chunks_) {
    size_ += chunk->size;
    piece_count_ += chunk->pieces.size();
  }
}

std::vector<SnapshotPiecePtr> DocumentSnapshot::pieces() const {
  std::vector<SnapshotPiecePtr> out;
  out.reserve(piece_count_);
  for (const SnapshotChunkPtr& chunk : chunks_) out.insert(out.end(), chunk->pieces.begin(), chunk->pieces.end());
  return out;
}

std::string DocumentSnapshot::text() const {
  std::string out;
  append_to(out);
  return out;
}

void DocumentSnapshot::append_to(std::string& out) const {
  out.reserve(out.size() + size_);
  for (const SnapshotChunkPtr& chunk : chunks_) {
    for (const SnapshotPiecePtr& piece : chunk->pieces) piece->append_to(out);
  }
}

namespace {

// Walks a snapshot's pieces in order.
class PieceWalk {
 public:
  explicit PieceWalk(const std::vector<SnapshotChunkPtr>& chunks) : chunks_(chunks) {}
  bool done() const { return chunk_ == chunks_.size(); }
  const SnapshotChunk* chunk() const { return chunks_[chunk_].get(); }
  bool at_chunk_start() const { return piece_ == 0; }
  const SnapshotPiecePtr& piece() const { return chunks_[chunk_]->pieces[piece_]; }
  void next() {
    if (++piece_ == chunks_[chunk_]->pieces.size()) next_chunk();
  }
  void next_chunk() {
    ++chunk_;
    piece_ = 0;
  }

 private:
  const std::vector<SnapshotChunkPtr>& chunks_;
  std::size_t chunk_ = 0;
  std::size_t piece_ = 0;
};

}  // namespace

bool operator==(const DocumentSnapshot& a, const DocumentSnapshot& b) {
  if (a.size_ != b.size_) return false;
  PieceWalk wa(a.chunks_), wb(b.chunks_);
  // The texts of the pieces at hand, unpacked when first needed.
  thread_local std::string scratch_a, scratch_b;
  const ScratchTrim trim_a{scratch_a}, trim_b{scratch_b};
  std::string_view ta, tb;
  bool have_a = false, have_b = false;
  std::size_t oa = 0, ob = 0;  // offset within the piece at hand
  while (!wa.done() && !wb.done()) {
    if (oa == 0 && ob == 0) {
      if (wa.at_chunk_start() && wb.at_chunk_start() && wa.chunk() == wb.chunk()) {
        wa.next_chunk();
        wb.next_chunk();
        have_a = have_b = false;
        continue;
      }
      if (wa.piece() == wb.piece() || same_bytes(*wa.piece(), *wb.piece())) {
        wa.next();
        wb.next();
        have_a = have_b = false;
        continue;
      }
    }
    if (!have_a) {
      ta = wa.piece()->text(scratch_a);
      have_a = true;
    }
    if (!have_b) {
      tb = wb.piece()->text(scratch_b);
      have_b = true;
    }
    const std::size_t n = std::min(ta.size() - oa, tb.size() - ob);
    if (std::memcmp(ta.data() + oa, tb.data() + ob, n) != 0) return false;
    oa += n;
    ob += n;
    if (oa == ta.size()) {
      wa.next();
      oa = 0;
      have_a = false;
    }
    if (ob == tb.size()) {
      wb.next();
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
  for (const SnapshotChunkPtr& chunk : a.chunks_) {
    for (const SnapshotPiecePtr& piece : chunk->pieces) {
      const std::string_view text = piece->text(scratch);
      if (b.compare(offset, text.size(), text) != 0) return false;
      offset += text.size();
    }
  }
  return true;
}

}  // namespace korvane
