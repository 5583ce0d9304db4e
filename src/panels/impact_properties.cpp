/*
 * Draws a small grid that edits one element's criticality, owner and cost directly in the model,
 * and prepares the owner suggestions offered beside it. In each frame impact_properties finds the
 * element, brings the cost text in line with it and only then draws the fields. The cost passes
 * through a CostEdit: typing changes its text, the text is parsed into the stored cost, and losing
 * focus makes the next frame format that cost anew. Owner names are collected from the model, kept
 * with lower-cased copies in an OwnerList, and filtered by what the field holds.
 */
#include "panels/impact_properties.hpp"

#include <imgui.h>

#include <unordered_set>
#include <utility>

#include "model/ordering.hpp"
#include "panels/criticality_note.hpp"
#include "panels/item_log.hpp"
#include "panels/option_widgets.hpp"
#include "panels/property_fields.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"
#include "text/money_text.hpp"
#include "text/unicode.hpp"

namespace korvane {

// Sorting works on views into the model's own strings and yields indices, so text is copied only
// for the names kept. Owners " Jan", "jan" and "Jan " trim to "Jan", "jan" and "Jan": the third is
// dropped because its exact text was seen, the other two both stay.
std::vector<std::string> owner_names(const Model& model) {
  std::vector<std::string_view> trimmed;
  for (const Element& element : model.elements) {
    const std::string_view owner = trim(element.owner);
    if (!owner.empty()) trimmed.push_back(owner);
  }
  // Exact duplicates may lie apart, with a name of other letter case between them.
  std::unordered_set<std::string_view> seen;
  std::vector<std::string> unique;
  for (const std::size_t i : case_folded_order(trimmed)) {
    if (seen.insert(trimmed[i]).second) unique.emplace_back(trimmed[i]);
  }
  return unique;
}

OwnerList::OwnerList(std::vector<std::string> owner_names) : names(std::move(owner_names)) {
  // Filled from the member, since the parameter has been moved from. Both lists must keep the same
  // length and order, because owner_suggestions reads lowered[i] for names[i].
  lowered.reserve(names.size());
  for (const std::string& name : names) lowered.push_back(to_lower(name));
}

namespace {

// The test of owner_suggestion_matches with the owner text trimmed and lower-cased once.
bool matches(std::string_view typed, std::string_view typed_lower, std::string_view name, std::string_view lowered) {
  // The first test drops the name the field already holds, which would change nothing if picked.
  // It heeds letter case: with "jan" typed, "Jan" is still offered and "jan" is not.
  return trim(name) != typed && lowered.find(typed_lower) != std::string_view::npos;
}

}  // namespace

bool owner_suggestion_matches(std::string_view owner, std::string_view name) {
  const std::string_view typed = trim(owner);
  return matches(typed, to_lower(typed), name, to_lower(name));
}

std::vector<std::string> owner_suggestions(const OwnerList& owners, std::string_view owner) {
  const std::string_view typed = trim(owner);
  const std::string typed_lower = to_lower(typed);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < owners.names.size(); ++i) {
    if (matches(typed, typed_lower, owners.names[i], owners.lowered[i])) out.push_back(owners.names[i]);
  }
  return out;
}

std::vector<std::string> owner_suggestions(const std::vector<std::string>& names, std::string_view owner) {
  // Lower-cases the whole list on each call; a caller that asks every frame does better to keep an
  // OwnerList.
  return owner_suggestions(OwnerList(names), owner);
}

std::string cost_field_text(const std::optional<double>& cost) { return cost ? cost_decimal_text(*cost) : std::string(); }

void refresh_cost_edit(CostEdit& edit, const RecordId& element, const std::optional<double>& cost) {
  // While the same element is being edited its text is left alone. Formatting the cost again in
  // each frame would replace what the user is typing, such as "1500,0" by "1500".
  if (edit.element && *edit.element == element) return;
  edit.element = element;
  edit.text = cost_field_text(cost);
}

bool criticality_field(const RecordId& element, std::optional<Criticality>& criticality) {
  const RecordIdScope scope("kriticiteit", element);
  std::optional<Criticality> copy = criticality;
  if (!choice_combo("##kriticiteit", criticality_text(criticality), criticality_options(), copy, "Kriticiteit")) {
    return false;
  }
  // Picking the value that was already set is not reported as a change.
  const bool changed = copy != criticality;
  criticality = copy;
  return changed;
}

bool owner_field(std::string& owner, const OwnerList& owners) {
  bool changed = bound_text_field("##eigenaar", owner, "Eigenaar", 150.0f);
  // Computed after the text field, so the menu follows a key typed in this same frame.
  const std::vector<std::string> suggestions = owner_suggestions(owners, owner);
  if (suggestions.empty()) return changed;
  ImGui::SameLine();
  if (ImGui::Button("▾##eigenaren")) ImGui::OpenPopup("eigenaren");
  log_last_item("▾");
  item_tooltip("Eigenaren die al in het model staan");
  if (!ImGui::BeginPopup("eigenaren")) return changed;
  // owner_suggestion_menu
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    // The buttons below share one label, so the index is what gives each its own id.
    ImGui::PushID(static_cast<int>(i));
    const std::string& name = suggestions[i];
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::CalcTextSize(name.data(), name.data() + name.size());
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    // The button gets no visible label and the name is painted over it. As a label, a name
    // containing "##" would lose its tail, because ImGui hides what follows that mark.
    if (ImGui::Button("##eigenaar", ImVec2(size.x + padding.x * 2.0f, 0.0f))) chosen = i;
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + padding.x, at.y + padding.y), ImGui::GetColorU32(ImGuiCol_Text),
                                        name.data(), name.data() + name.size());
    log_last_item(name);
    ImGui::PopID();
  }
  if (chosen) {
    owner = suggestions[*chosen];
    changed = true;
    // Has to come before EndPopup, as it acts on the popup now being drawn.
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
  return changed;
}

void cost_field(CostEdit& edit, std::optional<double>& cost) {
  ImGui::AlignTextToFramePadding();
  text_label("€");
  ImGui::SameLine();
  if (bound_text_field("##kosten", edit.text, "Kosten", 110.0f, "onbekend")) cost = parse_amount(edit.text);
  // With no element set, refresh_cost_edit no longer returns early in the next frame and writes
  // the stored cost back in its standard form.
  if (field_lost_focus()) edit.element.reset();
  ImGui::SameLine();
  weak_label("per jaar");
}

namespace {

// Leaves the cursor in the second column, so the widget drawn next lands beside the label.
void grid_label(const char* text) {
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  ImGui::AlignTextToFramePadding();
  text_label(text);
  ImGui::TableSetColumnIndex(1);
}

}  // namespace

bool impact_properties(Model& model, const RecordId& id, ImpactBlock& block) {
  // Found again after every step that could move the list; nothing here adds or removes.
  Element* element = model.element_mut(id);
  if (element == nullptr) return false;
  // Must precede cost_field, which would otherwise show the text left over from the element edited
  // before.
  refresh_cost_edit(block.cost_edit, id, element->cost);

  bool owner_changed = false;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(4.0f, 2.0f));
  if (ImGui::BeginTable("impact-eigenschappen", 2, ImGuiTableFlags_SizingFixedFit)) {
    grid_label("Kriticiteit");
    // The result is dropped, because the return value of this function speaks for the owner text
    // alone.
    criticality_field(id, element->criticality);
    grid_label("Eigenaar");
    owner_changed = owner_field(element->owner, block.owners);
    grid_label("Kosten");
    cost_field(block.cost_edit, element->cost);
    ImGui::EndTable();
  }
  // Outside the table's condition, so the push is undone even when BeginTable returns false.
  ImGui::PopStyleVar();
  if (const std::optional<InheritedCriticality>& inherited = block.inherited) {
    inherited_criticality_ui(model, inherited->criticality, [&] { return inherited; });
  }
  // Only ever set here; clearing the request is up to the owner of the block.
  if (block_button("Impactanalyse…")) block.impact_requested = true;
  return owner_changed;
}

}  // namespace korvane
