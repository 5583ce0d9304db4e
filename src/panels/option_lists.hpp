#pragma once
// The entries of the small choice widgets that the property blocks share: the lists shown in
// combo boxes, the rows of radio choices, the texts of multiplicities and the candidate
// elements of element choices. Plain values, so their texts and orders are checked without
// the toolkit; option_widgets.hpp draws them.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/diagram.hpp"
#include "model/record_id.hpp"
#include "model/records.hpp"
#include "model/types.hpp"

namespace korvane {

// One entry of a choice: the value it sets and its label.
template <class T>
struct Choice {
  T value;
  std::string_view label;
};

// An element offered in a choice: its id and its name as stored.
struct Candidate {
  RecordId id;
  std::string name;

  friend bool operator==(const Candidate&, const Candidate&) = default;
};

// ---- Candidate lists (records in stored order; sort_candidates orders them) ----

// Every element of the type.
std::vector<Candidate> elements_of_kind(const Model& model, ElementType kind);
// Every Artifact (ERD table).
std::vector<Candidate> table_candidates(const Model& model);
// The element of every node of the view whose element exists and is a Business Actor, in
// node order, leaving out `editing` (the element being edited).
std::vector<Candidate> org_parent_candidates(const Model& model, const Diagram& view, const RecordId& editing);
// Stable sort by name with cmp_case_folded: names equal after lower-casing keep their order.
void sort_candidates(std::vector<Candidate>& candidates);

// ---- Combo lists ----

// "(geen)", then one entry per candidate with its name; the value none stands for "(geen)".
inline constexpr std::string_view kNoElement = "(geen)";
struct ElementOption {
  std::optional<RecordId> value;
  std::string_view label;  // the candidate's shown name (points into the list) or kNoElement
};
std::vector<ElementOption> optional_element_options(std::span<const Candidate> candidates);

// "1 (precies één)", "0..1 (hooguit één)", "1..* (één of meer)", "0..* (nul of meer)".
std::span<const Choice<Multiplicity>> multiplicity_options();
// The long text a multiplicity combo shows: "0..1 (hooguit één)", "1 (precies één)", …
std::string_view multiplicity_long_text(Multiplicity multiplicity);
// "0..1", "1", "0..*", "1..*".
std::string_view multiplicity_short_text(Multiplicity multiplicity);
// "{} : {}" of the short texts: "1 : 0..*".
std::string pair_label(Multiplicity source, Multiplicity target);

// One entry per type of the list, with the type's display name.
std::vector<Choice<ElementType>> element_kind_options(std::span<const ElementType> kinds);

// The shapes, in code order, that stand for the element type of `shape`; never Text
// annotation, so the list of an annotation is empty.
std::vector<Choice<BpmnShape>> bpmn_shape_options(BpmnShape shape);

// The kinds a nesting of `child` in `parent` may stand for, in nesting_kinds order with the
// payload it gives, each with the kind's English name.
std::vector<Choice<RelationshipType>> relationship_kind_options(ElementType parent, ElementType child);

// "onbekend" (unset), then "geen", "beperkt", "gemiddeld", "hoog", "extreem".
inline constexpr std::string_view kUnknownCriticality = "onbekend";
std::span<const Choice<std::optional<Criticality>>> criticality_options();
// The word a criticality combo shows: "onbekend" while unset.
std::string_view criticality_text(std::optional<Criticality> criticality);

// ---- Radio rows ----

// "Standaard" Straight, "Metro" Orthogonal, "Handmatig" Manual.
std::span<const Choice<Routing>> routing_choices();
// "Access", "Read", "Write", "Read/write".
std::span<const Choice<AccessKind>> access_kind_choices();

}  // namespace korvane
