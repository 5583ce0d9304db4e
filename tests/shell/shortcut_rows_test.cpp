// A relationship shortcut row in a view that nests the row's element through one of the row's
// relationships: two views draw the element in one container through one relationship; a drag
// in the first into another container makes a second one (the keep rule keeps the first, which
// the other view nests through). Each view's row (and the ERD block's "In database" label)
// shows what that view draws, "(geen)" or a third container acts on the relationship of the
// view at hand (a third container it shows takes the element in), and one undo puts back both
// views.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app_driver.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "model/rules.hpp"
#include "persist/whole_document.hpp"
#include "shell/app_state.hpp"
#include "shell/file_commands.hpp"

namespace korvane {
namespace {

// The containers and the node nested in them, by notation.
struct RowCase {
  const char* name;
  Notation notation;
  const char* row;              // the shortcut row's label
  ElementType container_type;   // the elements of the two containers
  ElementType child_type;       // the element nested in them
  RelationshipType kind;        // the nesting relationship, which the row shows
  bool child_is_source;         // its direction
  std::optional<BpmnShape> container_shape, child_shape;
  bool database_label;          // the ERD block's "In database {}" above the row
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

const RowCase kCases[] = {
    {"Erd", Notation::Erd, "Hoort bij database (realization)", ElementType::DataObject, ElementType::Artifact,
     RelationshipType::Realization, true, std::nullopt, std::nullopt, true},
    {"BpmnLanes", Notation::Bpmn, "Uitgevoerd door applicatie", ElementType::ApplicationComponent,
     ElementType::Process, RelationshipType::Assignment, false, BpmnShape::Lane, BpmnShape::ServiceTask, false},
};

class ShortcutRowsPerView : public ::testing::TestWithParam<RowCase> {
 protected:
  // Views 0 ("Eerste") and 1 ("Tweede"), each with containers C1 at (0, 0) and C2 at
  // (500, 0), 420 × 260, and the child in C1 through one relationship R1; a third container
  // of the same type, shown (at (0, 400)) in the first view only with `third_shown`.
  void open(bool third_shown) {
    const RowCase& c = GetParam();
    Document document = new_document();
    Model& model = document.model;
    child = add_element(model, c.child_type, "klant");
    first = add_element(model, c.container_type, "DB1");
    second = add_element(model, c.container_type, "DB2");
    third = add_element(model, c.container_type, "DB3");
    ASSERT_TRUE(is_allowed(c.kind, c.child_is_source ? c.child_type : c.container_type,
                           c.child_is_source ? c.container_type : c.child_type));
    const Result<RecordId> r1 = c.child_is_source ? add_relationship(model, c.kind, child, first)
                                                  : add_relationship(model, c.kind, first, child);
    ASSERT_TRUE(r1);
    add_diagram(document, "Tweede");
    for (std::size_t v = 0; v < 2; ++v) {
      Diagram& view = document.diagrams[v];
      if (v == 0) view.name = "Eerste";
      view.notation = c.notation;
      view.nodes.push_back(Node{first, {{0, 0}, {420, 260}}, {}, {}, c.container_shape, {}});
      view.nodes.push_back(Node{second, {{500, 0}, {920, 260}}, {}, {}, c.container_shape, {}});
      view.nodes.push_back(Node{child, {{40, 60}, {240, 111}}, first, *r1, c.child_shape, {}});
      view.connections.push_back(Connection{*r1, Routing::Orthogonal, {}});
      if (v == 0 && third_shown) {
        view.nodes.push_back(Node{third, {{0, 400}, {420, 660}}, {}, {}, c.container_shape, {}});
      }
    }
    install_document(state(), std::move(document), std::nullopt);
    activate_view(state(), 1);
    activate_view(state(), 0);
    driver.frames(3);
  }

  AppState& state() { return driver.state(); }
  const Node& node_in(std::size_t view) { return *state().document.diagrams[view].node(child); }

  // What the Properties pane shows for the child in the view: the row's choice and the
  // "In database" label, if any.
  struct Shown {
    std::string row;
    std::optional<std::string> label;
  };
  Shown look_at(std::size_t view) {
    activate_view(state(), view);
    state().canvas.selection = Selection::node(child);
    driver.frames(3);
    Shown shown;
    const ShownItem* row = driver.find(GetParam().row);
    EXPECT_NE(row, nullptr) << "view " << view;
    if (row != nullptr) shown.row = row->detail;
    for (const char* name : {"DB1", "DB2", "DB3"}) {
      if (driver.shown(std::string("In database ") + name)) shown.label = name;
    }
    return shown;
  }
  // Both views: the row shows `row`; with the ERD label, the label `label` (none: no label).
  void expect_rows(const char* step, const char* row0, const char* label0, const char* row1, const char* label1) {
    const bool labels = GetParam().database_label;
    const Shown zero = look_at(0);
    EXPECT_EQ(zero.row, row0) << step << ", Eerste";
    EXPECT_EQ(zero.label, labels && label0 != nullptr ? std::optional<std::string>(label0) : std::nullopt)
        << step << ", Eerste";
    const Shown one = look_at(1);
    EXPECT_EQ(one.row, row1) << step << ", Tweede";
    EXPECT_EQ(one.label, labels && label1 != nullptr ? std::optional<std::string>(label1) : std::nullopt)
        << step << ", Tweede";
  }

  // The child dragged on the canvas of the view by (dx, dy), by the pointer.
  void drag_child(std::size_t view, float dx, float dy) {
    activate_view(state(), view);
    driver.frames(3);
    const Rect at = node_in(view).rect;
    const ViewTransform transform = state().canvas.view_transform();
    const Vec2 from = transform.to_screen(Point{(at.min.x + at.max.x) / 2, (at.min.y + at.max.y) / 2});
    const Vec2 to{from.x + dx * transform.scale, from.y + dy * transform.scale};
    driver.drag(ImVec2(from.x, from.y), ImVec2(to.x, to.y));  // then the undo countdown records it
  }

  // The row's entry chosen in the view at hand: the combo opened, then its entry, which is
  // logged after the combo (the Repository pane may show a row of the same name).
  void choose(const std::string& entry) {
    driver.click(GetParam().row);
    driver.frames(2);
    const std::vector<ShownItem> log = driver.items();
    bool past_combo = false;
    for (const ShownItem& item : log) {
      if (item.label == GetParam().row) past_combo = true;
      if (past_combo && item.label == entry) {
        driver.click_at(testing::AppDriver::centre(item));
        driver.frames(25);
        return;
      }
    }
    ADD_FAILURE() << "no entry " << entry;
  }

  std::size_t links_to(const RecordId& container) {
    std::size_t n = 0;
    for (const Relationship& r : state().document.model.relationships) {
      const bool between = GetParam().child_is_source ? r.source == child && r.target == container
                                                      : r.source == container && r.target == child;
      n += between && r.kind.code == GetParam().kind.code ? 1 : 0;
    }
    return n;
  }

  // The first two steps of every case: both views draw the child in DB1, then a drag in the
  // first view puts it into DB2, the keep rule keeping R1 for the second view.
  void drag_into_second() {
    expect_rows("at first", "DB1", "DB1", "DB1", "DB1");
    drag_child(0, 500, 0);
    ASSERT_EQ(node_in(0).parent, second);
    ASSERT_EQ(node_in(1).parent, first);
    ASSERT_EQ(links_to(first), 1u);
    ASSERT_EQ(links_to(second), 1u);
    expect_rows("after the drag", "DB2", "DB2", "DB1", "DB1");
  }

  // The relationship from the child to the container (in the case's direction), if any.
  std::optional<RecordId> link_to(const RecordId& container) {
    for (const Relationship& r : state().document.model.relationships) {
      const bool between = GetParam().child_is_source ? r.source == child && r.target == container
                                                      : r.source == container && r.target == child;
      if (between && r.kind.code == GetParam().kind.code) return r.id;
    }
    return std::nullopt;
  }

  void undo() {
    driver.tap(Key::Z, Modifiers{.ctrl = true});
    driver.frames(5);
  }

  testing::AppDriver driver{ImVec2(1200, 2000)};  // tall enough for every row of Properties
  RecordId child, first, second, third;
};

TEST_P(ShortcutRowsPerView, TheRowShowsWhatTheViewAtHandNestsThrough) {
  open(false);
  // 1. Both views draw the child in DB1. 2. Into DB2 in the first view: the relationship the
  //    second view nests through stays, a second one is made, and each view's row shows its own.
  drag_into_second();
  const std::string dragged = document_to_json(state().document);

  // 3. "(geen)" in the first view: the link it nests through goes, the child comes out of DB2
  //    beside it; the second view keeps it in DB1. The first view's row then shows the link
  //    the model still holds.
  look_at(0);
  choose("(geen)");
  EXPECT_EQ(links_to(second), 0u);
  EXPECT_EQ(links_to(first), 1u);
  EXPECT_FALSE(node_in(0).parent);
  EXPECT_FALSE(node_in(0).nesting);
  const Rect beside = node_in(0).rect;
  const Rect db2 = state().document.diagrams[0].node(second)->rect;
  EXPECT_GE(beside.min.x, db2.max.x) << "beside DB2, not over it";
  EXPECT_EQ(node_in(1).parent, first);
  EXPECT_TRUE(node_in(1).nesting);
  EXPECT_EQ(state().canvas.status, "klant staat niet meer in DB2 in view \"Eerste\"");
  expect_rows("after (geen)", "DB1", nullptr, "DB1", "DB1");

  // One undo: both views as after the drag.
  undo();
  EXPECT_EQ(document_to_json(state().document), dragged);
  expect_rows("after the undo", "DB2", "DB2", "DB1", "DB1");
}

// Another container chosen in the first view, which nests the child in DB2 through the row's
// link: R2 goes. Where the view shows DB3, the child goes into DB3's node through the new
// relationship, inside its box, on the grid, DB3 grown around it, and the view, the label and
// the row name DB3; "(geen)" then takes away only that relationship. The second view never
// changes, and each step is one undo.
TEST_P(ShortcutRowsPerView, AnotherContainerTheViewShowsTakesTheChildIn) {
  open(true);
  drag_into_second();
  const std::string dragged = document_to_json(state().document);
  const Diagram second_view = state().document.diagrams[1];
  const std::optional<std::string> status_before = state().canvas.status;

  look_at(0);
  choose("DB3");
  EXPECT_EQ(links_to(second), 0u);
  EXPECT_EQ(links_to(first), 1u);
  ASSERT_EQ(links_to(third), 1u);
  const Node& moved = node_in(0);
  EXPECT_EQ(moved.parent, third);
  EXPECT_EQ(moved.nesting, link_to(third));
  const Rect box = state().document.diagrams[0].node(third)->rect;
  const Rect table = moved.rect;
  EXPECT_EQ(table.size(), (Point{200, 51})) << "the child keeps its size";
  EXPECT_GE(table.min.x, box.min.x + 10);
  EXPECT_GE(table.min.y, box.min.y + (GetParam().notation == Notation::Erd ? 30 : 10)) << "below a database's name";
  EXPECT_LE(table.max.x, box.max.x - 10);
  EXPECT_LE(table.max.y, box.max.y - 10);
  EXPECT_EQ(std::fmod(table.min.x, 20.0f), 0.0f) << table.min.x;
  EXPECT_EQ(std::fmod(table.min.y, 20.0f), 0.0f) << table.min.y;
  EXPECT_NE(state().document.diagrams[0].connection(*link_to(third)), nullptr);
  EXPECT_EQ(state().document.diagrams[1], second_view);
  EXPECT_EQ(state().canvas.status, status_before) << "nothing to report";
  expect_rows("after DB3", "DB3", "DB3", "DB1", "DB1");
  const std::string in_third = document_to_json(state().document);

  // "(geen)" now acts on the relationship to DB3 alone.
  look_at(0);
  choose("(geen)");
  EXPECT_EQ(links_to(third), 0u);
  EXPECT_EQ(links_to(first), 1u);
  EXPECT_FALSE(node_in(0).parent);
  EXPECT_EQ(state().document.diagrams[1], second_view);
  EXPECT_EQ(state().canvas.status, "klant staat niet meer in DB3 in view \"Eerste\"");
  expect_rows("after (geen)", "DB1", nullptr, "DB1", "DB1");

  undo();
  EXPECT_EQ(document_to_json(state().document), in_third);
  expect_rows("after the first undo", "DB3", "DB3", "DB1", "DB1");
  undo();
  EXPECT_EQ(document_to_json(state().document), dragged);
  expect_rows("after the second undo", "DB2", "DB2", "DB1", "DB1");
}

// The same choice where the first view does not show DB3: the child comes out of DB2 beside
// it, and as the row then shows DB1 (the first link the model holds), the status says why.
TEST_P(ShortcutRowsPerView, AnotherContainerTheViewLacksLeavesTheChildOutside) {
  open(false);
  drag_into_second();
  const std::string dragged = document_to_json(state().document);
  const Diagram second_view = state().document.diagrams[1];

  look_at(0);
  choose("DB3");
  EXPECT_EQ(links_to(second), 0u);
  EXPECT_EQ(links_to(first), 1u);
  EXPECT_EQ(links_to(third), 1u);
  EXPECT_FALSE(node_in(0).parent);
  EXPECT_FALSE(node_in(0).nesting);
  EXPECT_GE(node_in(0).rect.min.x, state().document.diagrams[0].node(second)->rect.max.x) << "beside DB2";
  EXPECT_EQ(state().document.diagrams[1], second_view);
  EXPECT_EQ(state().canvas.status,
            "klant staat niet meer in DB2 in view \"Eerste\"; klant is ook gekoppeld aan DB1 (genest in view "
            "\"Tweede\")");
  expect_rows("after DB3", "DB1", nullptr, "DB1", "DB1");

  undo();
  EXPECT_EQ(document_to_json(state().document), dragged);
  expect_rows("after the undo", "DB2", "DB2", "DB1", "DB1");
}

INSTANTIATE_TEST_SUITE_P(Notations, ShortcutRowsPerView, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
