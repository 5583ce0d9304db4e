#pragma once
// What the steps of one canvas frame share once the canvas area is placed: the document and
// the shown view, the view transform, the pointer and the (id, name) list of every view.
// Two lists that only some steps need are taken from the document on first use, so a frame
// in which the user only looks does not pay for them: the view's nodes in paint order and
// the relationships that other views show. The view's sight, kept by the canvas between
// frames, tells the steps that only care about what is in sight (hit shapes, hover, painting)
// what that is.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "model/document.hpp"
#include "model/geometry.hpp"
#include "model/record_id.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/vec2.hpp"
#include "paint/view_sight.hpp"
#include "platform/ui_frame.hpp"

namespace korvane {

// The relationship id of every connection of every view except the one at `current`, views
// in document order and connections in view order, repeats kept. The operations that may
// delete a relationship keep the ones in this list, which another view still shows.
std::vector<RecordId> relationships_in_other_views(std::span<const Diagram> views, std::size_t current);

class CanvasFrame {
 public:
  // `view` indexes document.diagrams.
  // `sight`: the canvas's sight of the shown view, kept between frames; none: the steps walk
  // the whole view.
  CanvasFrame(UiFrame& ui, Document& document, std::size_t view, const ViewTransform& transform,
              std::optional<Vec2> pointer, std::span<const ViewName> view_names, ViewSight* sight = nullptr);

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

  // The view's sight brought up to date with the view, or none when the frame has none or it
  // cannot stand in for the view (then the steps walk the view).
  ViewSight* sight();
  // The nodes whose screen rectangles may meet `area` (screen points), as positions in the
  // view's node list in paint order: through the sight those near the area, else every node
  // of the paint order that the view shows. Valid until the next call.
  const std::vector<std::uint32_t>& nodes_meeting(const ScreenRect& area);
  // The same for the view references and the notes (by the rectangles, in list order).
  const std::vector<std::uint32_t>& view_refs_meeting(const ScreenRect& area);
  const std::vector<std::uint32_t>& notes_meeting(const ScreenRect& area);
  // Diagram::node_at, through the sight when there is one.
  std::optional<RecordId> node_at(Point point, std::span<const RecordId> skipped = {});

  // relationships_in_other_views for the shown view, gathered once per frame.
  const std::vector<RecordId>& relationships_in_other_views();

 private:
  UiFrame& ui_;
  Document& document_;
  std::size_t view_;
  ViewTransform transform_;
  std::optional<Vec2> pointer_;
  std::span<const ViewName> view_names_;
  ViewSight* sight_;
  std::vector<std::uint32_t> found_;
  std::optional<std::vector<RecordId>> paint_order_;
  std::optional<std::vector<RecordId>> other_relationships_;
};

}  // namespace korvane
