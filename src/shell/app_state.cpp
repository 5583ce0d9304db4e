#include "shell/app_state.hpp"

#include <algorithm>
#include <utility>

#include "model/document_ops.hpp"
#include "persist/whole_document.hpp"

namespace korvane {

AppState::AppState() : dock(default_dock_layout()), document(new_document()) {
  DocumentSnapshot json = history.snapshot_of(document);
  history.reset(json);
  saved_snapshot = std::move(json);
  if (!document.diagrams.empty()) open_views.push_back(document.diagrams.front().id);
}

const Diagram* current_diagram(const AppState& state) {
  return state.current_view < state.document.diagrams.size() ? &state.document.diagrams[state.current_view]
                                                              : nullptr;
}

Diagram* current_diagram(AppState& state) {
  return state.current_view < state.document.diagrams.size() ? &state.document.diagrams[state.current_view]
                                                              : nullptr;
}

bool is_view_open(const AppState& state, const RecordId& view) {
  return std::find(state.open_views.begin(), state.open_views.end(), view) != state.open_views.end();
}

bool current_view_is_shown(const AppState& state) {
  const Diagram* view = current_diagram(state);
  return view != nullptr && is_view_open(state, view->id);
}

bool is_raci_view_shown(const AppState& state) {
  return current_view_is_shown(state) && current_diagram(state)->notation == Notation::Raci;
}

void clear_canvas_selection(AppState& state) {
  state.canvas.selection.reset();
  state.canvas.selected_nodes.clear();
}

void prune_open_views(AppState& state) {
  const Document& document = state.document;
  erase_if(state.open_views, [&](const RecordId& id) { return !view_position(document, id).has_value(); });
}

std::optional<std::size_t> last_open_view_of(const AppState& state, Notation notation) {
  for (auto id = state.open_views.rbegin(); id != state.open_views.rend(); ++id) {
    const std::optional<std::size_t> position = view_position(state.document, *id);
    if (position && state.document.diagrams[*position].notation == notation) return position;
  }
  return std::nullopt;
}

void activate_view(AppState& state, std::size_t index) {
  if (index >= state.document.diagrams.size()) return;
  // Showing the view that is shown already is no new showing: where the user panned stays.
  if (index != state.current_view || !current_view_is_shown(state)) state.reveal_view = true;
  const Diagram& view = state.document.diagrams[index];
  if (!is_view_open(state, view.id)) state.open_views.push_back(view.id);
  state.palette_notation = view.notation;
  // The name editors belong to the view they were opened on; switching drops their text.
  if (index != state.current_view) {
    state.canvas.rename.reset();
    state.canvas.view_rename.reset();
  }
  state.current_view = index;
  clear_canvas_selection(state);
  state.canvas.tool = Tool::select();
}

void forget_document_state(AppState& state) {
  state.search_matches.forget();
  state.analysis.forget();
  state.properties_lists.forget();
  forget_editing_state(state);
}

void forget_editing_state(AppState& state) {
  state.notation_caches.forget();
  // Editing under way on the canvas belongs to the document it started on; its indexes and
  // ids mean nothing in another one.
  CanvasState& canvas = state.canvas;
  canvas.dragged_bendpoint.reset();
  canvas.rename.reset();
  canvas.view_rename.reset();
  canvas.relationship_choice.reset();
  canvas.context_menu.reset();
  canvas.drag_origin.reset();
  canvas.rubber_band.reset();
  canvas.connect_source.reset();
  canvas.drag_delta = Vec2{};
  canvas.drag_item.reset();
  canvas.arbiter.forget_press();
}

void forget_edit_texts(AppState& state) {
  state.renaming_view.reset();
  state.renaming_folder.reset();
  state.cost_edit = CostEdit{};
  state.raci_rename.reset();
  state.raci_rename_focus = false;
  state.drop_active_field = true;
}

Settings settings_of(const AppState& state) {
  Settings settings;
  settings.dock = state.dock;
  settings.show_type_names = state.show_type_names;
  settings.snap_to_grid = state.canvas.snap_to_grid;
  settings.default_routing = state.canvas.default_routing;
  settings.templates = state.user_templates;
  settings.export_dir = state.export_dir;
  return settings;
}

void apply_settings(AppState& state, Settings settings) {
  state.dock = std::move(settings.dock);
  state.show_type_names = settings.show_type_names;
  state.canvas.snap_to_grid = settings.snap_to_grid;
  state.canvas.default_routing = settings.default_routing;
  state.user_templates = std::move(settings.templates);
  state.export_dir = std::move(settings.export_dir);
}

}  // namespace korvane
