// Relationship shortcuts: the first link in relationship order, "(geen)" removing only that
// one, a replacement with a new id, a refusal that leaves the model as it was, and the row
// drawn headlessly with its new-element field.
#include "panels/relationship_shortcut.hpp"

#include "model/doc_helpers.hpp"
#include "model/rules.hpp"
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
  EXPECT_EQ(shortcut_link(document.model, realises(id(1))), (ShortcutLink{id(12), id(2)}));
  // Incoming: the service is the target, so seen from the service there is no outgoing link.
  EXPECT_FALSE(shortcut_link(document.model, realises(id(2))));
  ShortcutRow incoming{id(2), ElementType::Process, RelationshipType::Realization, false, "x"};
  EXPECT_EQ(shortcut_link(document.model, incoming), (ShortcutLink{id(12), id(1)}));
  // The other end must exist and be of the target type.
  Document broken = shortcut_document();
  broken.model.relationships[1].target = id(99);
  EXPECT_EQ(shortcut_link(broken.model, realises(id(1))), (ShortcutLink{id(13), id(3)}));
}

TEST(ShortcutChoice, NoneRemovesOnlyTheFirstLink) {
  Document document = shortcut_document();
  std::optional<std::string> status = "oude weigering";
  const auto link = shortcut_link(document.model, realises(id(1)));
  const LinkState state = apply_shortcut_choice(document, realises(id(1)), link, std::nullopt, status);
  EXPECT_FALSE(state.linked);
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
  const auto link = shortcut_link(document.model, realises(id(1)));
  const LinkState state = apply_shortcut_choice(document, realises(id(1)), link, id(4), status);
  EXPECT_EQ(state, (LinkState{true, id(4)}));
  EXPECT_EQ(status, "oude weigering");
  EXPECT_FALSE(document.model.relationship(id(12)));
  const Relationship& added = document.model.relationships.back();
  EXPECT_EQ(added.source, id(1));
  EXPECT_EQ(added.target, id(4));
  EXPECT_EQ(added.kind, RelationshipType::Realization);
  EXPECT_FALSE(added.id == id(12));
  // The first link is now the one to Sa; choosing its own element changes nothing.
  const Model before = document.model;
  const auto again = shortcut_link(document.model, realises(id(1)));
  ASSERT_EQ(again, (ShortcutLink{id(13), id(3)}));
  EXPECT_EQ(apply_shortcut_choice(document, realises(id(1)), again, id(3), status), (LinkState{true, id(3)}));
  EXPECT_EQ(document.model, before);
}

TEST(ShortcutChoice, ARefusalLeavesTheModelAsItWas) {
  ASSERT_FALSE(is_allowed(RelationshipType::Realization, ElementType::Stakeholder, ElementType::Service));
  Document document = shortcut_document();
  document.model.relationships.push_back(relationship(id(14), RelationshipType::Realization, id(5), id(2)));
  // Seen from the stakeholder the loaded Realization is its link; replacing it is refused.
  const ShortcutRow row = realises(id(5));
  const auto link = shortcut_link(document.model, row);
  ASSERT_TRUE(link);
  const Document before = document;
  std::optional<std::string> status;
  const LinkState state = apply_shortcut_choice(document, row, link, id(4), status);
  EXPECT_EQ(document, before);
  EXPECT_EQ(state, (LinkState{true, id(2)}));
  EXPECT_EQ(status, "Realization van Stakeholder naar Service is niet toegestaan");
  // A missing chosen element is refused before anything goes too.
  EXPECT_EQ(apply_shortcut_choice(document, realises(id(1)), shortcut_link(document.model, realises(id(1))), id(77),
                                  status),
            (LinkState{true, id(2)}));
  EXPECT_EQ(document, before);
  EXPECT_TRUE(status && status->find("bestaat niet") != std::string::npos);
}

TEST(ShortcutChoice, AddedElementIsTrimmedAndLinked) {
  Document document = shortcut_document();
  std::optional<std::string> status;
  const LinkState state = add_linked_element(document, realises(id(6)), std::nullopt, "  Nieuw  ", status);
  ASSERT_TRUE(state.linked);
  const Element* added = document.model.element(state.element);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->name, "Nieuw");
  EXPECT_EQ(added->kind, ElementType::Service);
  EXPECT_EQ(shortcut_link(document.model, realises(id(6))), (ShortcutLink{document.model.relationships.back().id,
                                                                          state.element}));
  EXPECT_EQ(new_linked_hint(ElementType::ApplicationComponent), "nieuwe Application Component");
}

class ShortcutRowPane : public testing::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    forget_widget_texts();
    body = [this] {
      for (const RecordId& task : tasks) {
        ImGui::PushID(static_cast<int>(task.bytes[15]));
        states.push_back(relationship_shortcut(document, status, realises(task), lists));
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
