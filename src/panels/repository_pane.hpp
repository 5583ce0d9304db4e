#pragma once
// The tree of the Repository pane: the elements that fit the current notation, by category,
// each row selectable (one, a toggled set or a range), draggable onto the canvas alone or
// with the rest of the selection, and with the element context menu. The tree changes
// nothing: it reports at most one click and at most one impact request per frame, which the
// pane dispatch carries out after it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/diagram.hpp"
#include "model/record_id.hpp"
#include "model/records.hpp"
#include "model/types.hpp"
#include "panels/pane_reports.hpp"
#include "panels/repository_rows.hpp"

namespace korvane {

// What one frame of the tree reads and reports.
struct RepositoryFrame {
  // Read: the current view (none: no element counts as shown) and the selected elements (the
  // canvas's multi-selection, then its single selected node).
  const Diagram* view = nullptr;
  std::span<const RecordId> selected;
  // With an active search: the elements that pass it (in any order); only they are listed.
  // A number that changes whenever they do (0: compare them), and their positions in the
  // model's element list when known.
  std::optional<std::span<const RecordId>> search_matches;
  std::uint64_t search_version = 0;
  std::optional<std::span<const std::uint32_t>> search_positions;

  // Reported: the element ids of the rows of the open sections in display order (rows
  // scrolled out of sight included; valid until the tree is drawn again), a click on a row,
  // and the element whose "Impactanalyse…" was chosen.
  std::span<const RecordId> row_order;
  std::optional<RepositoryClick> click;
  std::optional<RecordId> impact_request;
};

// The current view's elements in `index` (which rows are "in deze view") brought up to `view`
// (none: no view is current).
void follow_view_elements(RepositoryIndex& index, const Diagram* view);

// The sections, then the label "{} relaties". `index` is the pane's memory of the model's
// rows (repository_rows.hpp), refreshed here.
void repository_tree(RepositoryIndex& index, const Model& model, Notation notation, RepositoryFrame& frame);

// The rows of one open section.
void repository_category_list(RepositoryIndex& index, const RepositorySection& section, RepositoryFrame& frame);

// The floating text of a dragged row: "{} elementen" when the row is selected and more than
// one element is, else the row's name ("(zonder naam)" for a blank one).
std::string repository_drag_text(const RepositoryRow& row, bool row_selected, std::size_t selected_count);

// The ids a drag of the row carries: every selected element when the row is selected and
// more than one element is, else the row's own.
std::vector<RecordId> repository_drag_ids(const RecordId& row, bool row_selected, std::span<const RecordId> selected);

// The type part of a row's hover text: the type's display name, with "(niet in deze view:
// sleep naar het canvas)" when the current view does not show the element.
std::string repository_row_hint(ElementType kind, bool in_view);
// The hover text of a row: the whole name (a row cuts a long one off at the pane's edge), and
// below it the type part.
std::string repository_row_tooltip(std::string_view name, ElementType kind, bool in_view);

}  // namespace korvane
