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

// Whether removing the link's relationship from the model would lose something: the caller
// keeps it, another view shows it or nests through it, or it carries data of its own.
bool keep_relationship(const Document& document, const Diagram& view, const Relationship& r,
                       std::span<const RecordId> keep) {
  if (std::find(keep.begin(), keep.end(), r.id) != keep.end()) return true;
  if (!r.name.empty() || r.raci || r.cardinality) return true;
  for (const Diagram& other : document.diagrams) {
    if (&other == &view) continue;
    for (const Connection& c : other.connections) {
      if (c.relationship == r.id) return true;
    }
    for (const Node& n : other.nodes) {
      if (n.nesting == r.id) return true;
    }
  }
  return false;
}

// Takes the link out of the view and, unless it is kept, out of the model.
void detach(Document& document, Diagram& view, const OrgParent& link, std::span<const RecordId> keep) {
  view.remove_connection(link.relationship);
  const Relationship* r = document.model.relationship(link.relationship);
  if (r != nullptr && !keep_relationship(document, view, *r, keep)) {
    remove_relationship_and_normalize(document, link.relationship);
  }
}

}  // namespace

Status reparent_org_unit(Document& document, Diagram& view, const RecordId& unit, std::optional<RecordId> parent,
                         std::span<const RecordId> keep) {
  Model& model = document.model;
  const std::optional<OrgParent> current = org_parent_in_view(model, view, unit);
  if (!parent) {
    if (current) detach(document, view, *current, keep);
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
  if (current) detach(document, view, *current, keep);
  if (!link) {
    Result<RecordId> added = add_relationship(document.model, kind, *parent, unit);
    if (!added) return Error{added.error()};
    link = *added;
  }
  view.ensure_connection(*link, Routing::Straight);
  return {};
}

}  // namespace korvane
