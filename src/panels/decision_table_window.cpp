/*
 * Draws the editor of one decision table in immediate mode and applies the user's edits to it
 * within the same frame. The toolbar runs first and changes the table directly, so the grid
 * measured after it already has the new columns and rows. Fields in the grid write straight into
 * clauses and rules, while deletions and swaps wait in a `Frame` until the grid is drawn. The
 * checks and the try-out come last and work on the edited table. One `UnaryTestCache` serves the
 * rows, the checks and the try-out, and has to be told of the new frame before they use it.
 */
#include "panels/decision_table_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "notations/dmn_decision_table.hpp"
#include "notations/dmn_table_edit.hpp"
#include "panels/item_log.hpp"
#include "panels/notation_widgets.hpp"
#include "panels/property_fields.hpp"
#include "panels/widget_items.hpp"
#include "panels/widget_text.hpp"

namespace korvane {

namespace {

constexpr float kSpacingX = 6.0f;
constexpr float kSpacingY = 4.0f;
constexpr float kLabelWidth = 110.0f;
constexpr float kCellWidth = 130.0f;
constexpr float kAnnotationWidth = 140.0f;
constexpr float kTryOutWidth = 150.0f;
constexpr float kInner = 4.0f;  // between a field and its button
// Shown as the hint of the allowed-values field and also measured in `grid_layout`, so a longer
// text widens the output columns.
constexpr const char* kAllowedHint = "waarden, op prioriteit";

constexpr HitPolicy kPolicies[] = {HitPolicy::Unique,  HitPolicy::Any,       HitPolicy::Priority,
                                   HitPolicy::First,   HitPolicy::Collect,   HitPolicy::RuleOrder,
                                   HitPolicy::OutputOrder};
constexpr Aggregation kAggregations[] = {Aggregation::List, Aggregation::Sum, Aggregation::Min, Aggregation::Max,
                                         Aggregation::Count};

// Callers pass index + 1, so input 0 is logged as "invoer 1".
std::string numbered(std::string_view word, std::size_t n) { return std::string(word) + " " + std::to_string(n); }

// What one frame of the window gathers and whether it changed the shown table.
struct Frame {
  // Edits that would shift indices or invalidate references while the grid is still being walked;
  // they are applied after it.
  PendingTableEdits pending;
  bool changed = false;
  // Only handed back to the caller; the table itself is not removed here.
  bool delete_table = false;
};

// Shows `options` in array order and returns true only when `value` took a different one. A width
// of 0 or less leaves the toolkit's default width.
template <class T, std::size_t N>
bool enum_combo(const char* id, float width, std::string_view preview, T& value, const T (&options)[N],
                std::string_view (*text)(T)) {
  bool changed = false;
  // BeginCombo needs a null-terminated string, which a string_view does not promise.
  const std::string shown(preview);
  if (width > 0.0f) ImGui::SetNextItemWidth(width);
  const bool open = ImGui::BeginCombo(id, shown.c_str());
  log_last_item(id, shown);
  if (open) {
    for (const T option : options) {
      const std::string label(text(option));
      // Picking the current option again is no change; reporting one would make the window adopt a
      // padded copy without a real edit.
      if (ImGui::Selectable(label.c_str(), option == value) && option != value) {
        value = option;
        changed = true;
      }
      log_last_item(label, {}, true, option == value);
    }
    ImGui::EndCombo();
  }
  return changed;
}

// Runs before the grid is laid out, so it may add clauses and rules at once instead of deferring
// them.
void toolbar(DecisionTable& table, std::span<const std::string> input_names, Frame& frame) {
  const std::string policy = "Hit policy: " + std::string(hit_policy_code(table.hit_policy));
  frame.changed |= enum_combo("##hitpolicy", 160.0f, policy, table.hit_policy, kPolicies, hit_policy_choice);
  // The aggregation is offered only under Collect; under another policy its value stays in the
  // table untouched.
  if (table.hit_policy == HitPolicy::Collect) {
    ImGui::SameLine();
    const std::string_view current = aggregation_choice(table.aggregation);
    // Room for the sample text, the square arrow button (one frame height) and the padding on both
    // sides, so the combo keeps its width whatever is chosen.
    const float width = ImGui::CalcTextSize("< (minimum)").x + ImGui::GetFrameHeight() +
                        2.0f * ImGui::GetStyle().FramePadding.x;
    frame.changed |= enum_combo("##aggregation", width, current, table.aggregation, kAggregations, aggregation_choice);
  }
  ImGui::SameLine();
  if (block_button("+ Invoer")) {
    add_input_clause(table, "Invoer");
    frame.changed = true;
  }
  ImGui::SameLine();
  if (block_button("+ Uitvoer")) {
    add_output_clause(table);
    frame.changed = true;
  }
  ImGui::SameLine();
  if (block_button("+ Regel")) {
    add_rule(table);
    frame.changed = true;
  }
  ImGui::SameLine();
  if (block_button("Invoer uit DRD", can_add_suggested_inputs(table, input_names))) {
    // Counts as a change only if at least one input was really added.
    frame.changed |= add_suggested_inputs(table, input_names) > 0;
  }
  item_tooltip(kInputsFromDrdHint);
  ImGui::SameLine();
  if (block_button("Tabel verwijderen")) frame.delete_table = true;
}

// The grid's column positions, window-local.
struct GridLayout {
  float left = 0.0f;
  float top = 0.0f;
  float first_width = 0.0f;
  float clause_width = 0.0f;
  float output_width = 0.0f;   // an output column, whose field of allowed values shows its hint whole
  float allowed_width = 0.0f;  // that field
  float annotation_width = 0.0f;
  float header_height = 0.0f;
  float row_height = 0.0f;
  std::size_t inputs = 0;
  std::size_t outputs = 0;

  // With left 8, first_width 100 and clause_width 140, input 0 starts at 8 + 100 + 6 = 114 and
  // input 1 at 114 + 146 = 260.
  float input_x(std::size_t i) const { return left + first_width + kSpacingX + static_cast<float>(i) * (clause_width + kSpacingX); }
  float output_x(std::size_t j) const {
    // `input_x(inputs)` is the place just past the last input column; without inputs the outputs
    // start where the first input would. `annotation_x` does the same with the outputs.
    return input_x(inputs) + static_cast<float>(j) * (output_width + kSpacingX);
  }
  float annotation_x() const { return output_x(outputs); }
  float width() const { return annotation_x() + annotation_width - left; }
  // Also valid for r equal to the number of rules, where it gives the bottom of the grid. With top
  // 0, header_height 48 and row_height 24, row 2 lies at 96.
  float row_y(std::size_t r) const { return top + header_height + static_cast<float>(r) * row_height; }
};

// Takes the cursor as the grid's origin, so call it before placing anything in the child window.
// The widths follow the current font and style, including the item spacing pushed around the grid.
GridLayout grid_layout(const DecisionTable& table) {
  const float frame_height = ImGui::GetFrameHeight();
  const float inner = ImGui::GetStyle().ItemSpacing.x;
  const float cross = button_width("×");
  GridLayout g;
  const ImVec2 at = ImGui::GetCursorPos();
  g.left = at.x;
  g.top = at.y;
  // Must match what `rule_row` puts there: a number of up to three digits, then the two move
  // buttons with the item spacing between them.
  g.first_width = ImGui::CalcTextSize("000").x + inner + button_width("op") + inner + button_width("neer");
  // The header needs label, gap and cross button, the cells need kCellWidth. A cross of 20 gives
  // max(110 + 4 + 20, 130) = 134.
  g.clause_width = std::max(kLabelWidth + kInner + cross, kCellWidth);
  g.allowed_width = std::max(kLabelWidth, ImGui::CalcTextSize(kAllowedHint).x + 2.0f * ImGui::GetStyle().FramePadding.x);
  g.output_width = std::max(g.clause_width, g.allowed_width);
  g.annotation_width = std::max(kAnnotationWidth + kInner + cross, ImGui::CalcTextSize("Toelichting").x);
  // Two lines of fields, each followed by a gap: a frame height of 20 gives 48.
  g.header_height = 2.0f * frame_height + kSpacingY + kSpacingY;
  g.row_height = frame_height + kSpacingY;
  g.inputs = table.inputs.size();
  g.outputs = table.outputs.size();
  return g;
}

// Only ever sets `clicked`, so the caller starts it at false. The log label tells apart buttons
// that all read "×".
void cross_button(const char* hint, std::string_view log_label, bool& clicked) {
  ImGui::SameLine(0.0f, kInner);
  if (block_button("×", true, log_label)) clicked = true;
  item_tooltip(hint);
}

void header_row(DecisionTable& table, const GridLayout& g, Frame& frame) {
  ImGui::SetCursorPos(ImVec2(g.left, g.top));
  ImGui::AlignTextToFramePadding();
  text_label(hit_policy_code(table.hit_policy));

  // Input and output columns both count from 0 and reuse "##label"; the outer ID keeps their
  // fields apart.
  ImGui::PushID("invoer");
  for (std::size_t i = 0; i < table.inputs.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    Clause& clause = table.inputs[i];
    ImGui::SetCursorPos(ImVec2(g.input_x(i), g.top));
    frame.changed |= bound_text_field("##label", clause.label, numbered("invoer", i + 1), kLabelWidth, "invoer");
    bool remove = false;
    cross_button("Kolom weg", numbered("× invoer", i + 1), remove);
    // Deferred, because `clause` still refers into the vector and the rows below use the same
    // column count.
    if (remove) frame.pending.delete_input = i;
    ImGui::SetCursorPos(ImVec2(g.input_x(i), g.top + ImGui::GetFrameHeight() + kSpacingY));
    frame.changed |= bound_text_field("##type", clause.type_ref, numbered("type", i + 1), kLabelWidth, "type");
    ImGui::PopID();
  }
  ImGui::PopID();

  ImGui::PushID("uitvoer");
  // The last remaining output gets no cross button; inputs have no such minimum.
  const bool removable = table.outputs.size() >= 2;
  for (std::size_t j = 0; j < table.outputs.size(); ++j) {
    ImGui::PushID(static_cast<int>(j));
    Clause& clause = table.outputs[j];
    ImGui::SetCursorPos(ImVec2(g.output_x(j), g.top));
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(32, 96, 176));
    frame.changed |= bound_text_field("##label", clause.label, numbered("uitvoer", j + 1), kLabelWidth, "uitvoer");
    // Popped before the cross button, so that only the label field is coloured.
    ImGui::PopStyleColor();
    if (removable) {
      bool remove = false;
      cross_button("Kolom weg", numbered("× uitvoer", j + 1), remove);
      if (remove) frame.pending.delete_output = j;
    }
    ImGui::SetCursorPos(ImVec2(g.output_x(j), g.top + ImGui::GetFrameHeight() + kSpacingY));
    frame.changed |= bound_text_field("##waarden", clause.allowed, numbered("waarden", j + 1), g.allowed_width,
                                      kAllowedHint);
    ImGui::PopID();
  }
  ImGui::PopID();

  ImGui::SetCursorPos(ImVec2(g.annotation_x(), g.top));
  ImGui::AlignTextToFramePadding();
  text_label("Toelichting");
}

// Draws rule `r` at a position computed from its index alone, so rows outside the view can be
// skipped without moving the others.
void rule_row(DecisionTable& table, std::size_t r, const GridLayout& g, UnaryTestCache& cells, Frame& frame) {
  Rule& rule = table.rules[r];
  const float y = g.row_y(r);
  // Starts half a gap above the fields, so the stripe reaches equally far above and below them.
  paint_row_stripe(r, g.left, g.left + g.width(), y - kSpacingY / 2.0f, g.row_height);
  ImGui::PushID(static_cast<int>(r));
  const std::string number = std::to_string(r + 1);

  ImGui::SetCursorPos(ImVec2(g.left, y));
  ImGui::AlignTextToFramePadding();
  text_label(number);
  // A fixed offset instead of the end of the number, so the buttons line up for rules 9 and 10
  // alike.
  ImGui::SameLine(g.left + ImGui::CalcTextSize("000").x + ImGui::GetStyle().ItemSpacing.x);
  // The first rule has none above it, and r - 1 would wrap around at 0, hence the condition r > 0.
  // For r = 2 this button asks to swap 1 and 2, the next one 2 and 3.
  if (block_button("op", r > 0, "op " + number)) frame.pending.swap_rules = std::pair(r - 1, r);
  ImGui::SameLine();
  if (block_button("neer", r + 1 < table.rules.size(), "neer " + number)) frame.pending.swap_rules = std::pair(r, r + 1);

  ImGui::PushID("in");
  for (std::size_t i = 0; i < rule.inputs.size() && i < g.inputs; ++i) {
    ImGui::PushID(static_cast<int>(i));
    ImGui::SetCursorPos(ImVec2(g.input_x(i), y));
    // Tested before the field can change the text, and kept, so that the push and the pop of the
    // colour agree even when this frame's typing makes the cell valid or invalid.
    const bool valid = cells.parse(rule.inputs[i]).ok();
    if (!valid) ImGui::PushStyleColor(ImGuiCol_Text, error_text_colour());
    frame.changed |= bound_text_field("##cel", rule.inputs[i], "regel " + number + " invoer " + std::to_string(i + 1), kCellWidth);
    if (!valid) ImGui::PopStyleColor();
    ImGui::PopID();
  }
  ImGui::PopID();

  ImGui::PushID("uit");
  for (std::size_t j = 0; j < rule.outputs.size() && j < g.outputs; ++j) {
    ImGui::PushID(static_cast<int>(j));
    ImGui::SetCursorPos(ImVec2(g.output_x(j), y));
    frame.changed |= bound_text_field("##cel", rule.outputs[j], "regel " + number + " uitvoer " + std::to_string(j + 1), kCellWidth);
    ImGui::PopID();
  }
  ImGui::PopID();

  ImGui::SetCursorPos(ImVec2(g.annotation_x(), y));
  frame.changed |= bound_text_field("##toelichting", rule.annotation, "regel " + number + " toelichting", kAnnotationWidth);
  bool remove = false;
  cross_button("Regel weg", "× regel " + number, remove);
  if (remove) frame.pending.delete_rule = r;
  ImGui::PopID();
}

// Draws header and rules in a scrolling child window that is as high as its content, up to a
// limit.
void table_grid(DecisionTable& table, UnaryTestCache& cells, Frame& frame) {
  const float row_height = ImGui::GetFrameHeight() + kSpacingY;
  const float content = 2.0f * ImGui::GetFrameHeight() + 2.0f * kSpacingY +
                        static_cast<float>(table.rules.size()) * row_height + 2.0f * ImGui::GetStyle().WindowPadding.y +
                        ImGui::GetStyle().ScrollbarSize;
  const float available = ImGui::GetContentRegionAvail().y;
  // The limit is 60% of the space left but at least 140: with 500 available it is 300, with 200 it
  // is 140 rather than 120. A shorter table takes only its content height.
  const float height = std::min(content, std::max(140.0f, available * 0.6f));
  if (ImGui::BeginChild("tabel", ImVec2(0.0f, height), false, ImGuiWindowFlags_HorizontalScrollbar)) {
    const GridLayout g = grid_layout(table);
    ImGui::PushID("beslistabel");
    header_row(table, g, frame);
    const VisibleRows rows = visible_rows(table.rules.size(), g.row_y(0), g.row_height);
    for (std::size_t r = rows.first; r < rows.end; ++r) rule_row(table, r, g, cells, frame);
    ImGui::PopID();
    // The content's full size, so that the scroll bars cover the rows not drawn.
    ImGui::SetCursorPos(ImVec2(g.left, g.row_y(table.rules.size())));
    ImGui::Dummy(ImVec2(g.width(), 0.0f));
  }
  // EndChild is due even when BeginChild returned false, unlike EndCombo and EndTable.
  ImGui::EndChild();
}

// The check messages, each whole, wrapped at the window's edge. They come below the try-out,
// so that the fields above them stay where they are while messages come and go.
void check_messages(const std::vector<std::string>& messages) {
  ImGui::PushTextWrapPos(0.0f);
  for (const std::string& message : messages) {
    warning_label(message);
    log_last_item(message, "controle");
  }
  ImGui::PopTextWrapPos();
}

// Evaluates the table every frame, after the fields, so the result reflects what was typed in this
// one.
void try_out_section(const DecisionTable& table, std::vector<std::string>& try_out, UnaryTestCache& cells) {
  ImGui::Separator();
  text_label("Uitproberen");
  // Must precede the loop, which indexes `try_out` by input column while columns come and go.
  fit_try_out_inputs(try_out, table.inputs.size());
  if (!table.inputs.empty() && ImGui::BeginTable("proef", 2, ImGuiTableFlags_SizingFixedFit)) {
    for (std::size_t i = 0; i < table.inputs.size(); ++i) {
      ImGui::PushID(static_cast<int>(i));
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::AlignTextToFramePadding();
      text_label(table.inputs[i].label);
      ImGui::TableNextColumn();
      bound_text_field("##waarde", try_out[i], numbered("proef", i + 1), kTryOutWidth);
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  // Runs without inputs too; only the table of fields is left out then.
  const Result<TryOutOutcome> outcome = evaluate_decision_table(table, try_out, cells);
  for (const TryOutLine& line : try_out_lines(table, outcome)) {
    if (line.error) {
      error_label(line.text);
    } else {
      text_label(line.text);
    }
    log_last_item(line.text, line.error ? "fout" : "");
  }
}

}  // namespace

// Returns true when the user asked to delete the table, which is left to the caller. Other edits
// are in `table` on return.
bool decision_table_window(const RecordId& element, DecisionTable& table, std::span<const std::string> input_names,
                           std::vector<std::string>& try_out, UnaryTestCache& cells) {
  cells.begin_frame();
  // Ties widget IDs to the element, so that another element's table does not take over this one's
  // widget state.
  const RecordIdScope scope("beslistabel", element);
  // Rules with too few or too many cells are shown padded; the padded copy replaces the table
  // only once the user edits it.
  std::optional<DecisionTable> padded = padded_decision_table(table);
  // Everything below works through `shown`, which is either the caller's table or the padded copy.
  DecisionTable* shown = padded ? &*padded : &table;
  Frame frame;

  toolbar(*shown, input_names, frame);
  ImGui::Dummy(ImVec2(0.0f, kSpacingY));
  // The same spacing the column positions are computed with; pushed for the grid only.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kSpacingX, kSpacingY));
  table_grid(*shown, cells, frame);
  ImGui::PopStyleVar();

  // Pending edits count as well: they have not set `changed`, and without adopting the copy they
  // would be applied to it and lost with it.
  if (padded && (frame.changed || frame.pending.any())) {
    table = std::move(*padded);
    padded.reset();
    // The copy that `shown` pointed to is gone after the reset.
    shown = &table;
  }
  // The grid is finished, so indices may shift now; the checks and the try-out below already see
  // the result.
  apply_pending_table_edits(*shown, frame.pending);

  ImGui::PushTextWrapPos(0.0f);
  text_label(kDecisionCellHelp);
  ImGui::PopTextWrapPos();
  const std::vector<std::string> checks = decision_table_checks(*shown, cells);
  try_out_section(*shown, try_out, cells);
  check_messages(checks);
  return frame.delete_table;
}

}  // namespace korvane
