/*
 * Keeps the data behind the two RACI grids and decides on every update whether it can be reused.
 * Each update compares the remembered counts, and the window's filters or the view's id, with the
 * current ones; a stale matrix goes through RaciMatrix::build, which also raises the generation.
 * In the window the row filter works on the finished matrix, so a new search text does not read
 * the model again. A change that leaves the counts equal, such as a rename, shows up only after
 * forget().
 */
#include "notations/raci_matrix.hpp"

#include <utility>

#include "model/ordering.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Both texts must come lower-cased, since find compares bytes: "ord" keeps "order intake". Without
// only_filled the value of `filled` has no effect.
bool keeps_row(std::string_view lower_name, std::string_view search, bool only_filled, bool filled) {
  if (!search.empty() && lower_name.find(search) == std::string_view::npos) return false;
  return !only_filled || filled;
}

}  // namespace

void RaciMatrix::build(const Model& model, std::vector<RecordId> rows, std::vector<RecordId> columns) {
  rows_ = std::move(rows);
  columns_ = std::move(columns);
  // Reads the members, because the parameters have been moved from.
  cells_.rebuild(model, rows_, columns_);
  problems_.resize(rows_.size());
  // problems_ runs parallel to rows_. With no columns at all a row still gets "geen A, geen R".
  for (std::size_t i = 0; i < rows_.size(); ++i) problems_[i] = join_raci_problems(cells_.row_problems(i));
  ++generation_;
}

// ---- The window ----

std::vector<RecordId> filter_by_kind_visibility(std::span<const RecordId> columns, const Model& model,
                                                bool hide_actors, bool hide_roles) {
  std::vector<RecordId> kept;
  kept.reserve(columns.size());
  for (const RecordId& id : columns) {
    const Element* e = model.element(id);
    const bool actor = e != nullptr && e->kind == ElementType::BusinessActor;
    if (actor ? hide_actors : hide_roles) continue;
    kept.push_back(id);
  }
  return kept;
}

std::vector<RecordId> filter_named_elements(std::span<const RecordId> rows, const Model& model,
                                            std::string_view search, bool only_filled,
                                            std::span<const RecordId> columns) {
  std::optional<RaciCellTable> cells;
  // The table costs a pass over the relationships, so it is made only for this flag; otherwise
  // `filled` is passed as false and ignored.
  if (only_filled) cells.emplace(model, rows, columns);
  std::vector<RecordId> kept;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Element* e = model.element(rows[i]);
    if (e == nullptr) continue;
    if (keeps_row(to_lower(e->name), search, only_filled, cells && cells->row_filled(i))) kept.push_back(rows[i]);
  }
  return kept;
}

void RaciWindowMatrix::update(const Model& model, const RaciDialog& filter) {
  const bool rebuild = !known_ || filter.hide_actors != filter_.hide_actors || filter.hide_roles != filter_.hide_roles ||
                       model.elements.size() != elements_ || model.relationships.size() != relationships_;
  if (rebuild) {
    std::vector<RecordId> rows;
    for (const RecordId& id : raci_activity_elements(model)) {
      // Ids without an element must go here: the names below are read through model.element(id)
      // without a null check.
      if (model.element(id) != nullptr) rows.push_back(id);
    }
    matrix_.build(model, std::move(rows),
                  filter_by_kind_visibility(raci_party_elements(model), model, filter.hide_actors, filter.hide_roles));
    // Stays index for index equal to matrix_.rows(), as filter_rows reads both with the same
    // position.
    lower_names_.clear();
    lower_names_.reserve(matrix_.rows().size());
    for (const RecordId& id : matrix_.rows()) lower_names_.push_back(to_lower(model.element(id)->name));
    elements_ = model.elements.size();
    relationships_ = model.relationships.size();
    known_ = true;
    ++builds_;
  }
  // shown_ holds positions, which mean other rows after a rebuild, so it is refilled then too.
  // filter_ may be overwritten only after these comparisons.
  if (rebuild || filter.search != filter_.search || filter.only_filled != filter_.only_filled) filter_rows(filter);
  filter_ = filter;
}

void RaciWindowMatrix::filter_rows(const RaciDialog& filter) {
  const std::string search = to_lower(trim(filter.search));
  shown_.clear();
  for (std::size_t i = 0; i < matrix_.rows().size(); ++i) {
    if (keeps_row(lower_names_[i], search, filter.only_filled, matrix_.cells().row_filled(i))) shown_.push_back(i);
  }
}

std::vector<RecordId> RaciWindowMatrix::shown_row_ids() const {
  std::vector<RecordId> ids;
  ids.reserve(shown_.size());
  for (const std::size_t i : shown_) ids.push_back(matrix_.rows()[i]);
  return ids;
}

// ---- The view grid ----

void RaciViewMatrix::update(const Model& model, const Diagram& view) {
  if (known_ && view.id == view_ && model.elements.size() == elements_ &&
      model.relationships.size() == relationships_ && view.nodes.size() == nodes_) {
    return;
  }
  axes_ = raci_axes(model, view);
  // The axes are copied, not moved, because axes() goes on handing them out.
  matrix_.build(model, axes_.rows, axes_.columns);
  view_ = view.id;
  elements_ = model.elements.size();
  relationships_ = model.relationships.size();
  nodes_ = view.nodes.size();
  known_ = true;
  ++builds_;
}

}  // namespace korvane
