#include "shell/app_state.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "canvas/view_math.hpp"
#include "model/document_ops.hpp"
#include "paint/geometry.hpp"
#include "persist/whole_document.hpp"

namespace korvane {

AppState::AppState() : dock(default_dock_layout()), document(new_document()) {
  DocumentSnapshot json = history.snapshot_of(document);
  history.reset(json);
  saved_snapshot = std::move(json);
  if (!document.diagrams.empty()) open_views.push_back(document.diagrams.front().id);
  current_view.set(document, 0);
}

std::optional<std::size_t> current_view_index(const AppState& state) {
  return state.current_view.position(state.document);
}

const Diagram* current_diagram(const AppState& state) {
  const std::optional<std::size_t> at = current_view_index(state);
  return at ? &state.document.diagrams[*at] : nullptr;
}

Diagram* current_diagram(AppState& state) {
  const std::optional<std::size_t> at = current_view_index(state);
  return at ? &state.document.diagrams[*at] : nullptr;
}

bool is_view_open(const AppState& state, const RecordId& view) {
  return std::find(state.open_views.begin(), state.open_views.end(), view) != state.open_views.end();
}

bool current_view_is_shown(const AppState& state) {
  const std::optional<RecordId>& id = state.current_view.id();
  return id && current_view_index(state) && is_view_open(state, *id);
}

bool is_raci_view_shown(const AppState& state) {
  return current_view_is_shown(state) && current_diagram(state)->notation == Notation::Raci;
}

void clear_canvas_selection(AppState& state) {
  state.canvas.selection.reset();
  state.canvas.selected_nodes.clear();
}

std::optional<std::size_t> last_open_view_of(const AppState& state, Notation notation) {
  for (auto id = state.open_views.rbegin(); id != state.open_views.rend(); ++id) {
    const std::optional<std::size_t> position = view_position(state.document, *id);
    if (position && state.document.diagrams[*position].notation == notation) return position;
  }
  return std::nullopt;
}

namespace {

// The current view leaves the canvas: where the canvas stands in it is kept. Not while the
// canvas has still to bring it into sight (its pan is still the one of the view shown before).
void keep_pan_of_current(AppState& state) {
  const std::optional<RecordId>& id = state.current_view.id();
  if (!id || state.reveal_view != RevealView::None) return;
  state.view_pans.insert_or_assign(*id, ViewPan{state.canvas.pan, state.canvas.zoom});
}

// The pan that shows the view where it was left, scaled to the canvas's zoom; or, for a view
// not shown before, the one that puts its content's top-left corner at the reveal margin.
void show_pan_of(AppState& state, const Diagram& view) {
  CanvasState& canvas = state.canvas;
  state.reveal_view = RevealView::None;
  if (const auto kept = state.view_pans.find(view.id); kept != state.view_pans.end()) {
    const ViewPan& at = kept->second;
    const float scale = at.zoom > 0.0f ? canvas.zoom / at.zoom : 1.0f;
    const Vec2 pan{at.pan.x * scale, at.pan.y * scale};
    if (std::isfinite(pan.x) && std::isfinite(pan.y)) canvas.pan = pan;
    return;
  }
  const std::optional<Rect> content = diagram_bounds(state.document, view);
  if (const std::optional<Vec2> pan = pan_to_place(content ? content->min : Point{}, canvas.zoom)) canvas.pan = *pan;
}

}  // namespace

namespace {

// activate_view without bringing the Canvas pane in sight: for the views the bookkeeping makes
// current after views went or came, which no command of the user asked to see.
void make_view_current(AppState& state, std::size_t index) {
  const Document& document = state.document;
  if (index >= document.diagrams.size()) return;
  const Diagram& view = document.diagrams[index];
  const RecordId id = view.id;
  const bool was_current = state.current_view.is(id);
  // Showing the view that is shown already is no new showing: where the user panned stays.
  if (!was_current || !current_view_is_shown(state)) {
    keep_pan_of_current(state);
    show_pan_of(state, view);
  }
  if (!is_view_open(state, id)) state.open_views.push_back(id);
  state.palette_notation = view.notation;
  // The name editors belong to the view they were opened on; switching drops their text.
  if (!was_current) {
    state.previous_view = state.current_view.id();
    state.canvas.rename.reset();
    state.canvas.view_rename.reset();
  }
  state.current_view.set(document, index);
  clear_canvas_selection(state);
  state.canvas.tool = Tool::select();
}

}  // namespace

void activate_view(AppState& state, std::size_t index) {
  if (index >= state.document.diagrams.size()) return;
  // The view made current is shown: a Canvas pane closed or behind another tab comes back first.
  bring_pane_forward(state.dock, Pane::Canvas);
  make_view_current(state, index);
}

void clear_current_view(AppState& state) {
  keep_pan_of_current(state);
  state.current_view.reset();
  // Nothing of the view that was current stays with the canvas: its selection, its name editors,
  // its palette's tool.
  state.canvas.rename.reset();
  state.canvas.view_rename.reset();
  state.canvas.tool = Tool::select();
  clear_canvas_selection(state);
}

void activate_made_view(AppState& state, std::size_t index) {
  if (index >= state.document.diagrams.size()) return;
  activate_view(state, index);
  state.reveal_view = RevealView::Place;
}

namespace {

// Where each tab's view stands in the document (none: gone), found in one walk over the views.
std::vector<std::optional<std::size_t>> tab_view_positions(const AppState& state) {
  const std::vector<RecordId>& tabs = state.open_views;
  std::vector<std::optional<std::size_t>> positions(tabs.size());
  if (tabs.empty()) return positions;
  std::unordered_map<RecordId, std::size_t> at;
  at.reserve(tabs.size());
  for (std::size_t k = 0; k < tabs.size(); ++k) at.emplace(tabs[k], k);
  const RecordList<Diagram>& views = state.document.diagrams;
  for (std::size_t v = 0; v < views.size(); ++v) {
    if (const auto found = at.find(views[v].id); found != at.end() && !positions[found->second]) {
      positions[found->second] = v;
    }
  }
  // A tab listed twice names the same view.
  for (std::size_t k = 0; k < tabs.size(); ++k) positions[k] = positions[at.at(tabs[k])];
  return positions;
}

void remember_gone_tab(AppState& state, GoneTab gone) {
  std::vector<GoneTab>& kept = state.gone_tabs;
  std::erase_if(kept, [&](const GoneTab& g) { return g.view == gone.view; });
  kept.push_back(gone);
  if (kept.size() > kGoneTabsKept) kept.erase(kept.begin(), kept.end() - kGoneTabsKept);
}

// The view to show when the current view left the strip from tab `from` (none: it was no tab):
// the tab after it of its notation, else the one before it, else the view shown before it when
// that is a tab, else the most recently opened tab.
std::optional<std::size_t> view_after(const AppState& state,
                                      const std::vector<std::optional<std::size_t>>& positions,
                                      std::optional<std::size_t> from, Notation notation) {
  const RecordList<Diagram>& views = state.document.diagrams;
  const std::vector<RecordId>& tabs = state.open_views;
  const auto of_notation = [&](std::size_t k) { return positions[k] && views[*positions[k]].notation == notation; };
  if (from) {
    for (std::size_t k = *from + 1; k < positions.size(); ++k) {
      if (of_notation(k)) return positions[k];
    }
  }
  for (std::size_t k = from.value_or(positions.size()); k-- > 0;) {
    if (of_notation(k)) return positions[k];
  }
  if (state.previous_view) {
    for (std::size_t k = 0; k < positions.size(); ++k) {
      if (positions[k] && tabs[k] == *state.previous_view) return positions[k];
    }
  }
  for (std::size_t k = positions.size(); k-- > 0;) {
    if (positions[k]) return positions[k];
  }
  return std::nullopt;
}

}  // namespace

void follow_view_changes(AppState& state) {
  const std::vector<std::optional<std::size_t>> positions = tab_view_positions(state);
  const std::optional<RecordId> current = state.current_view.id();
  const bool current_exists = current_view_index(state).has_value();
  std::optional<std::size_t> current_tab;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const RecordId& id = state.open_views[k];
    const bool is_current = current && id == *current;
    if (is_current && !current_tab) current_tab = k;
    if (!positions[k]) remember_gone_tab(state, GoneTab{id, k, is_current});
  }
  const bool stays = current_exists && current_tab;
  const std::optional<std::size_t> next =
      current && !stays ? view_after(state, positions, current_tab, state.palette_notation) : std::nullopt;
  std::vector<RecordId> kept;
  kept.reserve(state.open_views.size());
  for (std::size_t k = 0; k < positions.size(); ++k) {
    if (positions[k]) kept.push_back(state.open_views[k]);
  }
  state.open_views = std::move(kept);
  if (stays) {
    state.palette_notation = current_diagram(std::as_const(state))->notation;
    return;
  }
  if (!current) return;
  clear_current_view(state);
  if (next) make_view_current(state, *next);
}

void follow_restored_views(AppState& state) {
  std::optional<RecordId> back_current;
  std::vector<GoneTab>& gone = state.gone_tabs;
  // The tab that went last first, so that tabs that went one after another from the same place
  // stand in their order again.
  for (auto g = gone.rbegin(); g != gone.rend(); ++g) {
    if (!view_position(state.document, g->view) || is_view_open(state, g->view)) continue;
    const std::size_t at = std::min(g->tab, state.open_views.size());
    state.open_views.insert(state.open_views.begin() + static_cast<std::ptrdiff_t>(at), g->view);
    if (g->current && !back_current) back_current = g->view;
  }
  std::erase_if(gone, [&](const GoneTab& g) { return is_view_open(state, g.view); });
  follow_view_changes(state);
  if (!back_current || state.current_view.is(*back_current)) return;
  if (const std::optional<std::size_t> at = view_position(state.document, *back_current)) {
    make_view_current(state, *at);
  }
}

void keep_current_view_sound(AppState& state) {
  if (!state.current_view.id()) return;
  // Looked at through the const list: an idle frame reaches no view for writing here.
  const Diagram* view = current_diagram(std::as_const(state));
  if (view == nullptr || !is_view_open(state, view->id)) {
    follow_view_changes(state);
    return;
  }
  state.palette_notation = view->notation;
}

void forget_document_state(AppState& state) {
  forget_derived_state(state);
  state.view_pans.clear();
}

void forget_derived_state(AppState& state) {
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
