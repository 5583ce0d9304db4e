#pragma once
// The current view: the view the canvas shows and every command on "the current view" acts on.
// It is named by its id, so that a view added, removed or moved before it in the document's
// list (a deletion, an undo or redo, a new view) leaves the same view current; its position in
// the list is remembered beside the id and checked on every use, so that finding the view
// costs one comparison until the views before it change, and one walk over the views then.
#include <cstddef>
#include <optional>

#include "model/document.hpp"
#include "model/record_id.hpp"

namespace korvane {

class CurrentView {
 public:
  CurrentView() = default;

  // The view at `index` of the document's views; none when the index is past the end.
  void set(const Document& document, std::size_t index);
  void reset() { id_.reset(); }

  // The current view's id; none when no view is current.
  const std::optional<RecordId>& id() const { return id_; }
  bool is(const RecordId& view) const { return id_ && *id_ == view; }

  // Its position in the document's views; none when no view is current or the document has
  // no view of its id.
  std::optional<std::size_t> position(const Document& document) const;

 private:
  std::optional<RecordId> id_;
  mutable std::size_t position_ = 0;
};

}  // namespace korvane
