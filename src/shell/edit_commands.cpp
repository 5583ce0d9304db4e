#include "shell/edit_commands.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "canvas/canvas_frame.hpp"
#include "canvas/rename.hpp"
#include "canvas/selection.hpp"
#include "model/document_ops.hpp"
#include "panels/raci_view_pane.hpp"
#include "shell/pane_dispatch.hpp"

namespace korvane {

namespace {

// A RACI view edits its headings, not nodes: rename and remove act on the selected heading as
// F2 and Delete do in the view itself; nothing is copied or pasted.
void run_raci_command(AppState& state, const Diagram& view, EditCommand command) {
  CanvasState& canvas = state.canvas;
  const Selection::Node* heading = canvas.selection ? std::get_if<Selection::Node>(&canvas.selection->item) : nullptr;
  const bool shown = heading != nullptr && view.has_node(heading->element);
  if (command == EditCommand::Rename || command == EditCommand::RemoveFromView) {
    if (!shown) {
      canvas.status = kSelectMatrixHeading;
    } else if (command == EditCommand::Rename) {
      bring_canvas_pane_forward(state);  // where the heading's name field is
      start_raci_header_rename(raci_view_context(state), heading->element);
    } else {
      raci_remove_selected(raci_view_context(state));
    }
    return;
  }
  canvas.status = kNotInRaciView;
}

// Commands that take what is selected on the canvas as it is (remove it, copy it, select all
// of the view) do nothing while the canvas is out of sight: the user would not see what they
// act on. The others bring the canvas into sight before they change what it shows.
bool acts_on_the_selection_as_it_is(EditCommand command) {
  switch (command) {
    case EditCommand::Cut:
    case EditCommand::Copy:
    case EditCommand::RemoveFromView:
    case EditCommand::SelectAll:
      return true;
    case EditCommand::Paste:
    case EditCommand::Duplicate:
    case EditCommand::Rename:
      break;
  }
  return false;
}

}  // namespace

void report_paste(AppState& state, const PasteResult& result) {
  CanvasState& canvas = state.canvas;
  if (const Diagram* view = current_diagram(state)) select_and_reveal(canvas, result.pasted, *view);
  if (result.skipped == 0) {
    if (result.pasted.empty()) {
      canvas.status = kNothingToPasteHere;
    } else {
      canvas.status.reset();
    }
  } else if (result.skipped == 1) {
    canvas.status = "1 element heeft geen vorm in deze view en is overgeslagen";
  } else {
    canvas.status = std::to_string(result.skipped) + " elementen hebben geen vorm in deze view en zijn overgeslagen";
  }
}

void run_edit_command(AppState& state, Clipboard& system_clipboard, EditCommand command) {
  CanvasState& canvas = state.canvas;
  if (!current_view_is_shown(state)) {
    canvas.status = kNoViewOpen;
    return;
  }
  if (acts_on_the_selection_as_it_is(command) && !require_canvas_pane(state)) return;
  const std::size_t index = *current_view_index(state);
  Document& document = state.document;
  if (document.diagrams[index].notation == Notation::Raci) {
    run_raci_command(state, document.diagrams[index], command);
    return;
  }
  const SelectionSet set = selection_set(canvas);
  // The relationships other views show: removing from this view keeps them in the model.
  const auto other_relationships = [&] { return relationships_in_other_views(document.diagrams, index); };

  switch (command) {
    case EditCommand::Cut:
    case EditCommand::Copy: {
      std::optional<ClipboardSelection> copy = copy_selection(document, document.diagrams[index], set);
      if (!copy) {
        canvas.status = kNothingToCopy;
        return;
      }
      system_clipboard.set_text(copy->text);
      state.clipboard = std::move(copy);
      if (command == EditCommand::Cut) remove_selection_from_view(canvas, document, index, other_relationships());
      canvas.status.reset();
      return;
    }
    case EditCommand::Paste: {
      if (!state.clipboard) {
        canvas.status = kNothingCopied;
        return;
      }
      bring_canvas_pane_forward(state);
      const Point offset = paste_offset(*state.clipboard, document, document.diagrams[index]);
      const PasteResult result =
          paste_selection(document, index, *state.clipboard, false, offset, canvas.default_routing,
                          canvas.snap_to_grid);
      report_paste(state, result);
      return;
    }
    case EditCommand::Duplicate: {
      const std::optional<ClipboardSelection> copy = copy_selection(document, document.diagrams[index], set);
      if (!copy) {
        canvas.status = kNothingToDuplicate;
        return;
      }
      bring_canvas_pane_forward(state);
      const PasteResult result =
          paste_selection(document, index, *copy, true, {kPasteStep, kPasteStep}, canvas.default_routing,
                          canvas.snap_to_grid);
      report_paste(state, result);
      return;
    }
    case EditCommand::RemoveFromView:
      remove_selection_from_view(canvas, document, index, other_relationships());
      return;
    case EditCommand::SelectAll:
      select_all(canvas, document.diagrams[index]);
      return;
    case EditCommand::Rename: {
      const std::vector<ViewName> names = view_ids_and_names(document);
      if (begin_rename_selection(canvas, document.model, document.diagrams[index], names)) {
        bring_canvas_pane_forward(state);  // where the name editor is
        return;
      }
      const bool named_elsewhere =
          canvas.selection && (std::holds_alternative<Selection::Node>(canvas.selection->item) ||
                               std::holds_alternative<Selection::Connection>(canvas.selection->item));
      canvas.status = named_elsewhere ? kRenameInProperties : kSelectOneElement;
      return;
    }
  }
}

}  // namespace korvane
