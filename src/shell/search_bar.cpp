#include "shell/search_bar.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>

#include "analysis/search_replace.hpp"
#include "canvas/selection.hpp"
#include "platform/field_focus.hpp"
#include "shell/item_log.hpp"
#include "shell/ui_text.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

constexpr float kFieldWidth = 240.0f;
constexpr const char* kQueryHint = "Zoek op naam, type of documentatie";

// A text field 240 wide, or wider when its hint would not fit.
float field_width(const char* hint) {
  return std::max(kFieldWidth, ImGui::CalcTextSize(hint).x + 2.0f * ImGui::GetStyle().FramePadding.x);
}

// The filter combo as wide as its shown label and arrow: the counter after it keeps its room.
float filter_width(const std::string& preview) {
  return ImGui::CalcTextSize(preview.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x + ImGui::GetFrameHeight();
}

void tooltip(const char* text) {
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

bool button(const char* label, bool enabled, const char* hover) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::Button(label);
  ImGui::EndDisabled();
  log_last_item(label, {}, enabled);
  tooltip(hover);
  return clicked && enabled;
}

// Escape in this frame, unless a modal window holds the frame's keys.
bool escape_pressed(const UiFrame& ui) {
  if (ui.modal_holds_keys) return false;
  return std::any_of(ui.input.events().begin(), ui.input.events().end(), [](const InputEvent& event) {
    const auto* key = std::get_if<KeyEvent>(&event);
    return key != nullptr && key->key == Key::Escape && key->action == KeyAction::Press;
  });
}

void query_field(SearchState& search, const UiFrame& ui, SearchBarRequests& requests) {
  // Without a widget holding the keyboard before this field, Escape closes the search.
  const bool no_focus = !ImGui::GetIO().WantTextInput;
  // Behind a modal window the field waits with taking the keyboard until the window is answered.
  if (search.focus_request && !ui.modal_holds_keys) {
    focus_next_text_field();
    search.focus_request = false;
  }
  ImGui::SetNextItemWidth(field_width(kQueryHint));
  const std::string before = search.query;
  const bool enter = ImGui::InputTextWithHint("##zoeken", kQueryHint, &search.query,
                                              ImGuiInputTextFlags_EnterReturnsTrue);
  log_last_item("zoeken", search.query);
  const bool focused = ImGui::IsItemActive() || ImGui::IsItemDeactivated();
  if (search.query != before) {
    search.current = 0;
    requests.step = 0;
  }
  if (enter) {
    requests.step = ui.input.modifiers().shift ? -1 : 1;
    focus_last_text_field();  // Enter and Shift+Enter walk on without leaving the field
  }
  if (escape_pressed(ui) && (focused || no_focus)) requests.close = true;
}

void filter_combo(SearchState& search, SearchBarRequests& requests) {
  const std::string preview = element_type_filter_label(search.filter);
  ImGui::SetNextItemWidth(filter_width(preview));
  if (ImGui::BeginCombo("##zoekfilter", preview.c_str(), ImGuiComboFlags_HeightLarge)) {
    static const std::vector<std::pair<std::string, ElementFilter>> options = element_type_filter_options();
    for (std::size_t i = 0; i < options.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      const bool chosen = options[i].second == search.filter;
      if (ImGui::Selectable(options[i].first.c_str(), chosen) && !chosen) {
        search.filter = options[i].second;
        search.current = 0;
        requests.step = 0;
      }
      log_last_item(options[i].first);
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  log_last_item("zoekfilter", preview);
}

// The hits of the current view.
std::vector<RecordId> current_hits(AppState& state) {
  const Diagram* view = current_diagram(state);
  if (view == nullptr || !state.search || !search_is_active(*state.search)) return {};
  const Model& model = state.document.model;
  SearchMatches& matches = state.search_matches;
  (void)matches.of(model, *state.search);
  return search_hits(*view, model, [&matches](std::size_t at) { return matches.passes_at(at); });
}

std::size_t model_count(AppState& state) {
  if (!state.search || !search_is_active(*state.search)) return 0;
  return state.search_matches.of(state.document.model, *state.search).size();
}

}  // namespace

void search_bar_ui(SearchState& search, const UiFrame& ui, std::size_t hits, std::size_t total,
                   SearchBarRequests& requests) {
  ImGui::PushID("zoekbalk");
  query_field(search, ui, requests);
  ImGui::SameLine();
  filter_combo(search, requests);
  ImGui::SameLine();
  if (button("◀", hits > 0, "Vorige (⇧↩)")) requests.step = -1;
  ImGui::SameLine();
  if (button("▶", hits > 0, "Volgende (↩)")) requests.step = 1;
  // "×" at the right end of the row; the counter between, shortened with "…" when the pane
  // is too narrow for it.
  const char* close = "×";
  const ImGuiStyle& style = ImGui::GetStyle();
  const float close_width = ImGui::CalcTextSize(close).x + 2.0f * style.FramePadding.x;
  const float close_x = ImGui::GetWindowContentRegionMax().x - close_width;
  if (search_is_active(search)) {
    ImGui::SameLine();
    const std::string counter = search_counter_text(search.current, hits, total);
    const float room = close_x - style.ItemSpacing.x - ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    fitted_label(counter, room, weak_text_colour());
    log_last_item(counter);
  }
  ImGui::SameLine();
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), close_x));
  if (button(close, true, "Zoeken sluiten (Esc)")) requests.close = true;
  ImGui::PopID();
}

void replace_bar_ui(std::string& replacement, const SearchState& search, std::size_t hits, std::size_t total,
                    SearchBarRequests& requests) {
  ImGui::PushID("vervangbalk");
  ImGui::SetNextItemWidth(field_width(kQueryHint));  // lined up with the query field
  ImGui::InputTextWithHint("##vervangen", "Vervangen door", &replacement);
  log_last_item("vervangen", replacement);
  const bool query = !trim(search.query).empty();
  ImGui::SameLine();
  if (button("Vervangen", query && hits > 0, "Vervang in de getoonde treffer en ga naar de volgende")) {
    requests.replace_current = true;
  }
  ImGui::SameLine();
  if (button("Alles vervangen", query && total > 0, "Vervang in de namen van alle treffers in het model")) {
    requests.replace_all = true;
  }
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  weak_label("Alleen namen; hoofdletters tellen niet");
  ImGui::PopID();
}

void search_and_replace_ui(AppState& state, UiFrame& ui) {
  if (!state.search) return;
  std::vector<RecordId> hits = current_hits(state);
  const std::size_t total = model_count(state);

  SearchBarRequests requests;
  search_bar_ui(*state.search, ui, hits.size(), total, requests);
  if (state.search->replace) replace_bar_ui(*state.search->replace, *state.search, hits.size(), total, requests);
  ImGui::Separator();

  SearchState& search = *state.search;
  Model& model = state.document.model;
  if (requests.replace_current) {
    if (const std::optional<ReplaceCurrentOutcome> outcome = replace_current_hit(search, model, hits)) {
      if (outcome->status) state.canvas.status = *outcome->status;
      requests.step = outcome->step;
    }
  }
  if (requests.replace_all) {
    const std::vector<RecordId> matches = state.search_matches.of(model, search);
    const std::size_t changed = replace_in_names(search, model, matches);
    state.canvas.status = replace_all_message(changed);
  }

  // The names may have changed; the query or the filter may have too.
  hits = current_hits(state);
  if (requests.step && !hits.empty()) {
    search.current = stepped_hit(search.current, *requests.step, hits.size());
    if (const Diagram* view = current_diagram(state)) {
      select_and_reveal(state.canvas, SelectionSet{{hits[search.current]}, {}, {}}, *view, Reveal::Centre);
    }
  }
  if (requests.close) state.search.reset();
}

}  // namespace korvane
