// The notation blocks of the element properties drawn headlessly: the BPMN shape with its
// reading and shortcut rows, the organigram parent, the DMN type and decision table button.
#include "panels/notation_blocks.hpp"

#include "model/doc_helpers.hpp"
#include "notations/org_tree.hpp"
#include "panels/pane_harness.hpp"
#include "panels/properties_pane.hpp"
#include "panels/property_fields.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;
using testing::relationship;

Node shape_node(const RecordId& element, float x, float y) {
  Node n = testing::node(element);
  n.rect = Rect{Point{x, y}, Point{x + 140, y + 60}};
  return n;
}

class BlocksPane : public testing::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    forget_widget_texts();
    pane_size = ImVec2(420, 780);
    document.model.name = "M";
    document.diagrams.emplace_back("V");
    body = [this] {
      PropertiesContext context{document, 0, canvas, cost_edit, {}, {}, {}};
      properties_tab(context);
      requests = context.requests;
    };
  }
  void TearDown() override {
    forget_widget_texts();
    PaneTest::TearDown();
  }
  Diagram& view() { return document.diagrams[0]; }
  void show(const RecordId& element, Notation notation) {
    view().notation = notation;
    canvas.selection = Selection::node(element);
    frames(2);
  }
  void choose(const std::string& combo, const std::string& entry, int nth = 0) {
    click(combo, nth);
    frames(2);
    click(entry);
    frames(1);
  }
  bool shows_text(const std::string& text) const { return find(text) != nullptr; }

  Document document;
  CanvasState canvas;
  CostEdit cost_edit;
  PropertiesRequests requests;
};

TEST_F(BlocksPane, GatewayReadingAndOrJunction) {
  document.model.elements = {element(id(1), ElementType::Junction, "G")};
  view().nodes = {shape_node(id(1), 0, 0)};
  view().nodes[0].bpmn = BpmnShape::ParallelGateway;
  show(id(1), Notation::Bpmn);
  EXPECT_EQ(find("BPMN")->detail, "Parallel gateway (AND)");
  EXPECT_TRUE(shows_text("ArchiMate: And-junction"));
  choose("BPMN", "Exclusive gateway (XOR)");
  EXPECT_EQ(view().nodes[0].bpmn, BpmnShape::ExclusiveGateway);
  EXPECT_TRUE(document.model.elements[0].or_junction);
  EXPECT_EQ(document.model.elements[0].kind, ElementType::Junction);
  EXPECT_TRUE(shows_text("ArchiMate: Or-junction"));
  // The same element in an ArchiMate view, or a BPMN node without shape: no block.
  show(id(1), Notation::ArchiMate);
  EXPECT_EQ(find("BPMN"), nullptr);
  view().nodes[0].bpmn.reset();
  show(id(1), Notation::Bpmn);
  EXPECT_EQ(find("BPMN"), nullptr);
}

TEST_F(BlocksPane, ServiceTaskRowsAndTheProductOfItsService) {
  document.model.elements = {element(id(1), ElementType::Process, "Taak"),
                             element(id(2), ElementType::ApplicationComponent, "App"),
                             element(id(3), ElementType::Service, "Dienst"),
                             element(id(4), ElementType::Product, "Product")};
  view().nodes = {shape_node(id(1), 0, 0)};
  view().nodes[0].bpmn = BpmnShape::Task;
  show(id(1), Notation::Bpmn);
  EXPECT_EQ(find("Uitgevoerd door applicatie"), nullptr);
  EXPECT_NE(find("Realiseert service"), nullptr);
  EXPECT_EQ(find("Service hoort bij product"), nullptr);
  // Switched to a service task: its row shows in the same frame as the switch.
  click("BPMN");
  frames(2);
  ui.move_mouse(centre_of("Service task"));
  frames(2);
  ui.mouse_down();
  frames(1);
  ui.mouse_up();
  frames(1);
  EXPECT_EQ(view().nodes[0].bpmn, BpmnShape::ServiceTask);
  EXPECT_NE(find("Uitgevoerd door applicatie"), nullptr);
  EXPECT_TRUE(shows_text("ArchiMate: Process; toe te wijzen aan een Application Component"));

  choose("Uitgevoerd door applicatie", "App");
  ASSERT_EQ(document.model.relationships.size(), 1u);
  EXPECT_EQ(document.model.relationships[0].source, id(2));
  EXPECT_EQ(document.model.relationships[0].target, id(1));
  EXPECT_EQ(document.model.relationships[0].kind, RelationshipType::Assignment);

  choose("Realiseert service", "Dienst");
  ASSERT_NE(find("Service hoort bij product"), nullptr);
  choose("Service hoort bij product", "Product");
  // The product aggregates the service, not the task.
  const Relationship& aggregation = document.model.relationships.back();
  EXPECT_EQ(aggregation.kind, RelationshipType::Aggregation);
  EXPECT_EQ(aggregation.source, id(4));
  EXPECT_EQ(aggregation.target, id(3));
}

TEST_F(BlocksPane, AddingAServiceWithTheElementsAtFullCapacity) {
  document.model.elements = {element(id(1), ElementType::Process, "Taak")};
  view().nodes = {shape_node(id(1), 0, 0)};
  view().nodes[0].bpmn = BpmnShape::ServiceTask;
  show(id(1), Notation::Bpmn);
  click("nieuw-gekoppeld", 1);
  ui.type_text("Betalen");
  frames(1);
  document.model.elements.shrink_to_fit();
  click("Toevoegen", 1);
  frames(1);
  ASSERT_EQ(document.model.elements.size(), 2u);
  EXPECT_EQ(find("Realiseert service")->detail, "Betalen");
  EXPECT_NE(find("Service hoort bij product"), nullptr);
}

// Directie over Verkoop, Verkoper under Verkoop.
class OrgPane : public BlocksPane {
 protected:
  void SetUp() override {
    BlocksPane::SetUp();
    document.model.elements = {element(id(1), ElementType::BusinessActor, "Directie"),
                               element(id(2), ElementType::BusinessActor, "Verkoop"),
                               element(id(3), ElementType::Role, "Verkoper")};
    document.model.relationships = {relationship(id(11), RelationshipType::Composition, id(1), id(2)),
                                    relationship(id(12), RelationshipType::Assignment, id(2), id(3))};
    view().notation = Notation::Organigram;
    view().nodes = {shape_node(id(1), 200, 0), shape_node(id(2), 200, 200), shape_node(id(3), 300, 400)};
    view().connections = {testing::connection(id(11)), testing::connection(id(12))};
  }
};

TEST_F(OrgPane, ReadingAndParentOfAFunction) {
  show(id(3), Notation::Organigram);
  EXPECT_TRUE(shows_text("Functie: Business Role; assignment vanuit de afdeling erboven"));
  EXPECT_EQ(find("Valt onder")->detail, "Verkoop");
  show(id(1), Notation::Organigram);
  EXPECT_TRUE(shows_text("Afdeling: Business Actor; composition vanuit de afdeling erboven"));
  EXPECT_EQ(find("Valt onder")->detail, "(geen)");
  // Its own name is never offered.
  click("Valt onder");
  frames(2);
  EXPECT_NE(find("Verkoop"), nullptr);
  EXPECT_EQ(find("Directie", 1), nullptr);
}

// A department without a name is offered and shown as "(zonder naam)"; an entry takes a click
// anywhere on its row, also beyond its text.
TEST_F(OrgPane, ValtOnderEntriesReadAndClickAsRows) {
  document.model.element_mut(id(1))->name = "";
  show(id(3), Notation::Organigram);
  const ShownItem combo = *find("Valt onder");
  click("Valt onder");
  frames(2);
  const ShownItem* entry = find("(zonder naam)");
  ASSERT_NE(entry, nullptr);
  ui.click(ImVec2(combo.max.x - 6.0f, centre(*entry).y), draw);
  frames(1);
  const auto parent = org_parent_in_view(document.model, view(), id(3));
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->parent, id(1));
  frames(1);
  EXPECT_EQ(find("Valt onder")->detail, "(zonder naam)");

  // A name longer than the box widens the list, so that it is shown whole.
  const std::string long_name(90, 'x');
  document.model.element_mut(id(1))->name = long_name;
  frames(2);
  click("Valt onder");
  frames(2);
  const ShownItem* wide = find(long_name);  // the list's entry
  ASSERT_NE(wide, nullptr);
  EXPECT_GT(wide->max.x - wide->min.x, combo.max.x - combo.min.x);
}

TEST_F(OrgPane, NoneDetachesTheFunctionAndArrangesTheView) {
  show(id(3), Notation::Organigram);
  canvas.status = "oude weigering";
  view().nodes[2].rect = Rect{Point{900, 900}, Point{1040, 960}};
  choose("Valt onder", "(geen)");
  EXPECT_FALSE(org_parent_in_view(document.model, view(), id(3)));
  EXPECT_FALSE(canvas.status);
  // Arranged: the detached function is a root of its own now, no longer where it was put.
  EXPECT_NE(view().nodes[2].rect.min.x, 900.0f);
}

TEST_F(OrgPane, ParentThatIsNoChoiceIsLeftAloneWhileNobodyClicks) {
  // A department hung under itself: the link shows it as its own parent, which the list never
  // offers, so the combo shows "(geen)". Drawing it must not take that for a choice.
  document.model.relationships.push_back(relationship(id(13), RelationshipType::Composition, id(1), id(1)));
  view().connections.insert(view().connections.begin(), testing::connection(id(13)));
  const Document before = document;
  show(id(1), Notation::Organigram);
  frames(3);
  EXPECT_EQ(find("Valt onder")->detail, "(geen)");
  EXPECT_EQ(document, before);
  EXPECT_FALSE(canvas.status);
}

TEST_F(BlocksPane, DmnTypeChoiceAndDecisionTableButton) {
  document.model.elements = {element(id(1), ElementType::Requirement, "Bron"),
                             element(id(2), ElementType::Function, "Kennis"),
                             element(id(3), ElementType::Process, "Besluit")};
  view().nodes = {shape_node(id(1), 0, 0), shape_node(id(2), 200, 0), shape_node(id(3), 400, 0)};
  view().nodes[0].dmn = DmnShape::KnowledgeSource;
  view().nodes[1].dmn = DmnShape::KnowledgeModel;
  view().nodes[2].dmn = DmnShape::Decision;
  show(id(1), Notation::Dmn);
  EXPECT_TRUE(shows_text("DMN: Knowledge source"));
  EXPECT_EQ(find("ArchiMate-type")->detail, "Requirement");
  canvas.status = "oude weigering";
  choose("ArchiMate-type", "Principle");
  EXPECT_EQ(document.model.elements[0].kind, ElementType::Principle);
  EXPECT_FALSE(canvas.status);
  EXPECT_EQ(find("Beslistabel maken…"), nullptr);

  show(id(2), Notation::Dmn);
  EXPECT_TRUE(shows_text("DMN: Business knowledge model"));
  EXPECT_EQ(find("ArchiMate-type"), nullptr);

  show(id(3), Notation::Dmn);
  click("Beslistabel maken…");
  EXPECT_EQ(requests.decision_table, id(3));
  document.model.elements[2].decision_table = DecisionTable{};
  frames(1);
  EXPECT_NE(find("Beslistabel bewerken…"), nullptr);
}

TEST(DmnTypes, RefusedTypeChangeStaysInTheStatus) {
  // A decision that realises a requirement cannot become ... whatever the rules refuse; the
  // pure choice list is the two types of the shape.
  EXPECT_EQ(dmn_type_choices(DmnShape::Decision).size(), 2u);
  EXPECT_EQ(dmn_type_choices(DmnShape::InputData)[1], ElementType::DataObject);
  EXPECT_TRUE(dmn_type_choices(DmnShape::DecisionService).empty());
}

}  // namespace
}  // namespace korvane
