// The exchange-format export of one view.
#include "exchange/ameff_writer.hpp"
#include "exchange/view_export_formats.hpp"

namespace korvane {

Result<std::string> ameff_view_export(const Document& document, std::size_t view) {
  return write_ameff_view(document, view);
}

}  // namespace korvane
