#include "persist/document_snapshot.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace korvane {

DocumentSnapshot::DocumentSnapshot(std::string text) : size_(text.size()) {
  if (!text.empty()) pieces_.push_back(std::make_shared<const SnapshotPiece>(SnapshotPiece{std::move(text), 0}));
}

DocumentSnapshot::DocumentSnapshot(std::vector<SnapshotPiecePtr> pieces) : pieces_(std::move(pieces)) {
  for (const SnapshotPiecePtr& piece : pieces_) size_ += piece->text.size();
}

std::string DocumentSnapshot::text() const {
  std::string out;
  append_to(out);
  return out;
}

void DocumentSnapshot::append_to(std::string& out) const {
  out.reserve(out.size() + size_);
  for (const SnapshotPiecePtr& piece : pieces_) out.append(piece->text);
}

bool operator==(const DocumentSnapshot& a, const DocumentSnapshot& b) {
  if (a.size_ != b.size_) return false;
  const auto& pa = a.pieces_;
  const auto& pb = b.pieces_;
  std::size_t ia = 0, ib = 0;  // piece
  std::size_t oa = 0, ob = 0;  // offset within it
  while (ia < pa.size() && ib < pb.size()) {
    if (oa == 0 && ob == 0 && pa[ia] == pb[ib]) {
      ++ia;
      ++ib;
      continue;
    }
    const std::string& ta = pa[ia]->text;
    const std::string& tb = pb[ib]->text;
    const std::size_t n = std::min(ta.size() - oa, tb.size() - ob);
    if (std::memcmp(ta.data() + oa, tb.data() + ob, n) != 0) return false;
    oa += n;
    ob += n;
    if (oa == ta.size()) {
      ++ia;
      oa = 0;
    }
    if (ob == tb.size()) {
      ++ib;
      ob = 0;
    }
  }
  return true;  // equal sizes: both ran out together
}

bool operator==(const DocumentSnapshot& a, std::string_view b) {
  if (a.size_ != b.size()) return false;
  std::size_t offset = 0;
  for (const SnapshotPiecePtr& piece : a.pieces_) {
    if (b.compare(offset, piece->text.size(), piece->text) != 0) return false;
    offset += piece->text.size();
  }
  return true;
}

}  // namespace korvane
