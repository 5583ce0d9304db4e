#include "shell/pane_dispatch.hpp"

#include <imgui.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "canvas/canvas.hpp"
#include "canvas/view_math.hpp"
#include "model/document_ops.hpp"
#include "notations/org_tree.hpp"
#include "paint/geometry.hpp"
#include "persist/parallel_tasks.hpp"
#include "panels/item_log.hpp"
#include "panels/option_widgets.hpp"
#include "panels/properties_pane.hpp"
#include "panels/raci_view_pane.hpp"
#include "panels/relations_pane.hpp"
#include "panels/repository_pane.hpp"
#include "panels/tools_pane.hpp"
#include "panels/views_pane.hpp"
#include "panels/widget_text.hpp"
#include "shell/edit_commands.hpp"
#include "shell/file_commands.hpp"
#include "shell/notation_properties.hpp"
#include "shell/notation_windows.hpp"
#include "shell/search_bar.hpp"
#include "shell/template_commands.hpp"
#include "shell/view_tabs.hpp"

namespace korvane {

namespace {

// A scroll area filling the rest of the pane, scrolling vertically only.
bool begin_vertical_scroll_area(const char* id) { return ImGui::BeginChild(id, ImVec2(0.0f, 0.0f), false); }

void show_repository_pane(AppState& state) {
  strong_label(state.document.model.name);
  std::optional<std::span<const RecordId>> matches;
  if (search_is_active(state.search)) {
    const std::vector<RecordId>& found = state.search_matches.of(state.document.model, *state.search);
    const std::string filtered = "Gefilterd: " + std::to_string(found.size()) + " gevonden";
    weak_label(filtered);
    log_last_item(filtered);
    matches = std::span<const RecordId>(found);
  }

  // The tree reports at most one click on an element row and at most one element whose
  // "Impactanalyse…" was chosen; it lists its rows in display order.
  const std::vector<RecordId> selected = canvas_selected_nodes(state.canvas);
  RepositoryFrame frame;
  frame.view = current_diagram(state);
  frame.selected = selected;
  frame.search_matches = matches;
  if (matches) {
    frame.search_version = state.search_matches.version();
    frame.search_positions = state.search_matches.positions_of(state.document.model, *state.search);
  }
  if (begin_vertical_scroll_area("repository-lijst")) {
    repository_tree(state.repository_index, state.document.model, state.palette_notation, frame);
  }
  ImGui::EndChild();

  if (frame.click) apply_repository_click(state, *frame.click, frame.row_order);
  if (frame.impact_request) open_impact_for(state, *frame.impact_request);
}

void show_tools_pane(AppState& state) {
  CanvasState& canvas = state.canvas;
  const bool arrange = tools_pane(state.palette_notation, canvas.tool, canvas.bulk_mode, state.show_type_names);
  if (!arrange) return;
  // The current view is of the palette's notation; without one (no tab open) nothing is laid out.
  // What it lays out is brought in sight.
  if (Diagram* view = current_diagram(state)) {
    bring_canvas_pane_forward(state);
    arrange_org_tree(state.document.model, *view);
  } else {
    canvas.status = kNoViewOpen;
  }
}

}  // namespace

bool require_canvas_pane(AppState& state) {
  switch (pane_shown(state.dock, Pane::Canvas)) {
    case PaneShown::Shown:
      return true;
    case PaneShown::Behind:
      state.canvas.status = kCanvasPaneBehind;
      return false;
    case PaneShown::Closed:
      break;
  }
  state.canvas.status = kCanvasPaneClosed;
  return false;
}

void bring_canvas_pane_forward(AppState& state) { bring_pane_forward(state.dock, Pane::Canvas); }

void reveal_shown_view(AppState& state) {
  if (state.reveal_view == RevealView::None) return;
  CanvasState& canvas = state.canvas;
  const ScreenRect& rect = canvas.canvas_rect;
  if (!(rect.min.x < rect.max.x) || !(rect.min.y < rect.max.y)) return;  // not laid out yet
  const RevealView reveal = std::exchange(state.reveal_view, RevealView::None);
  const Diagram* view = current_diagram(state);
  if (view == nullptr) return;
  if (reveal == RevealView::Place) {
    // Nothing the pan of the view shown before showed belongs to this one.
    const std::optional<Rect> content = diagram_bounds(state.document, *view);
    if (const std::optional<Vec2> pan = pan_to_place(content ? content->min : Point{}, canvas.zoom)) canvas.pan = *pan;
    return;
  }
  // Something is in sight when one of the items is, not the space between them; then the view's
  // bounds are not needed.
  std::vector<Rect> items;
  items.reserve(view->nodes.size() + view->notes.size() + view->view_refs.size());
  for (const Node& node : view->nodes) items.push_back(node.rect);
  for (const Note& note : view->notes) items.push_back(note.rect);
  for (const ViewRef& ref : view->view_refs) items.push_back(ref.rect);
  const Vec2 size{rect.max.x - rect.min.x, rect.max.y - rect.min.y};
  if (items_in_sight(items, size, canvas.pan, canvas.zoom)) return;
  const std::optional<Rect> content = diagram_bounds(state.document, *view);
  if (!content) return;
  if (const std::optional<Vec2> pan = pan_to_reveal(*content, items, size, canvas.pan, canvas.zoom)) {
    canvas.pan = *pan;
  }
}

namespace {

// The Relaties pane and the Properties pane of a selected node read two indexes of the whole
// model that follow its change logs once made: which relationships each element is an end of,
// and the dependency index (for the inherited criticality). Where both must still be made or
// caught up (the first node selected in a model, or after an open or an undo) they are made side
// by side on two threads, as both only read the model and nothing changes it meanwhile: at a
// million elements each takes most of a second. Both panes ask, since the dock may draw either
// first and after the canvas that selected the node; the second finds both current at once.
void catch_up_indexes_of_the_selection(AppState& state) {
  const Model& model = state.document.model;
  if (!state.canvas.selection || !std::holds_alternative<Selection::Node>(state.canvas.selection->item)) return;
  if (pane_shown(state.dock, Pane::Relations) != PaneShown::Shown ||
      pane_shown(state.dock, Pane::Properties) != PaneShown::Shown) {
    return;
  }
  if (model.end_index.current(model) || state.analysis.dependencies_current(model)) return;
  run_tasks(2, [&](std::size_t task) {
    if (task == 0) {
      (void)model.relationships_of(RecordId{});
    } else {
      (void)state.analysis.dependencies(model);
    }
  });
}

void show_canvas_pane(AppState& state, UiFrame& ui) {
  TabRequests tabs;
  open_view_tabs(state.document, state.current_view.id(), state.open_views, state.palette_notation, tabs,
                 &state.tab_positions);
  apply_tab_requests(state, tabs);

  // The search bars sit between the tabs and the canvas, also while the hint stands in for it.
  // Opening, closing or changing them moves the canvas's top edge; its pan moves back by as
  // much, so nothing it shows moves on the screen.
  const float bars_top = ImGui::GetCursorPosY();
  search_and_replace_ui(state, ui);
  const float bars_height = ImGui::GetCursorPosY() - bars_top;
  state.canvas.pan.y -= bars_height - std::exchange(state.search_bars_height, bars_height);
  write_search_highlight(state);

  if (!current_view_is_shown(state)) {
    empty_canvas_hint();
    return;
  }
  if (current_diagram(state)->notation == Notation::Raci) {
    // A RACI view shows its matrix instead of the canvas.
    state.reveal_view = RevealView::None;
    show_raci_view(raci_view_context(state), ui);
    return;
  }
  reveal_shown_view(state);
  show_canvas(state.canvas, ui, state.document, *current_view_index(state));

  CanvasState& canvas = state.canvas;
  if (const std::optional<RecordId> element = std::exchange(canvas.impact_request, std::nullopt)) {
    open_impact_for(state, *element);
  }
  if (const std::optional<RecordId> view = std::exchange(canvas.open_view_request, std::nullopt)) {
    if (const std::optional<std::size_t> index = view_position(state.document, *view)) activate_view(state, *index);
  }
}

void show_properties_pane(AppState& state, UiFrame& ui) {
  PropertiesContext context{state.document, current_view_index(state).value_or(kNoView), state.canvas,
                            state.cost_edit, &state.properties_lists, &state.analysis};
  properties_tab(context);
  const PropertiesRequests& requests = context.requests;
  if (requests.impact) open_impact_for(state, *requests.impact);
  if (requests.decision_table) open_decision_table(state, *requests.decision_table);
  apply_erd_sql_requests(state, ui, requests);
  if (requests.open_view) activate_view(state, *requests.open_view);
  // The view the button named, which is the current one in the frame it was pressed.
  if (requests.delete_view) {
    if (const std::optional<std::size_t> index = view_position(state.document, *requests.delete_view)) {
      delete_view(state, *index);
    }
  }
}

void show_views_pane(AppState& state) {
  ViewsFrame frame{.document = state.document,
                   .notation = state.palette_notation,
                   .open_views = state.open_views,
                   .current_view = state.current_view.id(),
                   .renaming_view = state.renaming_view,
                   .renaming_folder = state.renaming_folder,
                   .action = std::nullopt,
                   .open_template_picker = false};
  views_toolbar(frame);
  if (frame.open_template_picker) open_template_picker(state);
  ImGui::Separator();
  if (begin_vertical_scroll_area("views-lijst")) {
    views_tab(state.views_pane, frame);
    // The folders' open states live in this scroll area, so they are opened from within it.
    if (frame.action) {
      apply_views_action(state, *frame.action, [](const RecordId& folder) { set_folder_open(folder, true); });
    }
  }
  ImGui::EndChild();
}

}  // namespace

RaciViewContext raci_view_context(AppState& state) {
  return RaciViewContext{state.document,
                         current_view_index(state).value_or(kNoView),
                         state.canvas,
                         state.notation_caches.raci_view,
                         state.notation_caches.raci_window,
                         state.raci_rename,
                         state.raci_rename_focus};
}

void show_pane(AppState& state, UiFrame& ui, Pane pane) {
  switch (pane) {
    case Pane::Repository:
      show_repository_pane(state);
      break;
    case Pane::Canvas:
      show_canvas_pane(state, ui);
      break;
    case Pane::Properties:
      catch_up_indexes_of_the_selection(state);
      if (begin_vertical_scroll_area("eigenschappen-lijst")) {
        show_properties_pane(state, ui);
      }
      ImGui::EndChild();
      break;
    case Pane::Tools:
      show_tools_pane(state);
      break;
    case Pane::Views:
      show_views_pane(state);
      break;
    case Pane::Relations:
      catch_up_indexes_of_the_selection(state);
      if (begin_vertical_scroll_area("relaties-lijst")) relations_panel(state.document.model, state.canvas);
      ImGui::EndChild();
      break;
  }
}

}  // namespace korvane
