// Saving an ERD view that the canvas fitted changes nothing the user sees: the databases the
// fit grew around a dragged table stay where they are on Ctrl+S, the document is the one that
// was shown, the title is clean, one Ctrl+Z takes back the drag itself, and the file opened
// again shows every node as it was saved and every database as it was on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "notations/erd_edit.hpp"
#include "persist/model_file.hpp"
#include "persist/view_forms.hpp"
#include "platform/temp_folder.hpp"
#include "shell/file_commands.hpp"

namespace korvane {
namespace {

using testing::AppDriver;
using testing::TempFolder;

constexpr Modifiers kCtrl{.ctrl = true};

std::string text_of(const Rect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
         std::to_string(r.max.y) + ")";
}

// Every node's rectangle, in node order.
std::vector<std::string> rects_of(const Diagram& view) {
  std::vector<std::string> out;
  for (const Node& n : view.nodes) out.push_back(text_of(n.rect));
  return out;
}

// Whether the model file keeps the rectangle exactly.
bool kept_by_file(const Rect& r) { return Bounds::from_rect(r).to_rect() == r; }

class ErdSave : public ::testing::Test {
 protected:
  // A model file with an ERD view: database "Klanten" holding the table "klant" (two columns)
  // and the table "order" (one), each fitted as the canvas fits them; opened.
  void open(Point database_at) {
    Document document = new_document();
    Diagram& view = document.diagrams.front();
    view.notation = Notation::Erd;
    Model& model = document.model;
    database = add_element(model, ElementType::DataObject, "Klanten");
    table = add_element(model, ElementType::Artifact, "klant");
    const RecordId order = add_element(model, ElementType::Artifact, "order");
    const Column key = default_key_column();
    model.element_mut(table)->columns = {key, new_erd_column(std::span<const Column>(&key, 1))};
    model.element_mut(order)->columns = {default_key_column()};
    const float x = database_at.x, y = database_at.y;
    view.nodes.push_back(Node{database, Rect{{x, y}, {x + 420, y + 260}}, {}, {}, {}, {}});
    for (const auto& [id, at] : {std::pair{table, Point{x + 60, y + 60}}, std::pair{order, Point{x + 200, y + 140}}}) {
      const RecordId realization = *add_relationship(model, RelationshipType::Realization, id, database);
      view.nodes.push_back(Node{id, Rect{at, {at.x + 200, at.y + 51}}, database, realization, {}, {}});
      view.ensure_connection(realization, Routing::Orthogonal);
    }
    fit_erd_nodes(model, view);
    path = folder.path() / "gegevens.plessdoc";
    ASSERT_TRUE(save_model_file(path, document));
    ASSERT_TRUE(open_document_file(state(), path));
    driver.frames(3);
  }

  AppState& state() { return driver.state(); }
  const Diagram& view() { return state().document.diagrams.front(); }
  const Rect& rect(const RecordId& id) { return view().node(id)->rect; }
  std::string snapshot() { return state().history.snapshot_of(state().document).text(); }
  bool title_marked() { return driver.ui.viewport().title().find("(gewijzigd)") != std::string::npos; }

  // The table dragged on the canvas by (dx, dy) model units, by the pointer.
  // The view is panned first so that the table lies in the middle of the canvas.
  void drag_table(float dx, float dy) {
    const Rect at = rect(table);
    const Point centre{(at.min.x + at.max.x) / 2, (at.min.y + at.max.y) / 2};
    CanvasState& canvas = state().canvas;
    const ScreenRect area = canvas.canvas_rect;
    canvas.pan = Vec2{std::round((area.max.x - area.min.x) / 2 - centre.x * canvas.zoom),
                      std::round((area.max.y - area.min.y) / 2 - centre.y * canvas.zoom)};
    driver.frames(2);
    const ViewTransform transform = canvas.view_transform();
    const Vec2 from = transform.to_screen(centre);
    const Vec2 to{from.x + dx * transform.scale, from.y + dy * transform.scale};
    driver.drag(ImVec2(from.x, from.y), ImVec2(to.x, to.y));  // then the undo countdown records it
  }
  // Presses the chord in one frame and lets go of it in the next; then the countdown's frames.
  void chord(Key key) {
    driver.ui.set_modifiers(kCtrl);
    driver.ui.key_down(key);
    driver.frames(1);
    driver.ui.key_up(key);
    driver.ui.set_modifiers(Modifiers{});
    driver.frames(25);
  }

  AppDriver driver;
  TempFolder folder;
  std::filesystem::path path;
  RecordId database, table;
};

// A table dragged against the database's left and top edges, where the fit grows the database,
// with and without snapping, also left of and above the origin.
TEST_F(ErdSave, CtrlSChangesNothingShownAndReopensAsSaved) {
  const struct {
    const char* what;
    Point database_at;
    bool snapping;
    Point drag;
  } cases[] = {
      {"onto the grid at the left edge", {140, 60}, true, {-100, -40}},
      {"onto the grid left of and above the origin", {-300, -200}, true, {-100, -80}},
      {"off the grid at the left edge", {140, 60}, false, {-93, -77}},
      {"off the grid left of and above the origin", {-300, -200}, false, {-87, -90}},
      {"off the grid by a half step", {140, 60}, false, {-110, -50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.database_at);
    state().canvas.snap_to_grid = c.snapping;
    const std::string before_drag = snapshot();
    const Rect database_before = rect(database);
    drag_table(c.drag.x, c.drag.y);
    ASSERT_EQ(view().node(table)->parent, database) << "the table stays in its database";
    ASSERT_FALSE(rect(database) == database_before) << "the fit grows the database; table " << text_of(rect(table));
    const std::string shown = snapshot();
    const std::vector<std::string> shown_rects = rects_of(view());
    std::vector<std::pair<RecordId, Rect>> shown_nodes;
    for (const Node& n : view().nodes) shown_nodes.emplace_back(n.element, n.rect);
    ASSERT_TRUE(title_marked());

    // Ctrl+S: the document as it was shown, nothing moved, the title clean.
    chord(Key::S);
    EXPECT_EQ(rects_of(view()), shown_rects);
    EXPECT_TRUE(snapshot() == shown);
    EXPECT_FALSE(title_marked()) << driver.ui.viewport().title();
    EXPECT_FALSE(document_modified(state()));

    // One Ctrl+Z takes back the drag, not a step of the save.
    chord(Key::Z);
    EXPECT_TRUE(snapshot() == before_drag) << "database " << text_of(rect(database)) << ", was "
                                           << text_of(database_before);
    EXPECT_TRUE(title_marked());

    // Opened again: every node as the file holds it (the canvas moves nothing), the database
    // where it was on the screen, and every node that was on the file's grid where it was.
    Result<Document> file = open_model_file(path);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_TRUE(open_document_file(state(), path));
    driver.frames(5);
    EXPECT_FALSE(title_marked());
    const Diagram& filed = file->diagrams.front();
    for (const auto& [id, was] : shown_nodes) {
      SCOPED_TRACE(state().document.model.element(id)->name);
      EXPECT_EQ(text_of(rect(id)), text_of(filed.node(id)->rect));
      if (id == database || kept_by_file(was)) {
        EXPECT_EQ(text_of(rect(id)), text_of(was));
      }
    }
  }
}

}  // namespace
}  // namespace korvane
