/*
 * Draws the list of model findings and carries out a click on "Tonen". Drawing and acting are kept
 * apart: a click in a row only fills in a request, which travels up through the panel to
 * show_validation_window and is handed to show_finding once the window has ended. From there the
 * kind of subject decides the path: a view is just activated, while an element or relationship is
 * first matched to a view that holds it, then selected and centred. The filter, the kept rows and
 * the open flag live in AppState between frames.
 */
#include "shell/validation_window.hpp"

#include <imgui.h>

#include <array>

#include "canvas/selection.hpp"
#include "model/document_ops.hpp"
#include "platform/modal_layer.hpp"
#include "shell/item_log.hpp"
#include "shell/pane_dispatch.hpp"
#include "shell/ui_text.hpp"

namespace korvane {

namespace {

// Error has to stay first: severity_toggles puts each of the others on the line of the item before
// it, and only Error starts a line of its own.
constexpr std::array<Severity, kSeverityCount> kSeverities = {Severity::Error, Severity::Warning, Severity::Tip};

ImU32 dot_colour(Severity severity) {
  switch (severity) {
    case Severity::Error: return IM_COL32(208, 48, 48, 255);
    case Severity::Warning: return IM_COL32(224, 144, 0, 255);
    case Severity::Tip: return IM_COL32(64, 128, 208, 255);
  }
  return IM_COL32(0, 0, 0, 255);
}

bool& toggle_of(ValidationFilter& filter, Severity severity) {
  switch (severity) {
    case Severity::Error: return filter.errors;
    case Severity::Warning: return filter.warnings;
    case Severity::Tip: return filter.tips;
  }
  // Reached only by a value outside the enumerators; a reference has to refer to something, so it
  // falls back to the errors switch.
  return filter.errors;
}

void severity_toggles(const std::array<std::size_t, kSeverityCount>& counts, ValidationFilter& filter) {
  for (const Severity severity : kSeverities) {
    if (severity != Severity::Error) ImGui::SameLine();
    const std::string label = severity_toggle_label(severity, counts[static_cast<std::size_t>(severity)]);
    // A reference into the filter, so the checkbox writes the user's choice straight into it.
    bool& on = toggle_of(filter, severity);
    ImGui::PushID(static_cast<int>(severity));
    ImGui::Checkbox(label.c_str(), &on);
    ImGui::PopID();
    log_last_item(label, {}, true, on);
  }
}

void finding_text_ui(const Finding& finding) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float line = ImGui::GetFrameHeight();
  ImGui::Dummy(ImVec2(10.0f, line));
  ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + 5.0f, at.y + line * 0.5f), 4.0f,
                                              dot_colour(finding.severity), 12);
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  // Measured after the dot, so it is the width left for the message alone; the tooltip test below
  // compares with the same value.
  const float room = ImGui::GetContentRegionAvail().x;
  // A message longer than its column ends in "…" at the column's edge; hovering shows it whole.
  fitted_label(finding.message, room, ImGui::GetStyleColorVec4(ImGuiCol_Text));
  log_last_item(finding.message);
  if (ImGui::IsItemHovered() && ImGui::CalcTextSize(finding.message.c_str()).x > room) {
    // The message goes in as an argument, not as the format, because it may hold a percent sign.
    ImGui::SetTooltip("%s", finding.message.c_str());
  }
}

bool show_finding_button() {
  const bool clicked = ImGui::SmallButton("Tonen");
  log_last_item("Tonen");
  return clicked;
}

// Only the rows in sight are drawn: a large model has thousands of findings.
void finding_rows_ui(const std::vector<const Finding*>& listed, std::optional<ShowRequest>& request) {
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(listed.size()));
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const Finding& finding = *listed[static_cast<std::size_t>(i)];
      ImGui::TableNextRow();
      // The buttons in the rows all have the same label; the row number in the id tells them
      // apart.
      ImGui::PushID(i);
      ImGui::TableNextColumn();
      finding_text_ui(finding);
      ImGui::TableNextColumn();
      if (show_finding_button()) request = ShowRequest{finding.subject_kind, finding.subject, finding.view};
      ImGui::PopID();
    }
  }
}

void validation_list_ui(const std::vector<const Finding*>& listed, std::optional<ShowRequest>& request) {
  constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY;
  // The height is fixed to what is left of the window, so the rows scroll inside the table and the
  // checkboxes above stay in place. EndTable may only be called when BeginTable returned true.
  if (ImGui::BeginTable("validatie", 2, kFlags, ImVec2(0.0f, ImGui::GetContentRegionAvail().y))) {
    ImGui::TableSetupColumn("melding", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("tonen", ImGuiTableColumnFlags_WidthFixed);
    finding_rows_ui(listed, request);
    ImGui::EndTable();
  }
}

// The view to show a subject in: the current view when it qualifies, else the one the
// finding names when that does, else the first one that does.
template <class Shows>
std::optional<std::size_t> view_showing(const AppState& state, std::optional<RecordId> named, Shows shows) {
  const Document& document = state.document;
  // Asked first, so that the user stays in the view on screen when it already holds the subject.
  if (const Diagram* current = current_diagram(state); current != nullptr && shows(*current)) {
    return current_view_index(state);
  }
  if (named) {
    // The named view may be gone from the document or not hold the subject; either way the search
    // goes on through the views in document order.
    if (const std::optional<std::size_t> at = view_position(document, *named); at && shows(document.diagrams[*at])) {
      return at;
    }
  }
  for (std::size_t i = 0; i < document.diagrams.size(); ++i) {
    if (shows(document.diagrams[i])) return i;
  }
  return std::nullopt;
}

void show_element(AppState& state, const RecordId& element, std::optional<RecordId> view, const ScreenRect& covering) {
  const std::optional<std::size_t> index =
      view_showing(state, view, [&](const Diagram& d) { return d.has_node(element); });
  const SelectionSet node{{element}, {}, {}};
  if (!index) {
    // No view shows it: the node is selected all the same, and nothing pans.
    if (const Diagram* view = current_diagram(state)) select_and_reveal(state.canvas, node, *view, Reveal::Centre);
    state.canvas.status = "Dit element staat in geen enkele view.";
    return;
  }
  // The view becomes current before anything is selected, so that selection and centring apply to
  // the view the user ends up in.
  activate_view(state, *index);
  select_and_reveal(state.canvas, node, state.document.diagrams[*index], Reveal::Centre, covering);
}

void show_relationship(AppState& state, const RecordId& relationship, const ScreenRect& covering) {
  const std::optional<std::size_t> index =
      view_showing(state, std::nullopt, [&](const Diagram& d) { return d.connection(relationship) != nullptr; });
  CanvasState& canvas = state.canvas;
  if (!index) {
    canvas.selection = Selection::connection(relationship);
    // The canvas keeps selected nodes apart from the selection, so they are emptied here, or
    // earlier nodes would stay selected beside the relationship.
    canvas.selected_nodes.clear();
    canvas.status = "Deze relatie staat in geen enkele view.";
    return;
  }
  activate_view(state, *index);
  canvas.selection = Selection::connection(relationship);
  canvas.selected_nodes.clear();
  const Diagram& view = state.document.diagrams[*index];
  const Relationship* found = state.document.model.relationship(relationship);
  // From here on only the centring can fail: without the relationship in the model, or without
  // both end nodes in the view, the connection stays selected and the canvas does not pan.
  if (found == nullptr) return;
  const Node* source = view.node(found->source);
  const Node* target = view.node(found->target);
  if (source == nullptr || target == nullptr) return;
  // End nodes spanning 0 to 100 and 300 to 400 across give a rectangle from 0 to 400, centred at
  // 200, between the two.
  centre_canvas_on(canvas, rect_union(source->rect, target->rect), covering);
}

}  // namespace

void validation_panel_ui(const std::vector<Finding>& findings, ValidationFilter& filter,
                         std::optional<ShowRequest>& request, ValidationRows& rows, std::uint64_t version) {
  // The checkbox labels show the counts, so the rows are brought up to date before the checkboxes
  // are drawn.
  list_findings(findings, version, filter, rows);
  severity_toggles(rows.counts, filter);
  ImGui::Separator();
  list_findings(findings, version, filter, rows);  // a checkbox may have changed the filter
  if (rows.listed.empty()) {
    // When there is no text for the empty list, the code falls through and draws a table without
    // rows.
    if (const std::optional<std::string_view> empty = validation_empty_text(findings, filter)) {
      text_label(*empty);
      log_last_item(*empty);
      return;
    }
  }
  validation_list_ui(rows.listed, request);
}

void show_finding(AppState& state, const ShowRequest& request, const ScreenRect& covering) {
  // What is shown is shown on the canvas: a closed or hidden Canvas pane comes back first.
  bring_canvas_pane_forward(state);
  switch (request.kind) {
    case SubjectKind::View:
      // A view that is no longer in the document leaves the current one as it is.
      if (const std::optional<std::size_t> index = view_position(state.document, request.subject)) {
        activate_view(state, *index);
      }
      return;
    case SubjectKind::Element:
      show_element(state, request.subject, request.view, covering);
      return;
    case SubjectKind::Relationship:
      show_relationship(state, request.subject, covering);
      return;
  }
}

void show_validation_window(AppState& state) {
  if (!state.validation_open) return;
  const std::vector<Finding>& findings = state.analysis.findings(state.document);
  std::optional<ShowRequest> request;
  bool open = true;
  const bool shown = begin_floating("Modelvalidatie", "Modelvalidatie", &open,
                                    {.default_width = 560.0f, .default_height = 380.0f, .min_height = 200.0f});
  if (shown) {
    validation_panel_ui(findings, state.validation_filter, request, state.validation_rows,
                        state.analysis.findings_version());
  }
  // Has to be read between begin_floating and end_floating, while this window is still the current
  // one.
  const ScreenRect window = current_window_rect();
  end_floating();
  // Closing the window does not cancel a click: the request is a local and is still carried out
  // below.
  state.validation_open = open;
  // What "Tonen" finds is centred where the window leaves the canvas in sight.
  if (request) show_finding(state, *request, window);
}

}  // namespace korvane
