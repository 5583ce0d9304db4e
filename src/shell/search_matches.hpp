#pragma once
// The elements that pass the search, kept from frame to frame. Matching lower-cases the name
// and documentation of every element of the model, far too much to do again in every frame
// in which the user only looks, yet the repository pane counts the matches and the canvas
// emphasises them in every frame. The matches are made anew when the query or the filter
// changed, and after `forget`: the frame loop forgets them in each frame whose input may have
// changed the model and in the frame after it (a change made late in a frame is seen in the
// next), and installing or restoring a document forgets them too. Whoever changes elements
// otherwise than in answer to input must call `forget`.
#include <string>
#include <vector>

#include "model/record_id.hpp"
#include "model/records.hpp"
#include "model/search_filter.hpp"

namespace korvane {

class SearchMatches {
 public:
  // The next call of `of` matches anew.
  void forget() { known_ = false; }

  // The ids of the elements of `model` that pass the filter and the query of `search`, in
  // model order.
  const std::vector<RecordId>& of(const Model& model, const SearchState& search);
  // The same ids sorted, for membership tests by halving.
  const std::vector<RecordId>& sorted_of(const Model& model, const SearchState& search);

 private:
  bool known_ = false;
  std::string query_;
  ElementFilter filter_;
  std::vector<RecordId> ids_;
  std::vector<RecordId> sorted_;
  bool sorted_known_ = false;
};

}  // namespace korvane
