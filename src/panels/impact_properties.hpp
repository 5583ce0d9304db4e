#pragma once
// The impact attributes of an element in the Properties pane: criticality, owner (with the
// owners already used in the model as suggestions) and yearly cost in euros, the criticality
// the element inherits from what it serves, and the button that opens the impact window.
// The cost field keeps the text as typed between frames (CostEdit) while the element's cost
// follows it keystroke by keystroke.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/impact_trace.hpp"
#include "model/records.hpp"

namespace korvane {

// The cost field's text while it belongs to one element.
struct CostEdit {
  std::optional<RecordId> element;  // none: the next frame shows the stored cost afresh
  std::string text;                 // what was typed so far

  friend bool operator==(const CostEdit&, const CostEdit&) = default;
};

// ---- Owners ----

// Every element's owner trimmed, empty ones skipped, sorted stably with cmp_case_folded, each
// exact text once (names differing only in case each stay once).
std::vector<std::string> owner_names(const Model& model);
// The owner names with their lower-cased forms, for matching many names against one text.
struct OwnerList {
  std::vector<std::string> names;
  std::vector<std::string> lowered;  // to_lower of each name, in the same order

  explicit OwnerList(std::vector<std::string> owner_names = {});
};
// The name is offered for the owner text: its lower-cased form contains the trimmed,
// lower-cased owner text (an empty one matches every name) and it differs, trimmed, from the
// trimmed owner text.
bool owner_suggestion_matches(std::string_view owner, std::string_view name);
// The names of the list that match, in list order.
std::vector<std::string> owner_suggestions(const OwnerList& owners, std::string_view owner);
std::vector<std::string> owner_suggestions(const std::vector<std::string>& names, std::string_view owner);

// ---- Cost ----

// The cost in the field's own form: empty when unset, else the shortest decimal text with a
// decimal comma ("1500", "1234,5").
std::string cost_field_text(const std::optional<double>& cost);
// Step 1 of each frame: a field off or of another element starts again from the stored cost.
void refresh_cost_edit(CostEdit& edit, const RecordId& element, const std::optional<double>& cost);

// ---- The block ----

// What the block needs besides the element: the cost field's state, the owners used in the
// model, the criticality the element inherits (none: no note), and the request of
// "Impactanalyse…".
struct ImpactBlock {
  CostEdit& cost_edit;
  const OwnerList& owners;
  std::optional<InheritedCriticality> inherited;
  bool impact_requested = false;
};

// The grid "impact-eigenschappen" (criticality, owner, cost), the inherited note and the
// button "Impactanalyse…". Edits the element found by id in place; true when the owner text
// changed (the owner list is then out of date).
bool impact_properties(Model& model, const RecordId& element, ImpactBlock& block);

// The combo "kriticiteit" of the element: a choice is written at once. True when changed.
bool criticality_field(const RecordId& element, std::optional<Criticality>& criticality);
// The owner field (150 wide) bound to `owner` with the menu "▾" of suggestions. True when the
// owner changed.
bool owner_field(std::string& owner, const OwnerList& owners);
// "€", the field (110 wide, hint "onbekend") on the edit's text, "per jaar": a changed text sets
// the cost to what it reads as (none when it does not read); leaving the field switches the
// edit off.
void cost_field(CostEdit& edit, std::optional<double>& cost);

}  // namespace korvane
