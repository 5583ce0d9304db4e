/*
 * Draws the bodies of two windows, one that picks a template for a new view and one that saves a
 * view as a template. Each call lays the window out afresh and edits the caller's strings and
 * choice in place. Requests go into the answer object, so nothing here creates, deletes or saves a
 * template itself. The picker numbers both lists as one run, built-in templates first, and clicks,
 * the shown details and the delete request all work from that position. The save dialog reads the
 * name after its field has been drawn, so the warning line and button follow each keystroke at
 * once.
 */
#include "panels/template_windows.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "panels/item_log.hpp"
#include "panels/notation_widgets.hpp"
#include "panels/property_fields.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"
#include "platform/field_focus.hpp"
#include "platform/fonts.hpp"
#include "platform/paint_replay.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

constexpr float kListWidth = 200.0f;
// Upper bound only: a short list gets a lower box, and a longer one scrolls inside it.
constexpr float kListMaxHeight = 300.0f;

void gap(float height) { ImGui::Dummy(ImVec2(0.0f, height)); }

// Two buttons at the right end of the row: `left`, then `right` at the very end. Reports
// which was pressed.
void right_aligned_buttons(const char* left, bool left_enabled, const char* right, bool& left_pressed,
                           bool& right_pressed) {
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float width = button_width(left) + spacing + button_width(right);
  // With 300 units left, buttons of 60 and 80 and a spacing of 8, the row moves 152 to the right.
  // In a window that is too narrow the shift stays 0, so the left button never starts before the
  // cursor.
  const float start = ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - width);
  ImGui::SetCursorPosX(start);
  left_pressed = block_button(left, left_enabled);
  ImGui::SameLine();
  right_pressed = block_button(right);
}

Rgba style_colour(ImGuiCol colour) { return rgba_of(ImGui::GetColorU32(colour)); }

// One template of the list, its id from its position.
bool template_entry(std::size_t position, const Template& tmpl, bool selected) {
  // All entries share the label "##sjabloon", so the pushed position is what keeps their ids
  // apart.
  ImGui::PushID(static_cast<int>(position));
  // Taken before the Selectable, which moves the cursor to the next line.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const char* begin = tmpl.name.data();
  const char* end = begin + tmpl.name.size();
  const bool clicked = ImGui::Selectable("##sjabloon", selected);
  // The name is user text for a user template: drawn as text, never as the label.
  const float top = at.y + (ImGui::GetItemRectSize().y - ImGui::GetFontSize()) * 0.5f;
  ImGui::GetWindowDrawList()->AddText(ImVec2(at.x, top), ImGui::GetColorU32(ImGuiCol_Text), begin, end);
  log_last_item(tmpl.name, {}, true, selected);
  ImGui::PopID();
  return clicked;
}

// The line under the save dialog's name field: that the user template of that name will be
// replaced, with a name too long for the line cut with "…". Without `replaced` its room is
// kept empty, so that the dialog keeps its size and place while the name is typed.
void replacement_line(std::optional<std::string_view> replaced) {
  if (!replaced) {
    ImGui::Dummy(ImVec2(0.0f, ImGui::GetTextLineHeight()));
    return;
  }
  constexpr std::string_view kBefore = "Het eigen sjabloon \"";
  constexpr std::string_view kAfter = "\" wordt vervangen.";
  // Kept for the log, whose one entry spans from here to the end of the last of the three labels.
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const float fixed = ImGui::CalcTextSize(kBefore.data(), kBefore.data() + kBefore.size()).x +
                      ImGui::CalcTextSize(kAfter.data(), kAfter.data() + kAfter.size()).x;
  // The two fixed pieces are measured first, so only the name is shortened and the end of the
  // sentence stays in view.
  const float room = ImGui::GetContentRegionAvail().x - fixed;
  warning_label(kBefore);
  ImGui::SameLine(0.0f, 0.0f);
  fitted_label(*replaced, room, warning_text_colour());
  ImGui::SameLine(0.0f, 0.0f);
  warning_label(kAfter);
  if (item_log_active()) {
    // The log gets the full name, even where the line on screen shows it cut.
    log_item(std::string(kBefore) + std::string(*replaced) + std::string(kAfter), start, ImGui::GetItemRectMax());
  }
}

}  // namespace

std::string picked_view_name(std::size_t position, const Template& chosen, const std::string& proposed) {
  return position == 0 ? proposed : chosen.name;
}

void template_preview(const Template& tmpl, TemplatePreview& preview) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Drawing through the draw list takes no room in the layout, so this reserves it.
  ImGui::Dummy(ImVec2(kTemplatePreviewSize.x, kTemplatePreviewSize.y));
  const ScreenRect rect{{at.x, at.y}, {at.x + kTemplatePreviewSize.x, at.y + kTemplatePreviewSize.y}};
  const PreviewColours colours{style_colour(ImGuiCol_FrameBg), style_colour(ImGuiCol_Text),
                               rgba_of(ImGui::ColorConvertFloat4ToU32(weak_text_colour()))};
  const DisplayList& shapes = preview.shapes(tmpl, rect, colours);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The last argument intersects the clip with the current one, so a preview scrolled partly out
  // of sight doesn't paint outside its window.
  draw->PushClipRect(at, ImVec2(rect.max.x, rect.max.y), true);
  replay_display_list(shapes, *draw, *ImGui::GetFont());
  draw->PopClipRect();
}

void template_picker_window(std::span<const Template> builtins, std::span<const Template> user, std::string& name,
                            std::size_t& chosen, const std::string& proposed, TemplatePreview& preview,
                            TemplatePickerAnswer& answer) {
  const std::size_t count = builtins.size() + user.size();
  // Must come before the clamp, where count - 1 would wrap around for an empty list.
  if (count == 0) return;
  // The lists can shrink between frames: with 5 templates and the last one chosen (4), deleting
  // one brings the choice back to 3.
  chosen = std::min(chosen, count - 1);
  const auto at = [&](std::size_t position) -> const Template& {
    // With 3 built-in templates, position 4 is user[1].
    return position < builtins.size() ? builtins[position] : user[position - builtins.size()];
  };

  strong_label("Nieuwe view uit sjabloon");
  gap(4.0f);

  // The list column.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float entry = ImGui::GetTextLineHeightWithSpacing();
  const float extra = user.empty() ? 0.0f : entry + style.ItemSpacing.y * 2.0f;
  // Four entries of 20 without user templates and with a padding of 8 give 96. User templates add
  // room for the separator and their heading.
  const float height = std::min(kListMaxHeight, entry * static_cast<float>(count) + extra + style.WindowPadding.y * 2);
  if (ImGui::BeginChild("sjabloonlijst", ImVec2(kListWidth, height), true)) {
    for (std::size_t i = 0; i < count; ++i) {
      // Never true without user templates, so the heading then stays away, in step with `extra`
      // above.
      if (i == builtins.size()) {
        ImGui::Separator();
        weak_label("Eigen sjablonen");
      }
      if (template_entry(i, at(i), i == chosen)) {
        chosen = i;
        // A click replaces whatever the name field holds, including a name the user typed.
        name = picked_view_name(i, at(i), proposed);
      }
    }
  }
  // ImGui wants EndChild also when BeginChild returned false.
  ImGui::EndChild();

  // The detail column.
  ImGui::SameLine(0.0f, 12.0f);
  // The group makes the column one item, so the name row starts below the taller of list and
  // details.
  ImGui::BeginGroup();
  const Template& shown = at(chosen);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kTemplatePreviewSize.x);
  ImGui::TextUnformatted(shown.description.data(), shown.description.data() + shown.description.size());
  ImGui::PopTextWrapPos();
  gap(4.0f);
  template_preview(shown, preview);
  // The position test comes first, so the button isn't even drawn for a built-in template.
  if (chosen >= builtins.size() && block_button("Dit sjabloon verwijderen")) {
    answer.delete_user_template = chosen - builtins.size();
  }
  ImGui::EndGroup();
  gap(8.0f);

  // The name row.
  ImGui::AlignTextToFramePadding();
  text_label("Naam van de view");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(-FLT_MIN);
  if (ImGui::InputText("##naam", &name, ImGuiInputTextFlags_EnterReturnsTrue)) answer.create = true;
  log_last_item("Naam van de view");
  gap(8.0f);

  bool create = false;
  bool cancel = false;
  right_aligned_buttons("Maken", true, "Annuleren", create, cancel);
  // Combined with the earlier value, because Enter in the name field may already have set it.
  answer.create = answer.create || create;
  answer.cancel = answer.cancel || cancel;
}

void save_template_window(std::span<const Template> user, std::string& name, std::string& description,
                          SaveTemplateAnswer& answer) {
  strong_label("View als sjabloon bewaren");
  ImGui::PushTextWrapPos(0.0f);
  weak_label(
      "Het sjabloon bewaart de elementen, relaties en indeling van deze view. Een nieuwe view uit dit sjabloon "
      "krijgt eigen, nieuwe elementen.");
  ImGui::PopTextWrapPos();
  gap(6.0f);

  text_label("Naam");
  // The name takes the keyboard whenever no other field has it: from the start, and back with
  // its caret and undo steps after a click beside it.
  if (!ImGui::IsAnyItemActive()) {
    // The id must be made in the same id scope and from the same label as the field below, and
    // both calls must precede that field.
    if (!ImGui::IsWindowAppearing()) resume_text_edit(ImGui::GetID("##naam"), name);
    focus_next_text_field();
  }
  ImGui::SetNextItemWidth(-FLT_MIN);
  ImGui::InputText("##naam", &name);
  log_last_item("Naam");
  const bool replaces = replaces_user_template(user, name);
  replacement_line(replaces ? std::optional(trim(name)) : std::nullopt);

  text_label("Beschrijving");
  const float rows = ImGui::GetTextLineHeight() * 4.0f + ImGui::GetStyle().FramePadding.y * 2.0f;
  ImGui::InputTextMultiline("##beschrijving", &description, ImVec2(-FLT_MIN, rows));
  log_last_item("Beschrijving");
  gap(8.0f);

  bool save = false;
  bool cancel = false;
  // A name of spaces alone trims to nothing and leaves the button disabled.
  right_aligned_buttons(replaces ? "Vervangen" : "Bewaren", !trim(name).empty(), "Annuleren", save, cancel);
  // Without a press the answer keeps the value the caller gave it.
  if (cancel) {
    answer = SaveTemplateAnswer::Cancel;
  } else if (save) {
    answer = SaveTemplateAnswer::Save;
  }
}

}  // namespace korvane
