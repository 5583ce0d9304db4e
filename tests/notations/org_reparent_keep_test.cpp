// Re-parenting with the keep rule the nesting operations share: a link that existed before
// the session's nesting stays in the model when the unit moves, one the session made goes.
#include <gtest/gtest.h>

#include "notations/org_fixture.hpp"
#include "notations/org_tree.hpp"

namespace korvane {
namespace {

using org_test::OrgFixture;

TEST(ReparentWithLedger, OnlyLinksMadeByNestingLeaveTheModel) {
  OrgFixture f;
  const RecordId top = f.department(0, 0);
  const RecordId other = f.department(400, 0);
  const RecordId unit = f.department(0, 200);
  IdSet made;
  const NestingKeep keep{{}, &made};

  // A link from before: kept when the unit moves on.
  ASSERT_TRUE(reparent_org_unit(f.document, f.view(), unit, top, std::span<const RecordId>{}).ok());
  const RecordId old_link = org_parent_in_view(f.model(), f.view(), unit)->relationship;
  ASSERT_TRUE(reparent_org_unit(f.document, f.view(), unit, other, keep).ok());
  EXPECT_NE(f.model().relationship(old_link), nullptr);
  EXPECT_EQ(f.view().connection(old_link), nullptr);

  // The link this move made is in the ledger and goes when the unit moves back.
  const RecordId new_link = org_parent_in_view(f.model(), f.view(), unit)->relationship;
  EXPECT_TRUE(made.contains(new_link));
  ASSERT_TRUE(reparent_org_unit(f.document, f.view(), unit, top, keep).ok());
  EXPECT_EQ(f.model().relationship(new_link), nullptr);
  EXPECT_FALSE(made.contains(new_link));
  EXPECT_EQ(org_parent_in_view(f.model(), f.view(), unit)->relationship, old_link);

  // Detaching keeps a ledger link that carries a name.
  ASSERT_TRUE(reparent_org_unit(f.document, f.view(), unit, other, keep).ok());
  const RecordId named = org_parent_in_view(f.model(), f.view(), unit)->relationship;
  f.document.model.relationship_mut(named)->name = "valt onder";
  ASSERT_TRUE(reparent_org_unit(f.document, f.view(), unit, std::nullopt, keep).ok());
  EXPECT_NE(f.model().relationship(named), nullptr);
  EXPECT_FALSE(org_parent_in_view(f.model(), f.view(), unit));
}

}  // namespace
}  // namespace korvane
