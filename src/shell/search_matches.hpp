#pragma once
// The elements that pass the search, kept from frame to frame. The repository pane counts the
// matches and the canvas emphasises them in every frame while a search is active; the matches
// come from the search index (search_index.hpp), which follows the elements' change log: a
// frame in which nothing changed matches nothing, a changed element is matched alone, and a new
// query is matched against tokens kept from before (only the earlier matches when it asks at
// least what the earlier query asked). Installing or restoring a document calls `forget`.
//
// Beside them the hit the search bar last selected and centred, named by its view's id and its
// element's id: a hit is shown only in the view it was shown in (search_bar.hpp).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/diagram.hpp"
#include "model/record_id.hpp"
#include "model/record_list.hpp"
#include "model/records.hpp"
#include "model/search_filter.hpp"
#include "shell/search_index.hpp"

namespace korvane {

// The hit the search bar showed last: the element whose node it selected and centred, in the
// view (by id) the canvas showed then; and the last frame (the toolkit's frame count) in which
// the bar was drawn with it, so that a frame without the bar (the Canvas pane closed or behind
// another pane, where the view on screen may change unseen) leaves no hit shown.
struct ShownHit {
  RecordId view;
  RecordId element;
  int frame = 0;
  friend bool operator==(const ShownHit&, const ShownHit&) = default;
};

class SearchMatches {
 public:
  // Another document: everything is made anew on the next call, and no hit is shown.
  void forget();

  // The hit shown last, while it counts as shown (the search bar forgets it when the view on
  // screen changes, the query or the filter changes, or its element leaves the hits).
  const std::optional<ShownHit>& shown_hit() const { return shown_; }
  std::optional<ShownHit>& shown_hit() { return shown_; }
  void show_hit(const ShownHit& hit) { shown_ = hit; }
  void forget_shown_hit() { shown_.reset(); }

  // The ids of the elements of `model` that pass the filter and the query of `search`, in
  // model order.
  const std::vector<RecordId>& of(const Model& model, const SearchState& search);
  // Their positions in the model's element list, ascending.
  const std::vector<std::uint32_t>& positions_of(const Model& model, const SearchState& search);
  // Whether the element at the position passes, as `of` last found.
  bool passes_at(std::size_t position) const { return position < passes_.size() && passes_[position]; }

  // The view's elements that pass, as `of` last found, in the view's paint order: the search
  // bar's hits. Made again only when the matches change or the view shows other elements, in
  // another order or nesting; a frame that only moves nodes (a drag) looks at what it moved.
  const std::vector<RecordId>& hits_in(const Diagram& view, const Model& model);
  // How often hits_in made them (for tests and benchmarks).
  std::size_t hits_builds() const { return hits_builds_; }

  // Changes whenever the ids `of` gives do (never 0).
  std::uint64_t version() const { return ids_version_ + 1; }
  const SearchIndex& index() const { return index_; }

 private:
  SearchIndex index_;
  std::string query_;  // the query `words_` were made of
  std::vector<std::string> words_;
  bool words_known_ = false;
  std::uint64_t ids_version_ = 0;
  bool ids_known_ = false;
  std::vector<RecordId> ids_;
  std::vector<bool> passes_;  // per model position
  std::optional<ShownHit> shown_;
  // The hits of the view whose node list `hits_nodes_` follows, made at the matches' version
  // `hits_version_` (0: none made); each node's element and parent as they were then.
  std::vector<RecordId> hits_;
  std::uint64_t hits_version_ = 0;
  ListCursor hits_nodes_;
  std::vector<std::pair<RecordId, std::optional<RecordId>>> hits_keys_;
  std::size_t hits_builds_ = 0;
};

}  // namespace korvane
