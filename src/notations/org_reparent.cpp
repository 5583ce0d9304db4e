// Hanging an organigram unit under another department, or detaching it.
#include <algorithm>

#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "notations/org_tree.hpp"

namespace korvane {

namespace {

// "Afdeling" for a Business Actor, "Functie" for a Role, else the element type's name.
std::string_view unit_word(ElementType kind) {
  if (kind == ElementType::BusinessActor) return "Afdeling";
  if (kind == ElementType::Role) return "Functie";
  return element_type_display_name(kind);
}

// Takes the link out of the view (the one at `index`) and, unless it is kept, out of the model.
void detach(Document& document, Diagram& view, std::size_t index, const OrgParent& link, const NestingKeep& keep) {
  view.remove_connection(link.relationship);
  drop_nesting_relationship(document, index, link.relationship, keep);
}

Status reparent(Document& document, Diagram& view, std::size_t index, const RecordId& unit,
                std::optional<RecordId> parent, const NestingKeep& keep) {
  Model& model = document.model;
  const std::optional<OrgParent> current = org_parent_in_view(model, view, unit);
  if (!parent) {
    if (current) detach(document, view, index, *current, keep);
    return {};
  }

  const Element* p = model.element(*parent);
  const Element* u = model.element(unit);
  if (p == nullptr || u == nullptr) return Error{"element bestaat niet"};
  RelationshipType kind = RelationshipType::Composition;
  if (p->kind == ElementType::BusinessActor && u->kind == ElementType::Role) {
    kind = RelationshipType::Assignment;
  } else if (p->kind != ElementType::BusinessActor || u->kind != ElementType::BusinessActor) {
    std::string text = "Een ";
    text += unit_word(u->kind);
    text += " kan niet onder een ";
    text += unit_word(p->kind);
    text += " hangen";
    return Error{std::move(text)};
  }
  if (unit == *parent) return Error{"Een afdeling kan niet onder zichzelf hangen"};
  const std::vector<RecordId> below = org_descendants(model, view, unit);
  if (std::find(below.begin(), below.end(), *parent) != below.end()) {
    return Error{"Een afdeling kan niet onder zichzelf hangen"};
  }
  // Already hanging there: the current link is such a relationship, drawn in this view.
  if (current && current->parent == *parent) return {};

  std::optional<RecordId> link = find_relationship(model, kind, *parent, unit);
  if (!link) {
    if (const auto refusal = relationship_refusal(model, kind, *parent, unit)) return Error{refusal->text()};
  }
  if (current) detach(document, view, index, *current, keep);
  if (!link) {
    Result<RecordId> added = add_relationship(document.model, kind, *parent, unit);
    if (!added) return Error{added.error()};
    link = *added;
  }
  view.ensure_connection(*link, Routing::Straight);
  return {};
}

}  // namespace

// Both forms keep by the one rule of the nesting operations (keeps_nesting_relationship).
Status reparent_org_unit(Document& document, Diagram& view, const RecordId& unit, std::optional<RecordId> parent,
                         const NestingKeep& keep) {
  std::size_t index = document.diagrams.size();
  for (std::size_t i = 0; i < document.diagrams.size(); ++i) {
    if (&document.diagrams[i] == &view) index = i;
  }
  return reparent(document, view, index, unit, parent, keep);
}

Status reparent_org_unit(Document& document, Diagram& view, const RecordId& unit, std::optional<RecordId> parent,
                         std::span<const RecordId> keep) {
  return reparent_org_unit(document, view, unit, parent, NestingKeep{keep});
}

}  // namespace korvane
