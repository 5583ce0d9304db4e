#pragma once
// The RACI matrix read from and written to the repository's relationships. A row is an
// activity (a Process or Function), a column a "who" (a Business Actor or Role), and the
// letter of a cell is the `raci` of a relationship from the who to the activity; an
// Assignment without letter counts as R.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/document.hpp"
#include "model/records.hpp"
#include "text/result.hpp"

namespace korvane {

// "Responsible", "Accountable", "Consulted", "Informed".
std::string_view raci_word(Raci raci);

// The value of one cell (who, activity).
struct RaciCell {
  enum class Kind : std::uint8_t {
    Letter,               // a relationship who -> activity carries `letter`
    ImplicitResponsible,  // no letter, but an Assignment joins the two: counts as R
    Empty,
  };
  Kind kind = Kind::Empty;
  Raci letter = Raci::Responsible;  // meaningful for Letter only

  static constexpr RaciCell empty() { return {}; }
  static constexpr RaciCell of(Raci raci) { return {Kind::Letter, raci}; }
  static constexpr RaciCell implicit_responsible() { return {Kind::ImplicitResponsible, Raci::Responsible}; }

  // The letter the cell counts as: its letter, R for an implicit R, none when empty.
  constexpr std::optional<Raci> counted_letter() const {
    if (kind == Kind::Empty) return std::nullopt;
    return kind == Kind::Letter ? letter : Raci::Responsible;
  }

  friend bool operator==(const RaciCell&, const RaciCell&) = default;
};

// The change a RACI grid reports for one cell: set `letter`, or clear with none.
struct RaciCellChange {
  RecordId who;       // actor or role (column)
  RecordId activity;  // process or function (row)
  std::optional<Raci> letter;

  friend bool operator==(const RaciCellChange&, const RaciCellChange&) = default;
};

// The letter a click on the cell sets: an empty cell or an implicit R becomes R, then
// R -> A -> C -> I, and I clears (none).
std::optional<Raci> raci_click_step(RaciCell cell);

// One cell read from the relationships: the first relationship who -> activity in list order
// with a letter gives it; else an Assignment who -> activity makes an implicit R; else empty.
// Relationships activity -> who play no part.
RaciCell raci_cell(std::span<const Relationship> relationships, const RecordId& who, const RecordId& activity);

// Every cell of a matrix (rows of activities, columns of who), read in one pass over the
// model's relationships: linear in the relationships plus the cells, not one scan per cell.
// Build it once per frame (or per change) and read cells and row problems from it; rebuild()
// reuses its storage.
class RaciCellTable {
 public:
  RaciCellTable() = default;
  RaciCellTable(const Model& model, std::span<const RecordId> rows, std::span<const RecordId> columns);

  void rebuild(const Model& model, std::span<const RecordId> rows, std::span<const RecordId> columns);

  std::size_t row_count() const { return rows_; }
  std::size_t column_count() const { return columns_; }
  RaciCell cell(std::size_t row, std::size_t column) const;
  // The letters of the row's non-empty cells in column order (an implicit R gives R).
  std::vector<Raci> row_letters(std::size_t row) const;
  // "geen A" or "meer dan één A", then "geen R", as they apply to the row.
  std::vector<std::string> row_problems(std::size_t row) const;
  // Some cell of the row is not empty.
  bool row_filled(std::size_t row) const;

 private:
  std::size_t rows_ = 0;
  std::size_t columns_ = 0;
  std::vector<std::uint8_t> cells_;  // row-major codes: 0 empty, 1 implicit R, 2 + letter
  std::unordered_map<RecordId, std::uint32_t, RecordIdHash> row_of_;
  std::unordered_map<RecordId, std::uint32_t, RecordIdHash> column_of_;
};

// The letters of one row over the given columns, in column order.
std::vector<Raci> raci_row_letters(const Model& model, const RecordId& activity, std::span<const RecordId> columns);
// The problems of one row over the given columns: "geen A" (no Accountable) or "meer dan één
// A", then "geen R" when no Responsible (an implicit R counts).
std::vector<std::string> raci_row_problems(const Model& model, const RecordId& activity,
                                           std::span<const RecordId> columns);
// The problems joined by ", ".
std::string join_raci_problems(const std::vector<std::string>& problems);

// Sets the letter of the cell (who, activity), or clears it with none, by replacing the
// relationships who -> activity that carry a letter or are Assignments (the candidates). R and
// A are carried by an Assignment where the relationship table allows one from who's type to
// the activity's type, else by a directed Association; C and I by a directed Association. The
// first candidate of the wanted kind stays (same id) and the others are removed; without one a
// new relationship is added. The carrier is named by the English word of its letter unless the
// user gave it another name. A refused addition ("element {} bestaat niet", "{} van {} naar {}
// is niet toegestaan") is found before anything is removed, and changes nothing.
Status set_raci(Document& document, const RecordId& who, const RecordId& activity, std::optional<Raci> letter);

// The CSV text of a matrix with the given activity rows and who columns, in their orders:
// "Activiteit;Type", a field per column and ";Opmerkingen" as the header, then one line per
// row (name, type, one letter per column, the row's problems). Semicolon-separated, every
// line ending in a line feed, no byte-order mark.
std::string raci_csv(const Model& model, std::span<const RecordId> rows, std::span<const RecordId> columns);

}  // namespace korvane
