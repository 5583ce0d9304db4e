#include "shell/export_commands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "exchange/view_export.hpp"
#include "model/document_ops.hpp"
#include "model/folders.hpp"
#include "model/model_ops.hpp"
#include "platform/temp_folder.hpp"
#include "shell/app.hpp"
#include "support/fake_file_dialogs.hpp"
#include "support/headless_ui.hpp"
#include "support/paced_loop.hpp"
#include "support/view_export_end.hpp"

namespace korvane {
namespace {

using testing::DialogRequest;
using testing::FakeFileDialogs;
using testing::run_view_export_to_end;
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
  run_view_export_to_end(state);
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
  run_view_export_to_end(state);
  EXPECT_EQ(state.canvas.status, "View geëxporteerd naar " + (folder.path() / proposed).string());

  state.document.diagrams[0].name = "Gewoon";
  TempFolder::write(folder.path() / "buiten" / "slachtoffer.txt", "van mij");
  std::filesystem::create_directories(folder.path() / "export");
  std::filesystem::create_symlink("../buiten/slachtoffer.txt", folder.path() / "export" / "Gewoon.jpg");
  state.export_dir = folder.path() / "export";
  export_view_jpg_to_last_folder(state, &dialogs);
  run_view_export_to_end(state);
  EXPECT_EQ(state.canvas.status, "Exporteren mislukt: het doel is een symbolische koppeling");
  EXPECT_EQ(TempFolder::read(folder.path() / "buiten" / "slachtoffer.txt"), "van mij");
}

TEST_F(ExportCommands, FailuresAreReportedAndNothingIsWritten) {
  TempFolder::write(folder.path() / "bestand", "x");
  write_export(state, ExportFormat::Svg, folder.path() / "bestand" / "view.svg");
  run_view_export_to_end(state);
  EXPECT_EQ(state.canvas.status, "Exporteren mislukt: een deel van het pad is geen map");
  EXPECT_FALSE(state.export_dir);

  state.document.diagrams[0].nodes.clear();
  write_export(state, ExportFormat::Pdf, folder.path() / "leeg.pdf");
  run_view_export_to_end(state);
  EXPECT_EQ(state.canvas.status, "Exporteren mislukt: de view is leeg");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "leeg.pdf"));

  // A file name without folder leaves no export folder behind.
  state.export_dir = folder.path();
  fill_view(state.document, 0);
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  write_export(state, ExportFormat::Svg, "hier.svg");
  run_view_export_to_end(state);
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
  run_view_export_to_end(state);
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

// The frame of the request and the next one only show the progress; the work starts in the
// frame after them, over the document as it is then: edits made later are not in the file.
TEST_F(ExportCommands, AViewIsExportedOverFrames) {
  const auto path = folder.path() / "view.svg";
  write_export(state, ExportFormat::Svg, path);
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(state.canvas.status, "View exporteren als SVG-afbeelding: voorbereiden…");
    ASSERT_TRUE(state.view_export);
    EXPECT_FALSE(state.view_export->started());
    continue_view_export(state, std::chrono::seconds(0));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  state.document.model.elements.back().name = "Klant van toen";
  const Result<std::string> expected = render_view_export(state.document, 0, ExportFormat::Svg);
  continue_view_export(state, std::chrono::seconds(0));
  state.document.model.elements.back().name = "Klant van later";
  run_view_export_to_end(state);
  EXPECT_EQ(state.canvas.status, "View geëxporteerd naar " + path.string());
  EXPECT_TRUE(TempFolder::read(path) == *expected);
  EXPECT_EQ(state.export_dir, folder.path());

  // The view is the one current at the request, also when another is current by the start; one
  // removed meanwhile is not there to export.
  const std::size_t other = add_diagram(state.document, "Ander");
  write_export(state, ExportFormat::Svg, folder.path() / "eerste.svg");
  activate_view(state, other);
  run_view_export_to_end(state);
  EXPECT_TRUE(TempFolder::read(folder.path() / "eerste.svg") == *render_view_export(state.document, 0, ExportFormat::Svg));
  write_export(state, ExportFormat::Svg, folder.path() / "ander.svg");
  remove_diagram(state.document, other);
  run_view_export_to_end(state);
  EXPECT_EQ(state.canvas.status, "Exporteren mislukt: deze view bestaat niet");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "ander.svg"));
}

// While an export is under way, another command asks for nothing: the progress says that one
// runs until it ends in its own outcome.
TEST_F(ExportCommands, OneExportAtATime) {
  const struct {
    const char* what;
    std::function<void()> start;
    std::string progress;
  } running[] = {
      {"a view", [this] { write_export(state, ExportFormat::Svg, folder.path() / "view.svg"); },
       std::string("View exporteren als SVG-afbeelding: voorbereiden… ") + kViewExportBusy},
      {"all views",
       [this] {
         dialogs.answer(folder.path() / "alle");
         export_all_views(state, &dialogs, ExportFormat::Svg);
       },
       std::string("Views exporteren als SVG-afbeelding: 0 van 1… ") + kExportAllBusy},
  };
  const struct {
    const char* what;
    std::function<void()> ask;
  } requests[] = {
      {"the save dialog", [this] { pick_export_file(state, &dialogs, ExportFormat::Png); }},
      {"Ctrl+J", [this] { export_view_jpg_to_last_folder(state, &dialogs); }},
      {"all views", [this] { export_all_views(state, &dialogs, ExportFormat::Png); }},
      {"a file", [this] { write_export(state, ExportFormat::Png, folder.path() / "ook.png"); }},
  };
  state.export_dir = folder.path();
  for (const auto& run : running) {
    for (const auto& request : requests) {
      SCOPED_TRACE(std::string(run.what) + ", then " + request.what);
      run.start();
      const std::size_t asked = dialogs.requests().size();
      request.ask();
      EXPECT_EQ(dialogs.requests().size(), asked);
      EXPECT_EQ(state.canvas.status, run.progress);
      run_view_export_to_end(state);
      while (state.export_run) continue_export_all(state, std::chrono::seconds(10));
      EXPECT_TRUE(state.canvas.status->find("geëxporteerd naar") != std::string::npos) << *state.canvas.status;
      EXPECT_EQ(dialogs.requests().size(), asked);
      EXPECT_FALSE(std::filesystem::exists(folder.path() / "ook.png"));
      EXPECT_FALSE(std::filesystem::exists(folder.path() / "A-B- C-.jpg"));
      state.export_dir = folder.path();
    }
  }
}

// The menu's export: the work starts only once a frame has drawn the window without the menu
// and with the progress, and the frames keep coming until the file is written.
TEST(ExportFrames, TheWorkWaitsForTheWindowWithoutTheMenu) {
  TempFolder folder;
  testing::AppDriver driver;
  AppState& state = driver.state();
  fill_view(state.document, 0);
  driver.frames(3);
  driver.click("Bestand");
  const ShownItem* submenu = driver.find("Exporteer view als");
  ASSERT_NE(submenu, nullptr);
  driver.ui.move_mouse(testing::AppDriver::centre(*submenu));
  driver.frames(3);
  const ShownItem* row = driver.find("PDF-document…");
  ASSERT_NE(row, nullptr);
  const auto path = folder.path() / "view.pdf";
  driver.ui.dialogs().answer(path);

  struct Drawn {
    bool asked = false;   // the dialog was asked for by the end of the frame
    bool menu = false;    // the menu's row was drawn
    bool status = false;  // the progress was drawn in the status bar
    bool waiting = false; // the work had not started by the end of the frame
    bool more = false;    // the program asked for the next frame at once
    bool timed = false;   // the program asked for a frame a little later
    bool ended = false;   // the outcome was drawn in the status bar
  };
  std::vector<Drawn> frames;
  const std::string progress = "View exporteren als PDF-document: voorbereiden…";
  const testing::HeadlessUi::UiDraw recording = [&](UiFrame& frame) {
    driver.draw(frame);
    frames.push_back({!driver.ui.dialogs().requests().empty(), driver.shown("PDF-document…"), driver.shown(progress),
                      state.view_export && !state.view_export->started(),
                      driver.app.wants_next_frame() || frame.next_frame_requested,
                      std::isfinite(driver.app.next_frame_due()),
                      driver.shown("View geëxporteerd naar " + path.string())});
  };
  driver.ui.click(testing::AppDriver::centre(*row), recording);
  // The run loop from here on: frames when the program asks for them or its timer is due,
  // until the export has ended and the loop rests.
  testing::PacedLoop loop(driver.ui, driver.app, recording);
  while (state.view_export) loop.pass(true);
  ASSERT_TRUE(loop.settle());

  const auto asked = std::find_if(frames.begin(), frames.end(), [](const Drawn& d) { return d.asked; });
  ASSERT_NE(asked, frames.end());
  const auto began = std::find_if(asked, frames.end(), [](const Drawn& d) { return !d.waiting; });
  ASSERT_NE(began, frames.end());
  ASSERT_GE(began - asked, 2);
  EXPECT_FALSE(std::prev(began)->menu);
  EXPECT_TRUE(std::prev(began)->status);
  // Until the frame that shows how it ended: where the loop rests, the window shows the outcome.
  const auto ended = std::find_if(began, frames.end(), [](const Drawn& d) { return d.ended; });
  ASSERT_NE(ended, frames.end());
  for (auto frame = asked; frame != began; ++frame) EXPECT_TRUE(frame->more);
  for (auto frame = began; frame != ended; ++frame) EXPECT_TRUE(frame->more || frame->timed);
  EXPECT_TRUE(frames.back().ended);
  EXPECT_EQ(loop.redraw_differs(), "");
  EXPECT_EQ(state.canvas.status, "View geëxporteerd naar " + path.string());
  EXPECT_EQ(TempFolder::read(path).substr(0, 4), "%PDF");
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
  while (state.view_export) frame();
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
