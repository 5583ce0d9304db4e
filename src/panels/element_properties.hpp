#pragma once
// The body of the Properties pane for one element: its type, name and documentation, its
// impact attributes, the blocks of the current view's notation, the relationship its node is
// nested through, the views that show it, and its deletion from the repository.
#include <optional>
#include <string>

#include "panels/properties_context.hpp"

namespace korvane {

// Nothing for an id no element has. Every field edits the element in place; a deletion is
// queued in the context (the pane carries it out and clears the selection).
void properties_panel(PropertiesContext& context, const RecordId& element);

// The criticality the element inherits (inherited_criticality with the default impact
// options, whatever the impact window's are), traced on the context's dependency index when it
// has one.
std::optional<InheritedCriticality> inherited_of(PropertiesContext& context, const RecordId& element);

// The icon of the type and "{} ({})" with the type's and its layer's display names.
void element_type_header(ElementType kind);
std::string element_type_heading(ElementType kind);

// "In views: {}" with the names of the views that show the element joined by ", ", or
// "In geen enkele view".
std::string in_views_text(const Document& document, const RecordId& element);

// The nesting the element's node in the current view stands in, when the block shows: not in
// an ERD view, the node has a parent and a nesting relationship, and the parent element, the
// element and the relationship all exist.
struct NestingShown {
  RecordId parent;
  RecordId relationship;
};
std::optional<NestingShown> nesting_shown(PropertiesContext& context, const RecordId& element);

// A kind chosen in "via relatie": another kind, or the same Access or Association with another
// access kind or direction, changes the relationship (same id) through the rules; a refusal
// goes into the status, a success leaves the status as it was. The stored kind chosen again
// as it is changes nothing.
void choose_nesting_kind(Model& model, const RecordId& relationship, RelationshipType chosen,
                         std::optional<std::string>& status);

}  // namespace korvane
