// Carrying out what the panes report: repository clicks, views panel actions, the impact
// window and the search highlight.
#include <algorithm>
#include <string>
#include <utility>

#include "model/document_ops.hpp"
#include "model/folders.hpp"
#include "analysis/search_replace.hpp"
#include "model/search_filter.hpp"
#include "shell/file_commands.hpp"
#include "shell/pane_dispatch.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

bool contains(const std::vector<RecordId>& list, const RecordId& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

std::optional<std::size_t> position_in(std::span<const RecordId> list, const RecordId& id) {
  const auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end()) return std::nullopt;
  return static_cast<std::size_t>(it - list.begin());
}

// The fixed word that names of new views start with. The switch has no default, so a compiler can
// warn when a notation is added; the last return covers a value outside the enumerators.
std::string_view view_name_base(Notation notation) {
  switch (notation) {
    case Notation::ArchiMate:
      return "View";
    case Notation::Bpmn:
      return "Proces";
    case Notation::Erd:
      return "ERD";
    case Notation::Organigram:
      return "Organigram";
    case Notation::Dmn:
      return "Beslismodel";
    case Notation::Raci:
      return "RACI";
  }
  return "View";
}

// "{base} {n}" for the first n from 1 that no view has as its exact name.
std::string unique_view_name_with_base(const Document& document, std::string_view base) {
  // Gaps are filled: with "View 1" and "View 3" present the result is "View 2". The loop ends
  // because a finite number of views cannot take every number.
  for (std::size_t n = 1;; ++n) {
    std::string name(base);
    name += ' ';
    name += std::to_string(n);
    const bool taken = std::any_of(document.diagrams.begin(), document.diagrams.end(),
                                   [&](const Diagram& view) { return view.name == name; });
    if (!taken) return name;
  }
}

}  // namespace

// Joins the two places a selection can stand in: the list first, then the single node unless the
// list already has it. A selection that is not a node adds nothing.
std::vector<RecordId> canvas_selected_nodes(const CanvasState& canvas) {
  std::vector<RecordId> nodes = canvas.selected_nodes;
  if (canvas.selection) {
    if (const auto* node = std::get_if<Selection::Node>(&canvas.selection->item)) {
      if (!contains(nodes, node->element)) nodes.push_back(node->element);
    }
  }
  return nodes;
}

// A plain click selects one element, Ctrl or Command toggles it, and Shift takes the range from
// the anchor. With the rows A, B, C, D and the anchor on B, Shift-click on D gives B, C, D; with
// Ctrl as well, that range is added to the existing selection. `visible` must be in the order
// shown, since the range is cut from it.
void apply_repository_click(AppState& state, const RepositoryClick& click, std::span<const RecordId> visible) {
  const RecordId& clicked = click.element;
  const bool cmd = click.modifiers.ctrl || click.modifiers.command;
  std::vector<RecordId> list = cmd ? canvas_selected_nodes(state.canvas) : std::vector<RecordId>{};

  bool ranged = false;
  if (click.modifiers.shift && state.tree_anchor) {
    const std::optional<std::size_t> anchor = position_in(visible, *state.tree_anchor);
    const std::optional<std::size_t> target = position_in(visible, clicked);
    // If the anchor or the clicked element is not among the visible rows, there is no range and
    // the click counts as one without Shift.
    if (anchor && target) {
      // The smaller position comes first, so a range upwards works too, and elements that Ctrl
      // brought along are not added twice.
      for (std::size_t i = std::min(*anchor, *target); i <= std::max(*anchor, *target); ++i) {
        if (!contains(list, visible[i])) list.push_back(visible[i]);
      }
      ranged = true;  // the anchor stays where it is
    }
  }
  if (!ranged) {
    if (cmd) {
      const auto it = std::find(list.begin(), list.end(), clicked);
      if (it != list.end()) {
        list.erase(it);
      } else {
        list.push_back(clicked);
      }
    } else {
      list.assign(1, clicked);
    }
    // The anchor moves even when the click took the element out of the selection.
    state.tree_anchor = clicked;
  }

  CanvasState& canvas = state.canvas;
  // Any pending tool is dropped first; only the single-element case below may set another one.
  canvas.tool = Tool::select();
  if (list.empty()) {
    canvas.selection.reset();
    canvas.selected_nodes.clear();
  } else if (list.size() == 1) {
    // One element is kept in `selection`, several in `selected_nodes`, and the other of the two is
    // emptied each time so that no old choice lingers.
    canvas.selection = Selection::node(list.front());
    canvas.selected_nodes.clear();
    // The next click on the canvas places an element that the view does not show yet.
    if (list.front() == clicked && !click.on_view) canvas.tool = Tool::place_existing(clicked);
  } else {
    canvas.selection.reset();
    canvas.selected_nodes = std::move(list);
  }
}

// Opens the given folder itself and then its parents up to the top. No folder means nothing to
// open.
void expand_folders_above(const Document& document, const std::optional<RecordId>& folder,
                          const OpenFolderSection& open_section) {
  std::optional<RecordId> next = folder;
  // A cycle in the parents would otherwise never end.
  for (std::size_t steps = 0; next && steps <= document.folders.size(); ++steps) {
    // Called before the lookup, so an id without a folder is still reported once, after which the
    // walk stops.
    open_section(*next);
    const Folder* found = find_folder(document, *next);
    if (found == nullptr) break;
    next = found->parent;
  }
}

// Adds the view at the end and returns its position without showing it. The push can move the
// stored views, so references to them taken earlier must not be used afterwards.
std::size_t new_view_of_kind(AppState& state, Notation notation, const std::optional<RecordId>& folder) {
  Diagram view(unique_view_name_with_base(state.document, view_name_base(notation)));
  view.notation = notation;
  view.folder = folder;
  state.document.diagrams.push_back(std::move(view));
  return state.document.diagrams.size() - 1;
}

void apply_views_action(AppState& state, const ViewsAction& action, const OpenFolderSection& open_section) {
  Document& document = state.document;
  std::visit(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, ViewsAction::OpenView>) {
          activate_view(state, a.view);
        } else if constexpr (std::is_same_v<A, ViewsAction::DeleteView>) {
          delete_view(state, a.view);
        } else if constexpr (std::is_same_v<A, ViewsAction::NewView>) {
          // The view must exist before it can be activated, and activation goes by the position
          // just returned.
          const std::size_t index = new_view_of_kind(state, state.palette_notation, a.folder);
          expand_folders_above(document, a.folder, open_section);
          activate_made_view(state, index);
        } else if constexpr (std::is_same_v<A, ViewsAction::NewFolder>) {
          // The name is used twice, for the folder and as the starting text of the rename field,
          // so it is moved only at the second use.
          std::string name = unique_folder_name(document, a.parent);
          const RecordId folder = add_folder(document, name, a.parent);
          expand_folders_above(document, a.parent, open_section);
          state.selected_folder = folder;
          // Its name field shows at once and takes the focus.
          state.renaming_folder = FolderRename{folder, std::move(name)};
        } else if constexpr (std::is_same_v<A, ViewsAction::DeleteFolder>) {
          remove_folder(document, a.folder);
        } else if constexpr (std::is_same_v<A, ViewsAction::MoveView>) {
          const std::optional<std::size_t> index = view_position(document, a.view);
          // Leaves only this visitor: a view that is gone changes nothing and opens no folder.
          if (!index) return;
          document.diagrams[*index].folder = a.folder;
          expand_folders_above(document, a.folder, open_section);
        } else if constexpr (std::is_same_v<A, ViewsAction::MoveFolder>) {
          // The target is unfolded only when the move really took place.
          if (move_folder(document, a.folder, a.parent)) expand_folders_above(document, a.parent, open_section);
        }
      },
      action.action);
}

// Looks for a view to show in a fixed order: the last open one of this notation, then the first
// one in the document, and only then a new one outside any folder.
void choose_notation(AppState& state, Notation notation) {
  // The notation alone is not enough: if it is already chosen but the current view is not on show,
  // the steps below still bring one up.
  if (notation == state.palette_notation && current_view_is_shown(state)) return;
  state.palette_notation = notation;
  state.canvas.tool = Tool::select();
  clear_canvas_selection(state);
  std::optional<std::size_t> view = last_open_view_of(state, notation);
  if (!view) {
    const auto& views = state.document.diagrams;
    const auto first = std::find_if(views.begin(), views.end(), [&](const Diagram& d) { return d.notation == notation; });
    if (first != views.end()) view = static_cast<std::size_t>(first - views.begin());
  }
  if (!view) {
    activate_made_view(state, new_view_of_kind(state, notation, std::nullopt));
    return;
  }
  activate_view(state, *view);
}

void open_impact_for(AppState& state, const RecordId& element) {
  open_impact_dialog(state.impact, element);
}

bool search_is_active(const std::optional<SearchState>& search) {
  // With a SearchState as argument this picks the overload for that type, so the function does not
  // call itself.
  return search && search_is_active(*search);
}

// No value means there is no active search, whereas an empty list means a search that matches
// nothing.
void write_search_highlight(AppState& state) {
  std::optional<std::vector<RecordId>>& highlight = state.canvas.highlight;
  if (!search_is_active(state.search)) {
    highlight.reset();
    return;
  }
  // Asked before the version is read, so that the number belongs to these matches.
  const std::vector<RecordId>& matches = state.search_matches.of(state.document.model, *state.search);
  // Written again only when the matches changed: a model of a million matches is not copied in
  // every frame.
  const std::uint64_t version = state.search_matches.version();
  // The version alone would not do: after a reset it can still equal the stored number while the
  // highlight is empty and has to be written again.
  if (highlight && state.canvas.highlight_version == version) return;
  if (!highlight) highlight.emplace();
  highlight->assign(matches.begin(), matches.end());
  state.canvas.highlight_version = version;
}

}  // namespace korvane
