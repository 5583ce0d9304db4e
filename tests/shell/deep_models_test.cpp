// Model files whose folders or nodes nest as deep as the file lets them, through the whole
// program: opened with "Openen…", every pane shown (the Views pane and the Repository pane
// scrolled to their ends and back, every folder open, each view on the canvas), every view
// exported as SVG into a folder tree, saved, opened again and saved again, and the window
// closed. Nothing may end the program, the two saves are the same bytes, and the window closes
// without asking. The tests run on the default stack, where a walk that takes a call per level
// overflows it long before these depths (the Views pane's rows did at 43,650 folders). What the
// canvas does to a whole chain at once (copy, paste, removal, the pool pass on lanes a file put
// beside the lanes they are nested in, whose every frame paints all of them) is in
// tests/canvas/deep_nesting_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_driver.hpp"
#include "exchange/export_all.hpp"
#include "model/deep_documents.hpp"
#include "persist/atomic_file.hpp"
#include "persist/model_file.hpp"
#include "platform/temp_folder.hpp"
#include "shell/app_state.hpp"

namespace korvane {
namespace {

using testing::DeepNodes;

constexpr std::size_t kDepth = 200'000;

class DeepModels : public ::testing::Test {
 protected:
  AppState& state() { return driver.state(); }

  void chord(Key key) { driver.tap(key, Modifiers{.ctrl = true}); }

  // "Openen…" (Ctrl+O) with the dialog answered by the model's path.
  void open() {
    driver.ui.dialogs().answer(path);
    chord(Key::O);
    ASSERT_EQ(state().current_path, path) << state().canvas.status.value_or("");
    EXPECT_FALSE(driver.app.modified());
  }

  // The pane under the point scrolled to its end and back to its top.
  void scroll_through(ImVec2 at) {
    driver.ui.move_mouse(at);
    driver.frames(1);
    driver.ui.wheel(-1e7f);
    driver.frames(1);
    driver.ui.wheel(1e7f);
    driver.frames(1);
  }

  void show_every_pane() {
    driver.frames(2);
    scroll_through(ImVec2(100, 600));  // the Views pane, below the Repository pane
    scroll_through(ImVec2(100, 200));
    for (std::size_t i = 0; i < state().document.diagrams.size(); ++i) {
      activate_view(state(), i);
      driver.frames(1);
    }
  }

  void export_all_as_svg() {
    driver.ui.dialogs().answer(folder.path() / "export");
    driver.click("Bestand");
    const ShownItem* all = driver.find("Exporteer alle views als");
    ASSERT_NE(all, nullptr);
    driver.ui.move_mouse(testing::AppDriver::centre(*all));
    driver.frames(2);
    driver.click("SVG-afbeelding…");
    for (int i = 0; i < 100 && state().export_run; ++i) driver.frames(1);
    EXPECT_FALSE(state().export_run.has_value());
    exported = state().canvas.status.value_or("");
  }

  std::string save() {
    chord(Key::S);
    EXPECT_FALSE(driver.app.modified());
    return testing::TempFolder::read(path);
  }

  void route(const Document& document) {
    path = folder.path() / "diep.plessdoc";
    ASSERT_TRUE(write_file_atomically(path, model_file_text(document)).ok());
    open();
    show_every_pane();
    export_all_as_svg();
    const std::string first = save();
    open();
    show_every_pane();
    const std::string second = save();
    EXPECT_TRUE(first == second) << "the second save differs from the first";
    driver.ui.request_close();
    driver.frames(1);
    EXPECT_TRUE(driver.ui.viewport().closing());
  }

  testing::AppDriver driver;
  testing::TempFolder folder;
  std::filesystem::path path;
  std::string exported;  // the status after the export
};

// The view in the deepest folder is not exported (its file would lie on a path longer than the
// system opens); the others are.
TEST_F(DeepModels, AChainOfFolders) {
  route(testing::folder_chain_document(kDepth));
  EXPECT_EQ(exported, "2 views geëxporteerd naar " + (folder.path() / "export").string() + "; 1 mislukt, o.a. Diep: " +
                          kExportPathTooLong);
}

class DeepNodeChains : public DeepModels, public ::testing::WithParamInterface<DeepNodes> {};

TEST_P(DeepNodeChains, AreShownExportedAndSavedAsTheyWere) {
  route(testing::node_chain_document(GetParam(), kDepth));
  EXPECT_EQ(exported, "1 view geëxporteerd naar " + (folder.path() / "export").string());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeepNodeChains,
                         ::testing::Values(DeepNodes::NestedComponents, DeepNodes::LanesInLanes,
                                           DeepNodes::Departments),
                         [](const ::testing::TestParamInfo<DeepNodes>& info) {
                           switch (info.param) {
                             case DeepNodes::NestedComponents: return "NestedComponents";
                             case DeepNodes::LanesInLanes: return "LanesInLanes";
                             case DeepNodes::LanesBeside: return "LanesBeside";
                             case DeepNodes::Departments: return "Departments";
                           }
                           return "Other";
                         });

}  // namespace
}  // namespace korvane
