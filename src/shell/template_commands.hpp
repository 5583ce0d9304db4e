#pragma once
// The commands around view templates: opening the windows "sjablonen" (a new view from a
// template) and "sjabloon-bewaren" (the current view saved as a template), and what the
// frame does with their answers. The user's templates reach the settings store right after
// one is saved or deleted, not only at the next periodic save.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "panels/template_windows.hpp"
#include "platform/kv_store.hpp"
#include "shell/app_state.hpp"

namespace korvane {

// "Nieuwe view uit sjabloon…" and the views pane's "Uit sjabloon…": a new picker, replacing
// an open one, with the proposed view name and the first template chosen.
void open_template_picker(AppState& state);

// "View als sjabloon bewaren…": with a current view that is open as a tab, the dialog with
// that view's name and an empty description (replacing an open one), and the Canvas pane
// brought in sight behind it; otherwise the status message "Open eerst de view die je als
// sjabloon wilt bewaren." and no dialog.
void open_save_template_dialog(AppState& state);

// The name the picker proposes: "View {}" with the first n from 1 that no view has.
std::string proposed_view_name(const AppState& state);

// The template at a position of the picker's list: the built-in templates, then the user's.
// Null past the end.
const Template* picker_template(const std::vector<Template>& builtins, const std::vector<Template>& user,
                                std::size_t position);

// After the picker was drawn: a deletion removes that user template and chooses the first
// template; then "Maken" makes a view from the chosen template, named by the trimmed name
// or, when that is empty, the proposed name, closes the picker and opens the new view;
// otherwise "Annuleren" closes the picker. With a store, a deletion is stored at once (when that
// fails the status says so, not_yet_stored_text).
void apply_template_picker_answer(AppState& state, const TemplatePickerAnswer& answer, KvStore* store);

// After the save dialog was drawn: Save makes a template of the current view with the
// dialog's name and description (trimmed), replaces every user template of that name, appends
// it, reports "Sjabloon \"{}\" bewaard." (or "... vervangen." when it replaced one) and stores
// the settings at once (with a store; when that fails the status says so, not_yet_stored_text,
// and the template stays in this run for the next save); Cancel closes the dialog.
void apply_save_template_answer(AppState& state, SaveTemplateAnswer answer, KvStore* store);

// Frame step 5, windows 4 and 5: the picker while `template_picker` is set and the save
// dialog while `save_template_dialog` is set, each followed by what it reported. The picker's
// choice stays with the template it showed as chosen when the user's templates change under it
// (by name; "Lege view" when that template is gone).
void show_template_windows(AppState& state, KvStore* store);

// Stores the settings made from the state under kSettingsKey and writes the store
// (KvStore::write_merged), under the store's lock: the record another running program stored
// since this run last wrote or read it is read and merged with no other write between. The
// user's templates are merged by name (merge_user_templates, over `settings_baseline`): this
// run's additions, replacements and deletions since then win, the rest follows the store, and
// the state takes the merged list. The dock, the switches, the routing and the export folder are
// this run's when it changed any of the record since; when it changed nothing, the store keeps
// the record as another program last wrote it. Nothing is written when the store holds what
// would be. A record that cannot be written as text, a lock not had in time or a failed write
// leave the store's file and the state as they were (the store gives the failure at its next
// flush too); the next save merges anew.
Status put_settings(AppState& state, KvStore& store);
// The words added to the status after a template change that the settings could not be
// written with: "De instellingen zijn nog niet bewaard ({reason}); dat wordt bij de volgende
// bewaring opnieuw geprobeerd."
std::string not_yet_stored_text(std::string_view reason);

}  // namespace korvane
