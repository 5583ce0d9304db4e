/*
 * Decides whether a relationship can leave the model once a node is taken out of its container,
 * and deletes it if so; the checks go from the relationship's own data to the caller's list and
 * then to a scan of the other diagrams.
 */
#include "notations/nesting_keep.hpp"

#include <algorithm>

#include "model/normalize.hpp"

namespace korvane {

bool keeps_nesting_relationship(const Document& document, std::size_t view, const RecordId& relationship,
                                const NestingKeep& keep) {
  const Relationship* r = document.model.relationship(relationship);
  if (r == nullptr) return true;
  if (!r->name.empty() || r->raci || r->cardinality) return true;
  if (std::find(keep.other_views.begin(), keep.other_views.end(), relationship) != keep.other_views.end()) {
    return true;
  }
  for (std::size_t i = 0; i < document.diagrams.size(); ++i) {
    // An index past the end, which reparent_org_unit passes for a view outside the document, skips
    // nothing, so every diagram counts.
    if (i == view) continue;
    const Diagram& other = document.diagrams[i];
    if (other.connection(relationship) != nullptr) return true;
    if (std::any_of(other.nodes.begin(), other.nodes.end(),
                    [&](const Node& n) { return n.nesting == relationship; })) {
      return true;
    }
  }
  return false;
}

bool drop_nesting_relationship(Document& document, std::size_t view, const RecordId& relationship,
                               const NestingKeep& keep) {
  if (keeps_nesting_relationship(document, view, relationship, keep)) return false;
  remove_relationship_and_normalize(document, relationship);
  return true;
}

}  // namespace korvane
