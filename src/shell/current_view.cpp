#include "shell/current_view.hpp"

#include "model/document_ops.hpp"

namespace korvane {

void CurrentView::set(const Document& document, std::size_t index) {
  if (index >= document.diagrams.size()) {
    id_.reset();
    return;
  }
  id_ = document.diagrams[index].id;
  position_ = index;
}

std::optional<std::size_t> CurrentView::position(const Document& document) const {
  if (!id_) return std::nullopt;
  // When the views before it changed it is looked for once, and found at once from then on.
  return view_position(document, *id_, position_);
}

}  // namespace korvane
