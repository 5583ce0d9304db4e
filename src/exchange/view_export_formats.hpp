#pragma once
// The writers behind render_view_export, one function per format that does not come from the
// view's SVG. Each takes the position of a view that check_export_format allowed for its
// format.
#include <cstddef>
#include <string>

#include "model/document.hpp"
#include "text/result.hpp"

namespace korvane {

// The view in the ArchiMate Model Exchange File Format.
Result<std::string> ameff_view_export(const Document& document, std::size_t view);

// The SQL DDL of an ERD view; kEmptyView when its text would hold no table.
Result<std::string> sql_view_export(const Document& document, std::size_t view);

// The BPMN 2.0 XML of a BPMN view.
Result<std::string> bpmn_view_export(const Document& document, std::size_t view);

}  // namespace korvane
