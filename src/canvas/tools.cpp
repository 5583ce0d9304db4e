/*
 * Carries out the placing and connector tools within one frame. A click runs the operation that
 * fits the tool's payload. A connector drag exists as long as state.connect_source is set: the
 * preview reads it to draw, and the release takes and clears it. Both paths that edit the document
 * call nodes_changed on the frame afterwards. Drawing works in screen points, while nodes are
 * looked up in model units.
 */
#include "canvas/tools.hpp"

#include <array>
#include <type_traits>
#include <utility>
#include <variant>

#include "canvas/connecting.hpp"
#include "canvas/placing.hpp"

namespace korvane {

namespace {

// These sizes go to the painter in screen points without the view's scale, so the preview does not
// thicken as the user zooms in.
constexpr float kPreviewWidth = 1.5f;
constexpr float kPreviewDash = 6.0f;
constexpr float kPreviewGap = 4.0f;
constexpr float kTargetOutline = 2.0f;

Vec2 centre_of(const ScreenRect& r) { return {(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f}; }

}  // namespace

void place_with_tool(CanvasState& state, CanvasFrame& frame, Point point) {
  Document& document = frame.document();
  const std::size_t view = frame.view_index();
  // Starts true and is cleared by the fallback branch, so a new placing branch needs no line of
  // its own to count as placed.
  bool placed = true;
  bool always_back = false;
  std::visit(
      [&](const auto& tool) {
        using T = std::decay_t<decltype(tool)>;
        if constexpr (std::is_same_v<T, Tool::PlaceElement>) {
          place_archimate_element(state, document, view, tool.kind, point);
        } else if constexpr (std::is_same_v<T, Tool::PlaceExisting>) {
          place_existing_element(state, document, view, tool.element, point, frame.relationships_in_other_views());
          // The tool names one particular element, so it ends after one click even with bulk mode
          // on.
          always_back = true;
        } else if constexpr (std::is_same_v<T, Tool::PlaceBpmn>) {
          place_bpmn_shape(state, document, view, tool.shape, point, frame.relationships_in_other_views());
        } else if constexpr (std::is_same_v<T, Tool::PlaceErd>) {
          place_erd_table(state, document, view, tool.kind, point, frame.relationships_in_other_views());
        } else if constexpr (std::is_same_v<T, Tool::PlaceOrgUnit>) {
          place_org_unit(state, document, view, tool.kind, point, frame.relationships_in_other_views());
        } else if constexpr (std::is_same_v<T, Tool::PlaceDmn>) {
          place_dmn_shape(state, document, view, tool.shape, point, frame.relationships_in_other_views());
        } else {
          placed = false;
        }
      },
      state.tool.item);
  // For Select, Pan and the connector tools the call ends here, with the tool and the frame
  // untouched.
  if (!placed) return;
  frame.nodes_changed();
  // Done after the visit because the visitor works on a reference to the payload inside
  // state.tool, which this assignment replaces.
  if (always_back || !state.bulk_mode) state.tool = Tool::select();
}

void finish_connector_release(CanvasState& state, CanvasFrame& frame, bool button_released, bool over_canvas) {
  if (!state.connect_source || !state.tool.is_connector() || !button_released) return;
  // The source is taken and cleared before the remaining checks, so a release outside the canvas
  // or over no node still ends the drag. Without this the preview would go on after the button is
  // up.
  const RecordId source = *std::exchange(state.connect_source, std::nullopt);
  const std::optional<Point> pointer = frame.pointer_in_model();
  if (!pointer || !over_canvas) return;
  const std::optional<RecordId> target = frame.view().node_at(*pointer, {});
  if (!target) return;
  finish_connector_drag(state, frame.document(), frame.view_index(), source, *target, frame.pointer(),
                        frame.relationships_in_other_views());
  frame.nodes_changed();
}

Rgba connector_preview_colour(const CanvasState& state, const Document& document, const Diagram& view,
                              Point pointer) {
  if (!state.connect_source) return kPreviewNone;
  const std::optional<RecordId> target = view.node_at(pointer, {});
  if (!target) return kPreviewNone;
  const Element* from = document.model.element(*state.connect_source);
  const Element* to = document.model.element(*target);
  // A node whose element is not in the model gives grey, not red: there is no type to judge by.
  if (from == nullptr || to == nullptr) return kPreviewNone;
  return connector_accepts(state.tool, from->kind, to->kind) ? kPreviewAccepted : kPreviewRefused;
}

void paint_connector_preview(Painter& painter, const CanvasState& state, CanvasFrame& frame, bool over_canvas) {
  if (!state.connect_source) return;
  const std::optional<Vec2> pointer = frame.pointer();
  const std::optional<Point> at = frame.pointer_in_model();
  // The pointer is needed in both forms, the screen one as the end of the line and the model one
  // to find the node under it.
  if (!pointer || !at) return;
  const Diagram& view = frame.view();
  const Node* source = view.node(*state.connect_source);
  // The source may have left the view during the drag; without its rectangle the line has no
  // start.
  if (source == nullptr) return;
  const ViewTransform& transform = frame.transform();
  const Model& model = frame.document().model;

  // Every node in the colour it would give: the answers come per element type, worked out
  // once for the source's type.
  if (const Element* from = model.element(*state.connect_source)) {
    const ConnectorTargets targets(state.tool, from->kind);
    const Stroke accepted{kTargetOutline, kTargetAccepted};
    const Stroke refused{kTargetOutline, kTargetRefused};
    const ScreenRect& clip = painter.clip();
    for (const Node& n : view.nodes) {
      const Element* to = model.element(n.element);
      if (to == nullptr) continue;
      const ScreenRect r = transform.to_screen(n.rect);
      // Skips nodes wholly outside the clip. The comparisons are strict, so a node that just
      // touches its edge is still outlined.
      if (r.max.x < clip.min.x || r.min.x > clip.max.x || r.max.y < clip.min.y || r.min.y > clip.max.y) continue;
      painter.stroke_rect(r, targets.accepts(to->kind) ? accepted : refused, StrokePlacement::Outside);
    }
  }

  // Drawn after the outlines so that the line lies on top of them. It starts at the middle of the
  // source's rectangle, not at its border.
  const std::array<Vec2, 2> line{centre_of(transform.to_screen(source->rect)), *pointer};
  // Off the canvas the node lookup is skipped, as a node beneath another pane would otherwise
  // colour the line.
  const Rgba colour = over_canvas ? connector_preview_colour(state, frame.document(), view, *at) : kPreviewNone;
  painter.dashed_polyline(line, kPreviewDash, kPreviewGap, Stroke{kPreviewWidth, colour});
}

}  // namespace korvane
