// Two running programs over one settings store: the view templates each saves, replaces or
// deletes are neither lost nor brought back by the other's settings saves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
#include "support/file_size_limit.hpp"

namespace korvane {
namespace {

using testing::FileSizeLimit;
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

// Two running programs pressing "View als sjabloon bewaren" at the same moment, round after
// round, one of them also deleting a template the other saved earlier and the other also
// making its periodic save: every template saved is stored, and none deleted comes back.
TEST(SettingsSessions, TemplatesSavedAtTheSameMomentByTwoProgramsAreAllKept) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "opslag";
  constexpr int kRounds = 24;
  // Round r: the first saves "a{r}" (and from round 3 on, every third round, first deletes
  // "b{r-3}", which it holds since its save of round r-2 took it over); the second saves "b{r}"
  // and, every other round, changes a switch and makes its periodic save.
  const auto round_of = [&](int which, Session& session, int round) {
    if (which == 0) {
      if (round >= 3 && round % 3 == 0) session.delete_template("b" + std::to_string(round - 3));
      session.save_template("a" + std::to_string(round), "van de eerste");
    } else {
      session.save_template("b" + std::to_string(round), "van de tweede");
      if (round % 2 == 1) {
        session.state().show_type_names = !session.state().show_type_names;
        session.app->save(session.store);
        (void)session.store.flush();
      }
    }
  };
  struct Child {
    pid_t pid = -1;
    int go = -1;    // the parent writes a byte per round ('q': close the window and end)
    int done = -1;  // the child answers with one byte per round
  };
  Child children[2];
  for (int which = 0; which < 2; ++which) {
    int go[2];
    int done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      ::close(done[0]);
      Session session(file);
      char command = 0;
      for (int round = 0; ::read(go[0], &command, 1) == 1; ++round) {
        if (command == 'q') {
          session.app->save(session.store);
          const bool saved = session.store.flush().ok();
          (void)!::write(done[1], "d", 1);
          ::_exit(saved ? 0 : 1);
        }
        round_of(which, session, round);
        (void)!::write(done[1], "d", 1);
      }
      ::_exit(2);
    }
    ::close(go[0]);
    ::close(done[1]);
    children[which] = Child{pid, go[1], done[0]};
  }
  const auto step_both = [&](char command) {
    for (const Child& child : children) EXPECT_EQ(::write(child.go, &command, 1), 1);
    for (const Child& child : children) {
      char answer = 0;
      EXPECT_EQ(::read(child.done, &answer, 1), 1);
    }
  };
  TemplateNames kept;
  for (int round = 0; round < kRounds && !::testing::Test::HasFailure(); ++round) {
    step_both('r');
    if (round >= 3 && round % 3 == 0) kept.erase("b" + std::to_string(round - 3));
    kept["a" + std::to_string(round)] = "van de eerste";
    kept["b" + std::to_string(round)] = "van de tweede";
    EXPECT_EQ(stored_names(file), kept) << "after round " << round;
  }
  step_both('q');
  for (const Child& child : children) {
    int status = -1;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ::close(child.go);
    ::close(child.done);
  }
  EXPECT_EQ(stored_names(file), kept) << "after both windows closed";
  Session restarted(file);
  EXPECT_EQ(names_of(restarted.state().user_templates), kept);
}

// A settings write that fails once (a full disk) while the store holds a template the other
// program saved: the other then deletes that template, and the next save of the first does not
// bring it back. Both for the periodic save of a changed switch and for a template saved in the
// failing moment, which is stored by the next save and said not to be stored yet.
TEST(SettingsSessions, AFailedWriteBringsBackNoTemplateTheOtherDeletedMeanwhile) {
  for (const bool template_saved : {false, true}) {
    SCOPED_TRACE(template_saved ? "a template saved" : "the periodic save");
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "opslag";
    Session a(file);
    Session b(file);
    a.save_template("Eigen", "van a");
    b.save_template("Ander", "van b");
    const std::string before = TempFolder::read(file);
    {
      FileSizeLimit full_disk(16);
      if (template_saved) {
        a.save_template("Later", "van a");
        EXPECT_NE(a.state().canvas.status->find("Sjabloon \"Later\" bewaard. De instellingen zijn nog niet bewaard ("),
                  std::string::npos)
            << *a.state().canvas.status;
      } else {
        a.state().canvas.snap_to_grid = !a.state().canvas.snap_to_grid;  // something to write
        a.app->save(a.store);
        EXPECT_FALSE(a.store.flush().ok()) << "the failure is given";
      }
    }
    EXPECT_EQ(TempFolder::read(file), before);
    EXPECT_FALSE(names_of(a.state().user_templates).contains("Ander")) << "the state as before the merge";
    b.delete_template("Ander");
    a.save_settings();
    TemplateNames expected{{"Eigen", "van a"}};
    if (template_saved) expected["Later"] = "van a";
    EXPECT_EQ(stored_names(file), expected);
    EXPECT_EQ(names_of(a.state().user_templates), expected);
    EXPECT_EQ(stored_settings(file)->snap_to_grid, a.state().canvas.snap_to_grid);
  }
}

// Another program holds the store's lock and never lets go: a template saved meanwhile waits for
// it at most KvStore::kLockWait, writes nothing and says so; once the lock is let go, the other
// program's next save and this one's are merged.
TEST(SettingsSessions, ALockNeverLetGoHoldsBackOnlyTheSaveThatWaitsForIt) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "opslag";
  Session a(file);
  Session b(file);
  a.save_template("Eerst", "van a");
  const std::string before = TempFolder::read(file);

  const int held = ::open(KvStore::lock_file_of(file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const auto started = std::chrono::steady_clock::now();
  a.save_template("Tijdens", "van a");
  EXPECT_GE(std::chrono::steady_clock::now() - started, KvStore::kLockWait);
  EXPECT_EQ(*a.state().canvas.status, "Sjabloon \"Tijdens\" bewaard. " + not_yet_stored_text(KvStore::kStoreBusy));
  EXPECT_EQ(TempFolder::read(file), before) << "nothing written without the lock";
  ::close(held);

  b.save_template("Ander", "van b");
  a.save_settings();
  const TemplateNames all{{"Eerst", "van a"}, {"Tijdens", "van a"}, {"Ander", "van b"}};
  EXPECT_EQ(stored_names(file), all);
  EXPECT_EQ(names_of(a.state().user_templates), all);
}

}  // namespace
}  // namespace korvane
