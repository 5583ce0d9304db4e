/*
 * Shows the impact analysis of one element as a modal window with filters, columns of related
 * elements grouped by depth, and export buttons. Each frame show_impact_window looks the element
 * up again, gets the content for the options as they stand, has impact_window_ui draw it, and acts
 * on the user's requests only after the modal has ended. The filters write straight into the
 * dialog state and so count from the next frame, while a clicked name, an export and closing
 * travel back in an ImpactWindowAnswer. The dialog state in AppState decides whether the window
 * exists; open_impact_window fills it from the canvas selection.
 */
#include "shell/impact_window.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "analysis/impact_report.hpp"
#include "canvas/selection.hpp"
#include "panels/criticality_note.hpp"
#include "platform/icon_widgets.hpp"
#include "platform/modal_layer.hpp"
#include "shell/file_commands.hpp"
#include "shell/file_names.hpp"
#include "shell/item_log.hpp"
#include "shell/pane_dispatch.hpp"
#include "shell/ui_text.hpp"
#include "text/money_text.hpp"
#include "model/queries.hpp"

namespace korvane {

namespace {

constexpr float kBodyWidth = 1000.0f;
// Wider where the main window leaves room, so fewer rows need the sideways scroll bar.
constexpr float kWidestBody = 1600.0f;
constexpr float kScreenMargin = 40.0f;
constexpr float kColumnHeight = 460.0f;
constexpr std::uint32_t kMinDepth = 1;
constexpr std::uint32_t kMaxDepth = 5;

// The lower bound wins over the room there is: a main window 1280 wide gives 1240 and one 2560
// wide gives 1600, but one 900 wide still gives 1000, more than it can show.
float body_width() {
  const float room = ImGui::GetMainViewport()->Size.x - kScreenMargin;
  return std::clamp(room, kBodyWidth, kWidestBody);
}

void same_line() { ImGui::SameLine(); }

void vertical_separator() {
  same_line();
  // SeparatorEx comes from imgui_internal.h; the public Separator would draw a horizontal line in
  // this row.
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  same_line();
}

// Tests the item submitted last, so the call has to come before any other item is submitted.
void tooltip(std::string_view text) {
  if (!ImGui::IsItemHovered()) return;
  ImGui::BeginTooltip();
  text_label(text);
  ImGui::EndTooltip();
}

// The label is also the ImGui ID, so two buttons with the same label need different ID scopes.
bool button(const char* label) {
  const bool clicked = ImGui::Button(label);
  log_last_item(label);
  return clicked;
}

// The criticality word in black on its colour; an unset one as dimmed "onbekend".
void criticality_badge(std::optional<Criticality> criticality) {
  if (!criticality) {
    weak_label("onbekend");
    return;
  }
  const std::string_view word = criticality_name(*criticality);
  const ImVec2 text = ImGui::CalcTextSize(word.data(), word.data() + word.size());
  const ImVec2 size(text.x + 10.0f, text.y + 2.0f);
  // Read before the Dummy, which moves the cursor on. The Dummy claims the badge's place in the
  // row, because drawing through the draw list takes up no layout space. With a frame height of 22
  // and text 16 high, the badge is 18 high and starts 2 below the top of the row.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Centred on the line of a frame-padded row.
  const float offset = std::max(0.0f, (ImGui::GetFrameHeight() - size.y) * 0.5f);
  ImGui::Dummy(ImVec2(size.x, ImGui::GetFrameHeight()));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 min(at.x, at.y + offset);
  draw->AddRectFilled(min, ImVec2(min.x + size.x, min.y + size.y),
                      ImGui::ColorConvertFloat4ToU32(impact_colour(criticality_badge_colour(*criticality))), 4.0f);
  draw->AddText(ImVec2(min.x + 5.0f, min.y + 1.0f), IM_COL32(0, 0, 0, 255), word.data(), word.data() + word.size());
  log_last_item(word);
}

// The note of an inherited criticality; its path is traced only while it is hovered.
void inherited_note(const Model& model, const InheritedCriticalities& inherited, const RecordId& element,
                    Criticality criticality) {
  inherited_criticality_ui(model, criticality, [&] { return inherited.with_path(model, element); });
}

// A name drawn as a link; true when clicked.
bool link(std::string_view text, std::string_view hover) {
  const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The ID is the same for every link, so each caller has to push an ID of its own around it, as
  // impact_row_ui does. The width is at least 1 because ImGui does not accept an invisible button
  // of zero width, which an empty text would give.
  const bool clicked = ImGui::InvisibleButton("naam", ImVec2(std::max(size.x, 1.0f), ImGui::GetFrameHeight()));
  const bool hovered = ImGui::IsItemHovered();
  const ImU32 colour = ImGui::GetColorU32(hovered ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered);
  const float y = at.y + (ImGui::GetFrameHeight() - size.y) * 0.5f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddText(ImVec2(at.x, y), colour, text.data(), text.data() + text.size());
  if (hovered) {
    draw->AddLine(ImVec2(at.x, y + size.y), ImVec2(at.x + size.x, y + size.y), colour);
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  }
  log_last_item(text);
  tooltip(hover);
  return clicked;
}

void impact_window_header(const ImpactElementSnapshot& element) {
  element_icon_widget(element.kind);
  same_line();
  strong_label(element.name);
  same_line();
  weak_label(std::string(element_type_display_name(element.kind)) + " · " +
             std::string(layer_name(layer_of(element.kind))));
}

void impact_element_facts(const Model& model, const ImpactElementSnapshot& element, const ImpactContent& content,
                          const InheritedCriticalities& inherited, const RecordId& id) {
  ImGui::AlignTextToFramePadding();
  text_label("Kriticiteit");
  same_line();
  criticality_badge(element.criticality);
  if (content.element_inherited) {
    same_line();
    inherited_note(model, inherited, id, *content.element_inherited);
  }
  vertical_separator();
  text_label("Eigenaar: " + (element.owner.empty() ? std::string("onbekend") : element.owner));
  vertical_separator();
  text_label("Kosten: " + (element.cost ? format_cost(*element.cost) : std::string("onbekend")));
}

void dependency_kind_filter_popup(ImpactOptions& options) {
  // Framed, so that an unticked box shows on the popup's white.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
  // Bound by reference, so that each checkbox writes its tick directly into the options.
  for (auto& [kind, enabled] : options.kinds) {
    const std::string label = kind_filter_label(kind);
    ImGui::Checkbox(label.c_str(), &enabled);
    log_last_item(label, {}, true, enabled);
  }
  ImGui::PopStyleVar();
  ImGui::Separator();
  // Resets the relation kinds only; the depth and the minimum criticality keep their values.
  if (button("Standaard")) options.kinds = default_impact_options().kinds;
}

void impact_filter_row(ImpactDialogState& dialog) {
  // Lowers the plain text to the baseline of the framed widgets that follow on the same line.
  ImGui::AlignTextToFramePadding();
  text_label("Diepte");
  same_line();
  ImGui::SetNextItemWidth(160.0f);
  // The slider works on a clamped copy, which is written back only when the user moves it; drawing
  // the row alone never changes the options.
  std::uint32_t depth = std::clamp(dialog.options.max_depth, kMinDepth, kMaxDepth);
  // The value stands beside the slider, where its handle never covers it.
  if (ImGui::SliderScalar("##diepte", ImGuiDataType_U32, &depth, &kMinDepth, &kMaxDepth, "",
                          ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput)) {
    dialog.options.max_depth = depth;
  }
  log_last_item("diepte");
  ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
  const std::string steps = std::to_string(depth) + " stappen";
  text_label(steps);
  log_last_item(steps);
  same_line();
  text_label("Kriticiteit ≥");
  same_line();
  ImGui::SetNextItemWidth(120.0f);
  const std::string preview(minimum_filter_word(dialog.min_criticality));
  if (ImGui::BeginCombo("##impact-min", preview.c_str())) {
    // "alles", then "geen" … "extreem".
    for (int i = -1; i < static_cast<int>(kCriticalityCount); ++i) {
      // Position -1 stands for no minimum, and from 0 on the position is cast to the enumerator.
      // This needs the Criticality values to run from 0 to kCriticalityCount - 1 without gaps.
      const std::optional<Criticality> value =
          i < 0 ? std::nullopt : std::optional<Criticality>(static_cast<Criticality>(i));
      const std::string word(minimum_filter_word(value));
      if (ImGui::Selectable(word.c_str(), dialog.min_criticality == value)) dialog.min_criticality = value;
      log_last_item(word);
    }
    ImGui::EndCombo();
  }
  log_last_item("impact-min", preview);
  same_line();
  // OpenPopup and BeginPopup have to run in the same ID scope, or the popup does not open. The
  // click only marks it as open; BeginPopup then returns true in each frame until it is closed,
  // and EndPopup belongs to that case alone.
  if (button("Relatietypen…")) ImGui::OpenPopup("relatietypen");
  if (ImGui::BeginPopup("relatietypen")) {
    dependency_kind_filter_popup(dialog.options);
    ImGui::EndPopup();
  }
}

void impact_criticality_summary_ui(const ImpactSection& section, const ImpactSummary& summary) {
  ImGui::AlignTextToFramePadding();
  text_label("Hoogste kriticiteit");
  same_line();
  criticality_badge(summary.highest);
  same_line();
  text_label(section_count_text(section.rows.size()));
  for (const auto& [criticality, count] : summary.criticality_counts) {
    same_line();
    weak_label(criticality_count_text(criticality, count));
  }
}

void impact_row_ui(const Model& model, const InheritedCriticalities& inherited, const ImpactRow& row,
                   const Element& element, ImpactWindowAnswer& answer) {
  // Keeps the link's fixed ID apart from those of the other rows. The matching PopID is at the end
  // of the function, so an early return in between would leave the ID stack unbalanced.
  push_record_id(row.element);
  ImGui::AlignTextToFramePadding();
  element_icon_widget(element.kind);
  same_line();
  const std::string hover = std::string(element_type_display_name(element.kind)) + " · klik om te selecteren";
  // The click is only noted here; show_impact_window selects the element once the modal has ended
  // and the window's rectangle is known.
  if (link(shown_name(element.name), hover)) answer.jump = row.element;
  same_line();
  weak_label(layer_name(layer_of(element.kind)));
  same_line();
  weak_label(window_relation_text(model, row));
  tooltip(strength_text(row.kind));
  same_line();
  criticality_badge(element.criticality);
  if (const std::optional<Criticality> own = inherited.criticality(model, row.element)) {
    same_line();
    inherited_note(model, inherited, row.element, *own);
  }
  if (!element.owner.empty()) {
    same_line();
    text_label(element.owner);
  }
  if (element.cost) {
    same_line();
    text_label(format_cost(*element.cost));
  }
  if (row.paths > 1) {
    same_line();
    const std::string ways = std::to_string(row.paths) + " paden";
    italic_label(ways);
    log_last_item(ways);
    tooltip("Op meer manieren bereikbaar; telt één keer mee.");
  }
  ImGui::PopID();
}

// The rows of one depth, those in sight only: a group may hold thousands.
void impact_group_rows_ui(const Model& model, const InheritedCriticalities& inherited, std::span<const ImpactRow> rows,
                          ImpactWindowAnswer& answer) {
  ImGuiListClipper clipper;
  // The clipper works out which rows are in sight from this one height, so each row has to stay a
  // single line of frame height. In a column 460 high with rows of 26, about 18 of 5000 rows are
  // drawn.
  clipper.Begin(static_cast<int>(rows.size()), ImGui::GetFrameHeightWithSpacing());
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const ImpactRow& row = rows[static_cast<std::size_t>(i)];
      if (const Element* element = model.element(row.element)) {
        impact_row_ui(model, inherited, row, *element, answer);
      } else {
        ImGui::Dummy(ImVec2(1.0f, ImGui::GetFrameHeight()));  // keeps the rows' spacing for the clipper
      }
    }
  }
}

void impact_depth_groups_ui(const Model& model, const InheritedCriticalities& inherited, const ImpactSection& section,
                            ImpactWindowAnswer& answer) {
  // Rows come by increasing depth, so the rows of one depth lie together.
  const std::span<const ImpactRow> rows(section.rows);
  auto begin = rows.begin();
  while (begin != rows.end()) {
    const std::uint32_t depth = begin->depth;
    // A binary search that relies on the rows being sorted by depth. Depths 1, 1, 2, 2, 2, 3 give
    // groups of 2, 3 and 1 rows. The first row always meets the condition, so a group is never
    // empty and the loop moves on. Unsorted rows could give two groups the same depth and with it
    // the same header ID.
    const auto end = std::partition_point(begin, rows.end(), [depth](const ImpactRow& r) { return r.depth <= depth; });
    const auto count = static_cast<std::size_t>(end - begin);
    // ImGui takes only the part from ### on as the ID. The count in the visible title changes with
    // the filters, and without this fixed part a header the user had closed would open again.
    const std::string title = depth_group_title(depth, count) + "###diepte-" + std::to_string(depth);
    const bool open = ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
    log_last_item(depth_group_title(depth, count), {}, true, open);
    if (open) impact_group_rows_ui(model, inherited, std::span<const ImpactRow>(begin, end), answer);
    begin = end;
  }
}

void impact_section_ui(const Model& model, const InheritedCriticalities& inherited, const ImpactSection& section,
                       const ImpactSummary& summary, ImpactWindowAnswer& answer) {
  strong_label(impact_direction_label(section.direction));
  impact_criticality_summary_ui(section, summary);
  // Position 0 wraps at the right edge of the column, so a long list of owners runs over several
  // lines instead of widening the content. The cost line below is outside this wrapping.
  ImGui::PushTextWrapPos(0.0f);
  text_label(section_owners_text(summary));
  ImGui::PopTextWrapPos();
  text_label(section_cost_text(summary));
  ImGui::Separator();
  if (section.rows.empty()) {
    weak_label("Niets gevonden.");
    log_last_item("Niets gevonden.");
    return;
  }
  impact_depth_groups_ui(model, inherited, section, answer);
}

// A column that shows another element than in its last frame starts at its top left, not
// where the rows of the element before were scrolled to.
void scroll_home_for(const RecordId& element) {
  // The element's hash is kept in the state storage of the current window, so this has to run
  // inside the column's child window, where each column remembers its own element. A column
  // without a stored value reads 0 and is normally sent home on its first frame as well.
  const int shown = static_cast<int>(ImHashData(element.bytes.data(), element.bytes.size()));
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = ImGui::GetID("getoond-element");
  if (storage->GetInt(key, 0) == shown) return;
  storage->SetInt(key, shown);
  ImGui::SetScrollX(0.0f);
  ImGui::SetScrollY(0.0f);
}

void impact_columns_ui(const Model& model, const RecordId& element, const ImpactContent& content,
                       const InheritedCriticalities& inherited, ImpactWindowAnswer& answer) {
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // At least the body width less the window padding, even when the region offers less. With a body
  // of 1240, padding of 8 and spacing of 8, the width is 1224 and each of the two columns gets
  // 608. The floor keeps the columns on whole pixels.
  const float width = std::max(ImGui::GetContentRegionAvail().x,
                               body_width() - 2.0f * ImGui::GetStyle().WindowPadding.x);
  const float column = std::floor((width - spacing) * 0.5f);
  // A main window 800 high gives columns of 440; from about 837 on the fixed 460 applies.
  const float height = std::min(kColumnHeight, ImGui::GetMainViewport()->Size.y * 0.55f);
  for (std::size_t i = 0; i < content.sections.size(); ++i) {
    if (i > 0) same_line();
    const ImpactSection& section = content.sections[i];
    const char* id = section.direction == ImpactDirection::Downstream ? "Downstream" : "Upstream";
    // Rows wider than the column scroll sideways rather than lose their end.
    if (ImGui::BeginChild(id, ImVec2(column, height), true, ImGuiWindowFlags_HorizontalScrollbar)) {
      scroll_home_for(element);
      // Sections and summaries are matched by position alone, so both have to be in the same
      // order, with a summary for each section.
      impact_section_ui(model, inherited, section, content.summaries[i], answer);
    }
    // Due whatever BeginChild returned, unlike EndPopup and EndCombo, which follow a true result
    // only.
    ImGui::EndChild();
  }
}

// Whether the canvas keeps room beside the window for the element's node at the present zoom.
bool room_beside(const CanvasState& canvas, const Diagram& view, const RecordId& element, const ScreenRect& window) {
  // A view without a node for the element has nothing to keep in sight, so it counts as having
  // room and the window stays where it is.
  const Node* node = view.node(element);
  if (node == nullptr) return true;
  const ScreenRect free = canvas_part_beside(canvas.canvas_rect, window);
  // An unchanged rectangle does not tell whether the window misses the canvas or lies over it, so
  // the overlap decides: with any area covered there is no room, and merely touching edges do not
  // count.
  if (free == canvas.canvas_rect) {
    const ScreenRect covered = canvas.canvas_rect.intersection(window);
    return !(covered.width() > 0.0f && covered.height() > 0.0f);
  }
  // The node's size is in canvas units and the free part in screen units: a node 200 wide at zoom
  // 1.5 needs 300. Both width and height have to fit.
  return node->rect.width() * canvas.zoom <= free.width() && node->rect.height() * canvas.zoom <= free.height();
}

// The window's rectangle once it stands against the bottom of the main window.
ScreenRect at_bottom_of_main_window(const ScreenRect& window) {
  // Computes the place only and moves nothing. In a main window of 1200 by 800 at the origin, a
  // window of 1000 by 500 comes to span 100 to 1100 across and 300 to 800 down.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float bottom = viewport->Pos.y + viewport->Size.y;
  const float centre = viewport->GetCenter().x;
  const float half = window.width() * 0.5f;
  return {{centre - half, bottom - window.height()}, {centre + half, bottom}};
}

void impact_export_buttons(ImpactWindowAnswer& answer) {
  if (button("Exporteer CSV…")) answer.export_request = "csv";
  same_line();
  if (button("Exporteer HTML…")) answer.export_request = "html";
  // "Sluiten" at the right end of the row.
  const char* close = "Sluiten";
  // The width ImGui gives a button with this label, needed before the button is drawn to place its
  // left edge. The max below keeps it to the right of the export buttons when the row is too
  // narrow.
  const float width = ImGui::CalcTextSize(close).x + 2.0f * ImGui::GetStyle().FramePadding.x;
  const float right = ImGui::GetWindowContentRegionMax().x;
  same_line();
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - width));
  if (button(close)) answer.close = true;
}

}  // namespace

void impact_window_ui(const Model& model, const ImpactElementSnapshot& element, const ImpactContent& content,
                      const InheritedCriticalities& inherited, ImpactDialogState& dialog, ImpactWindowAnswer& answer) {
  impact_window_header(element);
  impact_element_facts(model, element, content, inherited, dialog.element);
  ImGui::Separator();
  impact_filter_row(dialog);
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  impact_columns_ui(model, dialog.element, content, inherited, answer);
  ImGui::Separator();
  impact_export_buttons(answer);
}

void open_impact_window(AppState& state) {
  const std::optional<Selection>& selection = state.canvas.selection;
  // Null without a selection as well as with something other than a node selected, so the one test
  // below covers both.
  const auto* node = selection ? std::get_if<Selection::Node>(&selection->item) : nullptr;
  if (node == nullptr) {
    state.canvas.status = "Selecteer eerst een element voor de impactanalyse.";
    return;
  }
  open_impact_dialog(state.impact, node->element);
}

void save_impact_report(AppState& state, FileDialogs* dialogs, std::string_view format, const ImpactSections& sections) {
  const Model& model = state.document.model;
  // Read from the dialog state, so the report has to be saved before that state is reset. Without
  // a dialog or a known element the name is empty, and the file name still gets a usable stem from
  // safe_file_stem_of_name.
  const RecordId element = state.impact ? state.impact->element : RecordId{};
  // Every format other than "csv" is exported as HTML.
  const bool csv = format == "csv";
  const std::string extension = csv ? "csv" : "html";
  std::string text = csv ? export_impact_csv(model, element, sections) : export_impact_html(model, element, sections);
  const Element* analysed = model.element(element);
  const std::string proposed =
      safe_file_stem_of_name(impact_report_stem(analysed != nullptr ? analysed->name : std::string())) + "." +
      extension;
  if (!save_text_through_dialog(state, dialogs, FileFilter{csv ? "CSV" : "HTML", {extension}}, proposed, text,
                                "Exporteren mislukt: ")) {
    return;
  }
  state.canvas.status = "Impactanalyse geëxporteerd.";
}

void show_impact_window(AppState& state, UiFrame& ui) {
  if (!state.impact) {
    state.impact_window_aside = false;
    return;
  }
  const Model& model = state.document.model;
  // Looked up afresh each frame, because the document can change while the window is open. When
  // the element is gone the dialog state goes too, and clearing the aside flag lets the next
  // window open in its usual place.
  const Element* element = model.element(state.impact->element);
  if (element == nullptr) {
    state.impact.reset();
    state.impact_window_aside = false;
    return;
  }
  const ImpactElementSnapshot snapshot = ImpactElementSnapshot::of(*element);
  // The content and the inherited criticalities of this frame's options; the cache keeps both
  // until the next frame asks for something else.
  const ImpactContent& content = state.analysis.impact(model, *state.impact);
  const InheritedCriticalities& inherited = state.analysis.inherited(model, state.impact->options);

  ImpactWindowAnswer answer;
  bool on_top = false;
  if (begin_modal("impactanalyse", {.min_width = body_width(), .at_bottom = state.impact_window_aside})) {
    // Asked between begin_modal and end_modal, while this modal is the current one; the answer is
    // kept for the Escape test below.
    on_top = current_modal_on_top();
    impact_window_ui(model, snapshot, content, inherited, *state.impact, answer);
  }
  // Has to come before end_modal, after which another window is the current one. The jump below
  // needs the rectangle to know which part of the canvas is covered.
  ScreenRect window = current_window_rect();
  end_modal();
  // Escape is the window's only while no other modal window (the unsaved-changes question of a
  // close request) lies on it.
  if (on_top && ui.input.consume_shortcut(KeyChord{{}, Key::Escape})) answer.close = true;

  // The current view stays: an element it does not show is selected without panning. One it
  // shows is centred where the window leaves the canvas in sight; when the window leaves too
  // little room for it there, the window moves aside to the bottom of the main window.
  if (answer.jump) {
    bring_canvas_pane_forward(state);  // the jump shows on the canvas: it comes back first
    if (const Diagram* view = current_diagram(state)) {
      if (!state.impact_window_aside && !room_beside(state.canvas, *view, *answer.jump, window)) {
        // The flag reaches begin_modal only in the next frame, so the rectangle is replaced by the
        // one the window will have then; otherwise the element would be centred around the old
        // place. Once aside, the window stays there for later jumps until the dialog goes.
        state.impact_window_aside = true;
        window = at_bottom_of_main_window(window);
      }
      select_and_reveal(state.canvas, SelectionSet{{*answer.jump}, {}, {}}, *view, Reveal::Centre, window);
    }
  }
  if (answer.export_request) {
    // The sections this frame showed, whatever the body changed for the next one.
    const ImpactSections sections = content.sections;
    save_impact_report(state, ui.dialogs, *answer.export_request, sections);
  }
  // Comes last because the export above still reads the element from state.impact.
  if (answer.close) {
    state.impact.reset();
    state.impact_window_aside = false;
  }
}

}  // namespace korvane
