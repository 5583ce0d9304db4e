#pragma once
// The self-contained copy of a canvas selection that copy, cut and duplicate make and paste
// inserts. It holds copies, not references, so it stays valid when the copied view, elements
// or relationships change or disappear afterwards; a paste resolves it against the document
// of that moment.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/diagram.hpp"
#include "model/record_id.hpp"
#include "model/records.hpp"

namespace korvane {

struct ClipboardSelection {
  // Full copies of the elements shown by the copied nodes, in the order of `nodes`.
  std::vector<Element> elements;
  // The copied nodes, outermost first.
  std::vector<Node> nodes;
  // The relationships of the copied connections and of the copied nestings.
  std::vector<Relationship> relationships;
  // The view's connections whose relationship joins two copied elements, in view order.
  std::vector<Connection> connections;
  // The selected notes and view references, in selection order.
  std::vector<Note> notes;
  std::vector<ViewRef> view_refs;
  // The element names, then the note texts, one per line: what goes on the system clipboard.
  std::string text;
  // How often this selection has been pasted into each view; empty after a copy.
  std::unordered_map<RecordId, std::uint32_t, RecordIdHash> paste_counts;

  friend bool operator==(const ClipboardSelection&, const ClipboardSelection&) = default;
};

}  // namespace korvane
