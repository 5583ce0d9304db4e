#include "shell/template_commands.hpp"

#include <algorithm>
#include <utility>

#include "model/document_ops.hpp"
#include "model/templates.hpp"
#include "persist/settings.hpp"
#include "platform/field_focus.hpp"
#include "platform/modal_layer.hpp"
#include "shell/pane_dispatch.hpp"
#include "text/unicode.hpp"

namespace korvane {

void open_template_picker(AppState& state) {
  state.template_picker = TemplatePicker{proposed_view_name(state), 0};
  state.template_picker_shown.reset();
}

void open_save_template_dialog(AppState& state) {
  if (!current_view_is_shown(state)) {
    state.canvas.status = "Open eerst de view die je als sjabloon wilt bewaren.";
    return;
  }
  // The view the dialog names is the one on screen behind it.
  bring_canvas_pane_forward(state);
  state.save_template_dialog = SaveTemplateDialog{current_diagram(state)->name, std::string()};
  // Its Naam field asks for the focus where the dialog is drawn, which may be only in the next
  // frame (after the menu bar that chose it): the keys typed meanwhile are the field's.
  claim_keyboard_for_next_frame();
}

std::string proposed_view_name(const AppState& state) { return unique_view_name(state.document); }

const Template* picker_template(const std::vector<Template>& builtins, const std::vector<Template>& user,
                                std::size_t position) {
  if (position < builtins.size()) return &builtins[position];
  position -= builtins.size();
  return position < user.size() ? &user[position] : nullptr;
}

void apply_template_picker_answer(AppState& state, const TemplatePickerAnswer& answer, KvStore* store) {
  if (!state.template_picker) return;
  if (answer.delete_user_template && *answer.delete_user_template < state.user_templates.size()) {
    state.user_templates.erase(state.user_templates.begin() +
                               static_cast<std::ptrdiff_t>(*answer.delete_user_template));
    state.template_picker->chosen = 0;
    if (store != nullptr) {
      if (const Status stored = put_settings(state, *store); !stored) {
        state.canvas.status = not_yet_stored_text(stored.error());
      }
    }
  }

  if (answer.create) {
    const std::vector<Template> builtins = builtin_templates();
    const std::size_t count = builtins.size() + state.user_templates.size();
    const std::size_t chosen = std::min(state.template_picker->chosen, count - 1);
    std::string name(trim(state.template_picker->name));
    if (name.empty()) name = proposed_view_name(state);
    const Template* chosen_template = picker_template(builtins, state.user_templates, chosen);
    state.template_picker.reset();
    if (chosen_template == nullptr) return;
    const std::size_t view = apply_template(*chosen_template, state.document, std::move(name));
    activate_made_view(state, view);
  } else if (answer.cancel) {
    state.template_picker.reset();
  }
}

void apply_save_template_answer(AppState& state, SaveTemplateAnswer answer, KvStore* store) {
  if (answer == SaveTemplateAnswer::None || !state.save_template_dialog) return;
  SaveTemplateDialog dialog = std::move(*state.save_template_dialog);
  state.save_template_dialog.reset();
  if (answer == SaveTemplateAnswer::Cancel) return;

  const Diagram* view = current_diagram(state);
  if (view == nullptr) return;
  Template made = template_from_view(state.document.model, *view, dialog.name, dialog.description);
  const bool replaces = replaces_user_template(state.user_templates, made.name);
  replace_user_template(state.user_templates, made.name);
  std::string status = "Sjabloon \"" + made.name + (replaces ? "\" vervangen." : "\" bewaard.");
  state.user_templates.push_back(std::move(made));
  if (store != nullptr) {
    if (const Status stored = put_settings(state, *store); !stored) {
      status += " " + not_yet_stored_text(stored.error());
    }
  }
  state.canvas.status = std::move(status);
}

namespace {

ShownTemplate shown_template(const std::vector<Template>& builtins, const std::vector<Template>& user,
                             std::size_t position) {
  const Template* at = picker_template(builtins, user, position);
  return ShownTemplate{position >= builtins.size(), at != nullptr ? at->name : std::string()};
}

// The position of the template the last frame showed as chosen, in the lists as they are now: the
// user's may have changed since. One that is gone leaves the first template ("Lege view") chosen,
// as a deletion in the picker does.
std::size_t position_of_shown(std::size_t chosen, const std::optional<ShownTemplate>& shown,
                              const std::vector<Template>& builtins, const std::vector<Template>& user) {
  chosen = std::min(chosen, builtins.size() + user.size() - 1);
  if (!shown || shown_template(builtins, user, chosen) == *shown) return chosen;
  const std::vector<Template>& list = shown->user ? user : builtins;
  const std::size_t first = shown->user ? builtins.size() : 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].name == shown->name) return first + i;
  }
  return 0;
}

}  // namespace

void show_template_windows(AppState& state, KvStore* store) {
  if (state.template_picker) {
    const std::vector<Template> builtins = builtin_templates();
    TemplatePicker& picker = *state.template_picker;
    picker.chosen = position_of_shown(picker.chosen, state.template_picker_shown, builtins, state.user_templates);
    const std::string proposed = proposed_view_name(state);
    TemplatePickerAnswer answer;
    if (begin_modal("sjablonen", {.keep_top = true})) {
      template_picker_window(builtins, state.user_templates, picker.name, picker.chosen, proposed,
                             state.template_preview, answer);
    }
    end_modal();
    state.template_picker_shown = shown_template(builtins, state.user_templates, picker.chosen);
    apply_template_picker_answer(state, answer, store);
  }
  if (!state.template_picker) state.template_picker_shown.reset();

  if (state.save_template_dialog) {
    SaveTemplateAnswer answer = SaveTemplateAnswer::None;
    SaveTemplateDialog& dialog = *state.save_template_dialog;
    if (begin_modal("sjabloon-bewaren", {.width = 400.0f})) {
      save_template_window(state.user_templates, dialog.name, dialog.description, answer);
    }
    end_modal();
    apply_save_template_answer(state, answer, store);
  }
}

namespace {

// The user's templates of a settings text, as the start made them usable; none when the text
// is not settings.
std::optional<std::vector<Template>> templates_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  Result<Settings> settings = settings_from_text(*text);
  if (!settings) return std::nullopt;
  make_template_coordinates_usable(settings->templates);
  return std::move(settings->templates);
}

}  // namespace

Status put_settings(AppState& state, KvStore& store) {
  const Settings own = settings_of(state);
  Result<std::string> own_text = settings_to_text(own);
  if (!own_text) return Error{own_text.error()};
  // Whether this run changed anything since it last wrote the record or took it over; when not,
  // the store keeps the record another program wrote (its dock and switches were the last
  // change), and only the templates come here.
  const bool changed_here = !state.settings_baseline || *own_text != *state.settings_baseline;
  const std::vector<Template> baseline = templates_of(state.settings_baseline).value_or(std::vector<Template>{});
  std::optional<Settings> merged;
  std::optional<std::string> merged_text;
  // Runs while the store's lock is held: the record another running program stored is read,
  // merged and replaced with no other write between. A stored text that does not read is
  // written over as it is.
  const Status written = store.write_merged(kSettingsKey, [&](const std::optional<std::string>& stored_text) {
    Settings result = own;
    if (std::optional<std::vector<Template>> stored = templates_of(stored_text)) {
      result.templates = merge_user_templates(baseline, own.templates, *stored);
    }
    Result<std::string> text = settings_to_text(result);
    std::optional<std::string> to_write;
    if (!text) return to_write;  // a stored template that cannot be written again: as it is
    if (changed_here) to_write = *text;
    merged_text = std::move(*text);
    merged = std::move(result);
    return to_write;
  });
  // A failed write leaves the state as it was before the merge: what it took from the store is
  // taken again by the next save, and what another program deletes meanwhile stays deleted.
  if (!written) return written;
  if (merged) {
    state.user_templates = std::move(merged->templates);
    state.settings_baseline = std::move(merged_text);
  }
  return {};
}

std::string not_yet_stored_text(std::string_view reason) {
  return "De instellingen zijn nog niet bewaard (" + std::string(reason) +
         "); dat wordt bij de volgende bewaring opnieuw geprobeerd.";
}

}  // namespace korvane
