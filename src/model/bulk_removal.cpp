/*
 * Deletes a batch of elements by putting their ids in one set and sweeping views, elements, column
 * references and relationships against it once each, with the repair pass after the last sweep.
 */
#include "model/bulk_removal.hpp"

#include <algorithm>

#include "model/normalize.hpp"

namespace korvane {

void remove_elements(Document& document, std::span<const RecordId> elements) {
  if (elements.empty()) return;
  const IdSet doomed(elements.begin(), elements.end());
  const auto is_doomed = [&](const RecordId& id) { return doomed.contains(id); };

  for (Diagram& view : document.diagrams) {
    erase_if(view.nodes, [&](const Node& n) { return is_doomed(n.element); });
    for (Node& n : view.nodes) {
      // Children of a removed container keep their node and rectangle, and lose parent and nesting
      // together.
      if (n.parent && is_doomed(*n.parent)) {
        n.parent.reset();
        n.nesting.reset();
      }
    }
  }
  Model& model = document.model;
  erase_if(model.elements, [&](const Element& e) { return is_doomed(e.id); });
  for (Element& e : model.elements) {
    for (Column& c : e.columns) {
      if (c.references && is_doomed(*c.references)) c.references.reset();
    }
  }
  erase_if(model.relationships,
                [&](const Relationship& r) { return is_doomed(r.source) || is_doomed(r.target); });
  normalize_document(document);
}

}  // namespace korvane
