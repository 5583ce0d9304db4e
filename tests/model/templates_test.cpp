/*
 * Checks both directions between templates and views: apply_template adds a view with fresh
 * elements to a document, and template_from_view reads a drawn view back into a template. Inside a
 * template, parents and relationship ends are positions in its element list; applying turns them
 * into record ids in the model and in the view's nodes. Damaged input, such as positions past the
 * end or parents in a cycle, has to be dropped without losing the elements themselves. The last
 * test covers the list that joins built-in and user templates.
 */
#include "model/templates.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "doc_helpers.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"
#include "model/rules.hpp"

namespace korvane {
namespace {

using testing::id;

using KindName = std::pair<ElementType, std::string>;

// The key joins kind and name, so two elements that share a name but differ in kind are counted
// apart.
std::map<KindName, int> count_by_kind_and_name(const Model& model) {
  std::map<KindName, int> counts;
  for (const Element& e : model.elements) ++counts[{e.kind, e.name}];
  return counts;
}

// Counts nodes that have a parent, whether or not they also carry a nesting relationship.
std::size_t nested_count(const Diagram& view) {
  std::size_t n = 0;
  for (const Node& node : view.nodes) n += node.parent.has_value() ? 1 : 0;
  return n;
}

// The parent is a position in the template's element list, not a record id. Nothing here checks
// its range, which lets tests build damaged templates.
TemplateElement element(ElementType kind, std::string name, std::optional<std::uint64_t> parent = std::nullopt) {
  TemplateElement e;
  e.kind = kind;
  e.name = std::move(name);
  e.rect = Rect{{0, 0}, {140, 60}};
  e.parent = parent;
  return e;
}

// Source and target are positions in the element list too. For a nesting relationship the source
// is the parent: relation(Composition, 0, 1, true) goes with element 1 lying in element 0.
TemplateRelationship relation(RelationshipType kind, std::uint64_t source, std::uint64_t target, bool nesting = false) {
  TemplateRelationship r;
  r.kind = kind;
  r.source = source;
  r.target = target;
  r.nesting = nesting;
  return r;
}

// Name, element count, relationship count, nested node count: the tables of the built-in
// templates.
struct BuiltinCounts {
  const char* name;
  std::size_t elements;
  std::size_t relationships;
  std::size_t nested;
};

// Rows stand in the order of builtin_templates(), because the test below reads kBuiltins[i] for
// templates[i]. A built-in template that is added, moved or resized needs the same change here.
constexpr BuiltinCounts kBuiltins[] = {
    {"Lege view", 0, 0, 0},     {"Gelaagd overzicht", 9, 11, 6}, {"Bedrijfsproces", 6, 6, 0},
    {"Applicatie-integratie", 5, 4, 1}, {"Motivatie", 7, 6, 0}, {"Capabilities", 6, 5, 3},
    {"Migratie", 4, 3, 0},
};

TEST(BuiltinTemplates, EachAppliesWithEveryElementRelationshipAndNesting) {
  const std::vector<Template> templates = builtin_templates();
  ASSERT_EQ(templates.size(), kBuiltinTemplateCount);
  for (std::size_t i = 0; i < templates.size(); ++i) {
    const BuiltinCounts& expected = kBuiltins[i];
    const Template& t = templates[i];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(t.name, expected.name);
    EXPECT_FALSE(t.description.empty());
    EXPECT_EQ(t.elements.size(), expected.elements);
    EXPECT_EQ(t.relationships.size(), expected.relationships);

    // A new document for each template keeps the model's totals equal to that one template's
    // counts.
    Document doc = new_document();
    const std::size_t before = doc.diagrams.size();
    const std::size_t view = apply_template(t, doc, "Nieuw");
    // The returned position is the old number of views, so the new view was appended. ASSERT,
    // since the lines after it index with this value.
    ASSERT_EQ(view, before);
    const Diagram& made = doc.diagrams[view];
    EXPECT_EQ(made.name, "Nieuw");
    EXPECT_EQ(made.notation, Notation::ArchiMate);
    EXPECT_FALSE(made.folder);
    // Every relationship of a built-in template is one the ArchiMate table allows.
    EXPECT_EQ(doc.model.elements.size(), expected.elements);
    EXPECT_EQ(doc.model.relationships.size(), expected.relationships);
    EXPECT_EQ(made.nodes.size(), expected.elements);
    EXPECT_EQ(made.connections.size(), expected.relationships);
    EXPECT_EQ(nested_count(made), expected.nested);
    // Nodes come out in the order of the template's elements, so position e means the same element
    // on both sides.
    for (std::size_t e = 0; e < made.nodes.size(); ++e) {
      const Element* shown = doc.model.element(made.nodes[e].element);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->kind, t.elements[e].kind);
      EXPECT_EQ(shown->name, t.elements[e].name);
      EXPECT_EQ(made.nodes[e].rect, t.elements[e].rect);
      // A nested node is nested through a relationship from its parent.
      if (made.nodes[e].parent) {
        // The next line dereferences the nesting id, so a parent without one has to stop the test
        // here.
        ASSERT_TRUE(made.nodes[e].nesting);
        const Relationship* r = doc.model.relationship(*made.nodes[e].nesting);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->source, *made.nodes[e].parent);
        EXPECT_EQ(r->target, made.nodes[e].element);
      }
    }
    EXPECT_FALSE(doc.model.relationships.empty() && expected.relationships > 0);
  }
}

TEST(BuiltinTemplates, AccessKindsAndDirectionAreKept) {
  const std::vector<Template> templates = builtin_templates();
  // The positions are those of the built-in tables: templates[2] has six relationships, so [5] is
  // its last. Reordering a built-in template's relationships breaks these checks even where the
  // kinds stay right.
  EXPECT_EQ(templates[2].relationships[5].kind, RelationshipType::access(AccessKind::Write));
  EXPECT_EQ(templates[3].relationships[3].kind, RelationshipType::access(AccessKind::Read));
  EXPECT_EQ(templates[4].relationships[0].kind, RelationshipType::association(false));
  Document doc = new_document();
  apply_template(templates[2], doc, "P");
  EXPECT_EQ(doc.model.relationships[5].kind.access_kind(), AccessKind::Write);
}

TEST(ApplyTemplate, TwiceMakesFreshElementsAndReusesNone) {
  const Template layered = builtin_templates()[1];
  Document doc = new_document();
  const std::size_t first = apply_template(layered, doc, "Een");
  const std::size_t second = apply_template(layered, doc, "Twee");
  EXPECT_EQ(doc.model.elements.size(), 18u);
  // "Applicatie" is both a Grouping and an Application Component: counted by kind and name,
  // each of the nine appears twice.
  const std::map<KindName, int> counts = count_by_kind_and_name(doc.model);
  // Nine distinct pairs after two runs show that the second run repeats the kinds and names of the
  // first, without altering a name to make it unique.
  EXPECT_EQ(counts.size(), 9u);
  for (const auto& [key, count] : counts) EXPECT_EQ(count, 2) << key.second;

  const IdSet in_first = doc.diagrams[first].shown_elements();
  // Names cannot tell the copies apart, so this compares ids: no element of the second view is
  // shown in the first.
  for (const Node& n : doc.diagrams[second].nodes) EXPECT_FALSE(in_first.contains(n.element));
  std::set<RecordId> relationships;
  for (const Relationship& r : doc.model.relationships) relationships.insert(r.id);
  // Eleven relationships applied twice give 22 ids. The set keeps equal ids once, so a reused id
  // would lower the number.
  EXPECT_EQ(relationships.size(), 22u);
}

TEST(ApplyTemplate, EmptyTemplateMakesAnEmptyViewAndNoElements) {
  Document doc = new_document();
  const std::size_t view = apply_template(builtin_templates()[0], doc, "Leeg");
  EXPECT_TRUE(doc.diagrams[view].nodes.empty());
  EXPECT_TRUE(doc.diagrams[view].connections.empty());
  EXPECT_TRUE(doc.model.elements.empty());
}

TEST(ApplyTemplate, RefusedRelationshipIsLeftOutAndItsChildIsNotNested) {
  Template t = Template::make("Fout", "");
  t.elements = {element(ElementType::BusinessObject, "Object"), element(ElementType::Stakeholder, "Mens", 0)};
  t.elements[1].rect = Rect{{20, 20}, {80, 50}};
  // A business object composes no stakeholder.
  t.relationships = {relation(RelationshipType::Composition, 0, 1, true)};
  // Pins the rule the case depends on. If the table came to allow this composition, the test stops
  // here instead of failing further down for an unclear reason.
  ASSERT_FALSE(is_allowed(RelationshipType::Composition, ElementType::BusinessObject, ElementType::Stakeholder));
  Document doc = new_document();
  // The position is worked out before the subscript runs, so the reference is taken after the new
  // view was appended.
  const Diagram& view = doc.diagrams[apply_template(t, doc, "V")];
  EXPECT_TRUE(doc.model.relationships.empty());
  EXPECT_TRUE(view.connections.empty());
  // The nesting hangs on the refused relationship, so the child stays at the top level, with its
  // node and rectangle kept.
  EXPECT_FALSE(view.nodes[1].parent);
  EXPECT_EQ(view.nodes[1].rect, (Rect{{20, 20}, {80, 50}}));
}

TEST(ApplyTemplate, PositionsOutsideTheListAreSkipped) {
  Template t = Template::make("Kapot", "");
  for (int i = 0; i < 5; ++i) t.elements.push_back(element(ElementType::Process, "P" + std::to_string(i)));
  // Valid positions are 0 to 4. 99 is tried as a parent, a target and a source, and the sound
  // relationship comes last, so a skip must not end the loop.
  t.elements[2].parent = 99;
  t.relationships = {relation(RelationshipType::Triggering, 0, 99), relation(RelationshipType::Triggering, 99, 0),
                     relation(RelationshipType::Triggering, 0, 1)};
  Document doc = new_document();
  const Diagram& view = doc.diagrams[apply_template(t, doc, "V")];
  EXPECT_EQ(view.nodes.size(), 5u);
  EXPECT_EQ(nested_count(view), 0u);
  ASSERT_EQ(doc.model.relationships.size(), 1u);
  EXPECT_EQ(doc.model.relationships[0].source, view.nodes[0].element);
  EXPECT_EQ(view.connections.size(), 1u);
}

// A damaged user template: an element that is its own parent, and two that are each other's.
TEST(ApplyTemplate, SelfParentAndParentCyclesEndAndNestNothingInItself) {
  Template t = Template::make("Kringen", "");
  // A and B name each other as parent and C names itself. The relationships below supply a nesting
  // for each of these links, so a parent that is absent from the view comes from breaking the
  // cycle.
  t.elements = {element(ElementType::Grouping, "A", 1), element(ElementType::Grouping, "B", 0),
                element(ElementType::Grouping, "C", 2)};
  t.relationships = {relation(RelationshipType::Aggregation, 1, 0, true),
                     relation(RelationshipType::Aggregation, 0, 1, true),
                     relation(RelationshipType::Aggregation, 2, 2, true)};
  const std::vector<std::optional<std::size_t>> parents = template_parents(t);
  EXPECT_EQ(parents[0], std::nullopt) << "the cycle loses the link of its first member";
  // One link of the cycle is cut, not both: A loses its parent and B keeps position 0.
  EXPECT_EQ(parents[1], 0u);
  EXPECT_EQ(parents[2], std::nullopt);

  Document doc = new_document();
  const Diagram& view = doc.diagrams[apply_template(t, doc, "V")];
  EXPECT_FALSE(view.nodes[0].parent);
  EXPECT_EQ(view.nodes[1].parent, view.nodes[0].element);
  EXPECT_FALSE(view.nodes[2].parent);
  // Three nodes give three entries, so the order still ends and has the right length after the
  // cycle was broken.
  EXPECT_EQ(view.paint_order().size(), 3u);
}

TEST(TemplateParents, LongChainsAndCyclesAreWalkedOnce) {
  Template t = Template::make("Keten", "");
  constexpr std::size_t kCount = 20000;
  // Element i names i + 1 as its parent and the last, 19999, names 0, so the whole list is one
  // ring. A fresh walk from each element would take up to 20000 steps 20000 times.
  for (std::size_t i = 0; i < kCount; ++i) t.elements.push_back(element(ElementType::Grouping, "G", (i + 1) % kCount));
  const std::vector<std::optional<std::size_t>> parents = template_parents(t);
  std::size_t without = 0;
  for (const auto& p : parents) without += p ? 0 : 1;
  // Cutting one link opens the ring: 19999 elements keep a parent, and the one without is element
  // 0.
  EXPECT_EQ(without, 1u);
  EXPECT_FALSE(parents[0]);
}

// A view with a nested node (with its nesting relationship), a node only placed inside
// another, a node of a missing element between them, and a connection to an element the
// view does not show.
class FromView : public ::testing::Test {
 protected:
  void SetUp() override {
    Model& m = doc.model;
    group = add_element(m, ElementType::Grouping, "Groep");
    inner = add_element(m, ElementType::Process, "Binnen");
    loose = add_element(m, ElementType::Process, "Los");
    outside = add_element(m, ElementType::Process, "Elders");
    // The results are dereferenced unchecked, so these pairs must be ones the model accepts, and
    // the elements must exist first.
    nesting = *add_relationship(m, RelationshipType::Aggregation, group, inner);
    flow = *add_relationship(m, RelationshipType::Triggering, inner, loose);
    to_outside = *add_relationship(m, RelationshipType::Triggering, loose, outside);

    // v refers into doc.diagrams, so no view may be added while it is in use.
    Diagram& v = doc.diagrams[add_diagram(doc, "Bron")];
    v.notation = Notation::Bpmn;
    // No element was added with id 77, so the second node shows nothing from the model. View nodes
    // 0, 2 and 3 therefore have to become template elements 0, 1 and 2. The node of loose gets a
    // parent but no nesting relationship.
    v.nodes = {testing::node(group), testing::node(id(77)), testing::node(inner, group, nesting),
               testing::node(loose, group)};
    v.nodes[0].rect = Rect{{0, 0}, {400, 300}};
    v.nodes[2].bpmn = BpmnShape::Task;
    v.nodes[3].rect = Rect{{200, 100}, {340, 160}};
    Connection c = testing::connection(flow);
    c.routing = Routing::Manual;
    c.bendpoints = {{10, 20}};
    v.connections = {testing::connection(nesting), c, testing::connection(to_outside)};
    view = doc.diagrams.size() - 1;
  }
  Document doc = new_document();
  RecordId group, inner, loose, outside, nesting, flow, to_outside;
  std::size_t view = 0;
};

TEST_F(FromView, KeepsTheDrawnNodesAndConnectionsOnly) {
  const Template t = template_from_view(doc.model, doc.diagrams[view], "  Mijn sjabloon ", "\tUitleg ");
  EXPECT_EQ(t.name, "Mijn sjabloon");
  EXPECT_EQ(t.description, "Uitleg");
  ASSERT_EQ(t.elements.size(), 3u);
  EXPECT_EQ(t.elements[0].name, "Groep");
  EXPECT_EQ(t.elements[1].name, "Binnen");
  // The missing element's node shifts nothing: parents and ends count in the listed nodes.
  EXPECT_EQ(t.elements[1].parent, 0u);
  // loose was only placed inside the group, yet the template keeps that parent. It is dropped on
  // applying, where no relationship backs it.
  EXPECT_EQ(t.elements[2].parent, 0u);
  EXPECT_EQ(t.elements[2].rect, (Rect{{200, 100}, {340, 160}}));
  ASSERT_EQ(t.relationships.size(), 2u) << "the connection to an element not drawn is left out";
  EXPECT_EQ(t.relationships[0].source, 0u);
  EXPECT_EQ(t.relationships[0].target, 1u);
  // The flag is set because the inner node names this relationship as its nesting. No node names
  // the flow, so it gets false.
  EXPECT_TRUE(t.relationships[0].nesting);
  EXPECT_EQ(t.relationships[1].kind, RelationshipType::Triggering);
  EXPECT_EQ(t.relationships[1].source, 1u);
  EXPECT_EQ(t.relationships[1].target, 2u);
  EXPECT_FALSE(t.relationships[1].nesting);
  EXPECT_EQ(t.relationships[1].routing, Routing::Manual);
  EXPECT_EQ(t.relationships[1].bendpoints, (std::vector<Point>{{10, 20}}));
}

TEST_F(FromView, AppliesAsAnArchiMateViewWithoutShapes) {
  // The template goes back into the document it came from. Four elements become seven, so the
  // three drawn ones are copied, not shown again.
  const std::size_t elements_before = doc.model.elements.size();
  const Template t = template_from_view(doc.model, doc.diagrams[view], "T", "");
  const Diagram& made = doc.diagrams[apply_template(t, doc, "Kopie")];
  EXPECT_EQ(made.notation, Notation::ArchiMate);
  EXPECT_EQ(doc.model.elements.size(), elements_before + 3);
  ASSERT_EQ(made.nodes.size(), 3u);
  for (const Node& n : made.nodes) EXPECT_FALSE(n.bpmn);
  // Nested through its relationship: nested again. Only placed inside: top level now.
  EXPECT_EQ(made.nodes[1].parent, made.nodes[0].element);
  EXPECT_TRUE(made.nodes[1].nesting);
  EXPECT_FALSE(made.nodes[2].parent);
  EXPECT_EQ(made.nodes[2].rect, (Rect{{200, 100}, {340, 160}}));
  ASSERT_EQ(made.connections.size(), 2u);
  EXPECT_EQ(made.connections[1].routing, Routing::Manual);
  EXPECT_EQ(made.connections[1].bendpoints, (std::vector<Point>{{10, 20}}));
}

TEST(UserTemplates, ReplacingRemovesEveryTemplateOfThatExactName) {
  std::vector<Template> user = {Template::make("A", ""), Template::make("Migratie", ""), Template::make("A", "x"),
                                Template::make("a", "")};
  // Both "A" entries go although their descriptions differ, and "a" stays because case counts. The
  // call only removes: four entries become two.
  replace_user_template(user, "A");
  ASSERT_EQ(user.size(), 2u);
  EXPECT_EQ(user[0].name, "Migratie");
  EXPECT_EQ(user[1].name, "a");
  const std::vector<Template> all = all_templates(user);
  ASSERT_EQ(all.size(), kBuiltinTemplateCount + 2);
  // Built-in templates take positions 0 to 6, and the user's follow from 7 in their own order.
  EXPECT_EQ(all[6].name, "Migratie");
  EXPECT_EQ(all[7].name, "Migratie") << "a user template named like a built-in one is listed as well";
}

}  // namespace
}  // namespace korvane
