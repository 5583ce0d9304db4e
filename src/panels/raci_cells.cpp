/*
 * Paints single matrix cells in ImGui's immediate mode and turns input on them into return values;
 * nothing is stored between calls. raci_cell_widget lays an invisible button over the rectangle,
 * paints on it through the window's draw list, and then reads the button's click and the context
 * menu into a RaciCellChange, which the caller has to carry out. The letter painter, the menu body
 * and the rotated text can also be called on their own; raci_view_grid uses the last for its
 * column headings.
 */
#include "panels/raci_cells.hpp"

#include <cfloat>
#include <cmath>

#include "panels/item_log.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"
#include "platform/fonts.hpp"

namespace korvane {

namespace {

constexpr Raci kLetters[] = {Raci::Responsible, Raci::Accountable, Raci::Consulted, Raci::Informed};

// Moves red, green and blue a fifth of the way to white and leaves alpha alone: a channel of 58
// becomes 58 + 197 * 0.2, about 97.
ImU32 lighter(ImU32 colour) {
  ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
  c.x += (1.0f - c.x) * 0.2f;
  c.y += (1.0f - c.y) * 0.2f;
  c.z += (1.0f - c.z) * 0.2f;
  return ImGui::ColorConvertFloat4ToU32(c);
}

}  // namespace

ImU32 raci_letter_colour(Raci letter) {
  switch (letter) {
    case Raci::Responsible: return IM_COL32(58, 154, 74, 255);
    case Raci::Accountable: return IM_COL32(200, 60, 60, 255);
    case Raci::Consulted: return IM_COL32(60, 120, 200, 255);
    case Raci::Informed: return IM_COL32(136, 136, 136, 255);
  }
  // Reached only with a value outside the enumerators. Without a default label the compiler can
  // still warn about an enumerator the switch leaves out.
  return IM_COL32(136, 136, 136, 255);
}

ImU32 raci_problem_colour() { return IM_COL32(224, 144, 0, 255); }

std::string_view raci_cell_hover(RaciCell cell) {
  switch (cell.kind) {
    case RaciCell::Kind::Letter: return raci_word(cell.letter);
    case RaciCell::Kind::ImplicitResponsible: return "Assignment zonder RACI-letter: telt als R";
    case RaciCell::Kind::Empty: return {};
  }
  return {};
}

void paint_raci_letter(ImDrawList& draw, ImVec2 min, ImVec2 max, RaciCell cell, float rounding, bool hovered) {
  const std::optional<Raci> letter = cell.counted_letter();
  if (!letter) return;
  const ImU32 fill = raci_letter_colour(*letter);
  draw.AddRectFilled(min, max, hovered ? lighter(fill) : fill, rounding);
  const char text[2] = {raci_letter(*letter), '\0'};
  const bool implicit = cell.kind == RaciCell::Kind::ImplicitResponsible;
  ImFont* font = ui_face(implicit ? UiFace::Italic : UiFace::Bold);
  const float size = ImGui::GetFontSize();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text, text + 1);
  // Rounded down to whole pixels to keep the glyph sharp: a letter 9 wide in a box from x 10 to 50
  // starts at 25, not 25.5.
  const ImVec2 at(std::floor((min.x + max.x - extent.x) * 0.5f), std::floor((min.y + max.y - extent.y) * 0.5f));
  const ImU32 white = IM_COL32(255, 255, 255, 255);
  draw.AddText(font, size, at, white, text, text + 1);
  // The oblique face has no bold weight: an implicit R is drawn twice, half a point apart.
  if (implicit) draw.AddText(font, size, ImVec2(at.x + 0.6f, at.y), white, text, text + 1);
}

RaciMenuChoice raci_cell_menu() {
  // Stays unchosen in a frame without a click. The flag is needed because "Leegmaken" and no click
  // both leave the letter empty.
  RaciMenuChoice choice;
  for (const Raci letter : kLetters) {
    const std::string word(raci_word(letter));
    const std::string label = std::string(1, raci_letter(letter)) + " – " + word;
    if (ImGui::Selectable(label.c_str())) choice = RaciMenuChoice{true, letter};
    log_last_item(label);
  }
  ImGui::Separator();
  if (ImGui::Selectable("Leegmaken")) choice = RaciMenuChoice{true, std::nullopt};
  log_last_item("Leegmaken");
  return choice;
}

std::optional<RaciCellChange> raci_cell_widget(const RecordId& activity, const RecordId& who, RaciCell cell,
                                               ImVec2 min, ImVec2 max, RaciCellLook look,
                                               std::string_view log_label) {
  // Both ids together make "##cel" and "celmenu" unique per cell; the two PopID calls at the end
  // must match these pushes.
  push_record_id(who);
  push_record_id(activity);
  ImGui::SetCursorScreenPos(min);
  // ImGui asserts that the size is not zero, so max must differ from min on both axes. The button
  // reacts to the left mouse button only, which leaves the right one to the context menu.
  const bool clicked = ImGui::InvisibleButton("##cel", ImVec2(max.x - min.x, max.y - min.y));
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const bool window = look == RaciCellLook::Window;
  const ImU32 weak = ImGui::ColorConvertFloat4ToU32(weak_text_colour());
  if (cell.kind == RaciCell::Kind::Empty) {
    if (window) {
      const ImGuiCol background = ImGui::IsItemActive() ? ImGuiCol_ButtonActive
                                  : hovered             ? ImGuiCol_ButtonHovered
                                                        : ImGuiCol_Button;
      draw.AddRectFilled(min, max, ImGui::GetColorU32(background), ImGui::GetStyle().FrameRounding);
    }
    if (window || hovered) {
      ImFont* font = ImGui::GetFont();
      const float size = window ? ImGui::GetFontSize() : kRaciSmallText;
      const ImVec2 dot = font->CalcTextSizeA(size, FLT_MAX, 0.0f, "·");
      draw.AddText(font, size, ImVec2((min.x + max.x - dot.x) * 0.5f, (min.y + max.y - dot.y) * 0.5f), weak, "·");
    }
  } else {
    if (window) {
      paint_raci_letter(draw, min, max, cell, ImGui::GetStyle().FrameRounding, hovered);
    } else {
      paint_raci_letter(draw, ImVec2(min.x + 3, min.y + 3), ImVec2(max.x - 3, max.y - 3), cell, 3.0f, false);
    }
    // Painting through the draw list adds no ImGui item, so the button is still the last item
    // here.
    item_tooltip(raci_cell_hover(cell));
  }
  if (item_log_active()) {
    const std::optional<Raci> letter = cell.counted_letter();
    log_last_item(log_label, letter ? std::string(1, raci_letter(*letter)) : std::string());
  }
  std::optional<RaciCellChange> change;
  if (clicked) change = RaciCellChange{who, activity, raci_click_step(cell)};
  if (ImGui::BeginPopupContextItem("celmenu")) {
    if (const RaciMenuChoice menu = raci_cell_menu(); menu.chosen) {
      // Assigned after the click, so a menu entry would win if both came in one frame.
      change = RaciCellChange{who, activity, menu.letter};
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
  ImGui::PopID();
  ImGui::PopID();
  return change;
}

std::string raci_problem_text(std::string_view problems) {
  // No problems means no warning sign either, so callers can test the result for empty.
  if (problems.empty()) return {};
  return "⚠ " + std::string(problems);
}

void paint_rotated_text(ImDrawList& draw, ImFont* font, float size, ImVec2 start, ImU32 colour,
                        std::string_view text, float wrap, float angle) {
  // Text already in the buffer must stay put: only vertices from this index on are rotated.
  const int first = draw.VtxBuffer.Size;
  // Rendered without culling: lines that lie outside the clip rectangle before the rotation
  // may well lie inside it after.
  const ImVec4 everywhere(-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX);
  font->RenderText(&draw, size, start, colour, everywhere, text.data(), text.data() + text.size(), wrap, false);
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  for (int i = first; i < draw.VtxBuffer.Size; ++i) {
    ImVec2& p = draw.VtxBuffer[i].pos;
    // Rotation about start, with y pointing down. At −85° (cosine 0.087, sine −0.996) a point 100
    // to the right lands about 8.7 right and 99.6 up, and a point 10 below lands about 10 to the
    // right, so wrapped lines stack from left to right.
    const float x = p.x - start.x;
    const float y = p.y - start.y;
    p = ImVec2(start.x + x * c - y * s, start.y + x * s + y * c);
  }
}

}  // namespace korvane
