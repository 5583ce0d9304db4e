// Start-up: the stored settings, the command line, and saving the settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "persist/model_file.hpp"
#include "persist/settings.hpp"
#include "persist/whole_document.hpp"
#include "platform/temp_folder.hpp"
#include "shell/app.hpp"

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
  EXPECT_EQ(state.current_view, 0u);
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

}  // namespace
}  // namespace korvane
