#include "shell/shell_windows.hpp"

#include <imgui.h>

#include <algorithm>
#include <bitset>
#include <string_view>
#include <utility>

#include "model/document_ops.hpp"
#include "model/bulk_removal.hpp"
#include "model/types.hpp"
#include "platform/icon_widgets.hpp"
#include "platform/modal_layer.hpp"
#include "shell/file_commands.hpp"
#include "shell/impact_window.hpp"
#include "shell/item_log.hpp"
#include "shell/notation_windows.hpp"
#include "shell/template_commands.hpp"
#include "shell/ui_text.hpp"
#include "shell/validation_window.hpp"
#include "model/queries.hpp"

namespace korvane {

namespace {

void gap(float height) { ImGui::Dummy(ImVec2(0.0f, height)); }

bool button(const char* text) {
  const bool clicked = ImGui::Button(text);
  log_last_item(text);
  return clicked;
}

bool radio(const char* text, bool active) {
  const bool clicked = ImGui::RadioButton(text, active);
  log_last_item(text, {}, true, active);
  return clicked;
}

// The width a button with this label takes.
float button_width(std::string_view text) {
  return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// The number of relationships that have each of `elements` as source or target, in one pass
// over the relationships. Meant for the few rows in sight: an end is looked up in the sorted ids
// only when a byte of it matches a byte of one of them.
std::vector<std::size_t> relationship_counts(const std::vector<RecordId>& elements, const Model& model) {
  std::vector<std::pair<RecordId, std::size_t>> sorted;
  sorted.reserve(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) sorted.emplace_back(elements[i], i);
  std::sort(sorted.begin(), sorted.end());
  const auto key = [](const RecordId& id) { return static_cast<std::uint8_t>(id.bytes[0] ^ id.bytes[15]); };
  std::bitset<256> keys;
  for (const RecordId& id : elements) keys.set(key(id));

  std::vector<std::size_t> counts(elements.size(), 0);
  const auto count = [&](const RecordId& end) {
    if (!keys.test(key(end))) return;
    auto at = std::lower_bound(sorted.begin(), sorted.end(), end,
                               [](const auto& entry, const RecordId& id) { return entry.first < id; });
    // The same element on two rows counts on both.
    for (; at != sorted.end() && at->first == end; ++at) ++counts[at->second];
  };
  for (const Relationship& relationship : model.relationships) {
    count(relationship.source);
    if (relationship.target != relationship.source) count(relationship.target);
  }
  return counts;
}

void cleanup_row(CleanupEntry& entry, const Element& element, std::size_t relationships) {
  push_record_id(entry.element);
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  element_icon_widget(element.kind);
  ImGui::SameLine();
  const std::string_view name = shown_name(element.name);
  text_label(name);
  log_last_item(name);
  if (ImGui::IsItemHovered()) {
    const std::string_view type = element_type_display_name(element.kind);
    ImGui::SetTooltip("%.*s", static_cast<int>(type.size()), type.data());
  }
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  const std::string count = relationship_count_text(relationships);
  weak_label(count);
  if (!count.empty()) {
    log_last_item(count);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Relaties van een verwijderd element verdwijnen mee.");
  }
  ImGui::TableNextColumn();
  if (radio("Behouden", entry.choice == kCleanupKeep)) entry.choice = kCleanupKeep;
  ImGui::SameLine();
  if (radio("Verwijderen", entry.choice == kCleanupRemove)) entry.choice = kCleanupRemove;
  ImGui::PopID();
}

}  // namespace

// ---- The unsaved-changes window ----

void save_changes_window(SaveChangesAnswer& answer, std::optional<FileAction>& pending_action) {
  strong_label("Wijzigingen opslaan?");
  text_label("De repository heeft wijzigingen die nog niet zijn opgeslagen.");
  gap(8.0f);
  if (button("Opslaan")) answer = SaveChangesAnswer::Save;
  ImGui::SameLine();
  if (button("Niet opslaan")) answer = SaveChangesAnswer::Discard;
  ImGui::SameLine();
  if (button("Annuleren")) pending_action.reset();
}

void answer_save_changes(AppState& state, FileDialogs* dialogs, FileAction action, SaveChangesAnswer answer) {
  switch (answer) {
    case SaveChangesAnswer::None:
      return;
    case SaveChangesAnswer::Discard:
      state.pending_action.reset();
      perform_file_action(state, dialogs, action);
      return;
    case SaveChangesAnswer::Save: {
      state.pending_action.reset();
      const bool saved =
          state.current_path ? write_document(state, *state.current_path) : save_document_as(state, dialogs);
      if (saved) perform_file_action(state, dialogs, action);
      // A file changed on disk is asked about first; the action waits for that answer.
      else if (state.overwrite_question) state.overwrite_question->then = action;
      return;
    }
  }
}

// ---- The question before a file changed on disk is overwritten ----

void overwrite_question_window(const OverwriteQuestion& question, OverwriteAnswer& answer) {
  const OverwriteQuestionText text = overwrite_question_text(question);
  strong_label("Bestand overschrijven?");
  text_label(text.reason);
  text_label(text.consequence);
  gap(8.0f);
  if (button("Overschrijven")) answer = OverwriteAnswer::Overwrite;
  ImGui::SameLine();
  if (button("Annuleren")) answer = OverwriteAnswer::Cancel;
}

// ---- The import report ----

void import_report_window(const std::vector<std::string>& messages, bool& ok) {
  strong_label("Geïmporteerd, met meldingen");
  text_label("Niet alles uit het bestand past in ArchiMate 4:");
  const ImGuiStyle& style = ImGui::GetStyle();
  float widest = 0.0f;
  std::vector<std::string> lines;
  lines.reserve(messages.size());
  for (const std::string& message : messages) {
    lines.push_back("• " + message);
    const LabelText capped = label_text(lines.back());
    const std::string_view shown = capped.view();
    widest = std::max(widest, ImGui::CalcTextSize(shown.data(), shown.data() + shown.size()).x);
  }
  // As wide as the widest line up to 720 points; a longer line wraps there, so nothing of a
  // line lies beyond the right edge. The height takes the wrapped lines (with room for the
  // scroll bar, which may narrow the text), up to 300 points.
  const float width = std::min(widest + 2.0f * style.WindowPadding.x + style.ScrollbarSize, 720.0f);
  const float wrap = std::max(1.0f, width - style.ScrollbarSize);
  float height = 2.0f * style.WindowPadding.y;
  for (const std::string& text : lines) {
    const LabelText capped = label_text(text);
    const std::string_view shown = capped.view();
    height += ImGui::CalcTextSize(shown.data(), shown.data() + shown.size(), false, wrap).y + style.ItemSpacing.y;
    if (height >= 300.0f) break;
  }
  if (ImGui::BeginChild("meldingen", ImVec2(width, std::min(300.0f, height)), false)) {
    // A new report starts at its top and left edge, whatever the last one was scrolled to.
    if (ImGui::IsWindowAppearing()) {
      ImGui::SetScrollX(0.0f);
      ImGui::SetScrollY(0.0f);
    }
    ImGui::PushTextWrapPos(0.0f);
    for (const std::string& text : lines) {
      text_label(text);
      log_last_item(text);
    }
    ImGui::PopTextWrapPos();
  }
  ImGui::EndChild();
  if (button("OK")) ok = true;
}

// ---- The cleanup window ----

std::string cleanup_summary(std::size_t entries) {
  return std::to_string(entries) + (entries == 1 ? " element staat" : " elementen staan") +
         " in geen enkele view. Kies per element of het blijft of uit de repository verdwijnt.";
}

std::string cleanup_apply_label(std::size_t marked) {
  return marked == 0 ? std::string("Toepassen") : "Toepassen (" + std::to_string(marked) + " verwijderen)";
}

std::string relationship_count_text(std::size_t count) {
  if (count == 0) return {};
  if (count == 1) return "1 relatie";
  return std::to_string(count) + " relaties";
}

std::string cleanup_result_message(std::size_t removed) {
  if (removed == 0) return "Niets verwijderd.";
  if (removed == 1) return "1 element verwijderd.";
  return std::to_string(removed) + " elementen verwijderd.";
}

void open_cleanup_dialog(AppState& state) {
  std::vector<RecordId> unused = elements_in_no_view(state.document);
  if (unused.empty()) {
    state.canvas.status = "Alle elementen staan in minstens één view.";
    return;
  }
  std::vector<CleanupEntry> entries;
  entries.reserve(unused.size());
  for (const RecordId& element : unused) entries.push_back(CleanupEntry{element, kCleanupKeep});
  state.cleanup = std::move(entries);
}

void cleanup_window(std::vector<CleanupEntry>& entries, const Document& document, CleanupAnswer& answer) {
  const Model& model = document.model;
  strong_label("Ongebruikte elementen");
  text_label(cleanup_summary(entries.size()));
  gap(6.0f);

  // The rows of entries whose element still exists.
  struct Row {
    std::size_t entry;
    std::size_t element;
  };
  std::vector<Row> rows;
  rows.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (std::optional<std::size_t> at = model.element_index.position(model.elements, entries[i].element)) {
      rows.push_back(Row{i, *at});
    }
  }

  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6.0f, 2.0f));  // 12 between columns, 4 between rows
  const float row_height = ImGui::GetFrameHeight() + 4.0f;
  const float height = std::min(360.0f, std::max(1.0f, static_cast<float>(rows.size())) * row_height + 2.0f);
  // The window sizes itself to its contents, so the columns get widths of their own: room for a
  // name, for a large relationship count, and for the two radio buttons.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float radio = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x;
  const float count_width = ImGui::CalcTextSize("99999 relaties").x;
  const float choice_width =
      2.0f * radio + ImGui::CalcTextSize("Behouden").x + style.ItemSpacing.x + ImGui::CalcTextSize("Verwijderen").x;
  constexpr float kNameWidth = 240.0f;
  const float width = std::max(ImGui::GetContentRegionAvail().x,
                               kNameWidth + count_width + choice_width + 6.0f * 6.0f + style.ScrollbarSize);
  constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY;
  if (ImGui::BeginTable("opruimen-lijst", 3, kFlags, ImVec2(width, height))) {
    // The toolkit keeps a scroll area's position while it is hidden; a list opened anew starts
    // at its top.
    if (ImGui::IsWindowAppearing()) ImGui::SetScrollY(0.0f);
    ImGui::TableSetupColumn("element", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("relaties", ImGuiTableColumnFlags_WidthFixed, count_width);
    ImGui::TableSetupColumn("keuze", ImGuiTableColumnFlags_WidthFixed, choice_width);
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()), row_height);
    while (clipper.Step()) {
      const auto first = static_cast<std::size_t>(clipper.DisplayStart);
      const auto end = static_cast<std::size_t>(clipper.DisplayEnd);
      std::vector<RecordId> in_sight;
      for (std::size_t r = first; r < end; ++r) in_sight.push_back(entries[rows[r].entry].element);
      const std::vector<std::size_t> counts = relationship_counts(in_sight, model);
      for (std::size_t r = first; r < end; ++r) {
        cleanup_row(entries[rows[r].entry], model.elements[rows[r].element], counts[r - first]);
      }
    }
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  gap(8.0f);

  if (button("Alles behouden")) {
    for (CleanupEntry& entry : entries) entry.choice = kCleanupKeep;
  }
  ImGui::SameLine();
  if (button("Alles verwijderen")) {
    for (CleanupEntry& entry : entries) entry.choice = kCleanupRemove;
  }
  const auto marked = static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [](const CleanupEntry& e) { return e.choice == kCleanupRemove; }));
  const std::string apply = cleanup_apply_label(marked);
  // From the right edge: "Annuleren", and left of it the apply button.
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float right = ImGui::GetWindowContentRegionMax().x;
  const float start = right - button_width("Annuleren") - spacing - button_width(apply);
  ImGui::SameLine(std::max(start, ImGui::GetCursorPosX()));
  if (button(apply.c_str())) answer = CleanupAnswer::Apply;
  ImGui::SameLine();
  if (button("Annuleren")) answer = CleanupAnswer::Cancel;
}

void apply_cleanup_answer(AppState& state, CleanupAnswer answer) {
  switch (answer) {
    case CleanupAnswer::None:
      return;
    case CleanupAnswer::Cancel:
      state.cleanup.reset();
      return;
    case CleanupAnswer::Apply: {
      std::vector<CleanupEntry> entries = std::move(*state.cleanup);
      state.cleanup.reset();
      // Every marked entry counts, also one whose element has gone meanwhile, but not one whose
      // element a view shows by now: the window is about elements that no view shows. All are
      // removed in one pass: one by one, each with its own repair pass, thousands of them would
      // hold the window for many seconds.
      const IdSet shown = elements_shown_in_views(state.document);
      std::vector<RecordId> marked;
      for (const CleanupEntry& entry : entries) {
        if (entry.choice == kCleanupRemove && !shown.contains(entry.element)) marked.push_back(entry.element);
      }
      remove_elements(state.document, marked);
      clear_canvas_selection(state);
      state.canvas.status = cleanup_result_message(marked.size());
      return;
    }
  }
}

// ---- The keyboard while a modal window is open ----

bool modal_window_open(const AppState& state) {
  return state.pending_action.has_value() || state.overwrite_question.has_value() || !state.import_messages.empty() ||
         state.cleanup.has_value() ||
         state.template_picker.has_value() || state.save_template_dialog.has_value() || state.impact.has_value();
}

bool modal_window_holds_work(const AppState& state) {
  return state.cleanup.has_value() || state.template_picker.has_value() || state.save_template_dialog.has_value();
}

void hold_keys_for_modal_windows(const AppState& state, UiFrame& ui) {
  if (modal_window_open(state)) ui.hold_keys_for_modal();
}

// ---- Frame step 5 ----

void show_shell_windows(AppState& state, UiFrame& ui) {
  if (state.pending_action) {
    const FileAction action = *state.pending_action;
    SaveChangesAnswer answer = SaveChangesAnswer::None;
    if (begin_modal("niet-opgeslagen")) save_changes_window(answer, state.pending_action);
    end_modal();
    answer_save_changes(state, ui.dialogs, action, answer);
  }

  if (state.overwrite_question) {
    OverwriteAnswer answer = OverwriteAnswer::None;
    if (begin_modal("bestand-gewijzigd")) overwrite_question_window(*state.overwrite_question, answer);
    end_modal();
    answer_overwrite_question(state, ui.dialogs, answer);
  }

  if (!state.import_messages.empty()) {
    bool ok = false;
    if (begin_modal("importmeldingen")) import_report_window(state.import_messages, ok);
    end_modal();
    if (ok) state.import_messages.clear();
  }

  if (state.cleanup) {
    CleanupAnswer answer = CleanupAnswer::None;
    if (begin_modal("opruimen", {.min_width = 520.0f})) cleanup_window(*state.cleanup, state.document, answer);
    end_modal();
    apply_cleanup_answer(state, answer);
  }

  show_template_windows(state, ui.store);
  show_validation_window(state);
  show_impact_window(state, ui);
  show_raci_window(state, ui);
  show_decision_table_window(state);
}

}  // namespace korvane
