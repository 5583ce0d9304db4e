// The BPMN 2.0 XML export of a BPMN view.
#include "exchange/bpmn_xml.hpp"
#include "exchange/view_export_formats.hpp"

namespace korvane {

Result<std::string> bpmn_view_export(const Document& document, std::size_t view) {
  return write_bpmn_xml(document, view);
}

}  // namespace korvane
