/*
 * Draws the choice widgets anew in each frame and writes a click back as a value. combo_list runs
 * the box and its open list and returns the index clicked in this frame; element_choice_combo and,
 * through choice_combo, multiplicity_combo turn that index into the caller's copy. radio_row does
 * the same for rows of buttons, without an index in between. No state is kept here between calls:
 * what is chosen lives with the caller, and whether a list is open lives in the toolkit.
 */
#include "panels/option_widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "model/queries.hpp"
#include "panels/item_log.hpp"
#include "panels/widget_text.hpp"
#include "platform/icon_widgets.hpp"
#include "platform/text_items.hpp"

namespace korvane {

namespace {

// The part of a toolkit label before "##".
std::string_view visible_part(const char* label) {
  const std::string_view text(label);
  // Without "##" find gives npos, which min cuts to the full length. "Bron##1" gives "Bron", and
  // "##multipliciteit" gives an empty text.
  return text.substr(0, std::min(text.find("##"), text.size()));
}

}  // namespace

std::optional<std::size_t> combo_list(const char* label, std::string_view shown, std::size_t count,
                                      const std::function<std::string_view(std::size_t)>& entry_label,
                                      const std::function<bool(std::size_t)>& is_current, std::string_view log_label) {
  // The shown text is painted over the empty preview, so that it is never read as a label.
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // Place, width and draw list are taken before BeginCombo: it moves the cursor, uses up a width
  // set for the next item and, when the list opens, makes the popup the current window.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = ImGui::CalcItemWidth();
  const float height = ImGui::GetFrameHeight();
  const ImGuiStyle& style = ImGui::GetStyle();
  const bool open = ImGui::BeginCombo(label, "");
  // The arrow button at the right is a square as high as the frame. A box 200 wide and 20 high
  // clips its text at 180; max keeps a box narrower than its arrow from going negative.
  const ImVec4 clip(at.x + style.FramePadding.x, at.y, at.x + std::max(0.0f, width - height), at.y + height);
  // A null font with size 0 means the current font and size. The end pointer is passed because a
  // string_view need not be null-terminated.
  draw->AddText(nullptr, 0.0f, ImVec2(clip.x, at.y + style.FramePadding.y), ImGui::GetColorU32(ImGuiCol_Text),
                shown.data(), shown.data() + shown.size(), 0.0f, &clip);
  if (item_log_active()) {
    log_item(log_label.empty() ? visible_part(label) : log_label, at, ImVec2(at.x + width, at.y + height), shown);
  }
  // EndCombo may be called only after BeginCombo returned true, so a closed box leaves here,
  // already painted and logged.
  if (!open) return std::nullopt;
  std::optional<std::size_t> clicked;
  for (std::size_t i = 0; i < count; ++i) {
    // The index is the id, so two entries with the same name remain separate rows.
    ImGui::PushID(static_cast<int>(i));
    const std::string_view text = entry_label(i);
    const bool current = is_current(i);
    // The whole row of the list takes the click, not only its text; the text's own width is
    // what the row asks of the list, so that a list wider than its box shows a long name whole.
    if (text_selectable(text, current, ImGuiSelectableFlags_SpanAvailWidth, ImVec2(text_width(text), 0.0f))) {
      // The loop runs on after a click, so the remaining rows are still drawn and EndCombo is
      // reached.
      clicked = i;
    }
    if (current) ImGui::SetItemDefaultFocus();
    if (item_log_active()) log_last_item(text, {}, true, current);
    ImGui::PopID();
  }
  ImGui::EndCombo();
  return clicked;
}

// A chosen id that is not among the candidates also reads as "(geen)", though the caller's copy
// still holds it; no row of the open list is then highlighted.
std::string_view element_choice_text(std::span<const Candidate> candidates, const std::optional<RecordId>& chosen) {
  if (chosen) {
    for (const Candidate& candidate : candidates) {
      if (candidate.id == *chosen) return shown_name(candidate.name);
    }
  }
  return kNoElement;
}

bool element_choice_combo(const char* label, std::span<const Candidate> candidates, std::optional<RecordId>& copy,
                          std::string_view log_label) {
  const std::vector<ElementOption> options = optional_element_options(candidates);
  const std::optional<std::size_t> clicked = combo_list(
      label, element_choice_text(candidates, copy), options.size(), [&](std::size_t i) { return options[i].label; },
      [&](std::size_t i) { return options[i].value == copy; }, log_label);
  if (!clicked) return false;
  // Index 0 is "(geen)" and clears the copy; index 3 is the third candidate. Clicking the current
  // entry also returns true, with the copy unchanged in value.
  copy = options[*clicked].value;
  return true;
}

bool multiplicity_combo(Multiplicity& copy, std::string_view label) {
  // The combo's own label is the same in every call, so the pushed label is what keeps two
  // multiplicity combos in one window apart. It is passed on for the log too, as the visible part
  // of "##multipliciteit" is empty.
  ImGui::PushID(label.data(), label.data() + label.size());
  const bool changed = choice_combo("##multipliciteit", multiplicity_long_text(copy), multiplicity_options(), copy,
                                    label);
  ImGui::SameLine();
  text_label(label);
  ImGui::PopID();
  return changed;
}

namespace {

template <class T>
bool radio_row(const char* id, std::span<const Choice<T>> choices, T& field) {
  ImGui::PushID(id);
  bool changed = false;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    // The toolkit needs a null-terminated label, which a string_view does not promise.
    const std::string label(choices[i].label);
    const bool on = field == choices[i].value;
    // Clicking the button that is already on counts as no change.
    if (ImGui::RadioButton(label.c_str(), on) && !on) {
      field = choices[i].value;
      changed = true;
    }
    log_last_item(choices[i].label, {}, true, field == choices[i].value);
  }
  ImGui::PopID();
  return changed;
}

}  // namespace

bool routing_combo(Routing& routing) { return radio_row("lijnstijl", routing_choices(), routing); }

bool access_kind_combo(RelationshipType& kind) {
  // The row works on a local copy, and `kind` is rebuilt as an Access only after a real change.
  // The caller must pass an Access relationship, since a change replaces the whole kind.
  AccessKind access = kind.access_kind();
  if (!radio_row("toegang", access_kind_choices(), access)) return false;
  kind = RelationshipType::access(access);
  return true;
}

void view_reference_label() {
  view_icon_widget();
  ImGui::SameLine();
  text_label("Verwijzing naar een view");
}

void empty_canvas_hint() { centred_weak_label(kEmptyCanvasHint); }

}  // namespace korvane
