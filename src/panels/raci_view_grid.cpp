/*
 * Draws the whole matrix for one frame and gathers what the user did in a single RaciGridOutput.
 * Everything is placed from the cursor position at entry: headings first, then the captions of the
 * free slots and the drop zones, then the cells with each row's problems. The caller's rename
 * state is shared by reference, so the heading in rename edits its text directly and clears the
 * focus request, while ending the rename is only reported. At the end the cursor goes back to the
 * corner and one dummy item claims the grid's full size.
 */
#include "panels/raci_view_grid.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>

#include "canvas/drag_payloads.hpp"
#include "model/queries.hpp"
#include "notations/raci_layout.hpp"
#include "panels/item_log.hpp"
#include "panels/raci_cells.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"
#include "platform/fonts.hpp"

namespace korvane {

namespace {

// Room kept to the right of the free column slot for the problem texts, which already begin 8
// points into that slot.
constexpr float kProblemsWidth = 160.0f;

ImVec2 to_im(Point p) { return ImVec2(p.x, p.y); }

// An element the model does not have gives an empty name, so labels and headings need no null
// check of their own.
std::string_view name_of(const Element* e) { return e != nullptr ? shown_name(e->name) : std::string_view(); }

ImU32 weak_colour() { return ImGui::ColorConvertFloat4ToU32(weak_text_colour()); }

// The rename field in the frame it takes the focus: the frame's keys, and whether the name is
// still to be selected (the text is still the name, not typed over in the frame before).
struct RenameField {
  // Views a string that edit_name owns, which has to outlive the InputText call.
  std::string_view before;
  // Null in a frame in which the field already has the focus: the callback then does nothing.
  const FocusFrameKeys* keys = nullptr;
  bool select = false;
};

// While the field is active InputText edits a buffer of its own, so the keys have to go in through
// the callback data; a change to rename->text would not reach it.
int rename_field_callback(ImGuiInputTextCallbackData* data) {
  const auto* field = static_cast<RenameField*>(data->UserData);
  if (field->keys != nullptr) take_focus_frame_keys(data, field->before, *field->keys, field->select);
  return 0;
}

// One heading: click, double click, drag onto another heading, rename in place, menu.
struct Heading {
  const Model& model;
  std::optional<RecordId> selected;
  std::optional<RaciRename>& rename;
  bool& focus;
  const FocusFrameKeys& keys;
  // Borrowed like the other references: a Heading lives only within one raci_view_grid call.
  RaciGridOutput& output;

  void draw(const RecordId& element, const Rect& h, bool row) {
    const Element* e = model.element(element);
    // Keeps "##kop", "##naam" and "kopmenu" of one heading apart from those of the others, also
    // inside edit_name.
    const RecordIdScope scope("raci-kop", element);
    const ImVec2 min = to_im(h.min);
    const ImVec2 max = to_im(h.max);
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const bool is_selected = selected && *selected == element;
    draw.AddRectFilled(ImVec2(min.x + 1, min.y + 1), ImVec2(max.x - 1, max.y - 1),
                       ImGui::GetColorU32(is_selected ? ImGuiCol_Header : ImGuiCol_FrameBg), 2.0f);

    // The field takes the place of the button, so a heading in rename has no click, drag, drop or
    // menu.
    if (rename && rename->element == element) {
      edit_name(element, min, max);
      return;
    }

    ImGui::SetCursorScreenPos(min);
    const bool pressed = ImGui::InvisibleButton("##kop", ImVec2(max.x - min.x, max.y - min.y));
    RowResponse response = item_response(pressed);
    // The payload is a list of one id, which the drop target below reads back with id_from_bytes.
    item_drag_source(response, kRaciHeadingPayload, [&] { return id_list_bytes(std::span(&element, 1)); });
    if (item_log_active()) log_last_item(std::string(row ? "rij " : "kolom ") + std::string(name_of(e)));
    if (response.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (e != nullptr && tooltip_wanted()) {
      item_tooltip(std::string(element_type_display_name(e->kind)) +
                   ": klik selecteert, dubbelklik hernoemt, sleep naar een andere kop om te verplaatsen");
    }
    if (response.clicked) output.clicked = element;
    if (response.double_clicked) output.rename = element;
    if (ImGui::BeginDragDropTarget()) {
      // Null while the drag only hovers or carries another payload type; it is set when the button
      // is released here, so a drop is reported once.
      if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kRaciHeadingPayload)) {
        const auto* bytes = static_cast<const std::uint8_t*>(payload->Data);
        if (const auto dragged = id_from_bytes({bytes, static_cast<std::size_t>(payload->DataSize)})) {
          output.heading_drop = RaciGridOutput::HeadingDrop{*dragged, element};
        }
      }
      ImGui::EndDragDropTarget();
    }
    if (ImGui::BeginPopupContextItem("kopmenu")) {
      if (ImGui::Selectable("Hernoemen")) output.rename = element;
      log_last_item("Hernoemen");
      if (ImGui::Selectable("Uit deze view halen")) output.remove = element;
      log_last_item("Uit deze view halen");
      ImGui::EndPopup();
    }

    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
    const std::string_view name = name_of(e);
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    if (row) {
      // Leaves 6 points free on either side of the text.
      const float wrap = kRaciHeadingWidth - 12.0f;
      const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, name.data(), name.data() + name.size());
      // A block taller than the heading starts above it and is cut at both ends: 40 points of text
      // in a height of 28 starts 6 above the top.
      const ImVec2 at(min.x + 6.0f, std::floor((min.y + max.y - extent.y) * 0.5f));
      // Intersected with the current clip rectangle, so that the scroll area's edge still cuts the
      // text too.
      draw.PushClipRect(min, max, true);
      draw.AddText(font, size, at, colour, name.data(), name.data() + name.size(), wrap);
      draw.PopClipRect();
    } else {
      // The lines run upwards once rotated, so they wrap at the heading's height, not its width.
      const float wrap = kRaciHeadingHeight - 16.0f;
      const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, name.data(), name.data() + name.size());
      // Rotated, the block's height lies across the column: centre that on the column.
      const ImVec2 start(std::floor((min.x + max.x) * 0.5f - extent.y * 0.5f), max.y - 6.0f);
      draw.PushClipRect(min, max, true);
      paint_rotated_text(draw, font, size, start, colour, name, wrap, kRaciHeadingAngle);
      draw.PopClipRect();
    }
  }

  // Handles the frame's keys in stages. When focus is requested they are applied to the text
  // directly; in the frame the field becomes active they go in through the callback; from then on
  // InputText reads its own input.
  void edit_name(const RecordId& element, ImVec2 min, ImVec2 max) {
    ImGui::SetCursorScreenPos(ImVec2(min.x + 4.0f, min.y + 4.0f));
    ImGui::SetNextItemWidth(max.x - min.x - 8.0f);
    const Element* e = model.element(element);
    if (focus) {
      // The field appears in this frame and starts with its name selected (unless typed over
      // already): the keys of this frame came after what opened it.
      focus_next_text_field();
      focus = false;
      // Only needed for the call below: the field's own select flag is worked out again from the
      // text afterwards.
      bool select = e != nullptr && rename->text == e->name;
      take_opening_frame_keys(rename->text, select, keys);
    }
    // The same label under the same id stack gives the id InputText will use, so its state can be
    // asked before it is drawn.
    const ImGuiID id = ImGui::GetID("##naam");
    const bool taking_focus = ImGui::GetActiveID() != id;
    // A copy, because InputText may change rename->text while the callback still needs the old
    // text.
    const std::string before = taking_focus ? rename->text : std::string();
    RenameField field{before, taking_focus ? &keys : nullptr, e != nullptr && rename->text == e->name};
    ImGui::InputText("##naam", &rename->text, ImGuiInputTextFlags_CallbackAlways, rename_field_callback, &field);
    const bool let_go = let_go_after_text_field();
    log_last_item("hernoemen", rename->text);
    if (let_go || ImGui::IsItemDeactivated()) {
      // Only Escape cancels; any other way of leaving the field, such as a click elsewhere,
      // commits. The rename stays set here: apply_raci_grid_output resets it, and ignores a text
      // that is empty after trimming.
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        output.rename_cancel = true;
      } else {
        output.rename_commit = RaciGridOutput::RenameCommit{element, rename->text};
      }
    }
  }
};

void outline(const Rect& zone) {
  ImGui::GetWindowDrawList()->AddRect(to_im(zone.min), to_im(zone.max), ImGui::GetColorU32(ImGuiCol_DragDropTarget),
                                      2.0f, 0, 1.5f);
}

}  // namespace

RaciGridOutput raci_view_grid(const RaciViewMatrix& matrix, const Model& model, std::optional<RecordId> selected,
                              std::optional<RaciRename>& rename, bool& focus, bool drag_active,
                              const FocusFrameKeys& keys) {
  RaciGridOutput output;
  const RaciAxes& axes = matrix.axes();
  // Cells and problems are indexed by position in the axes, so i and j below must run over these
  // same rows and columns.
  const RaciMatrix& m = matrix.matrix();
  const std::size_t r = axes.rows.size();
  const std::size_t c = axes.columns.size();
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const Point origin{corner.x, corner.y};
  // Also returned to the caller, which finds the place of a drop with it. The positions are screen
  // positions, so they hold only for this frame's scroll offset.
  output.geometry = raci_grid_geometry(origin, r, c);
  const RaciGridGeometry& g = output.geometry;
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  ImFont* font = ImGui::GetFont();

  // The whole grid's room, so that the scroll area covers it.
  const ImVec2 extent(kRaciHeadingWidth + kRaciCellWidth * static_cast<float>(c + 1) + kProblemsWidth,
                      kRaciHeadingHeight + kRaciCellHeight * static_cast<float>(r + 1));

  ImGui::PushID("raci-view");
  Heading heading{model, selected, rename, focus, keys, output};
  for (std::size_t i = 0; i < r; ++i) heading.draw(axes.rows[i], g.row_headings[i], true);
  for (std::size_t j = 0; j < c; ++j) heading.draw(axes.columns[j], g.column_headings[j], false);

  // The free slots.
  const float free_column_x = origin.x + kRaciHeadingWidth + kRaciCellWidth * static_cast<float>(c);
  {
    constexpr std::string_view text = "+ actor of rol";
    // Once rotated, the line's height lies across the column, so half of it centres the caption
    // there.
    const float line = font->CalcTextSizeA(kRaciSmallText, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).y;
    const ImVec2 start(std::floor(free_column_x + kRaciCellWidth * 0.5f - line * 0.5f),
                       origin.y + kRaciHeadingHeight - 6.0f);
    paint_rotated_text(draw, font, kRaciSmallText, start, weak_colour(), text, 0.0f, kRaciHeadingAngle);
  }
  {
    constexpr std::string_view text = "+ proces";
    const float line = font->CalcTextSizeA(kRaciSmallText, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).y;
    // One row past the last: with 2 rows the slot starts two cell heights below the column
    // headings, with none directly below them.
    const float slot_top = origin.y + kRaciHeadingHeight + kRaciCellHeight * static_cast<float>(r);
    draw.AddText(font, kRaciSmallText, ImVec2(origin.x + 6.0f, std::floor(slot_top + (kRaciCellHeight - line) * 0.5f)),
                 weak_colour(), text.data(), text.data() + text.size());
  }
  // Drawn before the cells, so a letter box lies over the outline where they meet.
  if (drag_active) {
    outline(g.rows_zone);
    outline(g.columns_zone);
  }

  for (std::size_t i = 0; i < r; ++i) {
    const Element* activity = model.element(axes.rows[i]);
    for (std::size_t j = 0; j < c; ++j) {
      const Point at{origin.x + kRaciHeadingWidth + kRaciCellWidth * static_cast<float>(j),
                     origin.y + kRaciHeadingHeight + kRaciCellHeight * static_cast<float>(i)};
      const Rect rect{at, Point{at.x + kRaciCellWidth, at.y + kRaciCellHeight}};
      std::string label;
      // Skipped without a log to save building strings; raci_cell_widget uses the label only under
      // the same condition.
      if (item_log_active()) {
        label = std::string(name_of(activity)) + "/" + std::string(name_of(model.element(axes.columns[j])));
      }
      if (std::optional<RaciCellChange> change =
              raci_cell_widget(axes.rows[i], axes.columns[j], m.cell(i, j), to_im(rect.min), to_im(rect.max),
                               RaciCellLook::Grid, label)) {
        output.cell = *change;
      }
    }
    const std::string problems = raci_problem_text(m.problems(i));
    if (!problems.empty()) {
      const float line = font->CalcTextSizeA(kRaciSmallText, FLT_MAX, 0.0f, problems.c_str()).y;
      const float top = origin.y + kRaciHeadingHeight + kRaciCellHeight * static_cast<float>(i);
      const ImVec2 at(free_column_x + 8.0f, std::floor(top + (kRaciCellHeight - line) * 0.5f));
      draw.AddText(font, kRaciSmallText, at, raci_problem_colour(), problems.c_str());
      if (item_log_active()) {
        // Text on the draw list is no ImGui item, so a dummy in its place gives the log something
        // to record.
        ImGui::SetCursorScreenPos(at);
        ImGui::Dummy(ImVec2(1.0f, line));
        log_last_item(problems, name_of(activity));
      }
    }
  }
  // Only when both axes are empty: a view with just rows or just columns shows its headings
  // without the hint.
  if (r == 0 && c == 0) {
    const ImVec2 at(origin.x + 232.0f, origin.y + 192.0f);
    draw.AddText(at, weak_colour(), kRaciEmptyViewText);
    if (item_log_active()) {
      ImGui::SetCursorScreenPos(at);
      ImGui::Dummy(ImVec2(1.0f, 1.0f));
      log_last_item(kRaciEmptyViewText);
    }
  }
  ImGui::PopID();
  // Headings, cells and log dummies have all moved the cursor, so it is put back before the grid's
  // size is claimed.
  ImGui::SetCursorScreenPos(corner);
  // The scroll area grows with items, not with painting. The size counts one extra column and row
  // for the free slots: 3 columns and 2 rows take four cell widths and three cell heights, besides
  // the headings and the problems.
  ImGui::Dummy(extent);
  return output;
}

}  // namespace korvane
