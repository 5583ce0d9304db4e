// The BPMN 2.0 XML export of a BPMN view.
#include "exchange/view_export_formats.hpp"

namespace korvane {

Result<std::string> bpmn_view_export(const Document& /*document*/, std::size_t /*view*/) {
  // Filled by the BPMN 2.0 XML writer when it lands.
  return Error{"de export naar BPMN 2.0 XML is nog niet beschikbaar"};
}

}  // namespace korvane
