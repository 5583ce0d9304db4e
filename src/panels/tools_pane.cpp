/*
 * Draws the tool palette of a notation and turns clicks into changes of the caller's tool and
 * bulk-mode flag. tools_pane picks the body for the notation; the body draws its mode buttons or a
 * hint and then a scroll area of collapsing sections, whose entries go through
 * palette_item_widget. The tool itself is the record of what is selected: each widget compares
 * itself with it while drawing. A click therefore shows at once on widgets drawn after it, and on
 * the clicked one in the next frame.
 */
#include "panels/tools_pane.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "panels/item_log.hpp"
#include "panels/palette_icons.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"
#include "platform/fonts.hpp"

namespace korvane {

namespace {

constexpr float kTileSide = 34.0f;
constexpr float kTileSpacing = 3.0f;
// The least height of a row: the icon of 20 with 3 above and below it.
constexpr float kRowHeight = 26.0f;
constexpr float kRowIcon = 20.0f;
constexpr float kRowLabelSize = 13.0f;
// The label starts 6 right of the icon (3 from the row's edge, 20 wide) and wraps short of the
// row's right edge; a wrapped label keeps this much room above and below.
constexpr float kRowLabelLeft = 3.0f + kRowIcon + 6.0f;
constexpr float kRowLabelRight = 4.0f;
constexpr float kRowLabelMargin = 3.0f;

constexpr const char* kSelectHint = "Klik om te selecteren, sleep over het canvas voor een selectierechthoek";
constexpr const char* kOrgSelectHint = "Klik om te selecteren, sleep een afdeling op een andere om hem eronder te hangen";
constexpr const char* kPanHint = "Sleep om het canvas te verschuiven";
constexpr const char* kErdHint =
    "Zet tabellen in een database. Kolommen en kardinaliteit pas je aan in Eigenschappen.";
constexpr const char* kRaciHint =
    "Sleep uit de Repository of hieronder naar de matrix: processen komen links onder elkaar, actoren en rollen "
    "bovenin.";

// The entry's widget id: its alternative and its payload byte, never its label.
int item_widget_id(const PaletteItem& item) {
  const int value = std::visit(
      [](const auto& v) -> int {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, RelationshipType>) {
          // Code 3 with payload 2 gives 50. Pairs stay distinct as long as the payload is below
          // 16.
          return v.code * 16 + v.payload;
        } else if constexpr (std::is_enum_v<T>) {
          return static_cast<int>(v);
        } else {
          // Alternatives that carry neither a relationship nor an enum are told apart by their
          // index alone.
          return 0;
        }
      },
      item.item);
  // Each alternative gets a block of 1024 ids, so equal values of two alternatives don't clash:
  // index 2 with value 50 gives 2098. A value of 1024 or more would run into the next block.
  return static_cast<int>(item.item.index()) * 1024 + value;
}

void mode_button(const char* label, const Tool& mode, const char* hint, Tool& tool) {
  const bool selected = tool == mode;
  const ImVec2 size = ImGui::CalcTextSize(label);
  // Without the explicit width a Selectable fills the whole row and leaves no room for the next
  // button beside it.
  if (ImGui::Selectable(label, selected, ImGuiSelectableFlags_None, ImVec2(size.x, 0.0f))) tool = mode;
  log_last_item(label, {}, true, selected);
  item_tooltip(hint);
}

void mode_buttons(Tool& tool, const char* select_hint) {
  mode_button("Selecteren", Tool::select(), select_hint, tool);
  ImGui::SameLine();
  mode_button("Slepen", Tool::pan(), kPanHint, tool);
}

// The sections in a scroll area filling the rest of the pane; `after` adds what follows them.
template <class After>
void sections_area(Notation notation, Tool& tool, bool& bulk_mode, bool show_type_names, After after) {
  if (ImGui::BeginChild("palet", ImVec2(0.0f, 0.0f), false)) {
    for (const PaletteSection& section : palette_sections(notation)) {
      palette_section(section.title, section.items, tool, bulk_mode, show_type_names);
    }
    // Called inside the child, so what it adds scrolls along with the sections.
    after();
  }
  // Needed whatever BeginChild returned.
  ImGui::EndChild();
}

void plain_body(Notation notation, Tool& tool, bool& bulk_mode, bool show_type_names) {
  tool_mode_buttons(tool);
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  sections_area(notation, tool, bulk_mode, show_type_names, [] {});
}

}  // namespace

void tool_mode_buttons(Tool& tool) { mode_buttons(tool, kSelectHint); }

void organigram_tool_mode_buttons(Tool& tool) { mode_buttons(tool, kOrgSelectHint); }

// Works in a fixed order: measure, place the button, paint, and only then change the tool. The
// paint and the click thus both go by the selection as it was before this frame's click.
void palette_item_widget(const PaletteItem& item, Tool& tool, bool& bulk_mode, bool show_type_names) {
  const bool tile = !show_type_names;
  // A row's label wraps at the row's width, and the row grows to hold it whole.
  std::string label;
  float label_wrap = 0.0f;
  float label_height = 0.0f;
  ImVec2 size(kTileSide, kTileSide);
  if (!tile) {
    label = palette_item_label(item);
    size.x = ImGui::GetContentRegionAvail().x;
    // A row 200 wide leaves 200 - 29 - 4 = 167 for the label. The lower bound of 1 matters in a
    // very narrow pane, as ImGui takes a wrap width of 0 to mean no wrapping.
    label_wrap = std::max(1.0f, size.x - kRowLabelLeft - kRowLabelRight);
    const ImFont* font = ui_face(UiFace::Regular);
    label_height = font->CalcTextSizeA(kRowLabelSize, FLT_MAX, label_wrap, label.data(), label.data() + label.size()).y;
    // A label 13 high needs 19 and gets the least height of 26; one that wraps to 26 high makes
    // the row 32.
    size.y = std::max(kRowHeight, label_height + 2.0f * kRowLabelMargin);
  }
  // Every entry's button is called "##palet", so this id is what tells them apart. The function
  // has no early return, which keeps the PopID at its end paired.
  ImGui::PushID(item_widget_id(item));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // ImGui asserts on an invisible button of zero width, which a collapsed pane could otherwise ask
  // for.
  const bool pressed = ImGui::InvisibleButton("##palet", ImVec2(std::max(size.x, 1.0f), size.y));
  RowResponse response = item_response(pressed);
  const bool placing = is_placing_item(item);
  if (placing) {
    item_drag_source(response, kPalettePayload, [&item] {
      // The result of palette_item_drop is dereferenced unchecked, so this relies on the
      // is_placing_item test around it.
      const std::array<std::uint8_t, 2> bytes = palette_drop_bytes(*palette_item_drop(item));
      return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    });
  }
  const bool selected = palette_item_selected(item, tool);
  // Asks for the label again because `label` is filled for rows only and stays empty for a tile.
  if (item_log_active()) log_last_item(palette_item_label(item), selected && bulk_mode ? "bulk" : "", true, selected);

  // Entries scrolled out of sight skip the painting, but their button above still takes its room,
  // so the scroll range stays right.
  if (ImGui::IsItemVisible()) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 max(at.x + size.x, at.y + size.y);
    if (selected) {
      draw->AddRectFilled(at, max, ImGui::GetColorU32(ImGuiCol_Header), 4.0f);
    } else if (response.hovered) {
      // A faint shade of the text colour: ImGui's hover blue would outshine the selection.
      draw->AddRectFilled(at, max, ImGui::GetColorU32(ImGuiCol_Text, 0.08f), 4.0f);
    }
    if (selected && bulk_mode) draw->AddRect(at, max, selection_stroke_colour(), 4.0f, 0, 2.0f);
    const Rgba colour = selected ? rgba_of(selection_stroke_colour()) : current_text_colour();
    const Rgba fill = rgba_of(ImGui::GetColorU32(ImGuiCol_WindowBg));
    const IconPaint icon = [&item, fill](Painter& painter, const ScreenRect& rect, Rgba c) {
      paint_palette_item_icon(item, painter, rect, c, fill);
    };
    if (tile) {
      paint_icon(icon, ScreenRect{{at.x, at.y}, {max.x, max.y}}.shrunk(4.0f), colour);
    } else {
      // The icon stays at the top of a row that has grown, while the label is centred: 26 high in
      // a row of 32, it starts 3 down.
      const Vec2 icon_at{at.x + 3.0f, at.y + 3.0f};
      paint_icon(icon, ScreenRect{icon_at, icon_at + Vec2{kRowIcon, kRowIcon}}, colour);
      const float x = at.x + kRowLabelLeft;
      const ImVec4 clip(x, at.y, max.x, max.y);
      draw->AddText(ui_face(UiFace::Regular), kRowLabelSize, ImVec2(x, at.y + (size.y - label_height) * 0.5f),
                    ImGui::GetColorU32(ImGuiCol_Text), label.data(), label.data() + label.size(), label_wrap, &clip);
    }
  }

  // No hover text during a drag, when the icon is painted along with the drag instead.
  if (!response.dragged && tooltip_wanted()) {
    std::string hover;
    // The lines depend on `tile`, since a tile shows no name of its own.
    for (const std::string& line : palette_item_hover_lines(item, tile)) {
      if (!hover.empty()) hover += '\n';
      hover += line;
    }
    if (!hover.empty()) item_tooltip(hover);
  } else if (response.dragged) {
    const Rgba fill = rgba_of(ImGui::GetColorU32(ImGuiCol_WindowBg));
    paint_drag_icon([&item, fill](Painter& painter, const ScreenRect& rect, Rgba c) {
      paint_palette_item_icon(item, painter, rect, c, fill);
    });
  }

  if (response.clicked) {
    // A click on the selected entry puts the tool back to Select, and any click ends bulk mode. In
    // a double click on an unselected entry, the first click selects it and the second deselects
    // it, after which the block below selects it again with bulk mode on.
    tool = selected ? Tool::select() : palette_item_tool(item);
    bulk_mode = false;
  }
  // After the click of the same release, which may just have deselected the entry.
  if (response.double_clicked && placing) {
    tool = palette_item_tool(item);
    bulk_mode = true;
  }
  ImGui::PopID();
}

void palette_section(std::string_view title, std::span<const PaletteItem> items, Tool& tool, bool& bulk_mode,
                     bool show_type_names) {
  // A string_view need not end in a null character, which CollapsingHeader expects of its label.
  const std::string header(title);
  const bool open = ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
  log_last_item(header, {}, true, open);
  if (!open) return;
  if (show_type_names) {
    for (const PaletteItem& item : items) palette_item_widget(item, tool, bulk_mode, true);
    return;
  }
  // Sets the vertical gap too, so wrapped lines of tiles lie as close together as the tiles in a
  // line. The return for rows above comes before this push, which keeps push and pop paired.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kTileSpacing, kTileSpacing));
  const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // In a pane 120 wide the tiles end at 34, 71 and 108; a fourth would end at 145, so it starts
    // a new line. The first tile is left out because the last item is then the section's header.
    if (i > 0 && ImGui::GetItemRectMax().x + kTileSpacing + kTileSide <= right) ImGui::SameLine(0.0f, kTileSpacing);
    palette_item_widget(items[i], tool, bulk_mode, false);
  }
  ImGui::PopStyleVar();
}

void archimate_tools(Tool& tool, bool& bulk_mode, bool show_type_names) {
  plain_body(Notation::ArchiMate, tool, bulk_mode, show_type_names);
}

void bpmn_tools(Tool& tool, bool& bulk_mode, bool show_type_names) {
  plain_body(Notation::Bpmn, tool, bulk_mode, show_type_names);
}

void erd_tools(Tool& tool, bool& bulk_mode, bool show_type_names) {
  tool_mode_buttons(tool);
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  // The hint goes in through `after`, so it follows the last section and scrolls with it.
  sections_area(Notation::Erd, tool, bulk_mode, show_type_names, [] {
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    small_weak_text(kErdHint);
  });
}

bool organigram_tools(Tool& tool, bool& bulk_mode, bool show_type_names) {
  organigram_tool_mode_buttons(tool);
  // On the same row when it fits, else below the modes.
  const float button = ImGui::CalcTextSize("Ordenen").x + 2.0f * ImGui::GetStyle().FramePadding.x;
  const float right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + button;
  // Both sides are screen positions: the end of the last mode button plus spacing and button,
  // against the right edge of the window's content.
  if (right <= ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x) ImGui::SameLine();
  const bool arrange = ImGui::SmallButton("Ordenen");
  log_last_item("Ordenen");
  item_tooltip("Zet het organigram netjes als boom neer");
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  sections_area(Notation::Organigram, tool, bulk_mode, show_type_names, [] {});
  // The press is handed back only after the sections are drawn, so the frame of the press still
  // shows the whole pane.
  return arrange;
}

void dmn_tools(Tool& tool, bool& bulk_mode, bool show_type_names) {
  plain_body(Notation::Dmn, tool, bulk_mode, show_type_names);
}

void raci_tools(Tool& tool, bool& bulk_mode, bool show_type_names) {
  // This body has no mode buttons, so within it the way back to Select is a second click on the
  // selected entry.
  small_weak_text(kRaciHint);
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  sections_area(Notation::Raci, tool, bulk_mode, show_type_names, [] {});
}

bool tools_pane(Notation notation, Tool& tool, bool& bulk_mode, bool show_type_names) {
  switch (notation) {
    case Notation::ArchiMate:
      archimate_tools(tool, bulk_mode, show_type_names);
      return false;
    case Notation::Bpmn:
      bpmn_tools(tool, bulk_mode, show_type_names);
      return false;
    case Notation::Erd:
      erd_tools(tool, bulk_mode, show_type_names);
      return false;
    case Notation::Organigram:
      return organigram_tools(tool, bulk_mode, show_type_names);
    case Notation::Dmn:
      dmn_tools(tool, bulk_mode, show_type_names);
      return false;
    case Notation::Raci:
      raci_tools(tool, bulk_mode, show_type_names);
      return false;
  }
  // Reached only by a value outside the cases above, as each of them returns.
  return false;
}

}  // namespace korvane
