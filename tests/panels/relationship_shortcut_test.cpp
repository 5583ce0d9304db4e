// Relationship shortcuts: the first link in relationship order, or the one the view at hand
// nests the element through; "(geen)" removing only the link shown, a replacement with a new id,
// a refusal that leaves the model as it was, and the row drawn headlessly with its new-element
// field.
#include "panels/relationship_shortcut.hpp"

#include "model/doc_helpers.hpp"
#include "model/rules.hpp"
#include "notations/erd_edit.hpp"
#include "panels/pane_harness.hpp"
#include "panels/properties_lists.hpp"
#include "panels/property_fields.hpp"

namespace korvane {
namespace {

using testing::element;
using testing::id;
using testing::relationship;

// Task 1 realises services 2 and 3 (in that order); 4 is another service, 5 a stakeholder.
Document shortcut_document() {
  Document document;
  document.model.name = "M";
  document.model.elements = {
      element(id(1), ElementType::Process, "Taak"),      element(id(2), ElementType::Service, "Sb"),
      element(id(3), ElementType::Service, "Sa"),        element(id(4), ElementType::Service, "sc"),
      element(id(5), ElementType::Stakeholder, "Klant"), element(id(6), ElementType::Process, "Taak 2"),
  };
  document.model.relationships = {
      relationship(id(11), RelationshipType::Serving, id(1), id(2)),
      relationship(id(12), RelationshipType::Realization, id(1), id(2)),
      relationship(id(13), RelationshipType::Realization, id(1), id(3)),
  };
  Diagram view("V");
  view.nodes = {testing::node(id(1)), testing::node(id(2))};
  view.connections = {testing::connection(id(12))};
  document.diagrams.push_back(std::move(view));
  return document;
}

ShortcutRow realises(const RecordId& element) {
  return ShortcutRow{element, ElementType::Service, RelationshipType::Realization, true, "Realiseert service"};
}

TEST(ShortcutLink, FirstMatchingRelationshipInModelOrder) {
  const Document document = shortcut_document();
  EXPECT_EQ(shortcut_link(document.model, realises(id(1)), nullptr), (ShortcutLink{id(12), id(2)}));
  // Incoming: the service is the target, so seen from the service there is no outgoing link.
  EXPECT_FALSE(shortcut_link(document.model, realises(id(2)), nullptr));
  ShortcutRow incoming{id(2), ElementType::Process, RelationshipType::Realization, false, "x"};
  EXPECT_EQ(shortcut_link(document.model, incoming, nullptr), (ShortcutLink{id(12), id(1)}));
  // The other end must exist and be of the target type.
  Document broken = shortcut_document();
  broken.model.relationships[1].target = id(99);
  EXPECT_EQ(shortcut_link(broken.model, realises(id(1)), nullptr), (ShortcutLink{id(13), id(3)}));
}

// In a view that draws the task nested in a service's node through one of the row's links, the
// row shows that link; a nesting that is none of them, or that lies in another node than the
// link's other end, leaves the first link in model order.
TEST(ShortcutLink, TheViewsNestingPicksTheLink) {
  struct Case {
    const char* what;
    std::optional<RecordId> parent, nesting;
    ShortcutLink shown;
  };
  const Case cases[] = {
      {"not nested", std::nullopt, std::nullopt, {id(12), id(2)}},
      {"nested in Sa through the second link", id(3), id(13), {id(13), id(3)}},
      {"nested in Sb through the first link", id(2), id(12), {id(12), id(2)}},
      {"nested through a Serving", id(2), id(11), {id(12), id(2)}},
      {"nested in Sb through the link to Sa", id(2), id(13), {id(12), id(2)}},
  };
  for (const Case& c : cases) {
    Document document = shortcut_document();
    document.diagrams[0].nodes.push_back(testing::node(id(3)));
    Node& task = document.diagrams[0].nodes[0];
    task.parent = c.parent;
    task.nesting = c.nesting;
    EXPECT_EQ(shortcut_link(document.model, realises(id(1)), &document.diagrams[0]), c.shown) << c.what;
  }
}

// "(geen)" in a view that nests the task through its second link removes that one, takes the
// task out of Sa beside it, and the row then shows the first link.
TEST(ShortcutChoice, NoneInAViewActsOnTheLinkItNestsThrough) {
  Document document = shortcut_document();
  Diagram& view = document.diagrams[0];
  view.nodes = {testing::node(id(3)), testing::node(id(1), id(3), id(13))};
  view.nodes[0].rect = Rect{{0, 0}, {300, 200}};
  view.nodes[1].rect = Rect{{20, 40}, {140, 100}};
  view.connections = {testing::connection(id(13))};
  std::optional<std::string> status;
  const auto link = shortcut_link(document.model, realises(id(1)), &std::as_const(document.diagrams)[0]);
  ASSERT_EQ(link, (ShortcutLink{id(13), id(3)}));
  EXPECT_EQ(apply_shortcut_choice(document, realises(id(1)), 0, link, std::nullopt, status, false),
            (LinkState{true, id(2)}));
  EXPECT_TRUE(document.model.relationship(id(12)));
  EXPECT_FALSE(document.model.relationship(id(13)));
  const Node& task = *document.diagrams[0].node(id(1));
  EXPECT_FALSE(task.parent);
  EXPECT_GE(task.rect.min.x, 300.0f);
  EXPECT_EQ(status, "Taak staat niet meer in Sa in view \"V\"");
}

TEST(ShortcutChoice, NoneRemovesOnlyTheFirstLink) {
  Document document = shortcut_document();
  std::optional<std::string> status = "oude weigering";
  const auto link = shortcut_link(document.model, realises(id(1)), nullptr);
  const LinkState state =
      apply_shortcut_choice(document, realises(id(1)), std::nullopt, link, std::nullopt, status, true);
  // The row shows the link that remains.
  EXPECT_EQ(state, (LinkState{true, id(3)}));
  EXPECT_FALSE(document.model.relationship(id(12)));
  EXPECT_TRUE(document.model.relationship(id(13)));
  EXPECT_TRUE(document.model.relationship(id(11)));
  // Its connection went with it; success leaves the status message as it was.
  EXPECT_TRUE(document.diagrams[0].connections.empty());
  EXPECT_EQ(status, "oude weigering");
}

TEST(ShortcutChoice, AnotherElementReplacesTheLinkWithANewRelationship) {
  Document document = shortcut_document();
  std::optional<std::string> status = "oude weigering";
  const auto link = shortcut_link(document.model, realises(id(1)), nullptr);
  const LinkState state = apply_shortcut_choice(document, realises(id(1)), std::nullopt, link, id(4), status, true);
  // What the row shows from now on: the first link the model holds, here the one to Sa, not
  // the service chosen; the status says so.
  EXPECT_EQ(state, (LinkState{true, id(3)}));
  EXPECT_EQ(status, "Taak is ook gekoppeld aan Sa");
  EXPECT_FALSE(document.model.relationship(id(12)));
  const Relationship& added = document.model.relationships.back();
  EXPECT_EQ(added.source, id(1));
  EXPECT_EQ(added.target, id(4));
  EXPECT_EQ(added.kind, RelationshipType::Realization);
  EXPECT_FALSE(added.id == id(12));
  // Choosing the element of the row's link changes nothing.
  const Model before = document.model;
  const auto again = shortcut_link(document.model, realises(id(1)), nullptr);
  ASSERT_EQ(again, (ShortcutLink{id(13), id(3)}));
  EXPECT_EQ(apply_shortcut_choice(document, realises(id(1)), std::nullopt, again, id(3), status, true),
            (LinkState{true, id(3)}));
  EXPECT_EQ(document.model, before);
}

TEST(ShortcutChoice, ARefusalLeavesTheModelAsItWas) {
  ASSERT_FALSE(is_allowed(RelationshipType::Realization, ElementType::Stakeholder, ElementType::Service));
  Document document = shortcut_document();
  document.model.relationships.push_back(relationship(id(14), RelationshipType::Realization, id(5), id(2)));
  // Seen from the stakeholder the loaded Realization is its link; replacing it is refused.
  const ShortcutRow row = realises(id(5));
  const auto link = shortcut_link(document.model, row, nullptr);
  ASSERT_TRUE(link);
  const Document before = document;
  std::optional<std::string> status;
  const LinkState state = apply_shortcut_choice(document, row, std::nullopt, link, id(4), status, true);
  EXPECT_EQ(document, before);
  EXPECT_EQ(state, (LinkState{true, id(2)}));
  EXPECT_EQ(status, "Realization van Stakeholder naar Service is niet toegestaan");
  // A missing chosen element is refused before anything goes too.
  EXPECT_EQ(apply_shortcut_choice(document, realises(id(1)), std::nullopt,
                                  shortcut_link(document.model, realises(id(1)), nullptr), id(77), status, true),
            (LinkState{true, id(2)}));
  EXPECT_EQ(document, before);
  EXPECT_TRUE(status && status->find("bestaat niet") != std::string::npos);
}

TEST(ShortcutChoice, AddedElementIsTrimmedAndLinked) {
  Document document = shortcut_document();
  std::optional<std::string> status;
  const LinkState state =
      add_linked_element(document, realises(id(6)), std::nullopt, std::nullopt, "  Nieuw  ", status, true);
  ASSERT_TRUE(state.linked);
  const Element* added = document.model.element(state.element);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->name, "Nieuw");
  EXPECT_EQ(added->kind, ElementType::Service);
  EXPECT_EQ(shortcut_link(document.model, realises(id(6)), nullptr),
            (ShortcutLink{document.model.relationships.back().id, state.element}));
  EXPECT_EQ(new_linked_hint(ElementType::ApplicationComponent), "nieuwe Application Component");
}

// Two ERD views: "ERD 2" shows table klant nested in database Klanten DB through a
// Realization; "ERD 1" shows klant alone, so its Properties pane offers the shortcut row
// "Hoort bij database (realization)". Every choice there leaves the model and both views
// agreeing, never twins a relationship, and the row shows what the model holds.
TEST(ShortcutChoice, TheModelAndEveryViewAgreeAfterEveryChoice) {
  const RecordId klant = id(1), klanten_db = id(2), ander_db = id(3), archief = id(4), nesting = id(11);
  Document document;
  document.model.name = "M";
  document.model.elements = {element(klant, ElementType::Artifact, "klant"),
                             element(klanten_db, ElementType::DataObject, "Klanten DB"),
                             element(ander_db, ElementType::DataObject, "Ander DB"),
                             element(archief, ElementType::DataObject, "Archief")};
  document.model.relationships = {relationship(nesting, RelationshipType::Realization, klant, klanten_db)};
  Diagram erd1("ERD 1");
  erd1.notation = Notation::Erd;
  erd1.nodes = {testing::node(klant)};
  Diagram erd2("ERD 2");
  erd2.notation = Notation::Erd;
  Node database = testing::node(klanten_db);
  database.rect = Rect{{0, 0}, {420, 260}};
  Node table = testing::node(klant, klanten_db, nesting);
  table.rect = Rect{{20, 40}, {220, 91}};
  // A second database right beside the first: the table must not land in its box either.
  Node beside = testing::node(archief);
  beside.rect = Rect{{440, 0}, {860, 260}};
  erd2.nodes = {database, table, beside};
  erd2.connections = {testing::connection(nesting)};
  document.diagrams.push_back(std::move(erd1));
  document.diagrams.push_back(std::move(erd2));
  const ShortcutRow row{klant, ElementType::DataObject, RelationshipType::Realization, true,
                        "Hoort bij database (realization)"};
  // The row as ERD 1, the view at hand, shows it.
  const auto in_erd1 = [&] { return shortcut_link(document.model, row, &std::as_const(document.diagrams)[0]); };
  const auto realizations = [&](const RecordId& to) {
    return std::count_if(document.model.relationships.begin(), document.model.relationships.end(),
                         [&](const Relationship& r) { return r.source == klant && r.target == to; });
  };
  // ERD 2's table: out of the database box and drawn beside it, over no other box.
  const auto outside = [&] {
    const Node& n = *document.diagrams[1].node(klant);
    EXPECT_FALSE(n.parent);
    EXPECT_FALSE(n.nesting);
    EXPECT_EQ(n.rect.size(), (Point{200, 51}));
    for (const Node& other : document.diagrams[1].nodes) {
      if (other.element == klant) continue;
      const bool apart = n.rect.min.x >= other.rect.max.x || other.rect.min.x >= n.rect.max.x ||
                         n.rect.min.y >= other.rect.max.y || other.rect.min.y >= n.rect.max.y;
      EXPECT_TRUE(apart) << document.model.element(other.element)->name;
    }
  };

  // 1. Another database: the Realization that ERD 2 nested through goes, and ERD 2 says so.
  std::optional<std::string> status;
  LinkState state = apply_shortcut_choice(document, row, 0, in_erd1(), ander_db, status, true);
  EXPECT_EQ(state, (LinkState{true, ander_db}));
  EXPECT_EQ(realizations(klanten_db), 0);
  outside();
  EXPECT_EQ(document.diagrams[1].node(klant)->rect.min.x, 880.0f);  // 20 beside the boxes, on the grid
  EXPECT_EQ(status, "klant staat niet meer in Klanten DB in view \"ERD 2\"");

  // 2. Nested again in ERD 2, then Klanten DB chosen in ERD 1 (whose row shows Ander DB): the
  //    Realization ERD 2 nests through is taken, no twin of it made.
  Node& renested = *document.diagrams[1].node_mut(klant);
  renested.rect = table.rect;
  ASSERT_TRUE(set_table_database(document, 1, klant, klanten_db, Routing::Orthogonal, NestingKeep{}));
  ASSERT_EQ(document.diagrams[1].node(klant)->parent, klanten_db);
  ASSERT_EQ(shortcut_link(document.model, row, nullptr)->other, ander_db);
  status.reset();
  state = apply_shortcut_choice(document, row, 0, in_erd1(), klanten_db, status, true);
  EXPECT_EQ(state, (LinkState{true, klanten_db}));
  EXPECT_EQ(realizations(klanten_db), 1);
  EXPECT_EQ(realizations(ander_db), 0);
  EXPECT_EQ(document.diagrams[1].node(klant)->parent, klanten_db);
  EXPECT_FALSE(status);

  // 3. "(geen)": the link the row shows goes, ERD 2 takes the table out, the row shows "(geen)".
  state = apply_shortcut_choice(document, row, 0, in_erd1(), std::nullopt, status, true);
  EXPECT_EQ(state, LinkState{});
  EXPECT_FALSE(shortcut_link(document.model, row, nullptr));
  EXPECT_EQ(realizations(klanten_db), 0);
  outside();
  EXPECT_TRUE(status);
}

class ShortcutRowPane : public testing::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    forget_widget_texts();
    body = [this] {
      for (const RecordId& task : tasks) {
        ImGui::PushID(static_cast<int>(task.bytes[15]));
        states.push_back(relationship_shortcut(document, status, realises(task), 0, lists, true));
        ImGui::PopID();
      }
    };
  }
  void TearDown() override {
    forget_widget_texts();
    PaneTest::TearDown();
  }
  // The states of the last frame.
  std::vector<LinkState> last() const {
    return std::vector<LinkState>(states.end() - static_cast<std::ptrdiff_t>(tasks.size()), states.end());
  }
  Document document = shortcut_document();
  std::optional<std::string> status;
  // Kept over the frames, as the program keeps them: the row itself forgets them on a change.
  PropertiesLists lists;
  std::vector<RecordId> tasks{id(1), id(6)};
  std::vector<LinkState> states;
};

TEST_F(ShortcutRowPane, ShowsTheLinkAndListsServicesByName) {
  frames(2);
  EXPECT_EQ(find("Realiseert service", 0)->detail, "Sb");
  EXPECT_EQ(find("Realiseert service", 1)->detail, "(geen)");
  EXPECT_FALSE(find("Toevoegen")->enabled);
  click("Realiseert service", 1);
  frames(2);
  // "(geen)", then Sa, Sb, sc: case-insensitive by name.
  std::vector<std::string> names;
  for (const ShownItem& item : log) {
    if (item.label == "(geen)" || item.label.size() == 2) names.push_back(item.label);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"(geen)", "Sa", "Sb", "sc"}));
  click("sc");
  frames(1);
  EXPECT_EQ(last()[1], (LinkState{true, id(4)}));
  EXPECT_EQ(find("Realiseert service", 1)->detail, "sc");
}

TEST_F(ShortcutRowPane, NewElementTextsAreKeptPerRowAndAddedTrimmed) {
  frames(2);
  click("nieuw-gekoppeld", 1);
  ui.type_text("  Betalen ");
  frames(2);
  EXPECT_EQ(find("nieuw-gekoppeld", 1)->detail, "  Betalen ");
  EXPECT_EQ(find("nieuw-gekoppeld", 0)->detail, "");
  EXPECT_FALSE(find("Toevoegen", 0)->enabled);
  ASSERT_TRUE(find("Toevoegen", 1)->enabled);
  // The elements list at full capacity: adding the element moves every record.
  document.model.elements.shrink_to_fit();
  click("Toevoegen", 1);
  const LinkState linked = last()[1];
  ASSERT_TRUE(linked.linked);
  EXPECT_EQ(document.model.element(linked.element)->name, "Betalen");
  frames(1);
  EXPECT_EQ(find("Realiseert service", 1)->detail, "Betalen");
  EXPECT_EQ(find("nieuw-gekoppeld", 1)->detail, "");
}

}  // namespace
}  // namespace korvane
