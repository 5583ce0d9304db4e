#pragma once
// The Properties pane ("Eigenschappen"): the properties of what the canvas selection names —
// several elements, one element, one relationship, one view reference, one note — or, with
// nothing selected, of the model and the current view. Fields edit the record they show in
// place; removals are carried out right after the block is drawn, and what only the frame can
// do (opening a view or a window, deleting the view) is left in the context's requests.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/document.hpp"
#include "panels/properties_context.hpp"

namespace korvane {

// Which block the pane shows.
enum class PropertiesBlock { Several, Element, Relationship, ViewReference, Note, ModelAndView };
PropertiesBlock properties_block(const CanvasState& canvas);

// The pane body for this frame, the queued removal carried out after it.
void properties_tab(PropertiesContext& context);

// "{} elementen geselecteerd".
std::string several_selected_text(std::size_t count);
// "{} van {} naar {}": the kind's English name and the names of the ends ("(zonder naam)" for a
// blank one, empty for a missing end); empty when there is no such relationship.
std::string relationship_heading(const Model& model, const RecordId& relationship);
// "{} per {}" with the two names ("(zonder naam)" for a blank one).
std::string per_label(std::string_view first, std::string_view second);
// The subdued cardinality line: "{} {} {}" with the source name, the pair and the target name
// (a blank name shown as "(zonder naam)").
std::string cardinality_line(std::string_view source, const Cardinality& cardinality, std::string_view target);

// The corners of the connection's "Metro" route: when the view shows both ends, the
// orthogonal route between their rectangles without its first and last point, each coordinate
// snapped to the 20-unit grid; otherwise none.
std::vector<Point> metro_corner_bendpoints(const Model& model, const Diagram& view, const RecordId& relationship);
// After a choice in the routing row: a connection switched from Orthogonal to Manual without
// bendpoints takes the corners; existing bendpoints are never replaced.
void keep_metro_corners(Connection& connection, Routing before, std::span<const Point> corners);

// Carries out a removal and clears the selection.
void apply_properties_removal(PropertiesContext& context, const PropertiesRemoval& removal);

}  // namespace korvane
