// The exchange-format export of one view.
#include "exchange/view_export_formats.hpp"

namespace korvane {

Result<std::string> ameff_view_export(const Document& /*document*/, const Diagram& /*view*/) {
  // Filled by the exchange-format writer when it lands.
  return Error{"de export naar het ArchiMate Exchange Format is nog niet beschikbaar"};
}

}  // namespace korvane
