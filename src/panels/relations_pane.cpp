/*
 * Turns the node selected on the canvas into a list of its relationships, and a click in that list
 * into a new canvas selection. The relationships are first copied out of the model into entries
 * that own their ids and names, and the rows are then drawn from those copies. The canvas
 * selection is both input and output, so it is replaced after the last row has been drawn.
 */
#include "model/queries.hpp"
#include "panels/relations_pane.hpp"

#include <imgui.h>

#include <array>

#include "paint/connections.hpp"
#include "paint/element_icons.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"
#include "platform/icon_widgets.hpp"

namespace korvane {

namespace {

constexpr float kLineSampleWidth = 28.0f;
constexpr float kLineSampleZoom = 0.5f;

}  // namespace

std::vector<RelationEntry> element_relations(const Model& model, const RecordId& element) {
  std::vector<RelationEntry> entries;
  for (const std::uint32_t position : model.relationships_of(element)) {
    const Relationship& r = model.relationships[position];
    // For a relationship from the element to itself this is true, and the other end looked up
    // below is the element again.
    const bool outgoing = r.source == element;
    // A relationship whose other end the model lacks (a damaged file) is left out.
    const Element* other = model.element(outgoing ? r.target : r.source);
    if (other == nullptr) continue;
    entries.push_back(RelationEntry{outgoing, r.kind, r.id, other->kind, other->name});
  }
  return entries;
}

std::string relation_row_text(const RelationEntry& entry) {
  std::string text(relationship_type_name(entry.kind));
  // The direction is seen from the selected element: with a kind named Assignment and another end
  // named Verkoop, the text is "Assignment naar Verkoop" when outgoing and "Assignment van
  // Verkoop" when incoming.
  text += entry.outgoing ? " naar " : " van ";
  text += shown_name(entry.other_name);
  return text;
}

void relations_header(const Element& element) {
  element_icon_widget(element.kind);
  ImGui::SameLine();
  strong_label(shown_name(element.name));
}

bool relation_row(const RelationEntry& entry, bool selected) {
  // Rows can have identical texts, for instance two relationships of one kind to elements of the
  // same name; the relationship id keeps their widgets apart.
  const RecordIdScope scope("relatie", entry.relationship);
  const RelationshipType kind = entry.kind;
  const bool outgoing = entry.outgoing;
  const Rgba fill = rgba_of(ImGui::GetColorU32(ImGuiCol_WindowBg));
  std::array<RowIcon, 2> icons{
      RowIcon{kLineSampleWidth,
              [kind, outgoing, fill](Painter& painter, const ScreenRect& rect, Rgba colour) {
                // The row paints one unit inside the slot; the line starts one more inside.
                const float y = rect.centre().y;
                // A slot from 0 to 28 arrives here as 1 to 27, so the line runs from 2 to 26.
                const Vec2 left{rect.min.x + 1.0f, y};
                const Vec2 right{rect.max.x - 1.0f, y};
                // Drawn towards the other end, so the end marks show the direction seen from
                // the element.
                const std::array<Vec2, 2> route = outgoing ? std::array{left, right} : std::array{right, left};
                paint_archimate_connection(painter, kind.code, kind.payload, route, kLineSampleZoom, false, colour,
                                           fill);
              }},
      RowIcon{16.0f,
              [other = entry.other_kind](Painter& painter, const ScreenRect& rect, Rgba colour) {
                paint_element_icon(painter, other, rect, colour);
              }},
  };
  return list_row(icons, relation_row_text(entry), selected).clicked;
}

void relations_panel(const Model& model, CanvasState& canvas) {
  // A selected connection gives null here just as an empty selection does, so both lead to the
  // hint.
  const auto* node = canvas.selection ? std::get_if<Selection::Node>(&canvas.selection->item) : nullptr;
  if (node == nullptr) {
    weak_label("Selecteer een element om zijn relaties te zien.");
    return;
  }
  const Element* element = model.element(node->element);
  // The selection holds an id, which can outlast the element it names.
  if (element == nullptr) return;
  relations_header(*element);
  // Copies: nothing below keeps a reference into the model.
  const std::vector<RelationEntry> entries = element_relations(model, element->id);
  if (entries.empty()) {
    weak_label("Geen relaties");
    return;
  }
  std::optional<RecordId> clicked;
  for (const RelationEntry& entry : entries) {
    const bool selected = canvas.selection->is_connection(entry.relationship);
    // Just remembered here: the loop still reads canvas.selection for the next rows.
    if (relation_row(entry, selected)) clicked = entry.relationship;
  }
  if (clicked) {
    // Overwrites the selection that node points into, so node must not be used from here on.
    canvas.selection = Selection::connection(*clicked);
    canvas.selected_nodes.clear();
  }
}

}  // namespace korvane
