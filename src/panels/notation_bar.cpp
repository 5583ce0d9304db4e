/*
 * Draws the row of notation labels from one constant table and hands a newly clicked notation back
 * to the caller, without storing or switching anything itself. notation_side_panel wraps
 * notation_panel only to centre the labels.
 */
#include "panels/notation_bar.hpp"

#include <imgui.h>

#include <string>

#include "panels/item_log.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"

namespace korvane {

const std::array<NotationEntry, kNotationCount>& notation_entries() {
  // Static storage keeps the returned reference, and the string views in it, valid for the whole
  // run.
  static constexpr std::array<NotationEntry, kNotationCount> entries = {{
      {Notation::ArchiMate, "ArchiMate", "Alle ArchiMate-elementen en -views"},
      {Notation::Bpmn, "BPMN 2.0",
       "Procesmodellen in BPMN 2.0; elke vorm en verbinding komt als ArchiMate-element of -relatie in de "
       "repository"},
      {Notation::Dmn, "DMN",
       "Beslismodellen in DMN: DRD's en beslistabellen; elke vorm en requirement komt als ArchiMate-element of "
       "-relatie in de repository"},
      {Notation::Erd, "ERD", "Gegevensmodellen (ERD): een database is een Data Object, een tabel een Artifact dat "
                             "hem realiseert"},
      {Notation::Organigram, "Organigram",
       "De organisatie als boom van afdelingen en functies; elke afdeling is een Business Actor in de repository"},
      {Notation::Raci, "RACI",
       "RACI-matrices: processen onder elkaar, actoren en rollen bovenin; elke letter is een relatie in de "
       "repository"},
  }};
  return entries;
}

std::optional<Notation> notation_panel(Notation current) {
  std::optional<Notation> chosen;
  ImGui::AlignTextToFramePadding();
  text_label("Notatie");
  for (const NotationEntry& entry : notation_entries()) {
    ImGui::SameLine();
    // Copied because Selectable needs a null-terminated string, which a string_view does not
    // promise.
    const std::string label(entry.label);
    // A Selectable of width 0 would take the rest of the row, so each gets its text plus the
    // padding on both sides: a text 60 wide with padding 4 makes 68.
    const float width = ImGui::CalcTextSize(label.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    ImGui::PushID(static_cast<int>(entry.notation));
    const bool selected = entry.notation == current;
    if (ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, ImVec2(width, ImGui::GetFrameHeight())) &&
        !selected) {
      // The loop runs on after a click, so the remaining entries are still drawn in this frame.
      chosen = entry.notation;
    }
    log_last_item(label, {}, true, selected);
    item_tooltip(entry.tooltip);
    ImGui::PopID();
  }
  return chosen;
}

std::optional<Notation> notation_side_panel(Notation current) {
  // One row of the standard interaction height: the entries are that high, their labels
  // centred in them.
  ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
  const std::optional<Notation> chosen = notation_panel(current);
  // The pop matches the push above; without it the centring would carry over to selectables drawn
  // later.
  ImGui::PopStyleVar();
  return chosen;
}

}  // namespace korvane
