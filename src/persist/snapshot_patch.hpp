#pragma once
// Stepping a document to another snapshot of its history by changing only the records where the
// two snapshots differ.
//
// The snapshots of one history share the pieces of every record that did not change between them
// (document_snapshot.hpp). Where the document's own snapshot and the one stepped to hold other
// pieces, the records of those pieces are read from the text stepped to and put into the
// document's record lists at their places (inserted, removed or written, and only those that
// differ), so that everything that follows the lists' change logs follows the step as it follows
// an edit: a step costs about what it changes, not the size of the document.
#include <cstdint>
#include <vector>

#include "model/document.hpp"
#include "persist/document_snapshot.hpp"

namespace korvane {

enum class SnapshotPatch : std::uint8_t {
  // The document holds the records of the text stepped to, checked and repaired.
  Patched,
  // The document is as it was: the snapshots cannot be matched piece by piece (a text not made
  // by a snapshot maker, another document), a piece does not read, the model check would refuse
  // the text, or so much differs that reading the text whole costs less. Read it whole.
  NotPatched,
};

// `from` is the snapshot of `document` as it is now, as the maker that follows the document made
// it. When patched, the document holds what parse_model_file(to, ModelTextUse::RestoreSnapshot)
// gives, provided the document was itself a checked and repaired one: the records of the pieces
// that differ are read as that reader reads them, the model is checked where its relationships
// or their ends changed, and the repair pass looks at the views those changes can touch.
// When patched, `read` (when given) receives the pieces of `to` whose records were read: those
// the document's next snapshot can share (DocumentSnapshotMaker::offer).
SnapshotPatch patch_to_snapshot(Document& document, const DocumentSnapshot& from, const DocumentSnapshot& to,
                                std::vector<SnapshotPiecePtr>* read = nullptr);

}  // namespace korvane
