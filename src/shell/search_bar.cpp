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
    requests.from_first = true;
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
        requests.from_first = true;
      }
      log_last_item(options[i].first);
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  log_last_item("zoekfilter", preview);
}

// The hits of the current view, valid until the next call.
const std::vector<RecordId>& current_hits(AppState& state) {
  static const std::vector<RecordId> kNone;
  const Diagram* view = current_diagram(state);
  if (view == nullptr || !state.search || !search_is_active(*state.search)) return kNone;
  const Model& model = state.document.model;
  SearchMatches& matches = state.search_matches;
  (void)matches.of(model, *state.search);
  return matches.hits_in(*view, model);
}

std::size_t model_count(AppState& state) {
  if (!state.search || !search_is_active(*state.search)) return 0;
  return state.search_matches.of(state.document.model, *state.search).size();
}

// The view the canvas (or the RACI grid) shows, or null.
const Diagram* view_on_screen(const AppState& state) {
  return current_view_is_shown(state) ? current_diagram(state) : nullptr;
}

std::optional<std::size_t> position_in(const std::vector<RecordId>& hits, const RecordId& element) {
  const auto at = std::find(hits.begin(), hits.end(), element);
  if (at == hits.end()) return std::nullopt;
  return static_cast<std::size_t>(at - hits.begin());
}

// The position of the shown hit among the hits of the view on screen. The shown hit is
// forgotten when the view on screen is not the one it was shown in (another view, or none),
// when the bar was not drawn in the frame before (the view on screen may have changed unseen)
// or when its element is no hit of the view.
std::optional<std::size_t> shown_position(AppState& state, const std::vector<RecordId>& hits) {
  SearchMatches& memory = state.search_matches;
  std::optional<ShownHit>& shown = memory.shown_hit();
  if (!shown) return std::nullopt;
  const Diagram* view = view_on_screen(state);
  const int frame = ImGui::GetFrameCount();
  if (view != nullptr && view->id == shown->view && (shown->frame == frame - 1 || shown->frame == frame)) {
    if (const std::optional<std::size_t> at = position_in(hits, shown->element)) {
      shown->frame = frame;
      return at;
    }
  }
  memory.forget_shown_hit();
  return std::nullopt;
}

constexpr const char* kReplaceHover = "Vervang in de getoonde treffer en ga naar de volgende";
constexpr const char* kShowFirstHover = "Toont eerst de treffer; de volgende klik vervangt erin";
constexpr const char* kShownFirstStatus = "Treffer getoond: klik nog eens op Vervangen om erin te vervangen";

}  // namespace

bool hit_replaceable(const AppState& state, const Diagram& view, const RecordId& element) {
  const CanvasState& canvas = state.canvas;
  if (!canvas.selected_nodes.empty() || canvas.selection != Selection::node(element)) return false;
  const Node* node = view.node(element);
  if (node == nullptr) return false;
  // The RACI grid shows every row and column whatever the pan.
  if (view.notation == Notation::Raci) return true;
  const ScreenRect& area = canvas.canvas_rect;
  if (!(area.min.x < area.max.x) || !(area.min.y < area.max.y)) return true;
  const Rect& r = node->rect;
  const Vec2 centre = canvas.view_transform().to_screen(Point{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2});
  return area.min.x <= centre.x && centre.x <= area.max.x && area.min.y <= centre.y && centre.y <= area.max.y;
}

void search_bar_ui(SearchState& search, const UiFrame& ui, std::optional<std::size_t> shown, std::size_t hits,
                   std::size_t total, SearchBarRequests& requests) {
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
    const std::string counter =
        shown ? search_counter_text(*shown, hits, total) : search_counter_text_none_shown(hits, total);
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

void replace_bar_ui(std::string& replacement, const SearchState& search, std::size_t hits, bool replaces_shown,
                    std::size_t total, SearchBarRequests& requests) {
  ImGui::PushID("vervangbalk");
  ImGui::SetNextItemWidth(field_width(kQueryHint));  // lined up with the query field
  ImGui::InputTextWithHint("##vervangen", "Vervangen door", &replacement);
  log_last_item("vervangen", replacement);
  const bool query = !trim(search.query).empty();
  ImGui::SameLine();
  if (button("Vervangen", query && hits > 0, replaces_shown ? kReplaceHover : kShowFirstHover)) {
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
  // The hits as the search keeps them, not copied in every frame.
  const std::vector<RecordId>* hits = &current_hits(state);
  std::optional<std::size_t> shown = shown_position(state, *hits);
  const std::size_t total = model_count(state);
  const Diagram* on_screen = view_on_screen(state);
  const bool replaces_shown = shown && on_screen != nullptr && hit_replaceable(state, *on_screen, (*hits)[*shown]);

  SearchBarRequests requests;
  search_bar_ui(*state.search, ui, shown, hits->size(), total, requests);
  if (state.search->replace) {
    replace_bar_ui(*state.search->replace, *state.search, hits->size(), replaces_shown, total, requests);
  }
  ImGui::Separator();

  SearchState& search = *state.search;
  Model& model = state.document.model;
  SearchMatches& memory = state.search_matches;
  // Where a step starts: the shown hit's position; none while no hit is shown, and then a step
  // shows the first hit (the last for a step back).
  bool anchored = shown.has_value();
  std::size_t anchor = shown.value_or(0);
  if (requests.from_first) {
    memory.forget_shown_hit();
    anchored = false;
  }
  bool replaced = false;
  if (requests.replace_current && !hits->empty()) {
    if (replaces_shown && !requests.from_first) {
      search.current = *shown;
      const Element* hit = model.element((*hits)[*shown]);
      const std::string before = hit != nullptr ? hit->name : std::string();
      if (const std::optional<ReplaceCurrentOutcome> outcome = replace_current_hit(search, model, *hits)) {
        // What was replaced takes the place of the message that showed the hit first.
        if (outcome->status) {
          state.canvas.status = *outcome->status;
        } else if (const Element* renamed = model.element((*hits)[*shown])) {
          state.canvas.status = replace_current_message(before, renamed->name);
        }
        requests.step = outcome->step;
        replaced = true;
      }
    } else {
      // No hit shown in this view, or its node is no longer selected or in sight: the click
      // shows it (or the first hit) and the next one replaces in it.
      requests.step = 0;
      state.canvas.status = kShownFirstStatus;
    }
  }
  if (requests.replace_all) {
    const std::vector<RecordId> matches = state.search_matches.of(model, search);
    const std::size_t changed = replace_in_names(search, model, matches);
    state.canvas.status = replace_all_message(changed);
  }

  // The names may have changed; the query or the filter may have too. After replacing in the
  // shown hit a step goes on from its position (0 there names the next hit when it dropped out).
  hits = &current_hits(state);
  if (anchored && !replaced) {
    const std::optional<ShownHit>& hit = memory.shown_hit();
    const std::optional<std::size_t> at = hit ? position_in(*hits, hit->element) : std::nullopt;
    anchored = at.has_value();
    anchor = at.value_or(0);
  }
  if (requests.step && !hits->empty()) {
    const std::size_t count = hits->size();
    const std::size_t at = anchored ? stepped_hit(anchor, *requests.step, count) : (*requests.step < 0 ? count - 1 : 0);
    search.current = at;
    if (const Diagram* view = current_diagram(state)) {
      select_and_reveal(state.canvas, SelectionSet{{(*hits)[at]}, {}, {}}, *view, Reveal::Centre);
      memory.show_hit(ShownHit{view->id, (*hits)[at], ImGui::GetFrameCount()});
    }
  }
  if (requests.close) {
    state.search.reset();
    memory.forget_shown_hit();
  }
}

}  // namespace korvane
