#include "canvas/canvas.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

#include "canvas/canvas_frame.hpp"
#include "canvas/context_menus.hpp"
#include "canvas/drops.hpp"
#include "canvas/handles.hpp"
#include "canvas/layout.hpp"
#include "canvas/name_editors.hpp"
#include "canvas/pointer.hpp"
#include "canvas/tools.hpp"
#include "canvas/view_math.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/element_colours.hpp"
#include "paint/painter.hpp"
#include "platform/paint_replay.hpp"

namespace korvane {

namespace {

// The area senses presses of the three buttons. It lets the items registered after it (the
// nodes, view references, notes and handles) lie on top and take the presses that hit them.
constexpr ImGuiButtonFlags kAreaFlags = ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                                        ImGuiButtonFlags_MouseButtonMiddle | ImGuiButtonFlags_AllowItemOverlap;

constexpr float kGridLineWidth = 1.0f;
// A grid line is drawn centred on the pixel column (or row) that begins at its position, so
// that at whole-point positions it covers one pixel instead of half of two, the same pixels
// as the inside outline of a node whose edge lies on it.
constexpr float kPixelCentre = 0.5f;
// The grid's share of the theme's border colour: faint enough to stay behind the view.
constexpr float kGridOpacity = 0.35f;

ImVec2 im(Vec2 v) { return ImVec2(v.x, v.y); }
Vec2 vec(ImVec2 v) { return {v.x, v.y}; }

Rgba rgba_of(const ImVec4& c) {
  const auto channel = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
  };
  return {channel(c.x), channel(c.y), channel(c.z), channel(c.w)};
}

// Colours of the current theme: the popup background (the theme's most extreme background,
// white in the light theme) made opaque, its text colour, and a faint form of its border
// colour for the grid.
struct CanvasColours {
  Rgba background;
  Rgba text;
  Rgba grid;
};

CanvasColours theme_colours() {
  const ImGuiStyle& style = ImGui::GetStyle();
  ImVec4 background = style.Colors[ImGuiCol_PopupBg];
  background.w = 1.0f;
  ImVec4 text = style.Colors[ImGuiCol_Text];
  text.w = 1.0f;
  ImVec4 grid = style.Colors[ImGuiCol_Border];
  grid.w *= kGridOpacity;
  return {rgba_of(background), rgba_of(text), rgba_of(grid)};
}

struct Area {
  ScreenRect rect;
  bool hovered = false;
  // A button went down on the area in this frame (and which), or the press went up.
  std::optional<PointerButton> pressed;
  bool double_press = false;
  bool released = false;
  bool active = false;
  // A payload of the panels dragged over the area.
  std::optional<CanvasDrop> drop;
};

std::optional<PointerButton> pointer_button(int toolkit_button) {
  switch (toolkit_button) {
    case ImGuiMouseButton_Left:
      return PointerButton::Primary;
    case ImGuiMouseButton_Right:
      return PointerButton::Secondary;
    case ImGuiMouseButton_Middle:
      return PointerButton::Middle;
    default:
      return std::nullopt;
  }
}

// All the space the window offers from its cursor on, as one item that senses clicks and
// drags; none when that space is empty (the toolkit asserts on an empty item).
std::optional<Area> place_area() {
  const ImVec2 size = ImGui::GetContentRegionAvail();
  if (!(size.x > 0.0f) || !(size.y > 0.0f)) return std::nullopt;
  ImGui::InvisibleButton("canvas", size, kAreaFlags);
  ImGui::SetItemAllowOverlap();
  ImGui::SetItemUsingMouseWheel();  // the window around the canvas does not scroll with the wheel
  Area area;
  area.rect = ScreenRect{vec(ImGui::GetItemRectMin()), vec(ImGui::GetItemRectMax())};
  area.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  area.active = ImGui::IsItemActive();
  if (ImGui::IsItemActivated()) {
    const int button = GImGui->ActiveIdMouseButton;
    area.pressed = pointer_button(button);
    area.double_press = button >= 0 && button < 5 && ImGui::GetIO().MouseDoubleClicked[button];
  }
  area.released = ImGui::IsItemDeactivated();
  area.drop = accept_canvas_drop();
  return area;
}

bool area_dragged(const Area& area) {
  if (!area.active) return false;
  for (ImGuiMouseButton button : {ImGuiMouseButton_Left, ImGuiMouseButton_Right, ImGuiMouseButton_Middle}) {
    if (ImGui::IsMouseDragging(button)) return true;
  }
  return false;
}

// With the Pan tool, dragging the area moves the view; the cursor says so. The toolkit has
// no open and grabbing hands: hovering shows the hand, dragging the move cursor.
void pan_with_tool(CanvasState& state, const Area& area) {
  if (!state.tool.is(ToolKind::Pan)) return;
  // A press on a handle of the selection drags the handle, not the view.
  const std::optional<HitKey> press = state.arbiter.press_target();
  const bool on_area = !press || press->kind == HitKind::Area;
  if (area_dragged(area) && on_area) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    const Vec2 moved = vec(ImGui::GetIO().MouseDelta);
    if (is_finite(moved)) state.pan += moved;
  } else if (area.hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
}

// The wheel over the area: it pans, in both directions; with the command modifier held it
// zooms about the pointer instead. Zooming works against this frame's area, the one the view
// is painted in.
void scroll_and_zoom(CanvasState& state, const UiFrame& ui, const Area& area, std::optional<Vec2> pointer) {
  if (!area.hovered) return;
  Vec2 scroll;
  float zoom_notches = 0.0f;
  for (const InputEvent& event : ui.input.events()) {
    const auto* wheel = std::get_if<ScrollEvent>(&event);
    if (wheel == nullptr || !std::isfinite(wheel->dx) || !std::isfinite(wheel->dy)) continue;
    if (wheel->modifiers.command()) {
      zoom_notches += wheel->dy;
    } else {
      scroll += Vec2{wheel->dx, wheel->dy};
    }
  }
  state.pan += scroll * kScrollPointsPerNotch;
  const float factor = wheel_zoom_factor(zoom_notches);
  if (factor != 1.0f && pointer) {
    const ZoomedView zoomed = zoom_about_pointer(state.zoom, state.pan, factor, *pointer, area.rect.min);
    state.zoom = zoomed.zoom;
    state.pan = zoomed.pan;
  }
}

void paint_grid(Painter& painter, const ScreenRect& rect, const ViewTransform& transform, bool snap_to_grid,
                Rgba colour) {
  const std::optional<float> step = grid_step(transform.scale, snap_to_grid);
  if (!step) return;
  const Stroke stroke{kGridLineWidth, colour};
  const float first_x = first_grid_line(rect.min.x, transform.offset.x, *step);
  for (int i = 0;; ++i) {
    const float x = first_x + static_cast<float>(i) * *step;
    if (!(x < rect.max.x)) break;
    painter.line({x + kPixelCentre, rect.min.y}, {x + kPixelCentre, rect.max.y}, stroke);
  }
  const float first_y = first_grid_line(rect.min.y, transform.offset.y, *step);
  for (int i = 0;; ++i) {
    const float y = first_y + static_cast<float>(i) * *step;
    if (!(y < rect.max.y)) break;
    painter.line({rect.min.x, y + kPixelCentre}, {rect.max.x, y + kPixelCentre}, stroke);
  }
}

// The translucent selection blue of the rubber band's inside, straight from the
// premultiplied (6, 15, 31, 31).
constexpr Rgba kRubberBandFill{49, 123, 255, 31};
constexpr float kRubberBandStroke = 1.0f;

void paint_rubber_band(Painter& painter, const CanvasState& state, const ViewTransform& transform) {
  if (!state.rubber_band) return;
  const auto& [start, end] = *state.rubber_band;
  const Rect band{{std::min(start.x, end.x), std::min(start.y, end.y)},
                  {std::max(start.x, end.x), std::max(start.y, end.y)}};
  painter.rect(transform.to_screen(band), kRubberBandFill, Stroke{kRubberBandStroke, kSelectionBlue},
               StrokePlacement::Inside);
}

// Of the highlighted ids, in id order, those the painter asks about: the view's elements and
// the ends of the relationships of its connections. A large model's list of matches is so
// filtered in one pass instead of sorted whole.
std::vector<RecordId> view_highlight(const Model& model, const Diagram& view, const std::vector<RecordId>& listed) {
  IdSet asked = view.shown_elements();
  for (const Connection& c : view.connections) {
    if (const Relationship* r = model.relationship(c.relationship)) {
      asked.insert(r->source);
      asked.insert(r->target);
    }
  }
  std::vector<RecordId> kept;
  for (const RecordId& id : listed) {
    if (asked.contains(id)) kept.push_back(id);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

// Whether the view's changes may have brought an id the painter asks about that is in the
// highlight list (`listed()`, in id order) but not among those kept for it (`kept`, in id
// order): a node of such an element, or a connection with such an end. Ids that went leave
// `kept` a little more than the painter asks about, which paints the same; so a drag, which
// changes rectangles and bendpoints, is looked at in what it moved.
template <class Listed>
bool highlight_gains(const Model& model, const Diagram& view, const ListChanges& nodes, const ListChanges& connections,
                     Listed listed, const std::vector<RecordId>& kept) {
  if (nodes.all || connections.all) return true;
  const auto in = [](const std::vector<RecordId>& ids, const RecordId& id) {
    return std::binary_search(ids.begin(), ids.end(), id);
  };
  const auto gained = [&](const RecordId& id) { return !in(kept, id) && in(listed(), id); };
  // Positions are those of the list as it stands only while no record came or went.
  const auto in_place = [](const ListChanges& changes) {
    return std::all_of(changes.changes.begin(), changes.changes.end(),
                       [](const ListChange& c) { return c.kind == ListChange::Kind::Changed; });
  };
  if (!in_place(nodes) || !in_place(connections)) return true;
  for (const ListChange& c : nodes.changes) {
    if (c.at < view.nodes.size() && gained(view.nodes[c.at].element)) return true;
  }
  for (const ListChange& c : connections.changes) {
    if (c.at >= view.connections.size()) continue;
    const Relationship* r = model.relationship(view.connections[c.at].relationship);
    if (r != nullptr && (gained(r->source) || gained(r->target))) return true;
  }
  return false;
}

// The frame's drawing, clipped to the canvas: background, grid, the view, then the handles
// of the selection, the rubber band, the drop and connector previews and the line of an open
// relationship choice.
void paint_canvas(CanvasState& state, CanvasFrame& frame, const CanvasInput& input) {
  const std::optional<CanvasDrop>& drop = input.drop;
  const ScreenRect& rect = state.canvas_rect;
  const CanvasColours colours = theme_colours();
  DisplayList& list = state.scratch.list;
  list.clear();
  Painter painter(list, rect);
  Painter canvas = painter.tagged(ItemTag{ItemKind::Canvas, {}, 0});
  canvas.fill_rect(rect, colours.background);
  paint_grid(canvas, rect, frame.transform(), state.snap_to_grid, colours.grid);

  CanvasScratch& scratch = state.scratch;
  PaintHighlight& highlight = scratch.highlight;
  highlight.selection = state.selection;
  highlight.selected = state.selected_nodes;
  highlight.highlight_sorted = true;  // view_highlight keeps it in id order
  if (!state.highlight) {
    highlight.highlight.reset();
  } else {
    const Diagram& view = frame.view();
    const Model& model = frame.document().model;
    // Read both logs every frame, so that the cursors stand at the present either way.
    const ListChanges node_changes = view.nodes.changes().read(scratch.highlight_nodes);
    const ListChanges connection_changes = view.connections.changes().read(scratch.highlight_connections);
    const bool same_list = state.highlight_version != 0 ? scratch.highlight_version == state.highlight_version
                                                        : scratch.highlight_source == *state.highlight;
    if (!highlight.highlight || !same_list) {
      scratch.highlight_version = state.highlight_version;
      if (state.highlight_version == 0) {
        scratch.highlight_source = *state.highlight;
      } else {
        scratch.highlight_source.clear();
      }
      scratch.highlight_sorted.reset();
      highlight.highlight = view_highlight(model, view, *state.highlight);
    } else {
      // The list in id order, made where a change first asks about it: the search gives another
      // list at every key typed, a drag asks about it in every frame.
      const auto listed = [&]() -> const std::vector<RecordId>& {
        if (!scratch.highlight_sorted) {
          scratch.highlight_sorted = *state.highlight;
          std::sort(scratch.highlight_sorted->begin(), scratch.highlight_sorted->end());
        }
        return *scratch.highlight_sorted;
      };
      if (highlight_gains(model, view, node_changes, connection_changes, listed, *highlight.highlight)) {
        highlight.highlight = view_highlight(model, view, *state.highlight);
      }
    }
  }
  paint_diagram(painter, frame.document(), frame.view(), frame.view_names(), frame.transform(),
                PaintStyle{state.zoom, colours.text, colours.background}, highlight, &state.scratch.sight);

  paint_handles(canvas, selection_handles(state, frame.document(), frame.view()), frame.transform(),
                colours.background);
  paint_rubber_band(canvas, state, frame.transform());
  if (drop) {
    if (const std::optional<Point> pointer = frame.pointer_in_model()) {
      paint_drop_preview(canvas, state, frame.view(), frame.transform(), drop->item, *pointer);
    }
  }
  paint_connector_preview(canvas, state, frame, input.pointer.over_canvas);
  paint_choice_line(canvas, state, frame);

  ImDrawList& draw_list = *ImGui::GetWindowDrawList();
  draw_list.PushClipRect(im(rect.min), im(rect.max), true);
  replay_display_list(list, draw_list, *ImGui::GetFont());
  draw_list.PopClipRect();
}

// The canvas keys of this frame in their order, none while a text field has the keyboard focus
// or a modal window holds the frame's keys.
CanvasKeys canvas_keys(const UiFrame& ui) {
  CanvasKeys keys;
  if (ImGui::GetIO().WantTextInput || ui.modal_holds_keys) return keys;
  for (const InputEvent& event : ui.input.events()) {
    const auto* key = std::get_if<KeyEvent>(&event);
    if (key == nullptr || key->action != KeyAction::Press) continue;
    switch (key->key) {
      case Key::F2:
        keys.pressed.push_back(CanvasKey::Rename);
        break;
      case Key::Escape:
        keys.pressed.push_back(CanvasKey::Escape);
        break;
      case Key::Delete:
      case Key::Backspace:
        keys.pressed.push_back(CanvasKey::Remove);
        break;
      default:
        break;
    }
  }
  return keys;
}

CanvasInput canvas_input(const UiFrame& ui, const Area& area, std::optional<Vec2> pointer) {
  const ImGuiIO& io = ImGui::GetIO();
  CanvasInput input;
  if (pointer && is_finite(*pointer)) input.pointer.position = pointer;
  input.pointer.over_canvas = area.hovered;
  input.pointer.pressed = area.pressed;
  input.pointer.double_press = area.double_press;
  input.pointer.released = area.released;
  input.pointer.drag_threshold = io.MouseDragThreshold;
  input.button_held = ImGui::IsAnyMouseDown();
  for (int b = 0; b < IM_ARRAYSIZE(io.MouseReleased); ++b) input.button_released |= io.MouseReleased[b];
  input.keys = canvas_keys(ui);
  input.drop = area.drop;
  return input;
}

void show_report(const InteractionReport& report) {
  switch (report.cursor) {
    case CanvasCursor::Arrow:
      break;
    case CanvasCursor::Hand:
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      break;
    case CanvasCursor::ResizeNwSe:
      ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNWSE);
      break;
    case CanvasCursor::ResizeNeSw:
      ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNESW);
      break;
  }
  if (report.hint != nullptr) ImGui::SetTooltip("%s", report.hint);
}

void gather_view_names(std::vector<ViewName>& names, const Document& document) {
  names.resize(document.diagrams.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i].first = document.diagrams[i].id;
    names[i].second.assign(document.diagrams[i].name);
  }
}

// Another view shown than in the last frame: its name editors belonged to the other view.
void close_editors_of_other_view(CanvasState& state, const RecordId& shown) {
  std::optional<RecordId>& last = state.scratch.shown_view;
  if (last && *last != shown) {
    state.rename.reset();
    state.view_rename.reset();
  }
  last = shown;
}

}  // namespace

void show_canvas(CanvasState& state, UiFrame& ui, Document& document, std::size_t view) {
  if (view >= document.diagrams.size()) return;
  close_editors_of_other_view(state, document.diagrams[view].id);
  gather_view_names(state.scratch.view_names, document);

  const std::optional<Area> area = place_area();
  if (!area) return;
  std::optional<Vec2> pointer;
  if (const auto p = ui.input.pointer()) pointer = Vec2{p->x, p->y};
  pan_with_tool(state, *area);
  scroll_and_zoom(state, ui, *area, pointer);

  state.canvas_rect = area->rect;
  if (!state.tool.is_bulk_capable()) state.bulk_mode = false;

  CanvasFrame frame(ui, document, view, state.view_transform(), pointer, state.scratch.view_names,
                    &state.scratch.sight);

  // The interaction: hit shapes in paint order, then the steps in their order. The view
  // transform is final by now.
  const CanvasInput input = canvas_input(ui, *area, pointer);
  register_hit_shapes(state, frame, input);
  InteractionReport report;
  show_canvas_context_menu(state, frame, report);
  run_pointer_steps(state, frame, input, report);
  open_canvas_context_menu(state, frame, report);
  show_report(report);

  state.scratch.passes_held = input.button_held;
  if (!input.button_held) run_layout_passes(state, frame.document(), frame.view());

  paint_canvas(state, frame, input);
  run_canvas_editors(state, frame);
}

}  // namespace korvane
