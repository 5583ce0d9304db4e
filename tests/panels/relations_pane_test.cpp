// The Relations pane: the entries of the selected element in model order, the row texts, a
// missing other end left out, and the click that selects the connection.
#include "panels/relations_pane.hpp"

#include "model/doc_helpers.hpp"
#include "panels/properties_pane.hpp"
#include "panels/pane_harness.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;
using testing::relationship;

Model relations_model() {
  Model model("M");
  model.elements = {
      element(id(1), ElementType::ApplicationComponent, "A"),
      element(id(2), ElementType::Service, "B"),
      element(id(3), ElementType::ApplicationComponent, "C"),
  };
  model.relationships = {
      relationship(id(11), RelationshipType::Serving, id(1), id(2)),
      relationship(id(12), RelationshipType::Realization, id(3), id(1)),
      relationship(id(13), RelationshipType::Flow, id(2), id(3)),  // not A's
      relationship(id(14), RelationshipType::association(true), id(1), id(1)),
      relationship(id(15), RelationshipType::access(AccessKind::Read), id(99), id(1)),  // other end missing
      relationship(id(16), RelationshipType::Triggering, id(1), id(98)),                 // other end missing
  };
  return model;
}

// An unnamed element reads "(zonder naam)" in the relationship texts of the panes.
TEST(ElementRelations, AnUnnamedEndReadsZonderNaam) {
  Model model("M");
  model.elements = {element(id(1), ElementType::Event, ""), element(id(2), ElementType::Event, " ")};
  model.relationships = {relationship(id(11), RelationshipType::Triggering, id(1), id(2))};
  const std::vector<RelationEntry> entries = element_relations(model, id(1));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(relation_row_text(entries[0]), "Triggering naar (zonder naam)");
  EXPECT_EQ(relationship_heading(model, id(11)), "Triggering van (zonder naam) naar (zonder naam)");
}

TEST(ElementRelations, EntriesInModelOrderWithTheirTexts) {
  const Model model = relations_model();
  const std::vector<RelationEntry> entries = element_relations(model, id(1));
  // The two relationships whose other end is missing are left out.
  ASSERT_EQ(entries.size(), 3u);
  std::vector<std::string> texts;
  for (const RelationEntry& e : entries) texts.push_back(relation_row_text(e));
  EXPECT_EQ(texts, (std::vector<std::string>{"Serving naar B", "Realization van C", "Association naar A"}));
  EXPECT_TRUE(entries[0].outgoing);
  EXPECT_EQ(entries[0].other_kind, ElementType::Service);
  EXPECT_FALSE(entries[1].outgoing);
  EXPECT_EQ(entries[1].relationship, id(12));
  // A relationship from the element to itself is one outgoing entry.
  EXPECT_TRUE(entries[2].outgoing);
  EXPECT_EQ(entries[2].kind, RelationshipType::association(true));
  EXPECT_TRUE(element_relations(model, id(42)).empty());
}

class RelationsPane : public testing::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    body = [this] { relations_panel(model, canvas); };
  }
  Model model = relations_model();
  CanvasState canvas;
};

TEST_F(RelationsPane, HintUnlessAnElementIsSelected) {
  for (const std::optional<Selection>& selection :
       {std::optional<Selection>{}, std::optional<Selection>{Selection::connection(id(11))},
        std::optional<Selection>{Selection::note(0)}, std::optional<Selection>{Selection::view_ref(0)}}) {
    canvas.selection = selection;
    frames(2);
    EXPECT_TRUE(labels().empty());
  }
  // A node of an element the model no longer has: nothing at all.
  canvas.selection = Selection::node(id(77));
  frames(2);
  EXPECT_TRUE(labels().empty());
}

TEST_F(RelationsPane, ClickOnARowSelectsTheConnection) {
  canvas.selection = Selection::node(id(1));
  canvas.selected_nodes = {id(2), id(3)};
  frames(2);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Serving naar B", "Realization van C", "Association naar A"}));
  click("Realization van C");
  frames(1);
  EXPECT_EQ(canvas.selection, Selection::connection(id(12)));
  EXPECT_TRUE(canvas.selected_nodes.empty());
  EXPECT_TRUE(labels().empty()) << "the pane shows the hint now";
}

TEST_F(RelationsPane, AnElementWithoutRelationships) {
  model.relationships.clear();
  canvas.selection = Selection::node(id(2));
  frames(2);
  EXPECT_TRUE(labels().empty());  // the heading and "Geen relaties" are plain labels
}

}  // namespace
}  // namespace korvane
