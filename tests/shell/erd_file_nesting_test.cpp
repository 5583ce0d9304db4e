// An ERD view of a file that draws the table klant inside a database by its "parent" alone,
// without the nesting relationship (a damaged or hand-made file): opened, the table block's
// "In database {}", its row "Hoort bij database (realization)" and the view's picture of the
// table say the same; "(geen)" leaves them saying the same; and the file opened, saved and
// opened again is saved to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app_driver.hpp"
#include "persist/whole_document.hpp"
#include "platform/temp_folder.hpp"
#include "shell/app_state.hpp"
#include "shell/file_commands.hpp"

namespace korvane {
namespace {

using testing::TempFolder;

// The line file: the model "Erd" with klant (a table), DB1 and DB2 (databases), the
// Realizations `realizations` from klant (by the name of the database) and the views
// `views`, each drawing DB1 at (0, 0), klant at (40, 60) inside it by its parent alone, and
// DB2 at (360, 0) unless `with_db2` says no.
std::string erd_file(const std::vector<std::string>& realizations, int views, bool with_db2) {
  const std::string klant = "cccccccc-0000-4000-8000-000000000001";
  const std::string db[] = {"cccccccc-0000-4000-8000-000000000002", "cccccccc-0000-4000-8000-000000000003"};
  const auto view_id = [](int v) { return "22222222-0000-4000-8000-00000000000" + std::to_string(v + 1); };
  const auto element = [](const std::string& id, const char* kind, const char* name) {
    return std::string(R"({"type":"element","id":")") + id + R"(","kind":")" + kind + R"(","name":")" + name +
           R"(","documentation":"","criticality":null,"owner":"","cost":null})" + "\n";
  };
  const auto node = [](const std::string& view, const std::string& element, int x, int y, int w, int h,
                       const std::string& parent) {
    std::string line = R"({"type":"node","view":")" + view + R"(","element":")" + element + R"(","x":)" +
                       std::to_string(x) + R"(,"y":)" + std::to_string(y) + R"(,"width":)" + std::to_string(w) +
                       R"(,"height":)" + std::to_string(h);
    if (!parent.empty()) line += R"(,"parent":")" + parent + R"(")";
    return line + "}\n";
  };
  std::string text = "{\"format\":\"plessary\",\"version\":2}\n{\"type\":\"model\",\"name\":\"Erd\"}\n";
  for (int v = 0; v < views; ++v) {
    text += R"({"type":"view","id":")" + view_id(v) + R"(","name":"ERD )" + std::to_string(v + 1) +
            R"(","notation":"Erd"})" + "\n";
  }
  text += element(klant, "Artifact", "klant") + element(db[0], "DataObject", "DB1") +
          element(db[1], "DataObject", "DB2");
  for (std::size_t k = 0; k < realizations.size(); ++k) {
    const std::string& target = realizations[k] == "DB1" ? db[0] : db[1];
    text += R"({"type":"relationship","id":"dddddddd-0000-4000-8000-00000000000)" + std::to_string(k + 1) +
            R"(","kind":"Realization","source":")" + klant + R"(","target":")" + target + R"(","name":""})" + "\n";
  }
  for (int v = 0; v < views; ++v) {
    text += node(view_id(v), db[0], 0, 0, 300, 240, "") + node(view_id(v), klant, 40, 60, 180, 100, db[0]);
    if (with_db2 || v == 0) text += node(view_id(v), db[1], 360, 0, 300, 240, "");
  }
  return text;
}

class ErdFileNesting : public ::testing::Test {
 protected:
  void open(const std::string& text) {
    const std::filesystem::path path = folder.path() / "erd.plessdoc";
    TempFolder::write(path, text);
    ASSERT_TRUE(open_document_file(state(), path));
    driver.frames(3);
    klant = id_of("klant");
    db1 = id_of("DB1");
    db2 = id_of("DB2");
  }

  AppState& state() { return driver.state(); }
  RecordId id_of(const std::string& name) {
    for (const Element& e : state().document.model.elements) {
      if (e.name == name) return e.id;
    }
    ADD_FAILURE() << "no element " << name;
    return RecordId{};
  }
  const Node& klant_in(std::size_t view) { return *state().document.diagrams[view].node(klant); }
  std::optional<std::string> name_of(const std::optional<RecordId>& element) {
    if (!element) return std::nullopt;
    const Element* e = state().document.model.element(*element);
    return e != nullptr ? std::optional<std::string>(e->name) : std::nullopt;
  }

  // Properties of klant selected in the view: the row's choice and the "In database" label.
  struct Shown {
    std::string row;
    std::optional<std::string> label;
  };
  Shown look_at(std::size_t view) {
    activate_view(state(), view);
    state().canvas.selection = Selection::node(klant);
    driver.frames(3);
    Shown shown;
    const ShownItem* row = driver.find("Hoort bij database (realization)");
    EXPECT_NE(row, nullptr) << "view " << view;
    if (row != nullptr) shown.row = row->detail;
    for (const char* name : {"DB1", "DB2"}) {
      if (driver.shown(std::string("In database ") + name)) shown.label = name;
    }
    return shown;
  }

  // In the view, the picture, the label and the row agree: drawn inside `container` (none:
  // in no database), the label names it, and so does the row, which otherwise shows `row`.
  void expect_agree(const char* step, std::size_t view, const std::optional<std::string>& container,
                    const std::string& row) {
    SCOPED_TRACE(std::string(step) + ", ERD " + std::to_string(view + 1));
    const Shown shown = look_at(view);
    const Node& node = klant_in(view);
    EXPECT_EQ(name_of(node.parent), container) << "the picture";
    EXPECT_EQ(shown.label, container) << "the label";
    EXPECT_EQ(shown.row, container ? *container : row) << "the row";
    if (node.parent) {
      // The view draws it there through the Realization the row shows.
      const Relationship* r = node.nesting ? state().document.model.relationship(*node.nesting) : nullptr;
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->kind, RelationshipType(RelationshipType::Realization));
      EXPECT_EQ(r->source, klant);
      EXPECT_EQ(r->target, *node.parent);
    } else {
      // Outside any database, and painted above the one it lies on.
      const std::vector<RecordId> order = state().document.diagrams[view].paint_order();
      const auto at = [&](const RecordId& id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
      EXPECT_GT(at(klant), at(db1)) << "painted above DB1";
    }
  }

  // "(geen)" chosen in the row of the view at hand (its entry follows the combo in the log).
  void choose_none() {
    driver.click("Hoort bij database (realization)");
    driver.frames(2);
    bool past_combo = false;
    for (const ShownItem& item : driver.items()) {
      if (item.label == "Hoort bij database (realization)") past_combo = true;
      if (past_combo && item.label == "(geen)") {
        driver.click_at(testing::AppDriver::centre(item));
        driver.frames(25);
        return;
      }
    }
    ADD_FAILURE() << "no entry (geen)";
  }

  // klant dragged by the pointer by (dx, 0) on the canvas of the view.
  void drag_klant(std::size_t view, float dx) {
    activate_view(state(), view);
    state().canvas.selection = Selection{};
    driver.frames(3);
    const Rect at = klant_in(view).rect;
    const ViewTransform transform = state().canvas.view_transform();
    const Vec2 from = transform.to_screen(Point{(at.min.x + at.max.x) / 2, (at.min.y + at.max.y) / 2});
    driver.drag(ImVec2(from.x, from.y), ImVec2(from.x + dx * transform.scale, from.y));
  }

  std::size_t realizations_to(const RecordId& database) {
    std::size_t n = 0;
    for (const Relationship& r : state().document.model.relationships) {
      n += r.kind == RelationshipType::Realization && r.source == klant && r.target == database ? 1 : 0;
    }
    return n;
  }

  // Saved, opened and saved again: the two files are byte for byte the same.
  void expect_saved_fixed_point() {
    const std::filesystem::path first = folder.path() / "eerste.plessdoc";
    const std::filesystem::path second = folder.path() / "tweede.plessdoc";
    ASSERT_TRUE(write_document(state(), first));
    driver.frames(4);
    ASSERT_TRUE(open_document_file(state(), first));
    driver.frames(3);
    ASSERT_TRUE(write_document(state(), second));
    EXPECT_EQ(TempFolder::read(second), TempFolder::read(first));
  }

  testing::AppDriver driver{ImVec2(1200, 2000)};  // tall enough for every row of Properties
  TempFolder folder;
  RecordId klant, db1, db2;
};

// klant drawn in DB1, the model's only Realization running from klant to DB2: the file's
// nesting stands for nothing the model holds, so klant opens outside DB1, where it lies, and the
// row shows DB2; "(geen)" takes the Realization to DB2 away and leaves klant where it is.
TEST_F(ErdFileNesting, ADatabaseTheModelDoesNotLinkHoldsNoTable) {
  open(erd_file({"DB2"}, 1, true));
  expect_agree("opened", 0, std::nullopt, "DB2");
  EXPECT_EQ(klant_in(0).rect.min, (Point{40, 60})) << "in its place";

  choose_none();
  EXPECT_EQ(realizations_to(db2), 0u);
  expect_agree("after (geen)", 0, std::nullopt, "(geen)");
  EXPECT_EQ(klant_in(0).rect.min, (Point{40, 60}));

  open(erd_file({"DB2"}, 1, true));
  expect_saved_fixed_point();
}

// Two views draw klant in DB1 by their parents alone, the model holding the Realization R1
// from klant to DB1: both open nested through R1. Dragged into DB2 in ERD 1, klant keeps R1 for
// ERD 2; "(geen)" in ERD 2 then takes R1 away and klant out of DB1 there, and ERD 1 stays in
// DB2. One undo brings back what the drag left.
TEST_F(ErdFileNesting, ARealizationTheModelHoldsIsWhatTheViewsNestThrough) {
  open(erd_file({"DB1"}, 2, false));
  expect_agree("opened", 0, "DB1", "DB1");
  expect_agree("opened", 1, "DB1", "DB1");

  drag_klant(0, 360);
  ASSERT_EQ(name_of(klant_in(0).parent), "DB2");
  EXPECT_EQ(realizations_to(db1), 1u) << "kept for ERD 2";
  EXPECT_EQ(realizations_to(db2), 1u);
  expect_agree("after the drag", 0, "DB2", "DB2");
  expect_agree("after the drag", 1, "DB1", "DB1");
  const std::string dragged = document_to_json(state().document);

  look_at(1);
  choose_none();
  EXPECT_EQ(realizations_to(db1), 0u);
  EXPECT_EQ(realizations_to(db2), 1u);
  EXPECT_EQ(state().canvas.status, "klant staat niet meer in DB1 in view \"ERD 2\"");
  expect_agree("after (geen)", 1, std::nullopt, "DB2");
  expect_agree("after (geen)", 0, "DB2", "DB2");

  driver.tap(Key::Z, Modifiers{.ctrl = true});
  driver.frames(5);
  EXPECT_EQ(document_to_json(state().document), dragged);
  expect_agree("after the undo", 0, "DB2", "DB2");
  expect_agree("after the undo", 1, "DB1", "DB1");

  open(erd_file({"DB1"}, 2, false));
  expect_saved_fixed_point();
}

}  // namespace
}  // namespace korvane
