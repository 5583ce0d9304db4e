#pragma once
// The canvas's whole editing state: one value, owned by the application state for the whole
// run and shared by every canvas operation, the edit commands, the palette (which sets the
// tool) and the status bar (which shows the status message). Opening another view or
// document keeps it, zoom and pan included.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "canvas/arbiter.hpp"
#include "canvas/node_children.hpp"
#include "canvas/tool.hpp"
#include "canvas/view_math.hpp"
#include "model/diagram.hpp"
#include "model/geometry.hpp"
#include "model/record_id.hpp"
#include "model/types.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/display_list.hpp"
#include "paint/selection.hpp"
#include "paint/vec2.hpp"
#include "paint/view_sight.hpp"

namespace korvane {

// The open name editor of a node.
struct InlineRename {
  // Index into the current suggestion list, moved with the arrow keys.
  std::optional<std::size_t> highlighted;
  // The name when the editor opened (empty when a placing operation opened it).
  std::string old_name;
  // The edit buffer.
  std::string text;
  // The element being named.
  RecordId element;
  // Select the whole text as soon as the field has the focus.
  bool select_text = false;
  // Frames the editor has been shown, from 0, staying at 255; the field asks for the focus
  // while this is at most 2.
  std::uint8_t focus_frames = 0;

  friend bool operator==(const InlineRename&, const InlineRename&) = default;
};

// The open editor that renames the view shown by a view reference.
struct ViewRename {
  std::string text;  // the edit buffer, starting as the view's name
  RecordId view;
  std::uint8_t focus_frames = 0;

  friend bool operator==(const ViewRename&, const ViewRename&) = default;
};

// The popup that offers the allowed relationship kinds after an automatic connector drag.
struct RelationshipChoice {
  // The kinds offered, in the order shown; always with extra byte 0 (plain Access,
  // undirected Association).
  std::vector<RelationshipType> candidates;
  RecordId source;  // the element the drag started on
  RecordId target;  // the element the drag ended on
  // Screen point of the pointer at the release; (0, 0) when no position was known.
  Vec2 position;
  // Frames the popup has been shown, staying at 255.
  std::uint8_t frames = 0;

  friend bool operator==(const RelationshipChoice&, const RelationshipChoice&) = default;
};

// An item of a view known across changes of the view: the item whose context menu is open, or
// the view reference or note that a press under way holds. A node is known by its element. A
// view reference and a note have no id of their own: they are known by what they hold (the
// referenced view and the rectangle; the rectangle and the text) and where they stood in
// their list. The menu (or the press) follows its item when items before it go and ends when
// the view no longer has it, so it never acts on another item that came to stand at its place.
struct CanvasMenu {
  RecordId view;
  std::variant<RecordId, ViewRef, Note> item;
  std::size_t index = 0;  // the view reference's or note's place when last seen

  friend bool operator==(const CanvasMenu&, const CanvasMenu&) = default;
};

// What a node drag moves, as it lay when the drag started: every moved node's rectangle (with
// its place in the node list, which tells apart two nodes of one element in a damaged view)
// and the bendpoints of each connection between two moved nodes. A drag that is put back (a
// release over another pane, a nesting refused on release) restores them exactly.
struct DraggedNode {
  std::size_t at = 0;
  RecordId element;
  Rect rect;

  friend bool operator==(const DraggedNode&, const DraggedNode&) = default;
};

struct DraggedStart {
  std::vector<DraggedNode> nodes;
  std::vector<std::pair<RecordId, std::vector<Point>>> bendpoints;  // by relationship

  friend bool operator==(const DraggedStart&, const DraggedStart&) = default;
};

// What the pool pass of the BPMN view on screen last ran on: the view's node list as it stood
// then and the selected node, all that the pass reads; a frame in which neither changed runs no
// pass.
struct PoolPassSeen {
  ListCursor nodes;
  std::optional<RecordId> selected;
  bool ran = false;
  std::size_t runs = 0;  // how often the pass ran (for tests)
};

// Buffers that the canvas reuses from frame to frame so that painting a view allocates
// nothing once it has been painted: the display list of the last frame (tests read it) and
// the painter's inputs. Not editing state: a copy starts empty and comparisons ignore it.
struct CanvasScratch {
  DisplayList list;
  std::vector<ViewName> view_names;
  PaintHighlight highlight;
  // The highlight list as last given (its version, or while it comes without one the list), and
  // in id order once asked for; `highlight.highlight` holds, in id order, those of its ids that
  // the painter asks about (the view's elements and the ends of its connections' relationships),
  // which it looks up by halving. Made again only when the list changes or the view's changes
  // bring one it lacks.
  std::vector<RecordId> highlight_source;
  std::uint64_t highlight_version = 0;
  std::optional<std::vector<RecordId>> highlight_sorted;
  ListCursor highlight_nodes;
  ListCursor highlight_connections;
  // The view the canvas showed in its last frame: the name editors close when another one
  // is shown.
  std::optional<RecordId> shown_view;
  // Whether the last frame held back the layout passes of that view (a pointer button was held):
  // the view on screen is then not laid out for the gesture under way.
  bool passes_held = false;
  // What of the shown view lies in sight: its paint order and the grid of its items' bounds,
  // kept between frames and following the view's changes.
  ViewSight sight;
  // The nesting of the shown view's nodes for node drags and their release, stamped with the
  // sight's paint-order build it was made at: valid while the sight makes no new one.
  NodeChildren node_children;
  PoolPassSeen pool_pass;

  CanvasScratch() = default;
  CanvasScratch(const CanvasScratch&) {}
  CanvasScratch& operator=(const CanvasScratch&) { return *this; }
  CanvasScratch(CanvasScratch&&) = default;
  CanvasScratch& operator=(CanvasScratch&&) = default;
  ~CanvasScratch() = default;

  friend bool operator==(const CanvasScratch&, const CanvasScratch&) { return true; }
};

struct CanvasState {
  // The bendpoint of the selected Manual connection that is being dragged.
  std::optional<std::size_t> dragged_bendpoint;
  // The open name editor of a node.
  std::optional<InlineRename> rename;
  // The multi-selection of nodes (element ids) made by the rubber band; empty while the
  // single selection is used.
  std::vector<RecordId> selected_nodes;
  // The one status message of the status bar; every operation that reports replaces it.
  std::optional<std::string> status;
  // The open relationship popup after an automatic connector drag.
  std::optional<RelationshipChoice> relationship_choice;
  // The open editor of the name of a view shown by a view reference.
  std::optional<ViewRename> view_rename;
  // Elements to emphasise; while set every other node is dimmed. The Canvas pane writes it
  // every frame before it shows the canvas; the canvas only passes it on.
  std::optional<std::vector<RecordId>> highlight;
  // Names the ids `highlight` holds where its writer knows them by a version (the search's
  // matches; never 0), so that the canvas compares versions instead of the lists. 0: not known.
  std::uint64_t highlight_version = 0;
  // The single selection.
  std::optional<Selection> selection;
  // Offset in screen points of model point (0, 0) from the canvas's top-left corner.
  Vec2 pan{40.0f, 40.0f};
  // Pointer movement since the current drag started, in model units.
  Vec2 drag_delta;
  // The screen rectangle the canvas occupied in the last frame; empty before the first.
  ScreenRect canvas_rect = ScreenRect::empty();
  // Model rectangle of the dragged (or resized) item when its drag started; kept after the
  // drag ends until the next one starts.
  std::optional<Rect> drag_origin;
  // What the node drag under way moved, as it lay at its start (empty for other drags).
  DraggedStart dragged_start;
  // The selection rectangle being drawn on empty canvas (start, end), model units.
  std::optional<std::pair<Point, Point>> rubber_band;
  // Screen points per model unit, always within kMinZoom … kMaxZoom.
  float zoom = 1.0f;
  // Snap positions and sizes to the 20-unit grid and draw the grid; persisted in the settings.
  bool snap_to_grid = true;
  // Source element of a connector drag under way.
  std::optional<RecordId> connect_source;
  // A view the canvas asks its pane to open; the pane reads and clears it.
  std::optional<RecordId> open_view_request;
  // An element the canvas asks the impact analysis for; the pane reads and clears it.
  std::optional<RecordId> impact_request;
  // A placing tool stays active after each placement.
  bool bulk_mode = false;
  // Routing of the connections the canvas creates for ArchiMate relationships; persisted in
  // the settings.
  Routing default_routing = Routing::Straight;
  Tool tool;

  // The item whose drag set `drag_origin`: only that item's drag frames move or resize it,
  // so a drag that began elsewhere (a connector drag, a drag under another tool) never
  // takes over an origin it did not set. Cleared when that drag ends.
  std::optional<HitKey> drag_item;
  // Which item the press under way belongs to, and whether it became a drag.
  HitArbiter arbiter;
  // The item whose context menu is open (a node, a view reference or a note).
  std::optional<CanvasMenu> context_menu;
  // The view reference or note that the press under way went down on, as it is now; read only
  // while the arbiter's press is on a view reference or note.
  std::optional<CanvasMenu> pressed_box;

  CanvasScratch scratch;

  // The transform of the last frame's canvas: scale `zoom`, origin canvas_rect.min + pan.
  ViewTransform view_transform() const { return canvas_view_transform(zoom, pan, canvas_rect.min); }
  // A position passed through the snap rule with this state's `snap_to_grid`.
  Point snapped(Point p) const { return snap_point(p, snap_to_grid); }

  friend bool operator==(const CanvasState&, const CanvasState&) = default;
};

}  // namespace korvane
