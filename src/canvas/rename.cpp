/*
 * Opening an editor here means filling one of two optional values in the canvas state, rename for
 * a node or view_rename for a view reference. The model and the view are only read, so a name
 * changes later, when the edit is committed.
 */
#include "canvas/rename.hpp"

#include <variant>

namespace korvane {

bool begin_rename_selection(CanvasState& state, const Model& model, const Diagram& view,
                            std::span<const ViewName> view_names) {
  if (state.rename || state.view_rename || !state.selection) return false;
  if (const auto* ref = std::get_if<Selection::ViewRef>(&state.selection->item)) {
    // The selection holds a bare index, so it is checked against the list before use.
    if (ref->index >= view.view_refs.size()) return false;
    const RecordId& shown = view.view_refs[ref->index].view;
    for (const ViewName& name : view_names) {
      if (name.first == shown) {
        state.view_rename = ViewRename{name.second, shown, 0};
        return true;
      }
    }
    return false;
  }
  if (const auto* node = std::get_if<Selection::Node>(&state.selection->item)) {
    const Element* element = model.element(node->element);
    // An element can be in the model without a node in this view.
    if (element == nullptr || !view.has_node(node->element)) return false;
    state.rename = InlineRename{std::nullopt, element->name, element->name, node->element, true, 0};
    return true;
  }
  return false;
}

void open_node_rename(CanvasState& state, const Model& model, const RecordId& element) {
  const Element* e = model.element(element);
  if (e == nullptr) return;
  state.rename = InlineRename{std::nullopt, e->name, e->name, element, false, 0};
}

}  // namespace korvane
