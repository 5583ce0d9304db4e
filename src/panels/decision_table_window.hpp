#pragma once
// The content of the window "Beslistabel: {}": the toolbar (hit policy, aggregation, new
// columns and rules, input columns from the requirements diagram, deleting the table), the
// grid of clauses and rules, the help line, the try-out and below it the checks (so that the
// try-out stays in place while checks come and go). Fields edit the table in place; the
// row and column buttons are gathered while the grid is drawn and carried out after it. Every
// widget id lies under "beslistabel" and the element's id, so two tables never share a field.
//
// A table whose rules have fewer or more cells than it has columns is shown, checked and
// evaluated padded, and written back padded only when the user edits it: merely looking
// changes nothing.
#include <span>
#include <string>
#include <vector>

#include "model/record_id.hpp"
#include "model/records.hpp"
#include "notations/dmn_unary_tests.hpp"

namespace korvane {

// Draws the content for one frame; `cells` is kept between frames (begin_frame is called
// here). True when the user asked to delete the table.
bool decision_table_window(const RecordId& element, DecisionTable& table, std::span<const std::string> input_names,
                           std::vector<std::string>& try_out, UnaryTestCache& cells);

}  // namespace korvane
