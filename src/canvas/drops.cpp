/*
 * Takes a payload dragged over the canvas, shows where it would land and carries out the drop.
 * accept_canvas_drop decodes the toolkit's bytes into a CanvasDropItem, from which both
 * paint_drop_preview and apply_drop work. A palette entry is sent by its type to the functions of
 * its notation, once for the size of the preview and once for the placing. The preview and a new
 * view reference both get their corner from placed_top_left with the state's snapping.
 */
#include "canvas/drops.hpp"

#include <imgui.h>

#include <array>
#include <type_traits>

#include "canvas/placing.hpp"
#include "canvas/view_math.hpp"
#include "paint/element_colours.hpp"

namespace korvane {

namespace {

constexpr Point kViewRefSize{140.0f, 60.0f};
constexpr float kPreviewStroke = 1.5f;
constexpr float kPreviewDash = 5.0f;
constexpr float kPreviewGap = 3.0f;

NewItem palette_item(const PaletteDrop& drop) {
  return std::visit(
      [](auto entry) -> NewItem {
        using T = decltype(entry);
        if constexpr (std::is_same_v<T, ElementType>) {
          return archimate_new_item(entry);
        } else if constexpr (std::is_same_v<T, BpmnShape>) {
          return bpmn_new_item(entry);
        } else if constexpr (std::is_same_v<T, ErdNodeKind>) {
          return erd_new_item(entry);
        } else if constexpr (std::is_same_v<T, OrgUnitKind>) {
          return org_new_item(entry);
        } else {
          // The last branch takes whatever type is left, now DmnShape, so a new alternative of
          // PaletteDrop needs a branch of its own above it, here and in place_palette_entry.
          return dmn_new_item(entry);
        }
      },
      drop);
}

void place_palette_entry(CanvasState& state, Document& document, std::size_t view, const PaletteDrop& drop,
                         Point point, std::span<const RecordId> keep) {
  std::visit(
      [&](auto entry) {
        using T = decltype(entry);
        if constexpr (std::is_same_v<T, ElementType>) {
          // The ArchiMate placing is the only one that does not get `keep`.
          place_archimate_element(state, document, view, entry, point);
        } else if constexpr (std::is_same_v<T, BpmnShape>) {
          place_bpmn_shape(state, document, view, entry, point, keep);
        } else if constexpr (std::is_same_v<T, ErdNodeKind>) {
          place_erd_table(state, document, view, entry, point, keep);
        } else if constexpr (std::is_same_v<T, OrgUnitKind>) {
          place_org_unit(state, document, view, entry, point, keep);
        } else {
          place_dmn_shape(state, document, view, entry, point, keep);
        }
      },
      drop);
}

void add_view_reference(CanvasState& state, Diagram& view, const RecordId& shown, Point point) {
  // A refusal leaves the view as it was and only sets the status; a reference that is added clears
  // an earlier message.
  if (shown == view.id) {
    state.status = "Een view kan niet naar zichzelf verwijzen";
    return;
  }
  const Point corner = placed_top_left(point, kViewRefSize, state.snap_to_grid);
  // The centre is passed, so half the size is added to the snapped corner: a corner at (30, 30)
  // gives (100, 60).
  view.add_view_ref(shown, {corner.x + kViewRefSize.x / 2.0f, corner.y + kViewRefSize.y / 2.0f});
  state.status.reset();
}

}  // namespace

Point drop_preview_size(const CanvasDropItem& item) {
  if (const auto* palette = std::get_if<PaletteDrop>(&item)) return palette_item(*palette).size;
  return {kNewNodeWidth, kNewNodeHeight};
}

void apply_drop(CanvasState& state, Document& document, std::size_t view, const CanvasDropItem& item, Point point,
                std::span<const RecordId> keep) {
  // Guards the indexing of document.diagrams below; a drop on a view that is not there does
  // nothing.
  if (view >= document.diagrams.size()) return;
  if (const auto* palette = std::get_if<PaletteDrop>(&item)) {
    place_palette_entry(state, document, view, *palette, point, keep);
  } else if (const auto* elements = std::get_if<RepositoryDrop>(&item)) {
    drop_repository_elements(state, document, view, elements->elements, point, keep);
  } else if (const auto* shown = std::get_if<ViewDrop>(&item)) {
    add_view_reference(state, document.diagrams[view], shown->view, point);
  }
}

std::optional<CanvasDrop> accept_canvas_drop() {
  // EndDragDropTarget may only be called after BeginDragDropTarget returned true, so this is the
  // one early return; every later path runs to the end.
  if (!ImGui::BeginDragDropTarget()) return std::nullopt;
  std::optional<CanvasDrop> found;
  // AcceptBeforeDelivery hands over the payload while it still hovers, which a preview needs;
  // AcceptNoDrawDefaultRect leaves out the toolkit's own highlight.
  constexpr ImGuiDragDropFlags kFlags =
      ImGuiDragDropFlags_AcceptBeforeDelivery | ImGuiDragDropFlags_AcceptNoDrawDefaultRect;
  const auto bytes_of = [](const ImGuiPayload& p) {
    // Null data or a size of zero or less becomes an empty span, which all three decoders turn
    // into nothing.
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(p.Data),
                                         p.Data != nullptr && p.DataSize > 0 ? static_cast<std::size_t>(p.DataSize) : 0);
  };
  // Only a payload that decodes is accepted, so one that does not stays for other widgets.
  const ImGuiPayload* dragged = ImGui::GetDragDropPayload();
  if (dragged != nullptr) {
    std::optional<CanvasDropItem> item;
    const char* type = nullptr;
    if (dragged->IsDataType(kPalettePayload)) {
      if (auto drop = palette_drop_from_bytes(bytes_of(*dragged))) item = *drop, type = kPalettePayload;
    } else if (dragged->IsDataType(kElementsPayload)) {
      if (auto ids = id_list_from_bytes(bytes_of(*dragged))) item = RepositoryDrop{std::move(*ids)}, type = kElementsPayload;
    } else if (dragged->IsDataType(kViewPayload)) {
      if (auto id = id_from_bytes(bytes_of(*dragged))) item = ViewDrop{*id}, type = kViewPayload;
    }
    // `type` is set together with `item`, so it is not null here.
    if (item) {
      if (const ImGuiPayload* accepted = ImGui::AcceptDragDropPayload(type, kFlags)) {
        // IsDelivery is true only once the button has been released over the target; until then
        // the item is reported with delivered false.
        found = CanvasDrop{std::move(*item), accepted->IsDelivery()};
      }
    }
  }
  ImGui::EndDragDropTarget();
  return found;
}

void paint_drop_preview(Painter& painter, const CanvasState& state, const Diagram& view,
                        const ViewTransform& transform, const CanvasDropItem& item, Point pointer) {
  const Stroke stroke{kPreviewStroke, kSelectionBlue};
  if (const std::optional<RecordId> under = view.node_at(pointer, {})) {
    if (const Node* node = view.node(*under)) {
      painter.stroke_rect(transform.to_screen(node->rect), stroke, StrokePlacement::Outside);
    }
  }
  const Point size = drop_preview_size(item);
  // Size and corner are worked out in model units and only the finished box goes to the screen, so
  // the dashed box follows the zoom and the snapping of the model.
  const Point corner = placed_top_left(pointer, size, state.snap_to_grid);
  const ScreenRect box = transform.to_screen(Rect{corner, {corner.x + size.x, corner.y + size.y}});
  const std::array<Vec2, 4> outline{box.min, Vec2{box.max.x, box.min.y}, box.max, Vec2{box.min.x, box.max.y}};
  painter.dashed_polyline(outline, kPreviewDash, kPreviewGap, stroke, true);
}

}  // namespace korvane
