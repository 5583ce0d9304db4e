// What a frame's steps change after its window was drawn (the end of an export of all views, the
// undo countdown's record), and what the settings save changes between frames (the user's
// templates, with those another running program stored), is shown by a frame that follows at
// once: wherever the run loop comes to rest, with the pointer still and nothing typed, a frame
// drawn again draws what the last one drew and sends the same title.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "model/templates.hpp"
#include "persist/settings.hpp"
#include "platform/kv_store.hpp"
#include "platform/temp_folder.hpp"
#include "shell/app.hpp"
#include "shell/export_commands.hpp"
#include "shell/template_commands.hpp"
#include "shell/app_driver.hpp"
#include "support/paced_loop.hpp"

namespace korvane {
namespace {

using testing::TempFolder;

// The whole program under the run loop's pacing, and the user's pointer.
struct PacedApp {
  // The loop comes to rest, and there the picture is final.
  void rest(const std::string& after) {
    ASSERT_TRUE(loop.settle(5000)) << after << ": the loop keeps drawing";
    EXPECT_EQ(loop.redraw_differs(), "") << after;
  }
  // The pointer goes to the item of the last frame, and rests there.
  void point_at(const std::string& label) {
    const ShownItem* item = driver.find(label);
    ASSERT_NE(item, nullptr) << label;
    driver.ui.move_mouse(testing::AppDriver::centre(*item));
    rest("pointer on " + label);
  }
  void click(const std::string& label) {
    point_at(label);
    driver.ui.mouse_down();
    loop.pass();
    driver.ui.mouse_up();
    rest("click on " + label);
  }
  AppState& state() { return driver.state(); }

  testing::AppDriver driver;
  testing::PacedLoop loop{driver.ui, driver.app, driver.draw};
  TempFolder folder;
};

// The document holds `count` views of `nodes` nodes each.
void add_views(Document& document, int count, int nodes) {
  while (static_cast<int>(document.diagrams.size()) < count) {
    add_diagram(document, "View " + std::to_string(document.diagrams.size() + 1));
  }
  for (Diagram& view : document.diagrams) {
    for (int n = 0; n < nodes; ++n) {
      const RecordId element = add_element(document.model, ElementType::BusinessActor, "Klant " + std::to_string(n));
      view.add_node(element, Point{80.0f + 160.0f * static_cast<float>(n % 10), 60.0f + 90.0f * static_cast<float>(n / 10)});
    }
  }
}

// "Exporteer alle views als" > "PNG-afbeelding…" over 50 views, a folder chosen, the pointer left
// still: the run goes on over frames and ends with its summary on screen.
TEST(LateFrames, AnExportOfAllViewsEndsWithItsSummaryOnScreen) {
  PacedApp app;
  add_views(app.state().document, 50, 40);
  app.driver.ui.dialogs().answer(app.folder.path());
  app.rest("start");
  app.click("Bestand");
  app.point_at("Exporteer alle views als");
  app.click("PNG-afbeelding\u2026");
  const std::string summary = "50 views ge\u00ebxporteerd naar " + app.folder.path().string();
  EXPECT_EQ(app.state().canvas.status, summary);
  EXPECT_TRUE(app.driver.shown(summary)) << "the last frame drawn shows the summary";
  EXPECT_TRUE(std::filesystem::exists(app.folder.path() / "View 50.png"));
}

// Each step that runs after the window is drawn, set to change what is shown in the next frame
// drawn (one that no input asks for: the window uncovered): the loop comes to rest only once a
// frame shows it.
TEST(LateFrames, WhatEachLateStepChangesIsShown) {
  struct Row {
    const char* name;
    std::function<void(PacedApp&)> arm;
    std::function<void(PacedApp&)> check;
  };
  const Row rows[] = {
      {"the last view of an export of all views",
       [](PacedApp& t) {
         add_views(t.state().document, 3, 1);
         t.driver.ui.dialogs().answer(t.folder.path());
         export_all_views(t.state(), &t.driver.ui.dialogs(), ExportFormat::Svg);
         for (int i = 0; i < 2; ++i) continue_export_all(t.state(), std::chrono::seconds(0));
         ASSERT_TRUE(t.state().export_run);
       },
       [](PacedApp& t) {
         const std::string summary = "3 views ge\u00ebxporteerd naar " + t.folder.path().string();
         EXPECT_EQ(t.state().canvas.status, summary);
         EXPECT_TRUE(t.driver.shown(summary));
       }},
      {"the undo countdown's last record of a change",
       [](PacedApp& t) {
         t.state().document.model.name = "Gewijzigd";
         t.state().snapshot_countdown = 1;
       },
       [](PacedApp& t) { EXPECT_EQ(t.driver.ui.viewport().title(), "Naamloos (gewijzigd) - Korvane"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PacedApp t;
    t.rest("start");
    row.arm(t);
    t.loop.expose();
    t.rest(row.name);
    row.check(t);
  }
}

Template user_template(const std::string& name) {
  Template made = Template::make(name, "Beschrijving van " + name);
  TemplateElement element;
  element.kind = ElementType::Goal;
  element.name = "Uit " + name;
  element.rect = Rect{{0, 0}, {140, 60}};
  made.elements.push_back(element);
  return made;
}

// "Uit sjabloon…" open, "Eigen B" chosen, and another running program over the same settings
// deletes "Eigen A" and saves "Eigen D": at the 30-second save the list shows what the store holds
// now, at once, "Eigen B" stays chosen, and "Maken" makes a view from it.
TEST(LateFrames, TheSettingsSaveShowsAnotherProgramsTemplatesInTheOpenPicker) {
  PacedApp app;
  const std::filesystem::path file = app.folder.path() / "instellingen.kv";
  app.driver.ui.store() = KvStore::open(file);
  AppState& state = app.state();
  state.user_templates = {user_template("Eigen A"), user_template("Eigen B"), user_template("Eigen C")};
  ASSERT_TRUE(put_settings(state, app.driver.ui.store()).ok());

  app.rest("start");
  app.click("Uit sjabloon\u2026");
  app.click("Eigen B");
  ASSERT_NE(app.driver.find("Eigen B"), nullptr);
  ASSERT_TRUE(app.driver.find("Eigen B")->ticked);

  {
    KvStore other_store = KvStore::open(file);
    const std::unique_ptr<App> other = create_app(&other_store, {});
    std::vector<Template>& theirs = other->state().user_templates;
    ASSERT_EQ(theirs.size(), 3u);
    theirs.erase(theirs.begin());
    theirs.push_back(user_template("Eigen D"));
    ASSERT_TRUE(put_settings(other->state(), other_store).ok());
  }

  bool saved = false;
  for (int i = 0; i < 20 && !saved; ++i) saved = app.loop.wait_for_timer().saved;
  ASSERT_TRUE(saved);
  app.rest("the settings save");
  EXPECT_FALSE(app.driver.shown("Eigen A"));
  ASSERT_TRUE(app.driver.shown("Eigen D")) << "the picker shows the list the save took in";
  ASSERT_NE(app.driver.find("Eigen B"), nullptr);
  EXPECT_TRUE(app.driver.find("Eigen B")->ticked) << "the choice stays with its template";
  EXPECT_FALSE(app.driver.find("Eigen C")->ticked);

  app.click("Maken");
  EXPECT_FALSE(state.template_picker);
  const Diagram& made = state.document.diagrams.back();
  EXPECT_EQ(made.name, "Eigen B");
  ASSERT_EQ(made.nodes.size(), 1u);
  const Element* element = state.document.model.element(made.nodes[0].element);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->name, "Uit Eigen B");
}

// A button that did its work and rests (drawn disabled) while the pointer stays on it: the "×"
// that comes to lie under the pointer when a tab's "×" closed its tab, and "View verwijderen" once
// it has deleted a view. The window's close button then asks "niet-opgeslagen" over them, whose
// backdrop takes the pointer in the frame after it appears: the button is no longer under the
// pointer, and the loop rests only with it drawn armed. The button decided that it rests only
// after it was drawn: it was drawn disabled in that frame, and armed in a frame drawn again.
TEST(LateFrames, AButtonRestingUnderThePointerThatAModalWindowCoversIsDrawnArmed) {
  struct Row {
    const char* click;
    const char* resting;  // the button that then lies under the pointer, disabled
  };
  const Row rows[] = {{"\u00d7 View 1", "\u00d7 View 2"}, {"View verwijderen", "View verwijderen"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.click);
    PacedApp app;
    Document& document = app.state().document;
    document.diagrams.front().name = "View 1";
    for (const char* name : {"View 2", "View 3"}) activate_view(app.state(), add_diagram(document, name));
    activate_view(app.state(), 0);
    document.model.name = "Gewijzigd";  // a change for the close to ask about
    app.state().snapshot_countdown = 1;
    app.rest("start");
    // Asked once before, the question is laid out when it comes back: it takes the pointer in
    // the frame after the one it appears in, and that frame draws nothing new of it.
    app.driver.ui.request_close();
    app.rest("the window's close button");
    app.click("Annuleren");
    app.click(row.click);
    const ShownItem* resting = app.driver.find(row.resting);
    ASSERT_NE(resting, nullptr);
    ASSERT_FALSE(resting->enabled) << "the button under the pointer rests";

    app.driver.ui.request_close();
    app.rest("the window's close button");
    ASSERT_TRUE(app.driver.shown("Niet opslaan"));
    ASSERT_NE(app.driver.find(row.resting), nullptr);
    EXPECT_TRUE(app.driver.find(row.resting)->enabled) << "the pointer is on the dimmed backdrop";
  }
}

}  // namespace
}  // namespace korvane
