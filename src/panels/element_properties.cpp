/*
 * Draws the properties of one element and works out the facts shown beside its fields. Within a
 * frame, properties_panel goes from the heading, name and documentation through the impact
 * attributes and the notation blocks to the nesting row, the list of views and the delete button.
 * The steps hand each other record ids instead of pointers, because a block may grow the element
 * list. Edits that make the candidate lists stale call forget() on them, while deletion and the
 * impact request are only noted in the context.
 */
#include "model/queries.hpp"
#include "panels/element_properties.hpp"

#include <imgui.h>

#include <vector>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "panels/erd_properties_block.hpp"
#include "panels/notation_blocks.hpp"
#include "panels/option_lists.hpp"
#include "panels/option_widgets.hpp"
#include "panels/property_fields.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"
#include "platform/icon_widgets.hpp"

namespace korvane {

std::string element_type_heading(ElementType kind) {
  return std::string(element_type_display_name(kind)) + " (" + std::string(layer_name(layer_of(kind))) + ")";
}

void element_type_header(ElementType kind) {
  element_icon_widget(kind);
  ImGui::SameLine();
  text_label(element_type_heading(kind));
}

std::string in_views_text(const Document& document, const RecordId& element) {
  const std::vector<std::string> names = views_showing(document, element);
  if (names.empty()) return "In geen enkele view";
  std::string text = "In views: ";
  // The separator goes before each name but the first: views A and B give "In views: A, B", and a
  // single view gives no comma.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  return text;
}

std::optional<NestingShown> nesting_shown(PropertiesContext& context, const RecordId& element) {
  const Diagram* view = context.view();
  if (view == nullptr || view->notation == Notation::Erd) return std::nullopt;
  const Node* node = view->node(element);
  if (node == nullptr || !node->parent || !node->nesting) return std::nullopt;
  const Model& model = context.document.model;
  // nesting_block dereferences these same three lookups without a check of its own, so this test
  // has to cover each of them.
  if (model.element(*node->parent) == nullptr || model.element(element) == nullptr ||
      model.relationship(*node->nesting) == nullptr) {
    return std::nullopt;
  }
  return NestingShown{*node->parent, *node->nesting};
}

void choose_nesting_kind(Model& model, const RecordId& relationship, RelationshipType chosen,
                         std::optional<std::string>& status) {
  // A relationship that no longer exists counts as nothing to change and leaves no message in the
  // status.
  const Relationship* stored = model.relationship(relationship);
  // The same Access or Association with another payload is a change too.
  if (stored == nullptr || stored->kind == chosen) return;
  const Status changed = set_relationship_kind(model, relationship, chosen);
  if (!changed) status = changed.error();
}

namespace {

void nesting_block(PropertiesContext& context, const RecordId& element) {
  const std::optional<NestingShown> nesting = nesting_shown(context, element);
  if (!nesting) return;
  Model& model = context.document.model;
  const Element& parent = *model.element(nesting->parent);
  const ElementType parent_kind = parent.kind;
  const ElementType kind = model.element(element)->kind;
  const RelationshipType stored = model.relationship(nesting->relationship)->kind;

  ImGui::Separator();
  text_label("Genest in " + std::string(shown_name(parent.name)));
  const std::vector<Choice<RelationshipType>> options = relationship_kind_options(parent_kind, kind);
  const RecordIdScope scope("via-relatie", element);
  // The second lambda compares the code alone, so an Access or Association matches whatever its
  // payload; choose_nesting_kind compares the whole type.
  const std::optional<std::size_t> clicked = combo_list(
      "via relatie", relationship_type_name(stored), options.size(), [&](std::size_t i) { return options[i].label; },
      [&](std::size_t i) { return options[i].value.code == stored.code; });
  if (clicked) choose_nesting_kind(model, nesting->relationship, options[*clicked].value, context.canvas.status);
}

}  // namespace

std::optional<InheritedCriticality> inherited_of(PropertiesContext& context, const RecordId& element) {
  const Model& model = context.document.model;
  const ImpactOptions options = default_impact_options();
  if (context.analysis == nullptr) return inherited_criticality(model, element, options);
  return inherited_criticality(context.analysis->dependencies(model), model, element, options);
}

void properties_panel(PropertiesContext& context, const RecordId& id) {
  // Each step looks the element up again: a shortcut row may add elements and so move them.
  Element* element = context.document.model.element_mut(id);
  if (element == nullptr) return;
  const RecordIdScope scope("element", id);

  element_type_header(element->kind);
  text_label("Naam");
  // A new name is out of date in the candidate lists.
  if (bound_text_field("##naam", element->name, "Naam", -1.0f)) context.lists().forget();
  text_label("Documentatie");
  bound_multiline_field("##documentatie", element->documentation, 4, "Documentatie");

  Model& model = context.document.model;
  // The inherited criticality is computed before the impact fields are drawn, so an edit made in
  // them reaches it in the next frame at the earliest.
  ImpactBlock impact{context.cost_edit, context.lists().owners(model), inherited_of(context, id), false};
  if (impact_properties(model, id, impact)) context.lists().forget();
  if (impact.impact_requested) context.requests.impact = id;

  // From here on the element pointer above must not be used: the database row in erd_block may add
  // an element and move the others. The blocks take the id and can be called for any element, as
  // erd_block returns at once outside an ERD view.
  bpmn_block(context, id);
  erd_block(context, id);
  org_block(context, id);
  dmn_block(context, id);
  nesting_block(context, id);

  // The blocks can change the model, so the id is checked once more before the closing rows
  // describe it.
  if (context.document.model.element(id) == nullptr) return;
  ImGui::Separator();
  text_label(in_views_text(context.document, id));
  // Only the request is stored, so the element still exists while the rest of the panel is drawn.
  if (block_button("Verwijderen uit repository")) context.removal = RemoveElement{id};
  item_tooltip("Uit de repository en uit alle views. Delete haalt alleen uit deze view.");
}

}  // namespace korvane
