/*
 * Supplies the choices and texts for combos, partly from constant tables and partly from the
 * model. Fixed lists are returned as spans over static arrays, while lists that depend on a model,
 * view, shape or pair of types are built anew on each call. Element lists start as Candidates,
 * which can then be sorted by name and turned into options with an empty choice in front.
 * Candidates keep the order of the model or the view until sort_candidates is called.
 */
#include "panels/option_lists.hpp"

#include <algorithm>
#include <array>

#include "model/ordering.hpp"
#include "model/queries.hpp"
#include "model/rules.hpp"
#include "notations/bpmn_flow.hpp"
#include "notations/notation_labels.hpp"

namespace korvane {

namespace {

// The order of the menu, which differs from the declaration order used by the two text tables
// below. Each entry carries its own value, so this list may be reordered freely and those tables
// may not.
constexpr std::array<Choice<Multiplicity>, kMultiplicityCount> kMultiplicityOptions{{
    {Multiplicity::ExactlyOne, "1 (precies één)"},
    {Multiplicity::ZeroOrOne, "0..1 (hooguit één)"},
    {Multiplicity::OneOrMany, "1..* (één of meer)"},
    {Multiplicity::ZeroOrMany, "0..* (nul of meer)"},
}};

// In declaration order of Multiplicity.
constexpr std::array<std::string_view, kMultiplicityCount> kMultiplicityLong = {
    "0..1 (hooguit één)", "1 (precies één)", "0..* (nul of meer)", "1..* (één of meer)"};
constexpr std::array<std::string_view, kMultiplicityCount> kMultiplicityShort = {"0..1", "1", "0..*", "1..*"};

// One entry more than there are criticalities, for the unset value at the top.
constexpr std::array<Choice<std::optional<Criticality>>, kCriticalityCount + 1> kCriticalityOptions{{
    {std::nullopt, kUnknownCriticality},
    {Criticality::None, "geen"},
    {Criticality::Limited, "beperkt"},
    {Criticality::Medium, "gemiddeld"},
    {Criticality::High, "hoog"},
    {Criticality::Extreme, "extreem"},
}};

constexpr std::array<Choice<Routing>, kRoutingCount> kRoutingChoices{{
    {Routing::Straight, "Standaard"},
    {Routing::Orthogonal, "Metro"},
    {Routing::Manual, "Handmatig"},
}};

constexpr std::array<Choice<AccessKind>, kAccessKindCount> kAccessKindChoices{{
    {AccessKind::Access, "Access"},
    {AccessKind::Read, "Read"},
    {AccessKind::Write, "Write"},
    {AccessKind::ReadWrite, "Read/write"},
}};

std::vector<Candidate> elements_where(const Model& model, ElementType kind) {
  std::vector<Candidate> out;
  for (const Element& element : model.elements) {
    if (element.kind == kind) out.push_back(Candidate{element.id, element.name});
  }
  return out;
}

}  // namespace

std::vector<Candidate> elements_of_kind(const Model& model, ElementType kind) { return elements_where(model, kind); }

// A table is stored as an Artifact, and each Artifact in the model is offered, whichever view it
// appears in.
std::vector<Candidate> table_candidates(const Model& model) { return elements_where(model, ElementType::Artifact); }

std::vector<Candidate> org_parent_candidates(const Model& model, const Diagram& view, const RecordId& editing) {
  std::vector<Candidate> out;
  for (const Node& node : view.nodes) {
    // A unit cannot hang under itself.
    if (node.element == editing) continue;
    const Element* element = model.element(node.element);
    // Nodes whose element is not in the model are passed over, as are roles and other types that
    // are no department.
    if (element != nullptr && element->kind == ElementType::BusinessActor) {
      out.push_back(Candidate{element->id, element->name});
    }
  }
  return out;
}

void sort_candidates(std::vector<Candidate>& candidates) {
  // Views into the candidates' names, so the order must be worked out before the candidates are
  // moved.
  std::vector<std::string_view> names;
  names.reserve(candidates.size());
  for (const Candidate& candidate : candidates) names.push_back(candidate.name);
  const std::vector<std::size_t> order = case_folded_order(names);
  std::vector<Candidate> sorted;
  sorted.reserve(candidates.size());
  // Each index must occur once in the order, since its candidate is moved from here. Names "b",
  // "A", "c" give the order 1, 0, 2 and so the list "A", "b", "c".
  for (const std::size_t i : order) sorted.push_back(std::move(candidates[i]));
  candidates = std::move(sorted);
}

std::vector<ElementOption> optional_element_options(std::span<const Candidate> candidates) {
  std::vector<ElementOption> out;
  out.reserve(candidates.size() + 1);
  // The entry without an id is present even when there are no candidates, so the combo can always
  // clear its value.
  out.push_back(ElementOption{std::nullopt, kNoElement});
  for (const Candidate& candidate : candidates) out.push_back(ElementOption{candidate.id, shown_name(candidate.name)});
  return out;
}

std::span<const Choice<Multiplicity>> multiplicity_options() { return kMultiplicityOptions; }

std::string_view multiplicity_long_text(Multiplicity multiplicity) {
  // The remainder keeps the index inside the table for a value outside the enum: with four
  // entries, 5 reads entry 1.
  return kMultiplicityLong[static_cast<std::size_t>(multiplicity) % kMultiplicityCount];
}

std::string_view multiplicity_short_text(Multiplicity multiplicity) {
  return kMultiplicityShort[static_cast<std::size_t>(multiplicity) % kMultiplicityCount];
}

// Source first, then target: ExactlyOne and ZeroOrMany give "1 : 0..*".
std::string pair_label(Multiplicity source, Multiplicity target) {
  std::string text(multiplicity_short_text(source));
  text += " : ";
  text += multiplicity_short_text(target);
  return text;
}

std::vector<Choice<ElementType>> element_kind_options(std::span<const ElementType> kinds) {
  std::vector<Choice<ElementType>> out;
  out.reserve(kinds.size());
  for (const ElementType kind : kinds) out.push_back({kind, element_type_display_name(kind)});
  return out;
}

std::vector<Choice<BpmnShape>> bpmn_shape_options(BpmnShape shape) {
  std::vector<Choice<BpmnShape>> out;
  const std::optional<ElementType> type = bpmn_shape_element_type(shape);
  // A shape without an element type gets an empty list. Past this test the type is set, so
  // candidates without one cannot match it below.
  if (!type) return out;
  // Casts each code from 0 up to the count, which requires the enum values of BpmnShape to run on
  // without gaps.
  for (std::size_t code = 0; code < kBpmnShapeCount; ++code) {
    const auto candidate = static_cast<BpmnShape>(code);
    // Left out even where its element type would match.
    if (candidate == BpmnShape::Annotation) continue;
    if (bpmn_shape_element_type(candidate) == type) out.push_back({candidate, bpmn_shape_label(candidate)});
  }
  return out;
}

std::vector<Choice<RelationshipType>> relationship_kind_options(ElementType parent, ElementType child) {
  std::vector<Choice<RelationshipType>> out;
  // The order of nesting_kinds is kept, so the first kind it gives is the first in the menu.
  for (const RelationshipType kind : nesting_kinds(parent, child)) {
    out.push_back({kind, relationship_type_name(kind)});
  }
  return out;
}

std::span<const Choice<std::optional<Criticality>>> criticality_options() { return kCriticalityOptions; }

std::string_view criticality_text(std::optional<Criticality> criticality) {
  // The unset value reads the same here as in the first entry of criticality_options, so the
  // closed combo and its list agree.
  return criticality ? criticality_name(*criticality) : kUnknownCriticality;
}

std::span<const Choice<Routing>> routing_choices() { return kRoutingChoices; }

std::span<const Choice<AccessKind>> access_kind_choices() { return kAccessKindChoices; }

}  // namespace korvane
