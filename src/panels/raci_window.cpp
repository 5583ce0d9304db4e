/*
 * Builds the body of a RACI matrix window in Dear ImGui for one frame, from top to bottom:
 * filters, legend, grid, and a row for adding elements. The filters write straight into the dialog
 * state, while the matrix comes in read-only and already filtered, so a box ticked now does not
 * alter the grid drawn in this same call. Clicks, cell changes and button presses go into the
 * output for the caller to carry out. The grid is measured once per frame, and headings, cells and
 * problem texts are all placed from that one measurement.
 */
#include "panels/raci_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "model/queries.hpp"
#include "panels/item_log.hpp"
#include "panels/notation_widgets.hpp"
#include "panels/property_fields.hpp"
#include "panels/raci_cells.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"
#include "platform/fonts.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

constexpr float kCellWidth = 32.0f;
constexpr float kCellHeight = 20.0f;
constexpr float kMinColumnWidth = 28.0f;
constexpr Raci kLetters[] = {Raci::Responsible, Raci::Accountable, Raci::Consulted, Raci::Informed};

constexpr const char* kLegendHover =
    "R en A worden een assignment van de actor of rol naar de activiteit, C en I een gerichte association. De "
    "letter staat als property RACI in de relatie. Een assignment zonder letter telt als R.";

// An id the model does not hold gives an empty text, while an element with a blank name still gets
// whatever shown_name puts in its place.
std::string_view name_of(const Model& model, const RecordId& id) {
  const Element* e = model.element(id);
  return e != nullptr ? shown_name(e->name) : std::string_view();
}

// Passes both ends of the text, because a string_view need not be null-terminated.
float text_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

void filter_row(RaciDialog& dialog) {
  ImGui::AlignTextToFramePadding();
  text_label("Zoek activiteit:");
  ImGui::SameLine();
  bound_text_field("##zoek", dialog.search, "Zoek activiteit", 160.0f);
  ImGui::SameLine();
  // The box shows the opposite of the stored flag: ticked means not hidden. The copy is written
  // back only when the box reports a change.
  bool actors = !dialog.hide_actors;
  if (logged_checkbox("Actoren", actors)) dialog.hide_actors = !actors;
  ImGui::SameLine();
  bool roles = !dialog.hide_roles;
  if (logged_checkbox("Rollen", roles)) dialog.hide_roles = !roles;
  ImGui::SameLine();
  logged_checkbox("Alleen ingevulde rijen", dialog.only_filled);
}

void legend_row() {
  // The group turns the whole legend into one item, so the log entry and the tooltip after
  // EndGroup cover all of it and not just the last label.
  ImGui::BeginGroup();
  for (const Raci letter : kLetters) {
    const char text[2] = {raci_letter(letter), '\0'};
    ImGui::PushFont(ui_face(UiFace::Bold));
    coloured_label(text, ImGui::ColorConvertU32ToFloat4(raci_letter_colour(letter)));
    ImGui::PopFont();
    ImGui::SameLine(0.0f, 4.0f);
    text_label(raci_word(letter));
    // Also runs after the last letter, which keeps the hint below on the same line.
    ImGui::SameLine();
  }
  weak_label("· klik wisselt, rechtsklik kiest");
  ImGui::EndGroup();
  log_last_item("legenda");
  item_tooltip(kLegendHover);
}

// The grid's geometry, window-local.
struct Layout {
  float left = 0.0f;
  float top = 0.0f;
  float name_width = 0.0f;
  float heading_height = 0.0f;
  float row_height = 0.0f;
  std::vector<float> column_x;  // one per column, then the problems column
  std::vector<float> column_width;

  // Takes the position among the shown rows, not the matrix row. With top 0, a heading of 17 and
  // rows of 24, position 2 lies at 65. The count of shown rows gives the bottom edge of the grid.
  float row_y(std::size_t i) const { return top + heading_height + static_cast<float>(i) * row_height; }
};

// Measures from the current cursor position, so it has to run before anything in the grid is drawn
// or moves the cursor.
Layout layout(const RaciWindowMatrix& matrix, const Model& model) {
  const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
  Layout l;
  const ImVec2 at = ImGui::GetCursorPos();
  l.left = at.x;
  l.top = at.y;
  const RaciMatrix& m = matrix.matrix();
  // Measures the shown rows alone, so a long name that is filtered out does not widen the name
  // column.
  for (const std::size_t row : matrix.shown_rows()) {
    l.name_width = std::max(l.name_width, text_width(name_of(model, m.rows()[row])));
  }
  l.heading_height = ImGui::GetTextLineHeight() + spacing.y;
  // The taller of cell and text line sets the row: a line of 13 with a spacing of 4 gives 20 + 4 =
  // 24.
  l.row_height = std::max(kCellHeight, ImGui::GetTextLineHeight()) + spacing.y;
  float x = l.left + l.name_width + spacing.x;
  l.column_x.reserve(m.columns().size() + 1);
  l.column_width.reserve(m.columns().size());
  for (const RecordId& column : m.columns()) {
    // A heading 50 wide makes its column 50 wide; one of 10 still gets the 32 of the cell.
    const float width = std::max({kMinColumnWidth, kCellWidth, text_width(name_of(model, column))});
    l.column_x.push_back(x);
    l.column_width.push_back(width);
    x += width + spacing.x;
  }
  // The position after the last column is where the problem texts start. It makes column_x one
  // longer than column_width, and back() valid even without columns.
  l.column_x.push_back(x);
  return l;
}

// The columns that lie in the window's visible part, [first, end).
std::pair<std::size_t, std::size_t> visible_columns(const Layout& l) {
  // Cursor positions in ImGui include the scroll offset, so column_x compares directly with this
  // range. With scroll 100, width 200 and columns of 32 at 60, 100, 140 and so on, column 0 ends
  // at 92 and is skipped; columns 1 to 6 remain, as column 7 starts at 340.
  const float from = ImGui::GetScrollX();
  const float to = from + ImGui::GetWindowWidth();
  const std::size_t count = l.column_width.size();
  std::size_t first = 0;
  while (first < count && l.column_x[first] + l.column_width[first] < from) ++first;
  // When all columns lie to the left of the view, first equals count and the range is empty.
  std::size_t end = first;
  while (end < count && l.column_x[end] <= to) ++end;
  return {first, end};
}

// A clickable name; its element is reported when clicked.
void name_label(const Model& model, const RecordId& id, float width, RaciWindowOutput& output) {
  const Element* e = model.element(id);
  const std::string_view name = name_of(model, id);
  // The selectable's label is the same for each name, so the record id is what keeps their ImGui
  // ids apart.
  push_record_id(id);
  // Taken before the selectable, which moves the cursor; the name is painted at this spot
  // afterwards.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  if (ImGui::Selectable("##naam", false, ImGuiSelectableFlags_None, ImVec2(width, 0.0f))) output.clicked = id;
  if (item_log_active()) log_last_item(name);
  // Painted by hand because ImGui hides the part of a label from "##" on, and a name may contain
  // that.
  ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), name.data(), name.data() + name.size());
  if (e != nullptr && tooltip_wanted()) item_tooltip(element_type_display_name(e->kind));
  ImGui::PopID();
}

// Places everything by absolute position and skips rows and columns out of view, so the cost of a
// frame follows the visible part rather than the size of the matrix.
void matrix_grid(const RaciWindowMatrix& matrix, const Model& model, RaciWindowOutput& output) {
  const RaciMatrix& m = matrix.matrix();
  const Layout l = layout(matrix, model);
  const auto [first_column, end_column] = visible_columns(l);
  const std::span<const std::size_t> shown = matrix.shown_rows();
  // Room for the longest problem text a row can have.
  const float right = l.column_x.back() + text_width("⚠ meer dan één A, geen R");

  ImGui::PushID("raci-matrix");
  ImGui::PushID("kop");
  for (std::size_t j = first_column; j < end_column; ++j) {
    ImGui::SetCursorPos(ImVec2(l.column_x[j], l.top));
    name_label(model, m.columns()[j], l.column_width[j], output);
  }
  ImGui::PopID();

  const VisibleRows rows = visible_rows(shown.size(), l.row_y(0), l.row_height);
  // Centres a text line within the cell height: a line of 13 in 20 starts 3.5 down.
  const float text_offset = (kCellHeight - ImGui::GetTextLineHeight()) * 0.5f;
  for (std::size_t i = rows.first; i < rows.end; ++i) {
    // From here i serves for positions on screen and row for lookups in the matrix; under a filter
    // the two differ.
    const std::size_t row = shown[i];
    const RecordId& activity = m.rows()[row];
    const float y = l.row_y(i);
    // The heading line is the first line of the stripes.
    paint_row_stripe(i + 1, l.left, right, y - ImGui::GetStyle().ItemSpacing.y * 0.5f, l.row_height);
    ImGui::SetCursorPos(ImVec2(l.left, y + text_offset));
    name_label(model, activity, l.name_width, output);
    const std::string_view row_name = item_log_active() ? name_of(model, activity) : std::string_view();
    for (std::size_t j = first_column; j < end_column; ++j) {
      // The cell in the middle of its column, which its heading may make wider.
      ImGui::SetCursorPos(ImVec2(std::floor(l.column_x[j] + (l.column_width[j] - kCellWidth) * 0.5f), y));
      // The label is built just for the item log, which spares two string copies per cell in a
      // normal frame.
      const std::string label =
          item_log_active() ? std::string(row_name) + "/" + std::string(name_of(model, m.columns()[j])) : std::string();
      const ImVec2 min = ImGui::GetCursorScreenPos();
      if (std::optional<RaciCellChange> change =
              raci_cell_widget(activity, m.columns()[j], m.cell(row, j), min,
                               ImVec2(min.x + kCellWidth, min.y + kCellHeight), RaciCellLook::Window, label)) {
        output.cell = *change;
      }
    }
    ImGui::SetCursorPos(ImVec2(l.column_x.back(), y + text_offset));
    const std::string problems = raci_problem_text(m.problems(row));
    coloured_label(problems, ImGui::ColorConvertU32ToFloat4(raci_problem_colour()));
    if (!problems.empty()) log_last_item(problems, std::string(row_name));
  }
  ImGui::PopID();
  // Rows and columns out of view create no items, so this empty item at the far corner gives the
  // child its full content size. Without it the scroll range would follow what happens to be
  // drawn.
  ImGui::SetCursorPos(ImVec2(l.left, l.row_y(shown.size())));
  ImGui::Dummy(ImVec2(right - l.left, 0.0f));
}

// Reports just the type to add; the name itself stays in dialog.new_name, which is not cleared
// here.
void add_row(RaciDialog& dialog, RaciWindowOutput& output) {
  bound_text_field("##naam", dialog.new_name, "Naam", 160.0f, "Naam");
  // Read after the field is drawn, so text typed in this frame counts at once. A name of blanks
  // leaves the three buttons disabled.
  const bool named = !trim(dialog.new_name).empty();
  ImGui::SameLine();
  if (block_button("+ Actor", named)) output.add = ElementType::BusinessActor;
  ImGui::SameLine();
  if (block_button("+ Rol", named)) output.add = ElementType::Role;
  ImGui::SameLine();
  if (block_button("+ Proces", named)) output.add = ElementType::Process;
  const char* export_label = "Exporteer CSV…";
  const float right = ImGui::GetWindowContentRegionMax().x;
  // Right-aligns the button unless the window is too narrow: with a right edge of 600 and a width
  // of 110 it starts at 490, but with the cursor already at 520 it stays at 520 and does not
  // overlap.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), right - button_width(export_label)));
  if (block_button(export_label)) output.export_csv = true;
}

}  // namespace

void raci_window(RaciDialog& dialog, const RaciWindowMatrix& matrix, const Model& model, RaciWindowOutput& output) {
  filter_row(dialog);
  legend_row();
  ImGui::Separator();

  const RaciMatrix& m = matrix.matrix();
  if (!matrix.shown_rows().empty() && !m.columns().empty()) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float rows = static_cast<float>(matrix.shown_rows().size());
    // Height the grid needs without vertical scrolling, with room for a horizontal scrollbar. It
    // must follow the row height used in layout: with a line of 13, spacing 4, scrollbar 14,
    // padding 8 and 5 rows it is 13 + 120 + 8 + 14 + 16 = 171.
    const float content = ImGui::GetTextLineHeight() + rows * (std::max(kCellHeight, ImGui::GetTextLineHeight()) +
                                                               style.ItemSpacing.y) +
                          2.0f * style.ItemSpacing.y + style.ScrollbarSize + 2.0f * style.WindowPadding.y;
    // Room below for a separator and the row of the new name.
    const float below = 2.0f * style.ItemSpacing.y + 24.0f + ImGui::GetFrameHeightWithSpacing();
    // Keeps at least 80 for the grid in a low window, even if the row below is then pushed out of
    // view.
    const float limit = std::max(80.0f, ImGui::GetContentRegionAvail().y - below);
    if (ImGui::BeginChild("raci-matrix-vlak", ImVec2(0.0f, std::min(content, limit)), false,
                          ImGuiWindowFlags_HorizontalScrollbar)) {
      matrix_grid(matrix, model, output);
    }
    // ImGui requires EndChild whatever BeginChild returned, so it stays outside the condition.
    ImGui::EndChild();
  } else {
    // A wrap position of 0 wraps the text at the window's right edge.
    ImGui::PushTextWrapPos(0.0f);
    text_label(kRaciWindowEmptyText);
    ImGui::PopTextWrapPos();
    log_last_item(kRaciWindowEmptyText);
  }
  ImGui::Separator();
  add_row(dialog, output);
}

}  // namespace korvane
