#include "shell/export_commands.hpp"

#include <gtest/gtest.h>

#include <string>

#include "exchange/view_export.hpp"
#include "model/document_ops.hpp"
#include "model/folders.hpp"
#include "model/model_ops.hpp"
#include "platform/temp_folder.hpp"
#include "shell/app.hpp"
#include "support/fake_file_dialogs.hpp"
#include "support/headless_ui.hpp"

namespace korvane {
namespace {

using testing::DialogRequest;
using testing::FakeFileDialogs;
using testing::TempFolder;

// Gives the view at `index` one node.
void fill_view(Document& document, std::size_t index) {
  const RecordId element = add_element(document.model, ElementType::BusinessActor, "Klant");
  Node node;
  node.element = element;
  node.rect = Rect{{0, 0}, {140, 60}};
  document.diagrams[index].nodes.push_back(node);
}

class ExportCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    state.document.diagrams[0].name = "A/B: C?";
    fill_view(state.document, 0);
  }

  AppState state;
  FakeFileDialogs dialogs;
  TempFolder folder;
};

TEST_F(ExportCommands, OnlyAShownViewOfASuitableNotation) {
  state.open_views.clear();  // current, but its tab is closed
  pick_export_file(state, &dialogs, ExportFormat::Png);
  EXPECT_EQ(state.canvas.status, kOpenViewFirst);
  export_view_jpg_to_last_folder(state, &dialogs);
  EXPECT_EQ(state.canvas.status, kOpenViewFirst);

  activate_view(state, 0);
  pick_export_file(state, &dialogs, ExportFormat::Bpmn);
  EXPECT_EQ(state.canvas.status, kBpmnExportRefusal);
  state.document.diagrams[0].notation = Notation::Raci;
  pick_export_file(state, &dialogs, ExportFormat::Png);
  EXPECT_EQ(state.canvas.status, kRaciExportRefusal);
  EXPECT_TRUE(dialogs.requests().empty());
}

TEST_F(ExportCommands, SaveDialogAndWrite) {
  state.export_dir = folder.path();
  const auto path = folder.path() / "sub" / "gekozen.png";
  std::filesystem::create_directories(path.parent_path());
  dialogs.answer(path);
  pick_export_file(state, &dialogs, ExportFormat::Png);
  ASSERT_EQ(dialogs.requests().size(), 1u);
  const DialogRequest& request = dialogs.last_request();
  EXPECT_EQ(request.kind, DialogRequest::Kind::Save);
  EXPECT_EQ(request.filters, (std::vector<FileFilter>{{"PNG-afbeelding", {"png"}}}));
  EXPECT_EQ(request.proposed_name, "A-B- C-.png");
  EXPECT_EQ(request.start_folder, folder.path());
  EXPECT_EQ(state.canvas.status, "View geëxporteerd naar " + path.string());
  EXPECT_EQ(TempFolder::read(path).substr(1, 3), "PNG");
  EXPECT_EQ(state.export_dir, path.parent_path());

  // A cancel changes nothing.
  state.canvas.status = "eerder";
  dialogs.cancel();
  pick_export_file(state, &dialogs, ExportFormat::Svg);
  EXPECT_EQ(state.canvas.status, "eerder");
  EXPECT_EQ(state.export_dir, path.parent_path());

  // A dialog that cannot be shown says so; without dialogs the frame's own text.
  dialogs.fail("Het venster kan niet worden getoond.");
  pick_export_file(state, &dialogs, ExportFormat::Svg);
  EXPECT_EQ(state.canvas.status, "Het venster kan niet worden getoond.");
  pick_export_file(state, nullptr, ExportFormat::Svg);
  EXPECT_EQ(state.canvas.status, kNoFileDialogsMessage);
}

// A view whose name is longer than a file name may be gets a proposed name that can be written;
// the quick JPG export into the last folder refuses a link planted at its file name and leaves
// the file it points to alone.
TEST_F(ExportCommands, LongNamesAndPlantedLinks) {
  state.document.diagrams[0].name = std::string(300, 'v');
  dialogs.cancel();
  pick_export_file(state, &dialogs, ExportFormat::Html);
  const std::string proposed = dialogs.last_request().proposed_name;
  EXPECT_EQ(proposed, std::string(200, 'v') + ".html");
  dialogs.answer(folder.path() / proposed);
  pick_export_file(state, &dialogs, ExportFormat::Html);
  EXPECT_EQ(state.canvas.status, "View geëxporteerd naar " + (folder.path() / proposed).string());

  state.document.diagrams[0].name = "Gewoon";
  TempFolder::write(folder.path() / "buiten" / "slachtoffer.txt", "van mij");
  std::filesystem::create_directories(folder.path() / "export");
  std::filesystem::create_symlink("../buiten/slachtoffer.txt", folder.path() / "export" / "Gewoon.jpg");
  state.export_dir = folder.path() / "export";
  export_view_jpg_to_last_folder(state, &dialogs);
  EXPECT_EQ(state.canvas.status, "Exporteren mislukt: het doel is een symbolische koppeling");
  EXPECT_EQ(TempFolder::read(folder.path() / "buiten" / "slachtoffer.txt"), "van mij");
}

TEST_F(ExportCommands, FailuresAreReportedAndNothingIsWritten) {
  TempFolder::write(folder.path() / "bestand", "x");
  write_export(state, ExportFormat::Svg, folder.path() / "bestand" / "view.svg");
  EXPECT_EQ(state.canvas.status, "Exporteren mislukt: een deel van het pad is geen map");
  EXPECT_FALSE(state.export_dir);

  state.document.diagrams[0].nodes.clear();
  write_export(state, ExportFormat::Pdf, folder.path() / "leeg.pdf");
  EXPECT_EQ(state.canvas.status, "Exporteren mislukt: de view is leeg");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "leeg.pdf"));

  // A file name without folder leaves no export folder behind.
  state.export_dir = folder.path();
  fill_view(state.document, 0);
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  write_export(state, ExportFormat::Svg, "hier.svg");
  std::filesystem::current_path(here);
  EXPECT_EQ(state.canvas.status, "View geëxporteerd naar hier.svg");
  EXPECT_FALSE(state.export_dir);
}

TEST_F(ExportCommands, QuickJpgIntoTheLastFolder) {
  // No export folder yet: the save dialog, for a JPG.
  dialogs.cancel();
  export_view_jpg_to_last_folder(state, &dialogs);
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.last_request().filters, (std::vector<FileFilter>{{"JPG-afbeelding", {"jpg"}}}));

  // A folder that no longer exists: the dialog again.
  state.export_dir = folder.path() / "weg";
  dialogs.cancel();
  export_view_jpg_to_last_folder(state, &dialogs);
  EXPECT_EQ(dialogs.requests().size(), 2u);

  // After a successful export of all views: straight into that folder, replacing.
  dialogs.answer(folder.path());
  export_all_views(state, &dialogs, ExportFormat::Svg);
  continue_export_all(state, std::chrono::seconds(10));
  EXPECT_EQ(state.export_dir, folder.path());
  TempFolder::write(folder.path() / "A-B- C-.jpg", "oud");
  export_view_jpg_to_last_folder(state, &dialogs);
  EXPECT_EQ(dialogs.requests().size(), 3u);  // only the folder dialog
  EXPECT_EQ(TempFolder::read(folder.path() / "A-B- C-.jpg").substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(state.canvas.status, "View geëxporteerd naar " + (folder.path() / "A-B- C-.jpg").string());

  // The view it cannot export: the refusal, no dialog.
  state.document.diagrams[0].notation = Notation::Raci;
  export_view_jpg_to_last_folder(state, &dialogs);
  EXPECT_EQ(state.canvas.status, kRaciExportRefusal);
  EXPECT_EQ(dialogs.requests().size(), 3u);
}

TEST_F(ExportCommands, AllViewsOverSeveralFrames) {
  state.export_dir = folder.path() / "eerder";
  add_diagram(state.document, "Tweede");
  fill_view(state.document, 1);
  const std::size_t third = add_diagram(state.document, "Derde");
  state.document.diagrams[third].folder = add_folder(state.document, "Domein", std::nullopt);
  fill_view(state.document, third);

  dialogs.cancel();
  export_all_views(state, &dialogs, ExportFormat::Png);
  EXPECT_FALSE(state.export_run);
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.last_request().kind, DialogRequest::Kind::Folder);
  EXPECT_EQ(dialogs.last_request().title, "Map voor alle views als PNG-afbeelding");
  EXPECT_EQ(dialogs.last_request().start_folder, folder.path() / "eerder");

  dialogs.answer(folder.path());
  export_all_views(state, &dialogs, ExportFormat::Png);
  ASSERT_TRUE(state.export_run);
  EXPECT_EQ(state.canvas.status, "Views exporteren als PNG-afbeelding: 0 van 3…");
  // Another request while the run goes on asks for nothing, and the progress says so until
  // the run ends.
  export_all_views(state, &dialogs, ExportFormat::Svg);
  EXPECT_EQ(dialogs.requests().size(), 2u);
  const std::string busy = " Er loopt al een export van alle views; wacht tot die klaar is.";
  EXPECT_EQ(state.canvas.status, "Views exporteren als PNG-afbeelding: 0 van 3…" + busy);

  continue_export_all(state, std::chrono::seconds(0));
  EXPECT_EQ(state.canvas.status, "Views exporteren als PNG-afbeelding: 1 van 3…" + busy);
  continue_export_all(state, std::chrono::seconds(0));
  EXPECT_EQ(state.canvas.status, "Views exporteren als PNG-afbeelding: 2 van 3…" + busy);
  EXPECT_EQ(state.export_dir, folder.path() / "eerder");
  continue_export_all(state, std::chrono::seconds(0));
  EXPECT_FALSE(state.export_run);
  EXPECT_EQ(state.canvas.status, "3 views geëxporteerd naar " + folder.path().string());
  EXPECT_EQ(state.export_dir, folder.path());
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Domein" / "Derde.png"));
}

// The frame loop: Ctrl+J exports, and a run of all views keeps frames coming until it is done.
TEST(ExportFrames, ShortcutAndRunInTheFrameLoop) {
  TempFolder folder;
  testing::HeadlessUi ui;
  App app;
  AppState& state = app.state();
  fill_view(state.document, 0);
  state.export_dir = folder.path();
  auto frame = [&] { ui.frame([&](UiFrame& f) { app.update(f); }); };
  frame();
  frame();
  ui.set_modifiers(Modifiers{.ctrl = true});
  ui.key_down(Key::J);
  frame();
  ui.key_up(Key::J);
  ui.set_modifiers(Modifiers{});
  frame();
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Standaardview.jpg"));
  EXPECT_EQ(state.canvas.status, "View geëxporteerd naar " + (folder.path() / "Standaardview.jpg").string());

  ui.dialogs().answer(folder.path() / "alles");
  export_all_views(state, &ui.dialogs(), ExportFormat::Svg);
  EXPECT_TRUE(app.wants_next_frame());
  frame();
  EXPECT_FALSE(state.export_run);
  for (int i = 0; i < 10 && app.wants_next_frame(); ++i) frame();  // the undo countdown ends too
  EXPECT_FALSE(app.wants_next_frame());
  EXPECT_EQ(state.canvas.status, "1 view geëxporteerd naar " + (folder.path() / "alles").string());
}

}  // namespace
}  // namespace korvane
