#include "panels/relationship_shortcut.hpp"

#include <imgui.h>

#include <span>
#include <utility>
#include <vector>

#include "canvas/nesting.hpp"
#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "model/queries.hpp"
#include "panels/option_lists.hpp"
#include "panels/option_widgets.hpp"
#include "panels/properties_lists.hpp"
#include "panels/property_fields.hpp"
#include "panels/widget_text.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// The other end of the relationship when it is a link of the row, else null.
const RecordId* linked_other(const Model& model, const ShortcutRow& row, const Relationship& r) {
  if (r.kind.code != row.kind.code) return nullptr;
  const RecordId& own = row.outgoing ? r.source : r.target;
  if (!(own == row.element)) return nullptr;
  const RecordId& other = row.outgoing ? r.target : r.source;
  const Element* element = model.element(other);
  return element != nullptr && element->kind == row.target ? &other : nullptr;
}

// The view at that position, read only (none: no view at hand, or no such view).
const Diagram* view_at(const Document& document, std::optional<std::size_t> view) {
  const RecordList<Diagram>& views = document.diagrams;
  return view && *view < views.size() ? &views[*view] : nullptr;
}

LinkState shortcut_state(const Document& document, const ShortcutRow& row, std::optional<std::size_t> view) {
  const std::optional<ShortcutLink> link = shortcut_link(document.model, row, view_at(document, view));
  return link ? LinkState{true, link->other} : LinkState{};
}

// Whether the view draws the element's node inside the link's other end through the link.
bool nested_through(const Diagram* view, const RecordId& element, const ShortcutLink& link) {
  const Node* node = view != nullptr ? view->node(element) : nullptr;
  return node != nullptr && node->nesting == link.relationship && node->parent == link.other;
}

std::string name_of(const Model& model, const RecordId& id) {
  const Element* e = model.element(id);
  return std::string(shown_name(e != nullptr ? std::string_view(e->name) : std::string_view()));
}

// After a choice, where the row shows another link than the one chosen (one the model held
// before it, first in model order): `{element} is ook gekoppeld aan {other}`, with the views
// that draw the element nested through it: ` (genest in view "{}")`.
std::string also_linked_text(const Document& document, const ShortcutRow& row, const ShortcutLink& shown) {
  std::string text = name_of(document.model, row.element) + " is ook gekoppeld aan " +
                     name_of(document.model, shown.other);
  std::vector<std::size_t> nesting;
  for (const NestedThrough& found : nodes_nested_through(document, std::span(&shown.relationship, 1))) {
    if (found.put.element == row.element && (nesting.empty() || nesting.back() != found.view)) {
      nesting.push_back(found.view);
    }
  }
  if (!nesting.empty()) text += " (genest " + in_views_text(document, nesting) + ")";
  return text;
}

}  // namespace

std::optional<ShortcutLink> shortcut_link(const Model& model, const ShortcutRow& row, const Diagram* view) {
  // The link the view nests the element's node through, into the node of its other end.
  const Node* node = view != nullptr ? view->node(row.element) : nullptr;
  if (node != nullptr && node->nesting && node->parent) {
    if (const Relationship* r = model.relationship(*node->nesting)) {
      if (const RecordId* other = linked_other(model, row, *r); other != nullptr && *other == *node->parent) {
        return ShortcutLink{r->id, *other};
      }
    }
  }
  // The element's own relationships, in model order.
  const RecordList<Relationship>& relationships = model.relationships;
  for (const std::uint32_t at : model.relationships_of(row.element)) {
    const Relationship& r = relationships[at];
    if (const RecordId* other = linked_other(model, row, r)) return ShortcutLink{r.id, *other};
  }
  return std::nullopt;
}

LinkState apply_shortcut_choice(Document& document, const ShortcutRow& row, std::optional<std::size_t> view,
                                const std::optional<ShortcutLink>& link, const std::optional<RecordId>& choice,
                                std::optional<std::string>& status, bool snap_to_grid) {
  if (link && choice && *choice == link->other) return LinkState{true, link->other};
  if (!link && !choice) return LinkState{};
  // The link goes outright: a node that another view nests through it leaves its container.
  const auto remove_link = [&] {
    if (std::optional<std::string> moved = remove_relationship_taking_out(document, link->relationship, snap_to_grid)) {
      status = std::move(moved);
    }
  };
  if (choice) {
    const RecordId& source = row.outgoing ? row.element : *choice;
    const RecordId& target = row.outgoing ? *choice : row.element;
    // The model may hold the very relationship already (a second link of the row, or one
    // made elsewhere): that one is taken, never a twin of it.
    const std::optional<RecordId> held = find_relationship(document.model, row.kind, source, target);
    // Decided before the old link goes, so that a refusal changes nothing.
    if (!held) {
      if (const std::optional<RelationshipError> refusal =
              relationship_refusal(document.model, row.kind, source, target)) {
        status = refusal->text();
        return link ? LinkState{true, link->other} : LinkState{};
      }
    }
    // The view at hand that drew the element inside the old link's element through it draws it
    // inside the chosen one's node from now on, where it shows one and nests the two through
    // the new relationship; every other view that nested through the old link takes the node
    // out beside its container.
    const bool nested_here = link && nested_through(view_at(document, view), row.element, *link);
    std::vector<NestedThrough> nested;
    if (link) {
      nested = nodes_nested_through(document, std::span(&link->relationship, 1));
      remove_relationship_and_normalize(document, link->relationship);
    }
    std::optional<RecordId> made = held;
    std::optional<std::string> refused;
    if (!held) {
      Result<RecordId> added = add_relationship(document.model, row.kind, source, target);
      if (added) {
        made = *added;
      } else {
        refused = added.error();
      }
    }
    if (made && nested_here &&
        nests_through(document.model, std::as_const(document.diagrams)[*view], row.element, *choice, *made)) {
      nest_inside(document, *view, row.element, *choice, Routing::Orthogonal, snap_to_grid);
    }
    std::optional<std::string> said = take_out_unnested(document, nested, snap_to_grid);
    const std::optional<ShortcutLink> shown = shortcut_link(document.model, row, view_at(document, view));
    // A row that goes on showing another link than the one chosen says which the model holds.
    if (made && shown && !(shown->other == *choice)) {
      const std::string also = also_linked_text(document, row, *shown);
      said = said ? *said + "; " + also : also;
    }
    if (refused) said = std::move(refused);
    if (said) status = std::move(said);
    return shown ? LinkState{true, shown->other} : LinkState{};
  }
  remove_link();
  return shortcut_state(document, row, view);
}

LinkState add_linked_element(Document& document, const ShortcutRow& row, std::optional<std::size_t> view,
                             const std::optional<ShortcutLink>& link, std::string_view text,
                             std::optional<std::string>& status, bool snap_to_grid) {
  const RecordId added = add_element(document.model, row.target, trim(text));
  return apply_shortcut_choice(document, row, view, link, added, status, snap_to_grid);
}

std::string new_linked_hint(ElementType target) {
  return "nieuwe " + std::string(element_type_display_name(target));
}

bool new_linked_element_row(std::string& text, ElementType target) {
  const std::string hint = new_linked_hint(target);
  bound_text_field("##nieuw", text, "nieuw-gekoppeld", 150.0f, hint.c_str());
  ImGui::SameLine();
  return block_button("Toevoegen", !trim(text).empty());
}

LinkState relationship_shortcut(Document& document, std::optional<std::string>& status, const ShortcutRow& row,
                                std::optional<std::size_t> view, PropertiesLists& lists, bool snap_to_grid) {
  // Copies and ids only: "Toevoegen" adds an element and a choice removes and adds a
  // relationship, which may move every record of the lists.
  const std::optional<ShortcutLink> link = shortcut_link(document.model, row, view_at(document, view));
  const std::optional<RecordId> linked = link ? std::optional<RecordId>(link->other) : std::nullopt;

  text_label(row.label);
  const RecordIdScope scope(std::string(row.label).c_str(), row.element);
  std::optional<RecordId> choice = linked;
  element_choice_combo("##koppeling", lists.candidates(document.model, row.target), choice, row.label);

  ImGui::PushID("nieuw-gekoppeld");
  std::string& kept = widget_text(ImGui::GetID("tekst"));
  std::string text = kept;
  const bool add = new_linked_element_row(text, row.target);
  ImGui::PopID();

  if (add) {
    const LinkState state = add_linked_element(document, row, view, link, text, status, snap_to_grid);
    // A new element: the candidate lists are out of date.
    lists.forget();
    text.clear();
    kept = text;
    return state;
  }
  kept = text;
  return apply_shortcut_choice(document, row, view, link, choice, status, snap_to_grid);
}

}  // namespace korvane
