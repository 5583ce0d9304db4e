// Start-up: the stored settings, the command line, and saving the settings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/model_file.hpp"
#include "persist/settings.hpp"
#include "persist/whole_document.hpp"
#include "platform/temp_folder.hpp"
#include "shell/app.hpp"
#include "shell/item_log.hpp"
#include "shell/shell_windows.hpp"
#include "shell/template_commands.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using testing::TempFolder;

TEST(CommandLine, ExtensionTable) {
  struct Case {
    const char* argument;
    bool opened;
  };
  const Case cases[] = {
      {"plan.plessdoc", true},
      {"map/plan.plessdoc", true},
      {"map.v2/plan.plessdoc", true},
      {"plan.v2.plessdoc", true},
      {"..plessdoc", true},  // two full stops: the extension follows the last one
      {"plan.PLESSDOC", false},
      {"plan.Plessdoc", false},
      {"plan.plessdoc.bak", false},
      {"plan.plessdoc ", false},
      {".plessdoc", false},  // its only full stop begins the name
      {"map/.plessdoc", false},
      {"plessdoc", false},
      {"plan.plessdoc/", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_model_file_argument(c.argument), c.opened) << '"' << c.argument << '"';
}

// A model file with one element and two BPMN views.
std::string write_model(const std::filesystem::path& path) {
  Document document = new_document();
  document.model.name = "Opgeslagen";
  add_element(document.model, ElementType::BusinessActor, "Klant");
  add_diagram(document, "Tweede");
  for (Diagram& view : document.diagrams) view.notation = Notation::Bpmn;
  EXPECT_TRUE(save_model_file(path, document).ok());
  return document.model.name;
}

TEST(CreateApp, OpensTheFirstArgument) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "plan.plessdoc";
  write_model(file);
  const std::vector<std::string> arguments{file.string()};
  std::unique_ptr<App> app = create_app(nullptr, arguments);
  const AppState& state = app->state();
  EXPECT_EQ(state.document.model.name, "Opgeslagen");
  EXPECT_EQ(state.current_path, file);
  EXPECT_EQ(state.saved_snapshot, state.history.current());
  EXPECT_EQ(state.saved_snapshot, document_to_json(state.document));
  EXPECT_FALSE(state.history.can_undo());
  EXPECT_EQ(current_view_index(state), 0u);
  EXPECT_EQ(state.open_views, std::vector<RecordId>{state.document.diagrams.front().id});
  EXPECT_EQ(state.palette_notation, Notation::Bpmn);
  EXPECT_FALSE(state.canvas.status);
}

// The file read on a thread of its own while the window is made gives the state that opening it
// in create_app gives: the document, its snapshot, and an edit recorded against it; a file that
// cannot be read gives the same message.
TEST(CreateApp, TheFileReadBeforehandGivesTheSameState) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "plan.plessdoc";
  write_model(file);
  const std::filesystem::path missing = folder.path() / "weg.plessdoc";
  for (const std::filesystem::path& path : {file, missing}) {
    const std::vector<std::string> arguments{path.string()};
    std::unique_ptr<App> direct = create_app(nullptr, arguments);
    auto reading = start_reading_argument_file(arguments);
    ASSERT_TRUE(reading.has_value());
    std::unique_ptr<App> read_before = create_app(nullptr, arguments, &*reading);
    read_before->take_start_up_read(std::chrono::minutes(1));  // the frames would wait for it
    AppState& a = direct->state();
    AppState& b = read_before->state();
    EXPECT_EQ(b.current_path, a.current_path);
    EXPECT_EQ(b.canvas.status, a.canvas.status);
    EXPECT_EQ(b.document.model.name, a.document.model.name);
    if (path == missing) continue;  // the new document: its view's id is drawn anew
    EXPECT_EQ(document_to_json(b.document), document_to_json(a.document));
    EXPECT_EQ(b.saved_snapshot, a.saved_snapshot.snapshot());
    EXPECT_EQ(b.history.current(), a.history.current());
    EXPECT_EQ(b.open_views, a.open_views);
    EXPECT_EQ(b.palette_notation, a.palette_notation);
    add_element(b.document.model, ElementType::BusinessActor, "Leverancier");
    b.history.record(b.history.snapshot_of(b.document));
    EXPECT_TRUE(b.history.can_undo());
    EXPECT_EQ(b.history.undo_stack().back(), a.history.current());
    EXPECT_EQ(b.history.current(), document_to_json(b.document));
  }
  EXPECT_FALSE(start_reading_argument_file(std::vector<std::string>{"plan.txt"}).has_value());
  EXPECT_FALSE(start_reading_argument_file({}).has_value());
}

TEST(CreateApp, OnlyTheFirstArgumentCounts) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "plan.plessdoc";
  write_model(file);
  const std::vector<std::string> arguments{(folder.path() / "notities.txt").string(), file.string()};
  std::unique_ptr<App> app = create_app(nullptr, arguments);
  EXPECT_EQ(app->state().document.model.name, "Nieuwe repository");
  EXPECT_FALSE(app->state().current_path);
  EXPECT_FALSE(app->state().canvas.status);  // ignored without a message
}

TEST(CreateApp, AnIgnoredExtensionIsNotEvenRead) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "plan.PLESSDOC";
  write_model(file);
  std::unique_ptr<App> app = create_app(nullptr, std::vector<std::string>{file.string()});
  EXPECT_EQ(app->state().document.model.name, "Nieuwe repository");
  EXPECT_FALSE(app->state().canvas.status);
}

TEST(CreateApp, AMissingFileLeavesTheNewDocumentWithTheError) {
  TempFolder folder;
  const std::vector<std::string> arguments{(folder.path() / "weg.plessdoc").string()};
  std::unique_ptr<App> app = create_app(nullptr, arguments);
  const AppState& state = app->state();
  EXPECT_EQ(state.document.model.name, "Nieuwe repository");
  EXPECT_EQ(state.document.diagrams.size(), 1u);
  EXPECT_FALSE(state.current_path);
  ASSERT_TRUE(state.canvas.status);
  EXPECT_EQ(state.canvas.status->rfind("openen mislukt: ", 0), 0u) << *state.canvas.status;
}

TEST(CreateApp, StartsWithTheNewDocument) {
  std::unique_ptr<App> app = create_app(nullptr, {});
  const AppState& state = app->state();
  EXPECT_EQ(state.document.model.name, "Nieuwe repository");
  ASSERT_EQ(state.document.diagrams.size(), 1u);
  EXPECT_EQ(state.document.diagrams[0].name, "Standaardview");
  EXPECT_EQ(state.open_views, std::vector<RecordId>{state.document.diagrams[0].id});
  EXPECT_EQ(state.saved_snapshot, document_to_json(state.document));
  EXPECT_EQ(state.history.current(), state.saved_snapshot.text());
  EXPECT_EQ(state.dock, default_dock_layout());
  EXPECT_TRUE(state.window_title.empty());
  EXPECT_EQ(state.validation_filter, (ValidationFilter{true, true, false}));
  EXPECT_EQ(state.palette_notation, Notation::ArchiMate);
  EXPECT_EQ(state.snapshot_countdown, 0);
}

Settings changed_settings() {
  Settings settings;
  settings.dock = DockTree::make(Pane::Canvas);
  settings.show_type_names = true;
  settings.snap_to_grid = false;
  settings.default_routing = Routing::Manual;
  Template mine;
  mine.name = "Mijn sjabloon";
  settings.templates.push_back(mine);
  settings.export_dir = std::filesystem::path("/tmp/exports");
  return settings;
}

TEST(CreateApp, StoredSettingsReplaceTheStartValues) {
  KvStore store;
  store.set(kSettingsKey, settings_to_text(changed_settings()).value());
  std::unique_ptr<App> app = create_app(&store, {});
  EXPECT_EQ(settings_of(app->state()), changed_settings());
}

TEST(CreateApp, SettingsUnderAnotherKeyAreNeverRead) {
  KvStore store;
  store.set("instellingen-v1", settings_to_text(changed_settings()).value());
  std::unique_ptr<App> app = create_app(&store, {});
  EXPECT_EQ(app->state().dock, default_dock_layout());
  EXPECT_FALSE(app->state().show_type_names);
}

TEST(CreateApp, UnreadableSettingsAreKeptAndTheStartValuesStay) {
  KvStore store;
  const std::string damaged = "(dock:(surfaces:[]),show_type_names:ja)";
  store.set(kSettingsKey, damaged);
  std::unique_ptr<App> app = create_app(&store, {});
  EXPECT_EQ(app->state().dock, default_dock_layout());
  EXPECT_TRUE(app->state().canvas.snap_to_grid);
  EXPECT_FALSE(app->state().canvas.status);  // the user sees no message
  EXPECT_EQ(store.get(kUnreadableSettingsKey), damaged);

  // The next save writes readable settings and leaves the kept text alone.
  app->save(store);
  const Result<Settings> saved = settings_from_text(store.get(kSettingsKey).value());
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved.value().dock, default_dock_layout());
  EXPECT_EQ(store.get(kUnreadableSettingsKey), damaged);
}

TEST(AppSave, StoresTheSettingsFields) {
  KvStore store;
  App app;
  apply_settings(app.state(), changed_settings());
  app.save(store);
  const Result<Settings> saved = settings_from_text(store.get(kSettingsKey).value());
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved.value(), changed_settings());

  // A layout that cannot be written leaves the stored text as it was.
  const std::string before = store.get(kSettingsKey).value();
  app.state().dock.surfaces.clear();
  app.save(store);
  EXPECT_EQ(store.get(kSettingsKey), before);
}

TEST(CreateApp, SettingsFirstThenTheFileWhichTouchesNoSetting) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "plan.plessdoc";
  write_model(file);
  KvStore store;
  store.set(kSettingsKey, settings_to_text(changed_settings()).value());
  std::unique_ptr<App> app = create_app(&store, std::vector<std::string>{file.string()});
  EXPECT_EQ(app->state().document.model.name, "Opgeslagen");
  EXPECT_EQ(settings_of(app->state()), changed_settings());
}

// A pipe (which would wait for a writer for ever), a link to a device that never ends and a
// folder, named with the model file's extension on the command line: the start goes on with
// the new document and the refusal as status, whether the file is read beforehand or not.
TEST(CreateApp, AStartArgumentThatIsNoRegularFileIsRefusedAtOnce) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder.path() / "f.plessdoc").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder.path() / "z.plessdoc");
  std::filesystem::create_directory(folder.path() / "d.plessdoc");
  const std::pair<const char*, const char*> cases[] = {
      {"f.plessdoc", "openen mislukt: het pad is geen gewoon bestand"},
      {"z.plessdoc", "openen mislukt: het pad is geen gewoon bestand"},
      {"d.plessdoc", "openen mislukt: het pad is een map"},
  };
  for (const auto& [name, message] : cases) {
    const std::vector<std::string> arguments{(folder.path() / name).string()};
    auto reading = start_reading_argument_file(arguments);
    ASSERT_TRUE(reading.has_value());
    ASSERT_EQ(reading->wait_for(std::chrono::seconds(30)), std::future_status::ready) << name;
    std::unique_ptr<App> apps[] = {create_app(nullptr, arguments, &*reading), create_app(nullptr, arguments)};
    for (const std::unique_ptr<App>& app : apps) {
      EXPECT_FALSE(app->reading_start_up_file());
      EXPECT_EQ(app->state().canvas.status, message) << name;
      EXPECT_EQ(app->state().document.model.name, "Nieuwe repository");
      EXPECT_FALSE(app->state().current_path);
    }
  }
}

// While the model file of the command line is still being read, the window is drawn, shows that
// it is opening the file, and closes when asked; the file is installed by the frame after it has
// been read, unless the user began working meanwhile.
class StartUpRead : public ::testing::Test {
 protected:
  void SetUp() override {
    write_model(file);
    app = create_app(nullptr, arguments, &reading);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) ui.frame([&](UiFrame& f) { app->update(f); });
  }
  // The read ends now.
  void read_ends() { promise.set_value(read_document_file(file)); }

  TempFolder folder;
  const std::filesystem::path file = folder.path() / "plan.plessdoc";
  const std::vector<std::string> arguments{file.string()};
  std::promise<OpenedDocumentFile> promise;
  std::future<OpenedDocumentFile> reading = promise.get_future();
  testing::HeadlessUi ui;
  std::unique_ptr<App> app;
};

TEST_F(StartUpRead, TheWindowDrawsAndClosesMeanwhile) {
  EXPECT_TRUE(app->reading_start_up_file());
  EXPECT_EQ(app->state().canvas.status, "Openen van " + file.string() + "…");
  frames(3);
  EXPECT_EQ(ui.viewport().title(), "Naamloos - Korvane");
  EXPECT_TRUE(app->wants_next_frame());
  EXPECT_GT(ui.draw_data()->TotalVtxCount, 0);
  ui.request_close();
  frames(1);
  EXPECT_TRUE(ui.viewport().closing());
  EXPECT_TRUE(app->reading_start_up_file());
}

TEST_F(StartUpRead, TheFileIsInstalledOnceRead) {
  frames(2);
  read_ends();
  frames(1);
  EXPECT_FALSE(app->reading_start_up_file());
  EXPECT_EQ(app->state().document.model.name, "Opgeslagen");
  EXPECT_EQ(app->state().current_path, file);
  EXPECT_FALSE(app->state().canvas.status);
  frames(1);
  EXPECT_EQ(ui.viewport().title(), "plan.plessdoc - Korvane");
  EXPECT_FALSE(app->wants_next_frame());
}

TEST_F(StartUpRead, WorkBegunMeanwhileIsKept) {
  frames(2);
  app->state().document.model.name = "Begonnen";
  read_ends();
  frames(1);
  EXPECT_FALSE(app->reading_start_up_file());
  EXPECT_EQ(app->state().document.model.name, "Begonnen");
  EXPECT_FALSE(app->state().current_path);
  EXPECT_EQ(app->state().canvas.status,
            "Niet geopend: " + file.string() + " (er is intussen aan een ander model gewerkt)");
}

// The Repository name field clicked into (nothing typed) while the file is read: when the file
// comes, the field lets go instead of writing the name it holds into the file's model.
TEST_F(StartUpRead, AnActiveNameFieldLeavesTheFileAlone) {
  std::vector<ShownItem> log;
  set_item_log(&log);
  struct Unlog {
    ~Unlog() { set_item_log(nullptr); }
  } unlog;
  const testing::HeadlessUi::UiDraw draw = [&](UiFrame& f) {
    log.clear();
    app->update(f);
  };
  ui.frames(2, draw);
  const auto field = std::find_if(log.begin(), log.end(), [](const ShownItem& item) {
    return item.label == "Repository" && item.detail == "Nieuwe repository";
  });
  ASSERT_NE(field, log.end());
  ui.click(ImVec2((field->min.x + field->max.x) / 2, (field->min.y + field->max.y) / 2), draw);
  ui.frames(1, draw);
  read_ends();
  ui.frames(2, draw);
  EXPECT_EQ(app->state().document.model.name, "Opgeslagen");
  EXPECT_FALSE(document_modified(app->state()));
}

// A file that cannot be read reports why, also when the user began working meanwhile: there
// was nothing to open in place of that work.
TEST_F(StartUpRead, AFailedReadShowsItsErrorAlsoWhenWorkBegunMeanwhile) {
  const std::string error = "openen mislukt: het pad is een map";
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  ASSERT_EQ(open_model_file(file).error(), error);
  frames(2);
  app->state().document.model.name = "Begonnen";
  read_ends();
  frames(1);
  EXPECT_FALSE(app->reading_start_up_file());
  EXPECT_EQ(app->state().document.model.name, "Begonnen");
  EXPECT_FALSE(app->state().current_path);
  EXPECT_EQ(app->state().canvas.status, error);
}

// A modal window opened on the new document while the file is read keeps that document behind it:
// the file waits, with no frames of its own, until the window is answered, and is opened then,
// unless the answer changed the document (a view made from a template goes into the document the
// picker was opened on, under the name it proposed there). Over a document the user has changed
// (the unsaved-changes question asks about it) nothing waits: that work is kept, as without a window.
TEST_F(StartUpRead, TheFileWaitsForAModalWindowOpenedOverTheNewDocument) {
  const std::string kept = "Niet geopend: " + file.string() + " (er is intussen aan een ander model gewerkt)";
  const struct {
    const char* window;
    std::function<void(AppState&)> open;
    std::function<void(AppState&)> answer;
    bool opened_after;
  } cases[] = {
      {"sjablonen, Annuleren", [](AppState& s) { open_template_picker(s); },
       [](AppState& s) {
         TemplatePickerAnswer cancel;
         cancel.cancel = true;
         apply_template_picker_answer(s, cancel, nullptr);
       },
       true},
      {"sjablonen, Maken", [](AppState& s) { open_template_picker(s); },
       [](AppState& s) {
         TemplatePickerAnswer create;
         create.create = true;
         apply_template_picker_answer(s, create, nullptr);
       },
       false},
      {"sjabloon-bewaren", [](AppState& s) { open_save_template_dialog(s); },
       [](AppState& s) { apply_save_template_answer(s, SaveTemplateAnswer::Cancel, nullptr); }, true},
      {"importmeldingen", [](AppState& s) { s.import_messages = {"Een melding"}; },
       [](AppState& s) { s.import_messages.clear(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    promise = std::promise<OpenedDocumentFile>();
    reading = promise.get_future();
    app = create_app(nullptr, arguments, &reading);
    frames(2);
    c.open(app->state());
    frames(1);
    ASSERT_TRUE(modal_window_open(app->state()));
    read_ends();
    frames(3);
    EXPECT_EQ(app->state().document.model.name, "Nieuwe repository");
    EXPECT_TRUE(app->reading_start_up_file());
    EXPECT_FALSE(app->wants_next_frame()) << "the file that waits asks for no frames";
    c.answer(app->state());
    ASSERT_FALSE(modal_window_open(app->state()));
    EXPECT_TRUE(app->wants_next_frame());
    frames(1);
    EXPECT_FALSE(app->reading_start_up_file());
    if (c.opened_after) {
      EXPECT_EQ(app->state().document.model.name, "Opgeslagen");
      EXPECT_EQ(app->state().current_path, file);
    } else {
      EXPECT_EQ(app->state().document.model.name, "Nieuwe repository");
      ASSERT_EQ(app->state().document.diagrams.size(), 2u);
      EXPECT_EQ(app->state().document.diagrams.back().name, "View 1");
      EXPECT_EQ(app->state().canvas.status, kept);
    }
  }

  promise = std::promise<OpenedDocumentFile>();
  reading = promise.get_future();
  app = create_app(nullptr, arguments, &reading);
  frames(2);
  app->state().document.model.name = "Begonnen";
  app->state().pending_action = FileAction::New;
  frames(1);
  read_ends();
  frames(1);
  EXPECT_FALSE(app->reading_start_up_file());
  EXPECT_EQ(app->state().document.model.name, "Begonnen");
  EXPECT_EQ(app->state().canvas.status, kept);
  EXPECT_TRUE(app->state().pending_action);
}

// Stored template coordinates that are no finite number, or absurdly far, become 0 when the
// settings are read at start, with one message that counts them.
TEST(CreateApp, TemplateCoordinatesThatAreNoUsableNumberBecomeZero) {
  KvStore store;
  store.set(kSettingsKey,
            "(dock:(surfaces:[Main(nodes:[Leaf(tabs:[Canvas],active:0)])]),show_type_names:false,"
            "snap_to_grid:true,default_routing:Straight,templates:[(name:\"Kapot\",description:\"\",elements:["
            "(kind:BusinessActor,name:\"A\",rect:(min:(x:NaN,y:40.0),max:(x:inf,y:-inf)),parent:None),"
            "(kind:Role,name:\"B\",rect:(min:(x:-1000000.0,y:1000000.0),max:(x:1000001.0,y:100.5)),parent:None)],"
            "relationships:[(kind:Serving,source:0,target:1,nesting:false,routing:Manual,"
            "bendpoints:[(x:-NaN,y:20.0)])])],export_dir:None)");
  std::unique_ptr<App> app = create_app(&store, {});
  const AppState& state = app->state();
  ASSERT_EQ(state.user_templates.size(), 1u);
  const Template& item = state.user_templates[0];
  EXPECT_EQ(item.elements[0].rect, (Rect{{0.0f, 40.0f}, {0.0f, 0.0f}}));
  EXPECT_EQ(item.elements[1].rect, (Rect{{-1e6f, 1e6f}, {0.0f, 100.5f}}));
  EXPECT_EQ(item.relationships[0].bendpoints, (std::vector<Point>{{0.0f, 20.0f}}));
  EXPECT_EQ(state.canvas.status, "Sjablonen: 5 coördinaten waren geen bruikbaar getal (geen eindig getal of groter "
                                 "dan een miljoen) en zijn op 0 gezet");
  EXPECT_FALSE(store.get(kUnreadableSettingsKey));
}

// A settings line that the store itself cannot read (a bad escape) is kept aside like any
// other unreadable settings text, so that the next save of the start values destroys nothing.
TEST(CreateApp, ASettingsLineTheStoreCannotReadIsKeptAside) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "opslag.kv";
  const std::string line_value = "(dock:\\x,show_type_names:true)\\x";
  TempFolder::write(file, "korvane-opslag 1\nander\t1\ninstellingen-v2\t" + line_value + "\n");
  {
    KvStore store = KvStore::open(file);
    EXPECT_FALSE(store.get(kSettingsKey));
    std::unique_ptr<App> app = create_app(&store, {});
    EXPECT_EQ(app->state().dock, default_dock_layout());
    EXPECT_EQ(store.get(kUnreadableSettingsKey), line_value);
    app->save(store);
    ASSERT_TRUE(store.flush().ok());
  }
  const KvStore again = KvStore::open(file);
  EXPECT_EQ(again.get(kUnreadableSettingsKey), line_value);
  EXPECT_TRUE(settings_from_text(again.get(kSettingsKey).value()).ok());
  EXPECT_EQ(again.get("ander"), "1");
}

}  // namespace
}  // namespace korvane
