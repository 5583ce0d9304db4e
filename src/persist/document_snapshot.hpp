#pragma once
// A whole-document text kept as a list of shared, immutable pieces, and the maker that writes
// such texts for a document that changes a little at a time.
//
// The text of a snapshot is byte for byte `document_to_json` of the document it was made of;
// it only is stored in pieces (runs of consecutive records, about 16 KB each), so that the
// snapshots of an undo history share every piece that did not change between them. The maker
// fingerprints every record on each call (hashing its fields, which costs a fraction of writing
// them) and writes only the pieces whose records changed; the others are taken over from the
// snapshot it made before. On a large document the fingerprints, and the pieces written anew,
// are spread over the processor's cores. Pieces end where a record's fingerprint says so, not at fixed
// positions, so inserting or removing a record changes only the piece around it.
//
// A snapshot holds its pieces in chunks (runs of up to kChunkPieces consecutive pieces), shared
// between snapshots like the pieces: a snapshot made after a small edit holds the chunks of the
// one before but the one around the change, so copying, comparing or counting it costs about
// its number of chunks, not of pieces.
//
// The maker's pieces hold their text packed (zstd at its fastest levels packs such JSON to about
// a quarter): a large model's first snapshot then costs a quarter of its text in memory. A
// piece is unpacked where its text is compared or joined.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.hpp"

namespace korvane {

struct SnapshotPiece {
  // A piece of a plain text, held as it is.
  static SnapshotPiece plain(std::string text, std::uint64_t key = 0);
  // A piece holding `text` packed.
  static SnapshotPiece packed(std::string_view text, std::uint64_t key);

  // The piece's text: its bytes themselves, or those unpacked into `scratch`.
  std::string_view text(std::string& scratch) const;
  void append_to(std::string& out) const;
  // The length of the text.
  std::size_t size() const { return size_; }
  // The bytes the piece holds: its text's length, or less when packed.
  std::size_t held_bytes() const { return bytes_.size(); }
  std::string_view bytes() const { return bytes_; }
  bool is_packed() const { return packed_; }
  // What the maker knows the piece by (the fingerprint of its records); 0 for a piece made of
  // a plain text, which the maker never takes over.
  std::uint64_t key = 0;
  // How many of the maker's units the piece holds (0 for a plain text).
  std::uint32_t units = 0;
  // The kind of the first of those units (snapshot_units.hpp), so that the piece can be read on
  // its own; kNoUnit for a plain text.
  static constexpr std::uint8_t kNoUnit = 0xFF;
  std::uint8_t first_unit = kNoUnit;

  // Byte comparison of two pieces' texts.
  friend bool same_text(const SnapshotPiece& a, const SnapshotPiece& b);

 private:
  std::string bytes_;
  std::size_t size_ = 0;
  bool packed_ = false;
};

using SnapshotPiecePtr = std::shared_ptr<const SnapshotPiece>;

// Consecutive pieces of a snapshot.
struct SnapshotChunk {
  explicit SnapshotChunk(std::vector<SnapshotPiecePtr> pieces);
  std::vector<SnapshotPiecePtr> pieces;
  std::size_t size = 0;        // the length of the pieces' texts together
  std::uint32_t units = 0;     // the maker's units they hold together
};

using SnapshotChunkPtr = std::shared_ptr<const SnapshotChunk>;

// The most pieces a chunk holds.
inline constexpr std::size_t kChunkPieces = 64;

// `pieces` cut into chunks of about the same number of pieces, appended to `out`.
void append_chunks(std::vector<SnapshotPiecePtr> pieces, std::vector<SnapshotChunkPtr>& out);

class DocumentSnapshot {
 public:
  // The empty text.
  DocumentSnapshot() = default;
  // A plain text as one piece.
  DocumentSnapshot(std::string text);  // NOLINT: implicit on purpose
  DocumentSnapshot(const char* text) : DocumentSnapshot(std::string(text)) {}  // NOLINT
  explicit DocumentSnapshot(std::vector<SnapshotPiecePtr> pieces);
  explicit DocumentSnapshot(std::vector<SnapshotChunkPtr> chunks);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The whole text, made on each call.
  std::string text() const;
  void append_to(std::string& out) const;
  const std::vector<SnapshotChunkPtr>& chunks() const { return chunks_; }
  // The pieces in order, gathered on each call.
  std::vector<SnapshotPiecePtr> pieces() const;
  std::size_t piece_count() const { return piece_count_; }

  // Byte comparison of the texts; chunks and pieces both hold at the same place are not looked
  // at.
  friend bool operator==(const DocumentSnapshot& a, const DocumentSnapshot& b);
  friend bool operator==(const DocumentSnapshot& a, std::string_view b);
  friend bool operator==(const DocumentSnapshot& a, const std::string& b) { return a == std::string_view(b); }
  friend bool operator==(const DocumentSnapshot& a, const char* b) { return a == std::string_view(b); }

 private:
  std::vector<SnapshotChunkPtr> chunks_;
  std::size_t size_ = 0;
  std::size_t piece_count_ = 0;
};

// Makes snapshots of a document, sharing pieces with the one it made (or was shown) last.
// One maker serves one history; it is not for several threads.
//
// The maker keeps every record's fingerprint and where the last text was cut into pieces, and
// follows the document's record lists through their change logs (model/record_list.hpp): a
// snapshot fingerprints only the records a list reports as changed, and cuts anew only around
// them, so a small edit of a large document costs about one piece, not the document. The text is
// cut in groups that are cut on their own: the model's name and elements, the relationships,
// each view, the folders. The views are followed through the list of views too: a view it does
// not report, whose own lists report nothing, is not looked at; consecutive views share chunks.
class DocumentSnapshotMaker {
 public:
  DocumentSnapshotMaker();
  // A copy starts empty: it shares no piece until it has made a snapshot.
  DocumentSnapshotMaker(const DocumentSnapshotMaker&);
  DocumentSnapshotMaker& operator=(const DocumentSnapshotMaker&);
  DocumentSnapshotMaker(DocumentSnapshotMaker&&) noexcept;
  DocumentSnapshotMaker& operator=(DocumentSnapshotMaker&&) noexcept;
  ~DocumentSnapshotMaker();

  // The document's whole-document text. Pieces whose records are unchanged since the last
  // snapshot made or adopted are the same objects as in it.
  DocumentSnapshot make(const Document& document);

  // Writes the pieces of the model's elements and relationships as the next `make` of a
  // document with this model takes them over: a large document's pieces are written so while
  // the rest of the document is still being put together (the model is only read).
  void prepare(const Model& model);

  // Takes the pieces of `snapshot` as those to share from, as when the document has just been
  // made the one the snapshot describes (undo, redo).
  void adopt(const DocumentSnapshot& snapshot);

  // Pieces of a snapshot the document has just been made the one of by changing some of its
  // records (a patched undo or redo): the next `make` takes a piece with the same key instead of
  // writing its text anew, so that it shares them with that snapshot.
  void offer(std::vector<SnapshotPiecePtr> pieces);

  // Forgets every piece and fingerprint (another document).
  void clear();

  // What the last `make` did, for tests and benchmarks: how many records it fingerprinted and
  // how many pieces it wrote.
  struct Work {
    std::size_t printed = 0;
    std::size_t written = 0;
  };
  const Work& last_work() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace korvane
