#pragma once
// What the steps of one canvas frame share once the canvas area is placed: the document and
// the shown view, the view transform, the pointer and the (id, name) list of every view.
// Two lists that only some steps need are taken from the document on first use, so a frame
// in which the user only looks does not pay for them: the view's nodes in paint order and
// the relationships that other views show.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "model/document.hpp"
#include "model/geometry.hpp"
#include "model/record_id.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/vec2.hpp"
#include "platform/ui_frame.hpp"

namespace korvane {

// The relationship id of every connection of every view except the one at `current`, views
// in document order and connections in view order, repeats kept. The operations that may
// delete a relationship keep the ones in this list, which another view still shows.
std::vector<RecordId> relationships_in_other_views(std::span<const Diagram> views, std::size_t current);

class CanvasFrame {
 public:
  // `view` indexes document.diagrams.
  CanvasFrame(UiFrame& ui, Document& document, std::size_t view, const ViewTransform& transform,
              std::optional<Vec2> pointer, std::span<const ViewName> view_names);

  UiFrame& ui() const { return ui_; }
  Document& document() const { return document_; }
  Diagram& view() const { return document_.diagrams[view_]; }
  std::size_t view_index() const { return view_; }
  const ViewTransform& transform() const { return transform_; }
  std::span<const ViewName> view_names() const { return view_names_; }

  // The pointer position of this frame, when known, on screen and in model units.
  std::optional<Vec2> pointer() const { return pointer_; }
  std::optional<Point> pointer_in_model() const;

  // The view's element ids in paint order (outer nodes before the ones nested in them). A
  // step that changes the nesting or the node list calls nodes_changed() afterwards.
  const std::vector<RecordId>& paint_order();
  void nodes_changed() { paint_order_.reset(); }

  // relationships_in_other_views for the shown view, gathered once per frame.
  const std::vector<RecordId>& relationships_in_other_views();

 private:
  UiFrame& ui_;
  Document& document_;
  std::size_t view_;
  ViewTransform transform_;
  std::optional<Vec2> pointer_;
  std::span<const ViewName> view_names_;
  std::optional<std::vector<RecordId>> paint_order_;
  std::optional<std::vector<RecordId>> other_relationships_;
};

}  // namespace korvane
