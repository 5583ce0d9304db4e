// Two running programs over one settings store: the view templates each saves, replaces or
// deletes are neither lost nor brought back by the other's settings saves.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "persist/settings.hpp"
#include "platform/kv_store.hpp"
#include "platform/temp_folder.hpp"
#include "shell/app.hpp"
#include "shell/template_commands.hpp"

namespace korvane {
namespace {

using testing::TempFolder;

// The templates by name, each with its description (which tells the versions of one name apart).
using TemplateNames = std::map<std::string, std::string>;

TemplateNames names_of(const std::vector<Template>& templates) {
  TemplateNames names;
  for (const Template& t : templates) names[t.name] = t.description;
  return names;
}

// One running program: its store over the shared file, and its state as started from it.
struct Session {
  explicit Session(const std::filesystem::path& file) : store(KvStore::open(file)), app(create_app(&store, {})) {}

  AppState& state() { return app->state(); }

  // "View als sjabloon bewaren": the current view under that name, stored at once.
  void save_template(const std::string& name, const std::string& description) {
    state().save_template_dialog = SaveTemplateDialog{name, description};
    apply_save_template_answer(state(), SaveTemplateAnswer::Save, &store);
  }
  // The picker's delete button on the template of that name, stored at once.
  void delete_template(const std::string& name) {
    const std::vector<Template>& held = state().user_templates;
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (held[i].name != name) continue;
      state().template_picker = TemplatePicker{"", 0};
      TemplatePickerAnswer answer;
      answer.delete_user_template = i;
      apply_template_picker_answer(state(), answer, &store);
      state().template_picker.reset();
      return;
    }
  }
  // The periodic save (and the one when the window closes): the settings, then the store.
  void save_settings() {
    app->save(store);
    ASSERT_TRUE(store.flush().ok());
  }

  KvStore store;
  std::unique_ptr<App> app;
};

std::optional<Settings> stored_settings(const std::filesystem::path& file) {
  const std::optional<std::string> text = KvStore::open(file).get(kSettingsKey);
  if (!text) return std::nullopt;
  Result<Settings> settings = settings_from_text(*text);
  if (!settings) return std::nullopt;
  return *settings;
}

TemplateNames stored_names(const std::filesystem::path& file) {
  const std::optional<Settings> settings = stored_settings(file);
  return settings ? names_of(settings->templates) : TemplateNames{};
}

// The cases a user meets: a template saved in each window, one saved and the window closed
// while the other moves a splitter, and one deleted in a window while the other still lists it.
TEST(SettingsSessions, EachWindowsTemplatesSurviveTheOthersSaves) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "opslag";
  for (const bool first_saves_first : {true, false}) {
    SCOPED_TRACE(first_saves_first ? "first window first" : "second window first");
    std::filesystem::remove(file);
    Session a(file);
    Session b(file);
    Session& one = first_saves_first ? a : b;
    Session& two = first_saves_first ? b : a;
    one.save_template("Pvijf", "p");
    two.save_template("Qvijf", "q");
    EXPECT_EQ(stored_names(file), (TemplateNames{{"Pvijf", "p"}, {"Qvijf", "q"}}));
    EXPECT_EQ(names_of(two.state().user_templates), stored_names(file)) << "the window that saved lists both";

    // One saves a template and closes; the other changes a switch and closes later.
    two.save_template("Rvijf", "r");
    two.save_settings();
    one.state().show_type_names = !one.state().show_type_names;
    one.save_settings();
    EXPECT_EQ(stored_names(file), (TemplateNames{{"Pvijf", "p"}, {"Qvijf", "q"}, {"Rvijf", "r"}}));
    EXPECT_EQ(stored_settings(file)->show_type_names, one.state().show_type_names) << "the last writer's switch";

    // A deletion in one window stays a deletion after the other, which still held it, saves.
    one.delete_template("Qvijf");
    two.save_settings();
    two.save_template("Svijf", "s");
    EXPECT_EQ(stored_names(file), (TemplateNames{{"Pvijf", "p"}, {"Rvijf", "r"}, {"Svijf", "s"}}));
    EXPECT_EQ(names_of(two.state().user_templates), stored_names(file));

    // A replacement in one window is what the other then keeps.
    two.save_template("Pvijf", "p2");
    one.save_settings();
    EXPECT_EQ(stored_names(file).at("Pvijf"), "p2");
    Session restarted(file);
    EXPECT_EQ(names_of(restarted.state().user_templates), stored_names(file));
  }
}

// Many interleavings of template saves, replacements, deletions, plain settings saves and
// restarts in two windows: after every write the store holds exactly the templates the user
// kept, each in the version saved last.
TEST(SettingsSessions, InterleavedChangesKeepEveryKeptTemplateAndNoDeletedOne) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "opslag";
  const std::vector<std::string> names = {"Alfa", "Beta", "Gamma", "Delta", "Epsilon"};
  std::mt19937 random(61);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove(file);
    std::unique_ptr<Session> sessions[2] = {std::make_unique<Session>(file), std::make_unique<Session>(file)};
    TemplateNames kept;
    for (int step = 0; step < 40; ++step) {
      Session& session = *sessions[random() % 2];
      switch (random() % 5) {
        case 0:
        case 1: {
          const std::string& name = names[random() % names.size()];
          const std::string description = name + std::to_string(step);
          session.save_template(name, description);
          kept[name] = description;
          break;
        }
        case 2: {
          const std::vector<Template>& held = session.state().user_templates;
          if (held.empty()) continue;
          const std::string name = held[random() % held.size()].name;
          session.delete_template(name);
          kept.erase(name);
          break;
        }
        case 3:
          session.state().canvas.snap_to_grid = !session.state().canvas.snap_to_grid;
          session.save_settings();
          break;
        case 4: {
          std::unique_ptr<Session>& restarted = sessions[random() % 2];
          restarted->save_settings();  // the window closes
          restarted = std::make_unique<Session>(file);
          EXPECT_EQ(names_of(restarted->state().user_templates), kept);
          break;
        }
      }
      ASSERT_EQ(stored_names(file), kept) << "after step " << step;
    }
  }
}

}  // namespace
}  // namespace korvane
