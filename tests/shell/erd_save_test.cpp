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

#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "notations/erd_edit.hpp"
#include "persist/model_file.hpp"
#include "persist/view_forms.hpp"
#include "shell/file_commands.hpp"
#include "view_session.hpp"

namespace korvane {
namespace {

using testing::rects_of;
using testing::text_of;

// Whether the model file keeps the rectangle exactly.
bool kept_by_file(const Rect& r) { return Bounds::from_rect(r).to_rect() == r; }

class ErdSave : public testing::ViewSession {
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

  const Diagram& view() { return state().document.diagrams.front(); }
  const Rect& rect(const RecordId& id) { return view().node(id)->rect; }

  // The table dragged on the canvas by (dx, dy) model units, by the pointer.
  // The view is panned first so that the table lies in the middle of the canvas.
  void drag_table(float dx, float dy) {
    const Rect at = rect(table);
    const Vec2 from = centred(Point{(at.min.x + at.max.x) / 2, (at.min.y + at.max.y) / 2});
    const float scale = state().canvas.view_transform().scale;
    const Vec2 to{from.x + dx * scale, from.y + dy * scale};
    driver.drag(ImVec2(from.x, from.y), ImVec2(to.x, to.y));  // then the undo countdown records it
  }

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
