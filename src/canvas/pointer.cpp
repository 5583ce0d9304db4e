#include "canvas/pointer.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <utility>

#include "canvas/context_menus.hpp"
#include "canvas/handles.hpp"
#include "canvas/nesting.hpp"
#include "canvas/rename.hpp"
#include "canvas/selection.hpp"
#include "canvas/tools.hpp"
#include "notations/nesting_keep.hpp"
#include "notations/org_tree.hpp"

namespace korvane {

namespace {

bool listed(std::span<const RecordId> ids, const RecordId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void select_only(CanvasState& state, Selection selection) {
  state.selection = std::move(selection);
  state.selected_nodes.clear();
}

// The nesting of the shown view by node position: the canvas's own, made again only after the
// sight made a new paint order (a node came or went, or changed its element, parent or
// nesting), so that a drag frame does not walk the view; where the frame has no sight that
// stands in for the view, made from the view now into `made`.
NodeChildren& node_children(CanvasState& state, CanvasFrame& frame, NodeChildren& made) {
  const ViewSight* sight = frame.sight();
  if (sight == nullptr || sight != &state.scratch.sight) {
    made.make(frame.view());
    return made;
  }
  NodeChildren& kept = state.scratch.node_children;
  if (!kept.made_for(sight->order_builds()) || kept.size() != frame.view().nodes.size()) {
    kept.make(frame.view(), sight->order_builds());
  }
  return kept;
}

// The nodes a drag or release of `grabbed` acts on: the top members of the multi-selection
// when `grabbed` is one of them, else `grabbed` alone.
std::vector<RecordId> dragged_roots(const CanvasState& state, const Diagram& view, const RecordId& grabbed) {
  if (listed(state.selected_nodes, grabbed)) return top_selected_nodes(view, state.selected_nodes);
  return {grabbed};
}

// The positions of `elements`' nodes, those the view shows, in that order.
std::vector<std::size_t> node_positions(const Diagram& view, std::span<const RecordId> elements) {
  std::vector<std::size_t> positions;
  positions.reserve(elements.size());
  for (const RecordId& element : elements) {
    if (const std::optional<std::size_t> at = view.node_index.position(view.nodes, element)) positions.push_back(*at);
  }
  return positions;
}

// The positions of the nodes a drag of `grabbed` moves: its roots with every node nested in
// them.
std::vector<std::size_t> dragged_positions(CanvasState& state, CanvasFrame& frame, const RecordId& grabbed) {
  const Diagram& view = frame.view();
  NodeChildren made;
  NodeChildren& children = node_children(state, frame, made);
  std::vector<std::size_t> positions;
  children.subtrees(node_positions(view, dragged_roots(state, view, grabbed)), positions);
  return positions;
}

// The connections whose bendpoints a move of the nodes at `positions`, showing the elements of
// `moved`, carries along, as positions in ascending order: those with bendpoints whose
// relationship has both ends among them (the ones Diagram::shift_inner_bendpoints moves).
// Through the sight only the connections at the moved nodes are looked at.
std::vector<std::size_t> carried_connections(CanvasFrame& frame, std::span<const std::size_t> positions,
                                             const IdSet& moved) {
  const Diagram& view = frame.view();
  const Model& model = frame.document().model;
  const auto carried = [&](const Connection& c) {
    if (c.bendpoints.empty()) return false;
    const Relationship* r = model.relationship(c.relationship);
    return r != nullptr && moved.contains(r->source) && moved.contains(r->target);
  };
  std::vector<std::size_t> found;
  if (const ViewSight* sight = frame.sight()) {
    std::vector<std::uint32_t> at_node;
    for (const std::size_t node : positions) {
      at_node.clear();
      sight->connections_at(node, at_node);
      for (const std::uint32_t at : at_node) {
        if (at < view.connections.size() && carried(view.connections[at])) found.push_back(at);
      }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
  } else {
    for (std::size_t i = 0; i < view.connections.size(); ++i) {
      if (carried(view.connections[i])) found.push_back(i);
    }
  }
  return found;
}

// Drag frames of an item move it only when its own drag set the origin.
bool owns_drag(const CanvasState& state, const HitKey& key) { return state.drag_item == key; }

void start_drag(CanvasState& state, const HitKey& key, const Rect& rect) {
  state.drag_origin = rect;
  state.drag_delta = Vec2{};
  state.drag_item = key;
}

// The snapped top-left the dragged item's drag has reached.
Point dragged_top_left(CanvasState& state, const ItemResponse& r, const Rect& current) {
  state.drag_delta += r.drag_delta / state.zoom;
  const Point base = state.drag_origin.value_or(current).min;
  return state.snapped({finite_add(base.x, state.drag_delta.x), finite_add(base.y, state.drag_delta.y)});
}

bool is_top_level_pool(const Node& node) { return node.bpmn == BpmnShape::Pool && !node.parent; }

// The offset by which a node drag moves its nodes in this frame, worked out from where the drag
// started (so that no rounding adds up over its frames): the offset that brings the grabbed
// node's top-left to its start plus the drag's delta, snapped. A drag in a BPMN view that
// moves a top-level pool (the grabbed one, else the first it moves) is measured on that pool
// instead, and brings its top-left onto the model file's grid whatever the snapping, as the pool
// pass keeps every pool: the pool is on screen where the file keeps it, and is not moved again
// when the button goes up.
Point node_drag_offset(CanvasState& state, const ItemResponse& r, const Diagram& view, const Node& grabbed) {
  state.drag_delta += r.drag_delta / state.zoom;
  const Vec2 delta = state.drag_delta;
  const auto reached = [&](Point start) { return Point{finite_add(start.x, delta.x), finite_add(start.y, delta.y)}; };
  const auto onto_file_grid = [&](Point start, Point now) {
    const Point to = reached(start);
    return Point{file_grid_nearest(to.x) - now.x, file_grid_nearest(to.y) - now.y};
  };
  if (view.notation == Notation::Bpmn) {
    if (is_top_level_pool(grabbed)) {
      return onto_file_grid(state.drag_origin.value_or(grabbed.rect).min, grabbed.rect.min);
    }
    for (const DraggedNode& moved : state.dragged_start.nodes) {
      const Node* node = moved.at < view.nodes.size() && view.nodes[moved.at].element == moved.element
                             ? &view.nodes[moved.at]
                             : view.node(moved.element);
      if (node != nullptr && is_top_level_pool(*node)) return onto_file_grid(moved.rect.min, node->rect.min);
    }
  }
  const Point to = state.snapped(reached(state.drag_origin.value_or(grabbed.rect).min));
  return Point{to.x - grabbed.rect.min.x, to.y - grabbed.rect.min.y};
}

// The topmost connection within pick distance of the pointer, if any; on a node, its own
// connections only outside its outline.
std::optional<RecordId> connection_near_pointer(const CanvasState& state, CanvasFrame& frame,
                                                const std::optional<RecordId>& on_node = std::nullopt) {
  const std::optional<Point> pointer = frame.pointer_in_model();
  if (!pointer) return std::nullopt;
  return connection_at(frame.document(), frame.view(), *pointer, kConnectionPickPoints / state.zoom, on_node,
                       frame.sight());
}

void run_nodes(CanvasState& state, CanvasFrame& frame, InteractionReport& report) {
  if (state.tool.is(ToolKind::Pan)) return;
  const std::optional<HitKey> target = state.arbiter.press_target();
  if (!target || target->kind != HitKind::Node) return;
  const HitKey key = *target;
  const RecordId& element = key.id;
  Diagram& view = frame.view();
  const Node* node = view.node(element);
  const ItemResponse r = state.arbiter.response(key);
  if (r.clicked) report.node_clicked = true;
  if (node == nullptr) {
    if (r.drag_stopped && owns_drag(state, key)) state.drag_item.reset();
    return;
  }

  if (state.tool.is_connector()) {
    if (r.drag_started) state.connect_source = element;
    return;
  }
  if (!state.tool.is(ToolKind::Select)) return;

  // The painter draws every connection after every node, so a connection near the pointer
  // lies on top of the node there and takes its click (and double click); a drag still moves
  // the node.
  const std::optional<RecordId> line = r.clicked ? connection_near_pointer(state, frame, element) : std::nullopt;
  if (r.clicked) select_only(state, line ? Selection::connection(*line) : Selection::node(element));
  if (r.secondary_clicked) {
    if (!is_node_selected(state, element)) select_only(state, Selection::node(element));
    report.context_item = key;
  }
  if (r.double_clicked && !line) open_node_rename(state, frame.document().model, element);
  if (r.drag_started) {
    if (!listed(state.selected_nodes, element)) select_only(state, Selection::node(element));
    start_drag(state, key, node->rect);
    state.dragged_start = dragged_start(state, frame, element);
  }
  if (r.dragged && owns_drag(state, key)) {
    const Point d = node_drag_offset(state, r, view, *node);
    const float dx = d.x, dy = d.y;
    if ((dx != 0.0f || dy != 0.0f) && std::isfinite(dx) && std::isfinite(dy)) {
      move_dragged_nodes(state, frame, element, dx, dy);
    }
  }
  if (r.drag_stopped && owns_drag(state, key)) {
    report.released_node = element;
    state.drag_item.reset();
  }
}

// View references and notes: selected by a click, a secondary click or a drag start, and
// moved by a drag with their size kept. Connections are painted over them: a click (and a
// double click) near one selects the connection instead. A press holds its item by what the
// item holds, not by its place in the list: it follows the item when items before it go, and
// ends when the item goes (a Delete or a Cut during the drag), so the item that comes to stand
// at its place is never moved.
template <class Item>
void run_boxes(CanvasState& state, CanvasFrame& frame, RecordList<Item>& items, HitKind kind,
               InteractionReport& report, const std::function<void(std::size_t)>& double_click) {
  Diagram& view = frame.view();
  const std::optional<HitKey> target = state.arbiter.press_target();
  if (!target || target->kind != kind) return;
  const HitKey key = *target;
  const ItemResponse r = state.arbiter.response(key);
  if (r.pressed) state.pressed_box = canvas_menu_of(view, key);
  const std::optional<std::size_t> place =
      state.pressed_box ? canvas_menu_place(view, *state.pressed_box) : std::nullopt;
  if (!place || *place >= items.size()) {
    state.arbiter.forget_press();
    if (owns_drag(state, key)) state.drag_item.reset();
    state.pressed_box.reset();
    return;
  }
  const std::size_t index = *place;
  const HitKey item_key = kind == HitKind::ViewRef ? HitKey::view_ref(index) : HitKey::note(index);
  const Selection selection = kind == HitKind::ViewRef ? Selection::view_ref(index) : Selection::note(index);
  const std::optional<RecordId> line = r.clicked ? connection_near_pointer(state, frame) : std::nullopt;
  if (r.clicked || r.secondary_clicked || r.drag_started) select_only(state, selection);
  if (line) select_only(state, Selection::connection(*line));
  if (r.secondary_clicked) report.context_item = item_key;
  if (r.double_clicked && double_click && !line) double_click(index);
  Rect& rect = items[index].rect;
  if (r.drag_started) start_drag(state, key, rect);
  if (r.dragged && owns_drag(state, key)) {
    const Point size = rect.size();
    const Point top_left = dragged_top_left(state, r, rect);
    rect = Rect{top_left, {finite_add(top_left.x, size.x), finite_add(top_left.y, size.y)}};
  }
  if (r.drag_stopped && owns_drag(state, key)) state.drag_item.reset();
  state.pressed_box = canvas_menu_of(view, item_key);
}

template <class Item>
void carry_out_removal(CanvasState& state, RecordList<Item>& items, std::optional<std::size_t>& removal) {
  if (!removal) return;
  if (*removal < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(*removal));
  removal.reset();
  state.selection.reset();
  state.selected_nodes.clear();
}

void run_view_refs(CanvasState& state, CanvasFrame& frame, InteractionReport& report) {
  Diagram& view = frame.view();
  if (const std::optional<HitKey>& hovered = state.arbiter.hovered();
      hovered && hovered->kind == HitKind::ViewRef && hovered->index < view.view_refs.size() &&
      state.arbiter.response(*hovered).hovered) {
    report.cursor = CanvasCursor::Hand;
    report.hint = kViewRefHint;
  }
  run_boxes(state, frame, view.view_refs, HitKind::ViewRef, report,
            [&](std::size_t i) { state.open_view_request = view.view_refs[i].view; });
  carry_out_removal(state, view.view_refs, report.remove_view_ref);
}

void run_notes(CanvasState& state, CanvasFrame& frame, InteractionReport& report) {
  Diagram& view = frame.view();
  run_boxes(state, frame, view.notes, HitKind::Note, report, {});
  carry_out_removal(state, view.notes, report.remove_note);
}

Rect band_rect(const std::pair<Point, Point>& band) {
  return {{std::min(band.first.x, band.second.x), std::min(band.first.y, band.second.y)},
          {std::max(band.first.x, band.second.x), std::max(band.first.y, band.second.y)}};
}

void run_rubber_band(CanvasState& state, CanvasFrame& frame, InteractionReport& report) {
  const ItemResponse r = state.arbiter.response(HitKey::area());
  // A click on the canvas itself is a click for every tool (a placing tool places there).
  if (r.clicked) report.area_clicked = true;
  if (!state.tool.is(ToolKind::Select)) {
    state.rubber_band.reset();
    return;
  }
  if (r.drag_started) {
    if (const std::optional<Vec2> origin = state.arbiter.press_origin()) {
      const Point p = to_model(*origin, frame.transform());
      state.rubber_band = std::pair{p, p};
    }
  }
  if (r.dragged && state.rubber_band) {
    if (const std::optional<Point> p = frame.pointer_in_model()) state.rubber_band->second = *p;
  }
  if (r.drag_stopped && state.rubber_band) {
    const Rect area = band_rect(*std::exchange(state.rubber_band, std::nullopt));
    std::vector<RecordId> touched = nodes_touching_rect(frame.view(), area);
    if (touched.size() == 1) {
      select_only(state, Selection::node(touched.front()));
    } else {
      state.selection.reset();
      state.selected_nodes = std::move(touched);
    }
  }
}

// Clicks with the current tool. With Select, a click on the canvas itself picks the
// connection near the pointer, or clears the selection; a placing tool places there, also
// on a node.
void run_tool_clicks(CanvasState& state, CanvasFrame& frame, const InteractionReport& report) {
  if (!report.area_clicked && !report.node_clicked) return;
  const std::optional<Point> pointer = frame.pointer_in_model();
  if (!pointer) return;
  if (state.tool.is_placing()) {
    place_with_tool(state, frame, *pointer);
    return;
  }
  if (state.tool.is(ToolKind::Select) && report.area_clicked) {
    if (const std::optional<RecordId> hit = connection_near_pointer(state, frame)) {
      state.selection = Selection::connection(*hit);
    } else {
      state.selection.reset();
    }
    state.selected_nodes.clear();
  }
}

void run_keys(CanvasState& state, CanvasFrame& frame, const CanvasKeys& keys) {
  for (const CanvasKey key : keys.pressed) {
    // An open name editor owns the keyboard: the rest of the frame's keys are typed into it.
    if (state.rename || state.view_rename) return;
    switch (key) {
      case CanvasKey::Rename:
        begin_rename_selection(state, frame.document().model, frame.view(), frame.view_names());
        break;
      case CanvasKey::Escape:
        state.tool = Tool::select();
        state.connect_source.reset();
        state.status.reset();
        break;
      case CanvasKey::Remove:
        remove_selection_from_view(state, frame.document(), frame.view_index(), frame.relationships_in_other_views());
        frame.nodes_changed();
        break;
    }
  }
}

}  // namespace

void register_hit_shapes(CanvasState& state, CanvasFrame& frame, const CanvasInput& input) {
  HitArbiter& arbiter = state.arbiter;
  arbiter.begin_frame(input.pointer);
  // While a press is under way it keeps its item whatever lies under the pointer: the
  // shapes matter only to a new press and to hovering.
  const bool shapes_matter = input.pointer.pressed || !arbiter.press_target();
  if (shapes_matter && input.pointer.over_canvas && input.pointer.position) {
    const ViewTransform& transform = frame.transform();
    const Diagram& view = frame.view();
    // Only a shape under the pointer matters; the pointer lies on the canvas. The shapes of
    // what meets the canvas (or the pointer) are registered, in their order.
    const Vec2 p = *input.pointer.position;
    const ScreenRect& canvas = state.canvas_rect;
    const ScreenRect reach{{std::min(canvas.min.x, p.x), std::min(canvas.min.y, p.y)},
                           {std::max(canvas.max.x, p.x), std::max(canvas.max.y, p.y)}};
    if (!state.tool.is(ToolKind::Pan)) {
      for (const std::uint32_t at : frame.nodes_meeting(reach)) {
        const Node& node = view.nodes[at];
        arbiter.add(HitKey::node(node.element), transform.to_screen(node.rect));
      }
    }
    if (state.tool.is(ToolKind::Select)) {
      for (const std::uint32_t i : frame.view_refs_meeting(reach)) {
        arbiter.add(HitKey::view_ref(i), transform.to_screen(view.view_refs[i].rect));
      }
      for (const std::uint32_t i : frame.notes_meeting(reach)) {
        arbiter.add(HitKey::note(i), transform.to_screen(view.notes[i].rect));
      }
    }
    register_handles(arbiter, selection_handles(state, frame.document(), view), transform);
  }
  arbiter.resolve();
}

void run_pointer_steps(CanvasState& state, CanvasFrame& frame, const CanvasInput& input, InteractionReport& report) {
  run_nodes(state, frame, report);
  if (state.tool.is(ToolKind::Select)) {
    run_view_refs(state, frame, report);
    run_notes(state, frame, report);
  }
  run_handles(state, frame, input, report);
  if (report.released_node) {
    const std::optional<Point> pointer = frame.pointer_in_model();
    if (pointer && input.pointer.over_canvas) {
      reparent_released_nodes(state, frame, *report.released_node, *pointer);
    } else {
      return_released_nodes(state, frame);
    }
    state.dragged_start = DraggedStart{};
  }
  run_rubber_band(state, frame, report);
  finish_connector_release(state, frame, input.button_released, input.pointer.over_canvas);
  run_tool_clicks(state, frame, report);
  if (input.drop && input.drop->delivered) {
    if (const std::optional<Point> pointer = frame.pointer_in_model()) {
      apply_drop(state, frame.document(), frame.view_index(), input.drop->item, *pointer,
                 frame.relationships_in_other_views());
      frame.nodes_changed();
    }
  }
  run_keys(state, frame, input.keys);
}

std::vector<RecordId> move_dragged_nodes(CanvasState& state, CanvasFrame& frame, const RecordId& grabbed, float dx,
                                         float dy) {
  Diagram& view = frame.view();
  const RecordList<Node>& nodes = std::as_const(view.nodes);
  const std::vector<std::size_t> positions = dragged_positions(state, frame, grabbed);
  std::vector<RecordId> moved;
  moved.reserve(positions.size());
  IdSet set;
  set.reserve(positions.size());
  for (const std::size_t i : positions) {
    moved.push_back(nodes[i].element);
    set.insert(nodes[i].element);
  }
  const std::vector<std::size_t> carried = carried_connections(frame, positions, set);
  for (const std::size_t i : positions) {
    Rect& r = view.nodes[i].rect;
    r.min.x = finite_add(r.min.x, dx);
    r.min.y = finite_add(r.min.y, dy);
    r.max.x = finite_add(r.max.x, dx);
    r.max.y = finite_add(r.max.y, dy);
  }
  for (const std::size_t i : carried) {
    for (Point& p : view.connections[i].bendpoints) {
      p.x = finite_add(p.x, dx);
      p.y = finite_add(p.y, dy);
    }
  }
  return moved;
}

DraggedStart dragged_start(CanvasState& state, CanvasFrame& frame, const RecordId& grabbed) {
  const Diagram& view = frame.view();
  DraggedStart start;
  const std::vector<std::size_t> positions = dragged_positions(state, frame, grabbed);
  start.nodes.reserve(positions.size());
  IdSet moved;
  moved.reserve(positions.size());
  for (const std::size_t i : positions) {
    start.nodes.push_back(DraggedNode{i, view.nodes[i].element, view.nodes[i].rect});
    moved.insert(view.nodes[i].element);
  }
  // The connections whose bendpoints the drag carries along.
  for (const std::size_t at : carried_connections(frame, positions, moved)) {
    const Connection& c = view.connections[at];
    start.bendpoints.emplace_back(c.relationship, c.bendpoints);
  }
  return start;
}

namespace {

// Puts back what a node drag moved, exactly as the drag found it: the rectangle of every node
// it moved and the bendpoints it carried along. Writes only what differs.
void put_back_drag(Diagram& view, const DraggedStart& start) {
  const RecordList<Node>& nodes = std::as_const(view.nodes);
  for (const DraggedNode& moved : start.nodes) {
    std::optional<std::size_t> at;
    if (moved.at < nodes.size() && nodes[moved.at].element == moved.element) {
      at = moved.at;
    } else {
      at = view.node_index.position(nodes, moved.element);
    }
    if (at && !(nodes[*at].rect == moved.rect)) view.nodes[*at].rect = moved.rect;
  }
  for (const auto& [relationship, bendpoints] : start.bendpoints) {
    const Connection* c = std::as_const(view).connection(relationship);
    if (c != nullptr && c->bendpoints != bendpoints) view.connection_mut(relationship)->bendpoints = bendpoints;
  }
}

// Makes the list hold `saved` again, writing only what differs: in place where every record
// kept its place, else the stretch between the longest equal beginning and end.
template <class T>
void restore_list(RecordList<T>& list, const std::vector<T>& saved) {
  const RecordList<T>& now = std::as_const(list);
  const auto same_keys = [&] {
    for (std::size_t i = 0; i < saved.size(); ++i) {
      if (!(record_key(now[i]) == record_key(saved[i]))) return false;
    }
    return true;
  };
  if (now.size() == saved.size() && same_keys()) {
    for (std::size_t i = 0; i < saved.size(); ++i) {
      if (!(now[i] == saved[i])) list[i] = saved[i];
    }
    return;
  }
  std::size_t head = 0;
  while (head < now.size() && head < saved.size() && now[head] == saved[head]) ++head;
  std::size_t tail = 0;
  while (tail < now.size() - head && tail < saved.size() - head &&
         now[now.size() - 1 - tail] == saved[saved.size() - 1 - tail]) {
    ++tail;
  }
  const auto from = static_cast<std::ptrdiff_t>(head);
  list.erase(now.cbegin() + from, now.cend() - static_cast<std::ptrdiff_t>(tail));
  list.insert(now.cbegin() + from, saved.begin() + from, saved.end() - static_cast<std::ptrdiff_t>(tail));
}

// What the nesting of a release's nodes changes before it may meet a refusal, as it lay when
// the release began: the shown view's nodes and connections, and the number of relationships
// the model held. The nesting rules add relationships only at the end of the model's list, and
// while a release runs they give none up (ReleaseKeep), so going back to the release's start
// means taking those added off the end and the view's records as they were.
class ReleaseStart {
 public:
  ReleaseStart(const Model& model, const Diagram& view)
      : nodes_(view.nodes.items()), connections_(view.connections.items()), relationships_(model.relationships.size()) {}

  void roll_back(Model& model, Diagram& view) const {
    const RecordList<Relationship>& relationships = std::as_const(model.relationships);
    if (relationships.size() > relationships_) {
      model.relationships.erase(relationships.cbegin() + static_cast<std::ptrdiff_t>(relationships_),
                                relationships.cend());
    }
    restore_list(view.nodes, nodes_);
    restore_list(view.connections, connections_);
  }

 private:
  std::vector<Node> nodes_;
  std::vector<Connection> connections_;
  std::size_t relationships_;
};

// The relationships the release of `placed` keeps in the model while it nests them, so that a
// refusal of a later node can take back the nesting of the earlier ones: besides what other
// views show, in the notations that delete a nesting relationship given up (all but ArchiMate
// and RACI, which keep it as a line), each placed node's nesting relationship and, in an
// organigram, its link. Once no node was refused, those the release gave up (no connection
// and no nesting of the view uses them any more) go as the nesting rules would have let them.
class ReleaseKeep {
 public:
  ReleaseKeep(CanvasFrame& frame, std::span<const RecordId> placed) : frame_(frame) {
    const Diagram& view = std::as_const(frame.document().diagrams)[frame.view_index()];
    if (view.notation == Notation::ArchiMate || view.notation == Notation::Raci) return;
    const Model& model = frame.document().model;
    IdSet seen;
    const auto add = [&](const RecordId& relationship) {
      if (seen.insert(relationship).second) held_.push_back(relationship);
    };
    for (const RecordId& element : placed) {
      const Node* node = view.node(element);
      if (node != nullptr && node->nesting) add(*node->nesting);
      if (view.notation == Notation::Organigram) {
        if (const std::optional<OrgParent> link = org_parent_in_view(model, view, element)) add(link->relationship);
      }
    }
    if (held_.empty()) return;
    const std::vector<RecordId>& others = frame.relationships_in_other_views();
    kept_.reserve(others.size() + held_.size());
    kept_.insert(kept_.end(), others.begin(), others.end());
    kept_.insert(kept_.end(), held_.begin(), held_.end());
  }

  NestingKeep while_nesting() {
    if (held_.empty()) return NestingKeep{frame_.relationships_in_other_views()};
    return NestingKeep{kept_};
  }

  void drop_given_up() {
    if (held_.empty()) return;
    Document& document = frame_.document();
    const std::size_t index = frame_.view_index();
    const IdSet nesting = std::as_const(document.diagrams)[index].nesting_relationships();
    const NestingKeep keep{frame_.relationships_in_other_views()};
    for (const RecordId& relationship : held_) {
      const Diagram& view = std::as_const(document.diagrams)[index];
      if (view.connection(relationship) != nullptr || nesting.contains(relationship)) continue;
      drop_nesting_relationship(document, index, relationship, keep);
    }
  }

 private:
  CanvasFrame& frame_;
  std::vector<RecordId> held_;
  std::vector<RecordId> kept_;
};

}  // namespace

void return_released_nodes(const CanvasState& state, CanvasFrame& frame) {
  put_back_drag(frame.view(), state.dragged_start);
  frame.nodes_changed();
}

void reparent_released_nodes(CanvasState& state, CanvasFrame& frame, const RecordId& released, Point pointer) {
  Diagram& view = frame.view();
  // Read through a const list: what the search and the nesting only look at is not reached for
  // writing, so that the view's followers (its sight) are told of the nodes that changed alone.
  const RecordList<Node>& nodes = std::as_const(view.nodes);
  const std::vector<RecordId> placed = dragged_roots(state, view, released);
  std::vector<char> excluded(nodes.size(), 0);
  // The nesting rules change parents only of the placed nodes, which are nested in none of
  // each other: the nodes below each placed node stay what they are here.
  {
    NodeChildren made;
    std::vector<std::size_t> found;
    node_children(state, frame, made).subtrees(node_positions(view, placed), found);
    for (const std::size_t at : found) excluded[at] = 1;
  }
  const ReleaseStart start(frame.document().model, view);
  ReleaseKeep keep(frame, placed);
  // The candidate containers, topmost last. Nesting the placed nodes changes neither the
  // depth nor the order of the others, as nothing else is nested in a placed node.
  std::vector<std::size_t> candidates;
  candidates.reserve(nodes.size());
  if (const ViewSight* sight = frame.sight()) {
    for (const std::uint32_t at : sight->paint_order()) {
      if (!excluded[at]) candidates.push_back(at);
    }
  } else {
    for (const RecordId& element : frame.paint_order()) {
      const std::optional<std::size_t> at = view.node_index.position(nodes, element);
      if (at && !excluded[*at]) candidates.push_back(*at);
    }
  }
  const std::size_t node_count = nodes.size();
  // Their rectangles side by side for the search, kept up to date with what the nesting
  // changes: the enclosing nodes that grow around a nested node, or in an organigram all of
  // them, which the arrangement moves.
  std::vector<Rect> rects(candidates.size());
  std::vector<std::size_t> slot(node_count, candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    rects[k] = nodes[candidates[k]].rect;
    slot[candidates[k]] = k;
  }
  const auto refresh_enclosing = [&](const RecordId& element) {
    if (view.notation == Notation::Organigram) {
      for (std::size_t k = 0; k < candidates.size(); ++k) rects[k] = nodes[candidates[k]].rect;
      return;
    }
    const Node* node = view.node(element);
    for (std::size_t steps = 0; node != nullptr && node->parent && steps < node_count; ++steps) {
      const std::optional<std::size_t> at = view.node_index.position(nodes, *node->parent);
      if (!at) break;
      if (slot[*at] < candidates.size()) rects[slot[*at]] = nodes[*at].rect;
      node = &nodes[*at];
    }
  };

  // A drag of a selection is one gesture: the first refusal ends the release, and everything
  // goes back as the drag found it.
  std::optional<std::string> refusal;
  NestingBatch batch(state.default_routing, frame.document(), frame.view_index(), keep.while_nesting());
  for (std::size_t p = 0; p < placed.size() && !refusal; ++p) {
    const RecordId& element = placed[p];
    if (nodes.size() != node_count) break;  // the nesting rules never add or remove nodes
    const Node* node = view.node(element);
    if (node == nullptr) continue;
    const Point drop = element == released ? pointer
                                           : Point{(node->rect.min.x + node->rect.max.x) * 0.5f,
                                                   (node->rect.min.y + node->rect.max.y) * 0.5f};
    std::optional<RecordId> container;
    for (std::size_t k = rects.size(); k-- > 0;) {
      if (rects[k].contains(drop)) {
        container = nodes[candidates[k]].element;
        break;
      }
    }
    refusal = batch.nest(element, container);
    if (refusal) break;
    view.grow_parents_to_fit(element);
    refresh_enclosing(element);
  }
  if (refusal) {
    start.roll_back(frame.document().model, view);
    put_back_drag(view, state.dragged_start);
  } else {
    keep.drop_given_up();
  }
  state.status = std::move(refusal);
  frame.nodes_changed();
}

}  // namespace korvane
