/*
 * Draws the block that fits the canvas selection and lets its fields write straight into the
 * document. properties_tab copies the selection, has properties_block choose the case and calls
 * the matching block. The relationship, view reference and note blocks look their record up first
 * and draw nothing when it is gone. A block that offers a removal only sets context.removal, which
 * properties_tab applies once the block has returned; opening or deleting a view goes into
 * context.requests for the frame.
 */
#include "panels/properties_pane.hpp"

#include <imgui.h>

#include <utility>

#include "canvas/nesting.hpp"
#include "canvas/view_math.hpp"
#include "model/document_ops.hpp"
#include "model/normalize.hpp"
#include "model/queries.hpp"
#include "paint/geometry.hpp"
#include "panels/element_properties.hpp"
#include "panels/erd_properties_block.hpp"
#include "panels/item_log.hpp"
#include "panels/option_lists.hpp"
#include "panels/option_widgets.hpp"
#include "panels/property_fields.hpp"
#include "panels/widget_text.hpp"
#include "platform/button_rest.hpp"

namespace korvane {

namespace {

// Both parts must go: properties_block looks at selected_nodes first, so nodes left there would
// keep the pane on the several-elements block.
void clear_selection(CanvasState& canvas) {
  canvas.selection.reset();
  canvas.selected_nodes.clear();
}

std::string end_name(const Model& model, const RecordId& element) {
  const Element* e = model.element(element);
  return e != nullptr ? std::string(shown_name(e->name)) : std::string();
}

void several_block(std::size_t count) {
  const std::string text = several_selected_text(count);
  text_label(text);
  log_last_item(text);
  ImGui::PushTextWrapPos(0.0f);
  weak_label("Sleep om ze samen te verplaatsen of vanuit de repository samen in een view te zetten; Delete haalt ze "
             "uit deze view.");
  ImGui::PopTextWrapPos();
}

// The id must name an existing relationship, which relationship_block has checked before calling.
// Nothing is drawn unless the current view is an ERD view and both ends are tables.
void cardinality_block(PropertiesContext& context, const RecordId& id) {
  Model& model = context.document.model;
  Relationship* relationship = model.relationship_mut(id);
  const Element* source = model.element(relationship->source);
  const Element* target = model.element(relationship->target);
  if (context.notation() != Notation::Erd || source == nullptr || target == nullptr || !is_table(*source) ||
      !is_table(*target)) {
    return;
  }
  ImGui::Separator();
  strong_label("Kardinaliteit");
  if (!relationship->cardinality) {
    if (block_button("Kardinaliteit toevoegen")) {
      // Only a starting value is stored here, exactly one to zero or many. The block then returns,
      // so the combos appear at the next drawing.
      relationship->cardinality = Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany};
    }
    return;
  }
  // The combos and the buttons below all work on this copy, so the text line shows their combined
  // result in the same frame, and the record is written only when the value differs.
  Cardinality copy = *relationship->cardinality;
  // The numbered scopes keep the two combos apart even when their labels are equal, as for a table
  // related to itself.
  ImGui::PushID(0);
  multiplicity_combo(copy.source, per_label(source->name, target->name));
  ImGui::PopID();
  ImGui::PushID(1);
  multiplicity_combo(copy.target, per_label(target->name, source->name));
  ImGui::PopID();
  erd_relation_buttons(copy);
  const std::string line = cardinality_line(source->name, copy, target->name);
  weak_label(line);
  log_last_item(line);
  if (copy != *relationship->cardinality) relationship->cardinality = copy;
}

void line_style_block(PropertiesContext& context, const RecordId& id) {
  Diagram* view = context.view();
  if (view == nullptr) return;
  Connection* connection = view->connection_mut(id);
  if (connection == nullptr) return;
  const std::vector<Point> corners = metro_corner_bendpoints(context.document.model, *view, id);
  ImGui::Separator();
  text_label("Lijnstijl");
  // Taken before the combo, which writes the new routing in place; keep_metro_corners needs both
  // values to recognise the switch.
  const Routing before = connection->routing;
  routing_combo(connection->routing);
  keep_metro_corners(*connection, before, corners);
  if (connection->routing != Routing::Manual) return;
  ImGui::PushTextWrapPos(0.0f);
  weak_label("Sleep een punt op de lijn om een knik te maken; dubbelklik op een knik om hem te verwijderen.");
  ImGui::PopTextWrapPos();
  // The routing stays Manual. The corners do not come back in the next frame, because the routing
  // before the combo is then Manual too and keep_metro_corners acts only on a switch from
  // Orthogonal.
  if (block_button("Knikpunten wissen")) connection->bendpoints.clear();
}

void relationship_block(PropertiesContext& context, const RecordId& id) {
  Model& model = context.document.model;
  Relationship* relationship = model.relationship_mut(id);
  if (relationship == nullptr) return;
  // The id scope gives the fields of each relationship their own toolkit ids, so editing state
  // does not carry over when the selection changes.
  const RecordIdScope scope("relatie", id);
  const std::string heading = relationship_heading(model, id);
  text_label(heading);
  log_last_item(heading);
  if (relationship->kind == RelationshipType::Access) {
    access_kind_combo(relationship->kind);
  } else if (relationship->kind == RelationshipType::Association) {
    // Direction is part of the kind, so the checkbox works on a local value and a change builds a
    // whole new association kind.
    bool directed = relationship->kind.directed();
    if (logged_checkbox("Gericht", directed)) relationship->kind = RelationshipType::association(directed);
  }
  text_label("Naam");
  bound_text_field("##naam", relationship->name, "Naam", -1.0f);
  cardinality_block(context, id);
  line_style_block(context, id);
  ImGui::Separator();
  // Queued, not carried out: the relationship is still in use by this block until it returns.
  if (block_button("Verwijderen uit repository")) context.removal = RemoveRelationship{id};
}

void view_reference_block(PropertiesContext& context, std::size_t index) {
  const Diagram* view = context.view();
  if (view == nullptr || index >= view->view_refs.size()) return;
  const RecordId target = view->view_refs[index].view;
  const std::optional<std::size_t> position = view_position(context.document, target);
  // A reference whose view no longer exists shows nothing.
  if (!position) return;
  Diagram& referenced = context.document.diagrams[*position];
  const RecordIdScope scope("verwijzing", target);
  view_reference_label();
  text_label("Naam van de view");
  // This renames the referenced view itself; the reference holds only its id.
  bound_text_field("##naam", referenced.name, "Naam van de view", -1.0f);
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  if (block_button("View openen")) context.requests.open_view = *position;
  ImGui::PushTextWrapPos(0.0f);
  weak_label("Dubbelklik op het canvas opent de view; Delete haalt de verwijzing uit deze view.");
  ImGui::PopTextWrapPos();
}

void note_block(PropertiesContext& context, std::size_t index) {
  Diagram* view = context.view();
  if (view == nullptr || index >= view->notes.size()) return;
  ImGui::PushID("notitie");
  // The note is known by its index alone, which serves as widget scope and as removal key, and
  // holds only as long as the list of notes does not change.
  ImGui::PushID(static_cast<int>(index));
  text_label("Notitie (alleen in deze view)");
  bound_multiline_field("##tekst", view->notes[index].text, 4, "Notitie");
  if (block_button("Verwijderen")) context.removal = RemoveNote{index};
  ImGui::PopID();
  ImGui::PopID();
}

// "View verwijderen" deletes the one view it names, by one click on it. Once it has deleted a
// view, the button that names the view shown next stands under the pointer, where it rests. The
// press and the release must both be on the button of one view (drawn in the view's id scope).
bool view_delete_button(bool enabled, ImGuiID resting_key) {
  constexpr const char* kLabel = "View verwijderen";
  ButtonRest rest(resting_key);
  const ImVec2 text = ImGui::CalcTextSize(kLabel);
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  // The rest is asked before the button is drawn, so its size is worked out here: the text plus
  // the frame padding on both sides. A text of 100 by 16 with padding 4 by 3 gives 108 by 22.
  const bool resting = rest.resting(ImVec2(text.x + 2.0f * padding.x, text.y + 2.0f * padding.y));
  // While it rests the button is drawn disabled, so a second click at the same spot cannot delete
  // the next view.
  const bool clicked = block_button(kLabel, enabled && !resting);
  if (clicked) rest.clicked();
  return clicked;
}

void model_and_view_block(PropertiesContext& context) {
  ImGui::PushID("repository");
  text_label("Repository");
  bound_text_field("##naam", context.document.model.name, "Repository", -1.0f);
  ImGui::PopID();
  Diagram* view = context.view();
  if (view == nullptr) return;
  // One key for the buttons of all views: the one shown after a deletion is another view's.
  const ImGuiID resting_key = ImGui::GetID("view-verwijderen-rust");
  ImGui::Dummy(ImVec2(0.0f, 8.0f));
  // Opened after resting_key was computed: the key stays the same for all views, while the field
  // and the button below get ids per view.
  const RecordIdScope scope("view", view->id);
  text_label("View");
  bound_text_field("##naam", view->name, "View", -1.0f);
  // The last view cannot be deleted: with one diagram the button is disabled, with two it works.
  // The request names the view by id, which does not shift as an index would.
  if (view_delete_button(context.document.diagrams.size() > 1, resting_key)) context.requests.delete_view = view->id;
}

}  // namespace

std::string several_selected_text(std::size_t count) { return std::to_string(count) + " elementen geselecteerd"; }

std::string relationship_heading(const Model& model, const RecordId& id) {
  const Relationship* relationship = model.relationship(id);
  if (relationship == nullptr) return {};
  return std::string(relationship_type_name(relationship->kind)) + " van " + end_name(model, relationship->source) +
         " naar " + end_name(model, relationship->target);
}

std::string per_label(std::string_view first, std::string_view second) {
  return std::string(shown_name(first)) + " per " + std::string(shown_name(second));
}

std::string cardinality_line(std::string_view source, const Cardinality& cardinality, std::string_view target) {
  return std::string(shown_name(source)) + " " + pair_label(cardinality.source, cardinality.target) + " " +
         std::string(shown_name(target));
}

std::vector<Point> metro_corner_bendpoints(const Model& model, const Diagram& view, const RecordId& id) {
  const Relationship* relationship = model.relationship(id);
  if (relationship == nullptr) return {};
  const Node* source = view.node(relationship->source);
  const Node* target = view.node(relationship->target);
  if (source == nullptr || target == nullptr) return {};
  // The route is computed from the two rectangles alone, whatever routing or bendpoints the
  // connection has now.
  const std::vector<Point> route = route_connection(Routing::Orthogonal, {}, source->rect, target->rect);
  std::vector<Point> corners;
  // Writing i + 1 < size avoids the unsigned wrap of size - 1 on an empty route. Four points give
  // the corners at 1 and 2; two points or fewer give none.
  for (std::size_t i = 1; i + 1 < route.size(); ++i) {
    corners.push_back(Point{snap_coordinate(route[i].x, true), snap_coordinate(route[i].y, true)});
  }
  return corners;
}

void keep_metro_corners(Connection& connection, Routing before, std::span<const Point> corners) {
  if (before == Routing::Orthogonal && connection.routing == Routing::Manual && connection.bendpoints.empty()) {
    // The manual line starts from the bends it had as an orthogonal one. When an end is not in the
    // view the corners are empty and so are the bendpoints.
    connection.bendpoints.assign(corners.begin(), corners.end());
  }
}

PropertiesBlock properties_block(const CanvasState& canvas) {
  // Comes before the single selection, so selected nodes win even when canvas.selection is set as
  // well.
  if (!canvas.selected_nodes.empty()) return PropertiesBlock::Several;
  if (!canvas.selection) return PropertiesBlock::ModelAndView;
  // The numbers follow the order of the alternatives in the selection's variant. Change them
  // together: on a mismatch the std::get calls in properties_tab throw.
  switch (canvas.selection->item.index()) {
    case 0:
      return PropertiesBlock::Element;
    case 1:
      return PropertiesBlock::Relationship;
    case 2:
      return PropertiesBlock::ViewReference;
    default:
      return PropertiesBlock::Note;
  }
}

void apply_properties_removal(PropertiesContext& context, const PropertiesRemoval& removal) {
  if (const auto* element = std::get_if<RemoveElement>(&removal)) {
    remove_element(context.document, element->element);
  } else if (const auto* relationship = std::get_if<RemoveRelationship>(&removal)) {
    // A returned text becomes the status message; without one the earlier message stays.
    if (std::optional<std::string> said = remove_relationship_taking_out(context.document, relationship->relationship,
                                                                         context.canvas.snap_to_grid)) {
      context.canvas.status = std::move(said);
    }
  } else if (const auto* note = std::get_if<RemoveNote>(&removal)) {
    Diagram* view = context.view();
    // The index is tested again, against the view as it is looked up now.
    if (view != nullptr && note->note < view->notes.size()) {
      view->notes.erase(view->notes.begin() + static_cast<std::ptrdiff_t>(note->note));
    }
  }
  // Cleared even if nothing was removed. After note 1 of three is erased, the old note 2 has index
  // 1, and a kept selection would silently show that one.
  clear_selection(context.canvas);
}

void properties_tab(PropertiesContext& context) {
  // The selection is copied: the blocks may clear it.
  const std::optional<Selection> selection = context.canvas.selection;
  switch (properties_block(context.canvas)) {
    case PropertiesBlock::Several:
      several_block(context.canvas.selected_nodes.size());
      break;
    case PropertiesBlock::Element:
      properties_panel(context, std::get<Selection::Node>(selection->item).element);
      break;
    case PropertiesBlock::Relationship:
      relationship_block(context, std::get<Selection::Connection>(selection->item).relationship);
      break;
    case PropertiesBlock::ViewReference:
      view_reference_block(context, std::get<Selection::ViewRef>(selection->item).index);
      break;
    case PropertiesBlock::Note:
      note_block(context, std::get<Selection::Note>(selection->item).index);
      break;
    case PropertiesBlock::ModelAndView:
      model_and_view_block(context);
      break;
  }
  // The exchange empties the slot before the removal is applied, so a context that is drawn again
  // does not repeat it.
  if (const std::optional<PropertiesRemoval> removal = std::exchange(context.removal, std::nullopt)) {
    apply_properties_removal(context, *removal);
    context.lists().forget();
  }
}

}  // namespace korvane
