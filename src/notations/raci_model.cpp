/*
 * Translates between the relationships of the model and the letters of RACI cells. For reading,
 * RaciCellTable turns the relationships into one byte per cell in a single pass, and the row
 * functions work on those bytes; raci_cell applies the same priority to one pair by a plain scan.
 * For writing, set_raci gathers the relationships of a pair, picks or adds one carrier, removes
 * the rest and puts the letter on the carrier. Both directions use the same test, a letter or an
 * Assignment from who to activity, so what fills a cell is also what set_raci replaces.
 */
#include "notations/raci_model.hpp"

#include <algorithm>

#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "model/rules.hpp"

namespace korvane {

namespace {

// Zero is what rebuild fills the table with, and every code from kLetterCode up is a letter, so
// `code >= kLetterCode` asks whether a letter was found. Accountable has number 1 and is stored as
// 3.
constexpr std::uint8_t kEmptyCode = 0;
constexpr std::uint8_t kImplicitCode = 1;
constexpr std::uint8_t kLetterCode = 2;  // + the letter's number

RaciCell cell_of_code(std::uint8_t code) {
  if (code == kEmptyCode) return RaciCell::empty();
  if (code == kImplicitCode) return RaciCell::implicit_responsible();
  return RaciCell::of(static_cast<Raci>(code - kLetterCode));
}

// The kind of relationship that carries the letter between who and the activity.
RelationshipType carrier_kind(const Model& model, const RecordId& who, const RecordId& activity, Raci letter) {
  if (letter == Raci::Consulted || letter == Raci::Informed) return RelationshipType::association(true);
  const Element* w = model.element(who);
  const Element* a = model.element(activity);
  // The rule lookup needs both kinds; with an element missing Assignment is only a default, and
  // set_raci still asks for a refusal before it adds one.
  if (w == nullptr || a == nullptr) return RelationshipType::Assignment;
  // The allowed kinds come as a string of characters, in which 'i' is taken as Assignment.
  if (allowed_relationships(w->kind, a->kind).find('i') != std::string_view::npos) {
    return RelationshipType::Assignment;
  }
  return RelationshipType::association(true);
}

// An undirected Association does not match a wanted directed one, so set_raci removes it like the
// other candidates. Kinds other than Association are compared by code alone.
bool is_carrier_of_kind(const Relationship& r, RelationshipType wanted) {
  if (wanted == RelationshipType::Association) return r.kind == RelationshipType::Association && r.kind.directed();
  return r.kind.code == wanted.code;
}

}  // namespace

std::string_view raci_word(Raci raci) {
  static constexpr std::string_view kWords[kRaciCount] = {"Responsible", "Accountable", "Consulted", "Informed"};
  const auto i = static_cast<std::size_t>(raci);
  return i < kRaciCount ? kWords[i] : std::string_view{};
}

// An implicit R is not of kind Letter, so the first click writes an explicit R instead of stepping
// on to A.
std::optional<Raci> raci_click_step(RaciCell cell) {
  if (cell.kind != RaciCell::Kind::Letter) return Raci::Responsible;
  switch (cell.letter) {
    case Raci::Responsible: return Raci::Accountable;
    case Raci::Accountable: return Raci::Consulted;
    case Raci::Consulted: return Raci::Informed;
    case Raci::Informed: return std::nullopt;
  }
  return std::nullopt;
}

RaciCell raci_cell(std::span<const Relationship> relationships, const RecordId& who, const RecordId& activity) {
  // An Assignment is only remembered, because a letter further on in the list still wins: an
  // Assignment followed by an Association with C gives C.
  bool assigned = false;
  for (const Relationship& r : relationships) {
    if (r.source != who || r.target != activity) continue;
    if (r.raci) return RaciCell::of(*r.raci);
    if (r.kind == RelationshipType::Assignment) assigned = true;
  }
  return assigned ? RaciCell::implicit_responsible() : RaciCell::empty();
}

// ---- The cell table ----

RaciCellTable::RaciCellTable(const Model& model, std::span<const RecordId> rows, std::span<const RecordId> columns) {
  rebuild(model, rows, columns);
}

void RaciCellTable::rebuild(const Model& model, std::span<const RecordId> rows, std::span<const RecordId> columns) {
  rows_ = rows.size();
  columns_ = columns.size();
  // Done before the early return, so that a rebuild with an empty axis leaves no codes of the
  // previous matrix behind.
  cells_.assign(rows_ * columns_, kEmptyCode);
  row_of_.clear();
  column_of_.clear();
  if (rows_ == 0 || columns_ == 0) return;
  // An id listed twice is read once, at its first place, and copied to the others afterwards.
  std::vector<std::pair<std::size_t, std::size_t>> repeated_rows;
  std::vector<std::pair<std::size_t, std::size_t>> repeated_columns;
  row_of_.reserve(rows_);
  column_of_.reserve(columns_);
  for (std::size_t i = 0; i < rows_; ++i) {
    // try_emplace keeps the first position. Rows {a, b, a} give the pair (2, 0): row 2 is later
    // copied from row 0.
    const auto [it, fresh] = row_of_.try_emplace(rows[i], static_cast<std::uint32_t>(i));
    if (!fresh) repeated_rows.emplace_back(i, it->second);
  }
  for (std::size_t j = 0; j < columns_; ++j) {
    const auto [it, fresh] = column_of_.try_emplace(columns[j], static_cast<std::uint32_t>(j));
    if (!fresh) repeated_columns.emplace_back(j, it->second);
  }

  // One pass in list order: the first letter of a pair wins over everything after it; an
  // Assignment fills a pair that has no letter (yet).
  for (const Relationship& r : model.relationships) {
    if (!r.raci && r.kind != RelationshipType::Assignment) continue;
    const auto column = column_of_.find(r.source);
    if (column == column_of_.end()) continue;
    const auto row = row_of_.find(r.target);
    if (row == row_of_.end()) continue;
    // Row-major index: row 2, column 1 of a table with 5 columns is cell 11.
    std::uint8_t& code = cells_[static_cast<std::size_t>(row->second) * columns_ + column->second];
    // Only letters block a later relationship. An Assignment sets 1, a C after it makes that 4,
    // and an A after that changes nothing.
    if (code >= kLetterCode) continue;
    if (r.raci) {
      code = static_cast<std::uint8_t>(kLetterCode + static_cast<std::uint8_t>(*r.raci));
    } else {
      code = kImplicitCode;
    }
  }

  // Fills the repeated columns in every row first; the row copies below then carry them along.
  for (const auto& [copy, first] : repeated_columns) {
    for (std::size_t i = 0; i < rows_; ++i) cells_[i * columns_ + copy] = cells_[i * columns_ + first];
  }
  for (const auto& [copy, first] : repeated_rows) {
    std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(first * columns_), columns_,
                cells_.begin() + static_cast<std::ptrdiff_t>(copy * columns_));
  }
}

RaciCell RaciCellTable::cell(std::size_t row, std::size_t column) const {
  if (row >= rows_ || column >= columns_) return RaciCell::empty();
  return cell_of_code(cells_[row * columns_ + column]);
}

// A letter held by two columns is listed twice, and a row outside the table gives an empty list.
std::vector<Raci> RaciCellTable::row_letters(std::size_t row) const {
  std::vector<Raci> letters;
  if (row >= rows_) return letters;
  for (std::size_t j = 0; j < columns_; ++j) {
    if (const auto letter = cell_of_code(cells_[row * columns_ + j]).counted_letter()) letters.push_back(*letter);
  }
  return letters;
}

// Looks at the codes directly. The codes 1, 3, 3 are an implicit R and two A's, so only "meer dan
// één A" is reported. A row outside the table counts as one without letters and gives both "geen
// A" and "geen R".
std::vector<std::string> RaciCellTable::row_problems(std::size_t row) const {
  std::size_t accountable = 0;
  bool responsible = false;
  if (row < rows_) {
    for (std::size_t j = 0; j < columns_; ++j) {
      const std::uint8_t code = cells_[row * columns_ + j];
      if (code == kImplicitCode || code == kLetterCode + static_cast<std::uint8_t>(Raci::Responsible)) {
        responsible = true;
      } else if (code == kLetterCode + static_cast<std::uint8_t>(Raci::Accountable)) {
        ++accountable;
      }
    }
  }
  std::vector<std::string> problems;
  if (accountable == 0) problems.emplace_back("geen A");
  if (accountable > 1) problems.emplace_back("meer dan één A");
  if (!responsible) problems.emplace_back("geen R");
  return problems;
}

bool RaciCellTable::row_filled(std::size_t row) const {
  if (row >= rows_) return false;
  const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(row * columns_);
  return std::any_of(begin, begin + static_cast<std::ptrdiff_t>(columns_),
                     [](std::uint8_t code) { return code != kEmptyCode; });
}

std::vector<Raci> raci_row_letters(const Model& model, const RecordId& activity, std::span<const RecordId> columns) {
  // Each call reads all relationships for a single row; for several rows one shared table does it
  // in one pass.
  return RaciCellTable(model, std::span<const RecordId>(&activity, 1), columns).row_letters(0);
}

std::vector<std::string> raci_row_problems(const Model& model, const RecordId& activity,
                                           std::span<const RecordId> columns) {
  return RaciCellTable(model, std::span<const RecordId>(&activity, 1), columns).row_problems(0);
}

std::string join_raci_problems(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& p : problems) {
    if (!text.empty()) text += ", ";
    text += p;
  }
  return text;
}

// ---- Setting a letter ----

Status set_raci(Document& document, const RecordId& who, const RecordId& activity, std::optional<Raci> letter) {
  // Ids are collected rather than pointers, since the removals below change the list that pointers
  // would refer to.
  std::vector<RecordId> candidates;
  for (const Relationship& r : document.model.relationships) {
    if (r.source == who && r.target == activity && (r.raci || r.kind == RelationshipType::Assignment)) {
      candidates.push_back(r.id);
    }
  }

  if (!letter) {
    // Assignments without a letter go as well; one left behind would still show as an implicit R.
    for (const RecordId& id : candidates) remove_relationship_and_normalize(document, id);
    return {};
  }

  const RelationshipType wanted = carrier_kind(document.model, who, activity, *letter);
  std::optional<RecordId> carrier;
  for (const RecordId& id : candidates) {
    const Relationship* r = document.model.relationship(id);
    // The first match in list order stays the carrier, so a change from R to A can keep the same
    // relationship and its id.
    if (r != nullptr && is_carrier_of_kind(*r, wanted)) {
      carrier = id;
      break;
    }
  }
  // A refused addition is known before any candidate goes.
  if (!carrier) {
    if (const auto refusal = relationship_refusal(document.model, wanted, who, activity)) {
      return Error{refusal->text()};
    }
  }
  for (const RecordId& id : candidates) {
    // While carrier is empty the comparison is true for every id, so all candidates are removed
    // before the new relationship is added.
    if (id != carrier) remove_relationship_and_normalize(document, id);
  }
  if (!carrier) {
    Result<RecordId> added = add_relationship(document.model, wanted, who, activity);
    if (!added) return Error{added.error()};
    carrier = *added;
  }

  // Looked up only now, because removals and the addition may have moved the records.
  Relationship* r = document.model.relationship_mut(*carrier);
  if (r == nullptr) return {};
  // A name that parse_raci recognises follows the letter; another name, such as "voert uit", is
  // the user's and stays.
  if (r->name.empty() || parse_raci(r->name)) r->name = std::string(raci_word(*letter));
  r->raci = letter;
  return {};
}

}  // namespace korvane
