/*
 * Wraps the toolkit's input widgets so that they edit the caller's value in place and are logged
 * under a fixed label. A text field runs in a set order: follow outside changes, draw, commit,
 * log. The later steps concern the item just drawn, so no other widget may come between.
 */
#include "panels/property_fields.hpp"

#include <imgui_stdlib.h>

#include <unordered_map>

#include "panels/item_log.hpp"
#include "platform/field_focus.hpp"

namespace korvane {

namespace {

std::unordered_map<ImGuiID, std::string>& kept_texts() {
  static std::unordered_map<ImGuiID, std::string> texts;
  return texts;
}

}  // namespace

bool bound_text_field(const char* id, std::string& text, std::string_view log_label, float width, const char* hint) {
  if (width != 0.0f) ImGui::SetNextItemWidth(width);
  // The id must be computed in the same scope as the field below, or it would name another widget.
  follow_text_changed_by_command(ImGui::GetID(id), text);
  const bool changed = hint != nullptr ? ImGui::InputTextWithHint(id, hint, &text) : ImGui::InputText(id, &text);
  commit_bound_text_field();
  log_last_item(log_label, text);
  return changed;
}

bool bound_multiline_field(const char* id, std::string& text, int rows, std::string_view log_label) {
  // Four rows of 16 with a vertical padding of 3 give 4 * 16 + 2 * 3 = 70.
  const float height = ImGui::GetTextLineHeight() * static_cast<float>(rows) + ImGui::GetStyle().FramePadding.y * 2.0f;
  follow_text_changed_by_command(ImGui::GetID(id), text);
  const bool changed = ImGui::InputTextMultiline(id, &text, ImVec2(-1.0f, height));
  commit_bound_text_field();
  log_last_item(log_label, text);
  return changed;
}

bool field_lost_focus() { return ImGui::IsItemDeactivated(); }

bool block_button(const char* label, bool enabled, std::string_view log_label) {
  if (!enabled) ImGui::BeginDisabled();
  const bool clicked = ImGui::Button(label);
  if (!enabled) ImGui::EndDisabled();
  log_last_item(log_label.empty() ? std::string_view(label) : log_label, {}, enabled);
  return clicked && enabled;
}

bool logged_checkbox(const char* label, bool& value, std::string_view log_label) {
  const bool changed = ImGui::Checkbox(label, &value);
  log_last_item(log_label.empty() ? std::string_view(label) : log_label, {}, true, value);
  return changed;
}

// An unknown key gets an empty text. The reference survives the adding of other keys, but not
// forget_widget_texts.
std::string& widget_text(ImGuiID key) { return kept_texts()[key]; }

void forget_widget_texts() { kept_texts().clear(); }

}  // namespace korvane
