// The CSV text of a RACI matrix.
#include "notations/raci_model.hpp"
#include "text/csv_text.hpp"

namespace korvane {

std::string raci_csv(const Model& model, std::span<const RecordId> rows, std::span<const RecordId> columns) {
  const RaciCellTable table(model, rows, columns);
  std::string text = "Activiteit;Type";
  for (const RecordId& column : columns) {
    text += ';';
    // A column whose element is gone still gets its separator and an empty heading, so later
    // columns stay aligned with their cells.
    if (const Element* e = model.element(column)) text += csv_field(e->name);
  }
  text += ";Opmerkingen\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (const Element* e = model.element(rows[i])) {
      text += csv_field(e->name);
      text += ';';
      text += element_type_display_name(e->kind);
    } else {
      // This semicolon leaves name and type empty for a missing row element. With two columns,
      // heading and row alike then have four separators outside their fields, giving five fields.
      text += ';';
    }
    for (std::size_t j = 0; j < columns.size(); ++j) {
      text += ';';
      if (const auto letter = table.cell(i, j).counted_letter()) text += raci_letter(*letter);
    }
    text += ';';
    text += join_raci_problems(table.row_problems(i));
    text += '\n';
  }
  return text;
}

}  // namespace korvane
