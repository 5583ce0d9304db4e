// The SQL DDL export of an ERD view.
#include "exchange/view_export_formats.hpp"
#include "exchange/view_export.hpp"
#include "notations/erd_sql.hpp"

namespace korvane {

Result<std::string> sql_view_export(const Document& document, std::size_t view) {
  const Diagram& diagram = document.diagrams[view];
  // A view without tables would give an empty file, or one with only database headers.
  if (!view_sql_has_tables(document.model, diagram)) return Error{kEmptyView};
  return view_sql(document, diagram);
}

}  // namespace korvane
