// Re-parenting with the keep rule the nesting operations share: the link a unit leaves goes
// from the model when nothing else needs it, however it was made; one that carries a name or
// that another view shows stays.
#include <gtest/gtest.h>

#include "notations/org_fixture.hpp"
#include "notations/org_tree.hpp"

namespace korvane {
namespace {

using org_test::OrgFixture;

TEST(ReparentKeepRule, ALinkLeavesTheModelWhenNothingElseNeedsIt) {
  OrgFixture f;
  const RecordId top = f.department(0, 0);
  const RecordId other = f.department(400, 0);
  const RecordId unit = f.department(0, 200);
  const NestingKeep keep{};

  // A link hung by the other form goes when the unit moves on, like one this form made.
  ASSERT_TRUE(reparent_org_unit(f.document, f.view(), unit, top, std::span<const RecordId>{}).ok());
  const RecordId old_link = org_parent_in_view(f.model(), f.view(), unit)->relationship;
  ASSERT_TRUE(reparent_org_unit(f.document, f.view(), unit, other, keep).ok());
  EXPECT_EQ(f.model().relationship(old_link), nullptr);
  EXPECT_EQ(f.view().connection(old_link), nullptr);
  const RecordId new_link = org_parent_in_view(f.model(), f.view(), unit)->relationship;
  ASSERT_TRUE(reparent_org_unit(f.document, f.view(), unit, top, keep).ok());
  EXPECT_EQ(f.model().relationship(new_link), nullptr);

  // Detaching keeps a link that carries a name.
  const RecordId named = org_parent_in_view(f.model(), f.view(), unit)->relationship;
  f.document.model.relationship_mut(named)->name = "valt onder";
  ASSERT_TRUE(reparent_org_unit(f.document, f.view(), unit, std::nullopt, keep).ok());
  EXPECT_NE(f.model().relationship(named), nullptr);
  EXPECT_FALSE(org_parent_in_view(f.model(), f.view(), unit));

  // And one that another view shows.
  ASSERT_TRUE(reparent_org_unit(f.document, f.view(), unit, other, keep).ok());
  const RecordId shown = org_parent_in_view(f.model(), f.view(), unit)->relationship;
  f.document.diagrams.emplace_back("Andere view");
  f.document.diagrams.back().ensure_connection(shown, Routing::Straight);
  ASSERT_TRUE(reparent_org_unit(f.document, f.document.diagrams[0], unit, top, keep).ok());
  EXPECT_NE(f.model().relationship(shown), nullptr);
}

}  // namespace
}  // namespace korvane
