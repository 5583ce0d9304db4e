// The SQL DDL export of an ERD view.
#include "exchange/view_export_formats.hpp"
#include "notations/erd_sql.hpp"

namespace korvane {

Result<std::string> sql_view_export(const Document& document, std::size_t view) {
  return view_sql(document, document.diagrams[view]);
}

}  // namespace korvane
