#pragma once
// The Relations pane ("Relaties"): every relationship of the model that touches the element
// selected on the canvas, whether or not the current view shows it; a click on one selects
// it on the canvas.
#include <optional>
#include <string>
#include <vector>

#include "canvas/canvas_state.hpp"
#include "model/record_id.hpp"
#include "model/records.hpp"
#include "model/types.hpp"

namespace korvane {

// One relationship of the selected element.
struct RelationEntry {
  // The element is the source (a relationship from the element to itself counts once, as
  // outgoing).
  bool outgoing = false;
  // The kind with its payload.
  RelationshipType kind;
  RecordId relationship;
  // The other end's type and name.
  ElementType other_kind = ElementType::Resource;
  std::string other_name;

  friend bool operator==(const RelationEntry&, const RelationEntry&) = default;
};

// The entries of the element, in model order; a relationship whose other end is not in the
// model is left out.
std::vector<RelationEntry> element_relations(const Model& model, const RecordId& element);

// The row's text: the kind's English name, "naar" or "van", and the other end's name
// ("(zonder naam)" for a blank one).
std::string relation_row_text(const RelationEntry& entry);

// The body of the pane's scroll area: the hint when no node is selected, nothing when the
// selected node's element is gone, else the heading and one row per entry. A click on a row,
// applied after all rows are drawn, selects that relationship's connection and empties the
// multi-selection.
void relations_panel(const Model& model, CanvasState& canvas);

// The heading: the element's type icon and its name in strong text.
void relations_header(const Element& element);

// One row; returns whether it was clicked.
bool relation_row(const RelationEntry& entry, bool selected);

}  // namespace korvane
