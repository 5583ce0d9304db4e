#pragma once
// The checks of model validation per record, with their messages: what validate_model and the
// validation index (validation_index.hpp) both build their lists from, so that the texts and
// their order are stated once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/validation.hpp"
#include "model/document.hpp"

namespace korvane::validation {

// An element in messages (element_label of an element that exists).
std::string label_of(const Element& element);

// Nothing but white space (or nothing at all).
bool is_blank(std::string_view text);

// Under which elements count as the same: the type and the name trimmed and lower-cased; an
// unnamed element has an empty name here and is never counted.
std::string name_key(const Element& element);

// A relationship's kind as compared for duplicates: with the payload that counts (the access
// kind of an Access, the direction of an Association).
std::uint16_t duplicate_kind(RelationshipType kind);

// Pass 1 for one relationship, given its ends (null: no such element) and whether it is the
// second of its kind between the two.
void relationship_findings(const Relationship& relationship, const Element* source, const Element* target,
                           bool second, std::vector<Finding>& out);

// Pass 2 for one element: whether it is the second of its type and name, whether some
// relationship has it as an end and whether some view shows it.
void element_findings(const Element& element, bool second, bool related, bool shown, std::vector<Finding>& out);

// Pass 3 for one view, given the element of an id (null: none; of two with one id the first in
// the model) and which views exist.
void empty_view_finding(const Diagram& view, std::vector<Finding>& out);
void missing_element_finding(const Diagram& view, std::vector<Finding>& out);
void nested_finding(const Diagram& view, const Node& node, const Element* element, std::vector<Finding>& out);
void missing_view_finding(const Diagram& view, std::vector<Finding>& out);

template <class ElementOf, class ViewExists>
void view_findings(const Diagram& view, ElementOf element_of, ViewExists view_exists, std::vector<Finding>& out) {
  if (view.nodes.empty() && view.view_refs.empty()) empty_view_finding(view, out);
  const bool nesting_needs_relationship = view.notation != Notation::Bpmn && view.notation != Notation::Dmn;
  for (const Node& node : view.nodes) {
    const Element* element = element_of(node.element);
    if (element == nullptr) missing_element_finding(view, out);
    if (node.parent && !node.nesting && nesting_needs_relationship) nested_finding(view, node, element, out);
  }
  for (const ViewRef& reference : view.view_refs) {
    if (!view_exists(reference.view)) missing_view_finding(view, out);
  }
}

}  // namespace korvane::validation
