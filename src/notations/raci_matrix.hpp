#pragma once
// What the two RACI grids show, kept between frames: the rows and columns with every cell and
// each row's problems, read from the model in one pass. The RACI view grid shows the axes of a
// RACI view; the window "RACI-matrix" the whole repository, with its filters. Both are made
// anew only when told that the model may have changed (forget), when another view is shown,
// or when the counts of elements, relationships or nodes differ from those they were made
// from; otherwise a frame costs nothing in proportion to the model.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/diagram.hpp"
#include "model/records.hpp"
#include "notations/raci_layout.hpp"
#include "notations/raci_model.hpp"
#include "notations/raci_window_state.hpp"

namespace korvane {

// Rows, columns, cells and the problems of every row over the columns.
class RaciMatrix {
 public:
  void build(const Model& model, std::vector<RecordId> rows, std::vector<RecordId> columns);

  std::span<const RecordId> rows() const { return rows_; }
  std::span<const RecordId> columns() const { return columns_; }
  const RaciCellTable& cells() const { return cells_; }
  RaciCell cell(std::size_t row, std::size_t column) const { return cells_.cell(row, column); }
  // The row's problems joined by ", "; empty when it has none.
  const std::string& problems(std::size_t row) const { return problems_[row]; }
  // Raised by every build, so that what a widget derives from the matrix can be kept too.
  std::uint64_t generation() const { return generation_; }

 private:
  std::vector<RecordId> rows_;
  std::vector<RecordId> columns_;
  RaciCellTable cells_;
  std::vector<std::string> problems_;
  std::uint64_t generation_ = 0;
};

// ---- The window "RACI-matrix" ----

// The column ids without the Business Actors (hide_actors) or without every other kind
// (hide_roles); an id whose element is missing counts as a role.
std::vector<RecordId> filter_by_kind_visibility(std::span<const RecordId> columns, const Model& model,
                                                bool hide_actors, bool hide_roles);
// The row ids whose element exists and whose lower-cased name contains `search` (given
// trimmed and lower-cased; empty keeps all) and, with only_filled, for which some of the
// columns has a letter or an Assignment towards the row's element.
std::vector<RecordId> filter_named_elements(std::span<const RecordId> rows, const Model& model,
                                            std::string_view search, bool only_filled,
                                            std::span<const RecordId> columns);

// The rows (Processes, then Functions, by name) and the columns (Business Actors, then Roles,
// by name, without the hidden kinds) of the whole repository, and which rows the search and
// the only-filled flag let through.
class RaciWindowMatrix {
 public:
  void forget() { known_ = false; }
  // Made anew after forget(), after a change of a hide flag or of the model's counts; only the
  // shown rows after a change of the search text or the only-filled flag.
  void update(const Model& model, const RaciDialog& filter);

  const RaciMatrix& matrix() const { return matrix_; }
  // Positions in matrix().rows() of the shown rows, in order.
  std::span<const std::size_t> shown_rows() const { return shown_; }
  std::vector<RecordId> shown_row_ids() const;
  // How often the matrix was made (for tests and benchmarks).
  std::size_t builds() const { return builds_; }

 private:
  void filter_rows(const RaciDialog& filter);

  RaciMatrix matrix_;
  std::vector<std::string> lower_names_;  // of the rows, for the search
  std::vector<std::size_t> shown_;
  RaciDialog filter_;
  std::size_t elements_ = 0;
  std::size_t relationships_ = 0;
  std::size_t builds_ = 0;
  bool known_ = false;
};

// ---- The RACI view grid ----

// The axes of one RACI view with the matrix over them.
class RaciViewMatrix {
 public:
  void forget() { known_ = false; }
  // Made anew after forget(), for another view, or after a change of the model's or the
  // view's counts.
  void update(const Model& model, const Diagram& view);

  const RaciAxes& axes() const { return axes_; }
  const RaciMatrix& matrix() const { return matrix_; }
  std::size_t builds() const { return builds_; }

 private:
  RaciAxes axes_;
  RaciMatrix matrix_;
  RecordId view_;
  std::size_t elements_ = 0;
  std::size_t relationships_ = 0;
  std::size_t nodes_ = 0;
  std::size_t builds_ = 0;
  bool known_ = false;
};

// What the RACI view grid reports in one frame; the shell carries it out after drawing.
struct RaciGridOutput {
  struct HeadingDrop {
    RecordId dragged;
    RecordId target;
    friend bool operator==(const HeadingDrop&, const HeadingDrop&) = default;
  };
  struct RenameCommit {
    RecordId element;
    std::string text;
    friend bool operator==(const RenameCommit&, const RenameCommit&) = default;
  };
  // Repository elements or a palette element entry released over the grid's scroll area.
  struct Drop {
    std::vector<RecordId> elements;     // from the repository, in drag order
    std::optional<ElementType> kind;    // a palette entry
    Point pointer;                      // screen point of the release
    friend bool operator==(const Drop&, const Drop&) = default;
  };

  std::optional<RaciCellChange> cell;
  std::optional<RecordId> clicked;
  std::optional<RecordId> rename;  // double-clicked, or "Hernoemen"
  std::optional<HeadingDrop> heading_drop;
  std::optional<RenameCommit> rename_commit;
  bool rename_cancel = false;
  std::optional<RecordId> remove;  // "Uit deze view halen"
  std::optional<Drop> drop;
  // The headings and drop zones on the screen in this frame.
  RaciGridGeometry geometry;
};

}  // namespace korvane
