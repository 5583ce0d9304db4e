/*
 * Keeps search results in layers that are remade only when what they rest on has changed: the
 * query's words, the passing ids with a flag per model position, and the hits of one view. `of`
 * refreshes the first two, and `hits_in` builds on the flags and version it left, so `of` has to
 * run first.
 */
#include "shell/search_matches.hpp"

#include "analysis/search_replace.hpp"

namespace korvane {

// Also drops the index and the view cursor, and sets the build count back to 0.
void SearchMatches::forget() { *this = SearchMatches(); }

const std::vector<RecordId>& SearchMatches::of(const Model& model, const SearchState& search) {
  if (!words_known_ || search.query != query_) {
    query_ = search.query;
    words_ = search_pieces(search.query);
    words_known_ = true;
  }
  const std::vector<std::uint32_t>& positions = index_.matches(model, search.filter, words_);
  // `ids_known_` covers the first call, when `ids_version_` still holds its initial 0 and could
  // equal the index's version by chance.
  if (!ids_known_ || index_.version() != ids_version_) {
    ids_.clear();
    ids_.reserve(positions.size());
    passes_.assign(model.elements.size(), false);
    for (const std::uint32_t p : positions) {
      ids_.push_back(model.elements[p].id);
      passes_[p] = true;
    }
    ids_version_ = index_.version();
    ids_known_ = true;
  }
  return ids_;
}

const std::vector<RecordId>& SearchMatches::hits_in(const Diagram& view, const Model& model) {
  const RecordList<Node>& nodes = view.nodes;
  const ListChanges changes = nodes.changes().read(hits_nodes_);
  // Equal sizes also let the loop use one bounds check on `c.at` for both `nodes` and
  // `hits_keys_`.
  bool anew = hits_version_ != version() || changes.all || hits_keys_.size() != nodes.size();
  // Records changed in place keep the hits while they keep their element and parent (so their
  // place in the paint order); anything else makes them anew.
  for (std::size_t k = 0; k < changes.changes.size() && !anew; ++k) {
    const ListChange& c = changes.changes[k];
    anew = c.kind != ListChange::Kind::Changed || c.at >= nodes.size() ||
           !(hits_keys_[c.at].first == nodes[c.at].element) || hits_keys_[c.at].second != nodes[c.at].parent;
  }
  if (!anew) return hits_;
  hits_ = search_hits(view, model, [this](std::size_t at) { return passes_at(at); });
  hits_keys_.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) hits_keys_[i] = {nodes[i].element, nodes[i].parent};
  hits_version_ = version();
  ++hits_builds_;
  return hits_;
}

const std::vector<std::uint32_t>& SearchMatches::positions_of(const Model& model, const SearchState& search) {
  (void)of(model, search);
  return index_.matches(model, search.filter, words_);
}

}  // namespace korvane
