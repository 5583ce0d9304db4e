#pragma once
// What the canvas does in one frame with the pointer and the keys on the items of a view:
// selecting nodes, view references and notes, moving them (nested nodes and the bendpoints
// between moved nodes follow), nesting released nodes into the node under them, the rubber
// band, picking a connection near the pointer (also where it passes over a node: it is
// painted on top), and the canvas keys. The steps run in a
// fixed order; each later one sees what the earlier ones changed:
//   nodes, view references, notes, the handles of the selected item, re-parenting of
//   released nodes, the rubber band, the end of a connector drag, clicks with the current
//   tool (canvas/tools.hpp), drops from the panels (canvas/drops.hpp), keys.
// Everything here works on plain values; the toolkit's side (the canvas item, cursors, hint
// texts, menus) is the caller's.
#include <cstddef>
#include <optional>
#include <vector>

#include "canvas/arbiter.hpp"
#include "canvas/canvas_frame.hpp"
#include "canvas/canvas_state.hpp"
#include "canvas/drops.hpp"

namespace korvane {

// A key that the canvas answers to.
enum class CanvasKey : std::uint8_t {
  Rename,  // F2
  Escape,
  Remove,  // Delete or Backspace
};

// The keys of one frame that the canvas answers to, in the order they were pressed. The caller
// leaves them empty while a text field has the keyboard focus or a modal window holds the
// frame's keys, so that the field or the window gets them. They act in their order until a name
// editor is open: the keys after the one that opened it (and all of them in a frame in which a
// double click or a placing click opened it) are the editor's.
struct CanvasKeys {
  std::vector<CanvasKey> pressed;
};

// What the toolkit reports for one frame of the canvas.
struct CanvasInput {
  PointerSample pointer;
  // Any pointer button is held (the layout passes wait for its release).
  bool button_held = false;
  // Some pointer button went up in this frame.
  bool button_released = false;
  CanvasKeys keys;
  // A payload of the panels dragged over the canvas in this frame.
  std::optional<CanvasDrop> drop;
};

enum class CanvasCursor : std::uint8_t { Arrow, Hand, ResizeNwSe, ResizeNeSw };

// What the steps of one frame leave for the later steps and for the toolkit.
struct InteractionReport {
  // Some node was clicked in this frame (the placing tools place where it was clicked).
  bool node_clicked = false;
  // The canvas area itself, no item on it, was clicked.
  bool area_clicked = false;
  // The node whose drag ended in this frame.
  std::optional<RecordId> released_node;
  // An item that got a secondary click in this frame: its context menu opens.
  std::optional<HitKey> context_item;
  // Removals that a view-reference or note menu asked for in this frame; carried out after
  // all view references (or notes) were handled.
  std::optional<std::size_t> remove_view_ref;
  std::optional<std::size_t> remove_note;
  CanvasCursor cursor = CanvasCursor::Arrow;
  // A hint for the item under the pointer, shown next to it.
  const char* hint = nullptr;
};

// The hint of a view reference under the pointer.
inline constexpr const char* kViewRefHint = "Dubbelklik om deze view te openen";

// The connection nearest the pointer is picked within this many screen points.
inline constexpr float kConnectionPickPoints = 6.0f;

// Registers this frame's hit shapes in paint order: the nodes in paint order (unless the
// tool is Pan), the view references and the notes (with the Select tool only), then the
// handles of the selected item (whatever the tool); then lets the arbiter decide.
void register_hit_shapes(CanvasState& state, CanvasFrame& frame, const CanvasInput& input);

// The interaction steps in their order, after register_hit_shapes. The report's removal
// slots may be filled by the caller's menus before the call.
void run_pointer_steps(CanvasState& state, CanvasFrame& frame, const CanvasInput& input, InteractionReport& report);

// One move of the nodes dragged by the node `grabbed`: the top members of the
// multi-selection when `grabbed` is one of them, else `grabbed` alone, each with every node
// nested in it, by (dx, dy); then the bendpoints of every connection with both ends among
// the moved nodes. Returns the ids of every moved node.
// Through the frame's sight it costs what it moves: the nodes, what is nested in them and their
// connections, not the view.
std::vector<RecordId> move_dragged_nodes(CanvasState& state, CanvasFrame& frame, const RecordId& grabbed, float dx,
                                         float dy);

// What a drag of `grabbed` moves (as move_dragged_nodes picks it), as it lies now.
DraggedStart dragged_start(CanvasState& state, CanvasFrame& frame, const RecordId& grabbed);

// Nests every node placed by the release of `released` into the node under its drop point
// (the pointer for `released`, the centre of its rectangle for the others), never into one
// of the placed nodes or a node nested in them, and grows the enclosing nodes around each.
// A drag of a selection is one gesture: when the nesting rules refuse any placed node, the
// whole drag is put back as it started (return_released_nodes), nothing nested, grown or
// added to the model, and the refusal becomes the status; otherwise the status is cleared.
void reparent_released_nodes(CanvasState& state, CanvasFrame& frame, const RecordId& released, Point pointer);

// A node drag put back: every node it moved goes back to where the drag started, with
// everything nested in it, and the bendpoints it carried along with them, exactly as the
// drag found them. So ends a drag released where the pointer is not over the canvas (over
// another pane, whose nodes beneath it are hidden), which drops nothing.
void return_released_nodes(const CanvasState& state, CanvasFrame& frame);

}  // namespace korvane
