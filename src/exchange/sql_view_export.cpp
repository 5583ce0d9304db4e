// The SQL DDL export of an ERD view.
#include "exchange/view_export_formats.hpp"

namespace korvane {

Result<std::string> sql_view_export(const Document& /*document*/, std::size_t /*view*/) {
  // Filled by the ERD notation's view_sql when it lands.
  return Error{"de SQL-export is nog niet beschikbaar"};
}

}  // namespace korvane
