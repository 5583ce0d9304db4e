/*
 * Tests reparent_org_unit on a small organigram: which link it makes for a unit, which moves it
 * refuses, and what becomes of the link a unit leaves. The tests go through hang and read the
 * result back with parent_of, or with org_parent_in_view where they need the relationship's id. A
 * link lives in two places, as a relationship in the model and as a connection in the view, so the
 * tests look at both. Where nothing may change, they compare the whole document with a copy taken
 * beforehand.
 */
#include <gtest/gtest.h>
#include <functional>

#include "notations/org_fixture.hpp"
#include "notations/org_tree.hpp"

namespace korvane {
namespace {

using org_test::OrgFixture;
using R = RelationshipType;

// Two departments above each other and a function, none linked yet.
class Reparent : public ::testing::Test {
 protected:
  // No parent means detaching. The ids in keep are relationships that must stay in the model even
  // when nothing else uses them.
  Status hang(const RecordId& unit, std::optional<RecordId> parent, std::vector<RecordId> keep = {}) {
    return reparent_org_unit(f.document, f.view(), unit, parent, keep);
  }
  std::optional<RecordId> parent_of(const RecordId& unit) {
    const auto p = org_parent_in_view(f.model(), f.view(), unit);
    return p ? std::optional<RecordId>(p->parent) : std::nullopt;
  }

  // Must be declared before the ids, whose initialisers add units to it. The order of the ids
  // fixes the node indices: top is 0, middle 1, below 2 and fn 3.
  OrgFixture f;
  RecordId top = f.department(0, 0);
  RecordId middle = f.department(0, 200);
  RecordId below = f.department(0, 400);
  RecordId fn = f.function(300, 0);
};

TEST_F(Reparent, HangsWithTheLinkOfTheKind) {
  ASSERT_TRUE(hang(middle, top).ok());
  ASSERT_TRUE(hang(fn, middle).ok());
  EXPECT_EQ(parent_of(middle), top);
  EXPECT_EQ(parent_of(fn), middle);
  const auto link = org_parent_in_view(f.model(), f.view(), fn);
  EXPECT_EQ(f.model().relationship(link->relationship)->kind, R::Assignment);
  EXPECT_EQ(f.model().relationship(org_parent_in_view(f.model(), f.view(), middle)->relationship)->kind,
            R::Composition);
  const Connection* c = f.view().connection(link->relationship);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->routing, Routing::Straight);
  EXPECT_TRUE(c->bendpoints.empty());
  // The unit hangs by a drawn connection, not by nesting, so its node gets no parent.
  EXPECT_FALSE(f.view().node(fn)->parent.has_value());
}

TEST_F(Reparent, RefusalsChangeNothing) {
  ASSERT_TRUE(hang(middle, top).ok());
  ASSERT_TRUE(hang(below, middle).ok());
  ASSERT_TRUE(hang(fn, below).ok());
  const RecordId object = f.unit(ElementType::BusinessObject, 0, 0, 10, 10);
  const RecordId other_fn = f.function();
  struct Case {
    RecordId unit;
    RecordId parent;
    const char* error;
  };
  // The chain is top, middle, below, fn. So {top, below} would close a cycle over two levels and
  // {middle, below} one over a single level. Id 999 is free because the fixture numbers from 1.
  const Case cases[] = {
      {top, top, "Een afdeling kan niet onder zichzelf hangen"},
      {top, below, "Een afdeling kan niet onder zichzelf hangen"},
      {middle, below, "Een afdeling kan niet onder zichzelf hangen"},
      {other_fn, fn, "Een Functie kan niet onder een Functie hangen"},
      {object, top, "Een Business Object kan niet onder een Afdeling hangen"},
      {middle, fn, "Een Afdeling kan niet onder een Functie hangen"},
      {middle, testing::id(999), "element bestaat niet"},
      {testing::id(999), top, "element bestaat niet"},
  };
  const Document before = f.document;
  for (const Case& c : cases) {
    EXPECT_EQ(hang(c.unit, c.parent).error(), c.error);
    EXPECT_EQ(f.document, before) << c.error;
  }
}

TEST_F(Reparent, MovingRemovesTheOldLink) {
  ASSERT_TRUE(hang(below, middle).ok());
  // Read before the second move, because afterwards the query returns the new link.
  const RecordId old = org_parent_in_view(f.model(), f.view(), below)->relationship;
  ASSERT_TRUE(hang(below, top).ok());
  EXPECT_EQ(parent_of(below), top);
  EXPECT_EQ(f.model().relationship(old), nullptr);
  EXPECT_EQ(f.view().connection(old), nullptr);
  EXPECT_EQ(f.model().relationships.size(), 1u);
}

TEST_F(Reparent, SameParentChangesNothing) {
  ASSERT_TRUE(hang(below, middle).ok());
  // A second Composition middle -> below that the view does not draw stays undrawn.
  f.relationship(R::Composition, middle, below);
  // Copied after the undrawn duplicate is added, so drawing it or removing it would show as a
  // difference.
  const Document before = f.document;
  ASSERT_TRUE(hang(below, middle).ok());
  EXPECT_EQ(f.document, before);
}

TEST_F(Reparent, ReusesAnUndrawnRelationship) {
  const RecordId existing = f.relationship(R::Assignment, top, fn);
  ASSERT_TRUE(hang(fn, top).ok());
  EXPECT_EQ(org_parent_in_view(f.model(), f.view(), fn)->relationship, existing);
  EXPECT_EQ(f.model().relationships.size(), 1u);
}

TEST_F(Reparent, DetachingKeepsWhatOthersUse) {
  struct Case {
    const char* name;
    std::function<void(OrgFixture&, const RecordId& link)> prepare;
    bool in_keep_list;
    // Whether the relationship stays in the model; its connection leaves the first view in every
    // case.
    bool kept;
  };
  const Case cases[] = {
      {"plain link", [](OrgFixture&, const RecordId&) {}, false, false},
      {"in the keep list", [](OrgFixture&, const RecordId&) {}, true, true},
      {"shown in another view",
       [](OrgFixture& o, const RecordId& link) {
         // Nodes 0 and 3 are top and fn, the two ends of the link.
         Diagram other("Ander");
         other.nodes = {o.view().nodes[0], o.view().nodes[3]};
         other.connections.push_back(testing::connection(link));
         o.document.diagrams.push_back(std::move(other));
       },
       false, true},
      {"nests in another view",
       [](OrgFixture& o, const RecordId& link) {
         Diagram other("Ander");
         other.nodes = {o.view().nodes[0], o.view().nodes[3]};
         other.nodes[1].parent = other.nodes[0].element;
         // This view uses the link through nesting alone, with no connection for it, and that must
         // be enough to keep it.
         other.nodes[1].nesting = link;
         o.document.diagrams.push_back(std::move(other));
       },
       false, true},
      {"named", [](OrgFixture& o, const RecordId& link) { o.model().relationship_mut(link)->name = "leidt"; }, false,
       true},
      {"with a RACI letter",
       [](OrgFixture& o, const RecordId& link) { o.model().relationship_mut(link)->raci = Raci::Accountable; }, false,
       true},
      {"with a cardinality",
       [](OrgFixture& o, const RecordId& link) { o.model().relationship_mut(link)->cardinality = Cardinality{}; },
       false, true},
  };
  for (const Case& c : cases) {
    // A fresh document for each case, with the units added in the same order so that the indices
    // used by prepare still hold.
    f = OrgFixture();
    top = f.department();
    middle = f.department();
    below = f.department();
    fn = f.function();
    ASSERT_TRUE(hang(fn, top).ok());
    const RecordId link = org_parent_in_view(f.model(), f.view(), fn)->relationship;
    c.prepare(f, link);
    // Counted after prepare, so the second view is checked only in the cases that add one.
    const std::size_t views = f.document.diagrams.size();
    // Detaching (no parent) and moving to another department treat the old link alike.
    ASSERT_TRUE(hang(fn, std::nullopt, c.in_keep_list ? std::vector<RecordId>{link} : std::vector<RecordId>{}).ok());
    EXPECT_EQ(parent_of(fn), std::nullopt) << c.name;
    EXPECT_EQ(f.view().connection(link), nullptr) << c.name;
    EXPECT_EQ(f.model().relationship(link) != nullptr, c.kept) << c.name;
    if (views > 1) {
      EXPECT_EQ(f.document.diagrams[1].nodes.size(), 2u) << c.name;
    }
    // A kept link from top is no longer drawn here, so it must not stop fn from hanging under
    // middle.
    ASSERT_TRUE(hang(fn, middle).ok());
    EXPECT_EQ(parent_of(fn), middle) << c.name;
  }
  // Nothing to detach: success, nothing changes.
  const Document before = f.document;
  EXPECT_TRUE(hang(top, std::nullopt).ok());
  EXPECT_EQ(f.document, before);
}

}  // namespace
}  // namespace korvane
