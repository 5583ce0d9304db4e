/*
 * Pins the fixed lookups behind the model's enumerations: names, layers, relationship letters,
 * equality rules and Dutch labels. Some checks compare single entries with literals, others walk a
 * whole enumeration by index, so that an added, removed or reordered value shows up as a changed
 * count or string. The tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/types.hpp"

namespace korvane {
namespace {

TEST(Catalogue, DisplayNamesAreTheWordsWithBlanks) {
  EXPECT_EQ(element_type_name(ElementType::CourseOfAction), "Course of Action");
  EXPECT_EQ(element_type_name(ElementType::Junction), "Junction");
  EXPECT_EQ(element_type_name(ElementType::WorkPackage), "Work Package");
  EXPECT_EQ(element_type_name(ElementType::ValueStream), "Value Stream");
  EXPECT_EQ(element_type_name(ElementType::BusinessActor), "Business Actor");
  EXPECT_EQ(element_type_display_name(ElementType::Resource), "Resource");
  // Every name but "Course of Action" is a camel-case word split before each inner capital:
  // every word starts with a capital, and there is no blank at either end.
  for (std::size_t i = 0; i < kElementTypeCount; ++i) {
    const std::string name(element_type_name(element_type_at(i)));
    // An empty name would pass the loop below without a single check, so it ends the test here.
    ASSERT_FALSE(name.empty()) << i;
    // Skipped because its "of" starts with a small letter, which the capital check would reject.
    if (name == "Course of Action") continue;
    for (std::size_t k = 0; k < name.size(); ++k) {
      // Testing k == 0 first keeps name[k - 1] within the string. A leading or doubled blank fails
      // too, since the character checked is then itself a blank.
      if (k == 0 || name[k - 1] == ' ') {
        EXPECT_TRUE(name[k] >= 'A' && name[k] <= 'Z') << name;
      }
    }
  }
}

TEST(Catalogue, Layers) {
  EXPECT_EQ(layer_of(ElementType::Junction), Layer::Common);
  EXPECT_EQ(layer_of(ElementType::Location), Layer::Common);
  EXPECT_EQ(layer_of(ElementType::Product), Layer::Business);
  EXPECT_EQ(layer_of(ElementType::Artifact), Layer::Technology);
  EXPECT_EQ(layer_of(ElementType::Material), Layer::Technology);
  EXPECT_EQ(layer_of(ElementType::Value), Layer::Motivation);
  EXPECT_EQ(layer_of(ElementType::CourseOfAction), Layer::Strategy);
  EXPECT_EQ(layer_of(ElementType::Plateau), Layer::ImplementationMigration);
  EXPECT_EQ(layer_name(Layer::ImplementationMigration), "Implementation & Migration");
  EXPECT_EQ(layer_name(Layer::Strategy), "Strategy");
  // Counts per layer: 4 Strategy, 9 + Junction Common, 4 Business, 3 Application,
  // 10 Technology, 9 Motivation, 3 Implementation & Migration.
  int counts[kLayerCount] = {};
  // The layer's numeric value is the index, so the expectations below depend on the order of the
  // Layer enumerators as well as on each type's layer. A new element type raises one of them: the
  // seven now add up to 43.
  for (std::size_t i = 0; i < kElementTypeCount; ++i) ++counts[static_cast<int>(layer_of(element_type_at(i)))];
  EXPECT_EQ(counts[0], 4);
  EXPECT_EQ(counts[1], 10);
  EXPECT_EQ(counts[2], 4);
  EXPECT_EQ(counts[3], 3);
  EXPECT_EQ(counts[4], 10);
  EXPECT_EQ(counts[5], 9);
  EXPECT_EQ(counts[6], 3);
}

TEST(Catalogue, RelationshipKinds) {
  EXPECT_EQ(relationship_letter(RelationshipType::Serving), 'v');
  EXPECT_EQ(relationship_letter(RelationshipType::Influence), 'n');
  EXPECT_EQ(relationship_letter(RelationshipType::Association), 'o');
  EXPECT_EQ(relationship_type_name(RelationshipType::access(AccessKind::ReadWrite)), "Access");
  EXPECT_EQ(relationship_type_name(RelationshipType::association(true)), "Association");
  EXPECT_EQ(relationship_type_name(RelationshipType::Specialization), "Specialization");
  // Collected in numeric order of the kinds, so the string fixes order, letters and count
  // together: 11 kinds, with 'v' for Serving at index 4 and 'o' for Association last. The letters
  // are all different, so a letter identifies one kind.
  std::string letters;
  for (std::uint8_t k = 0; k < RelationshipType::kCount; ++k) {
    letters += relationship_letter(RelationshipType(static_cast<RelationshipType::Kind>(k)));
  }
  EXPECT_EQ(letters, "cgirvantfso");
}

TEST(Catalogue, RelationshipTypeEquality) {
  // Payload counts for Access and Association only.
  EXPECT_NE(RelationshipType::access(AccessKind::Read), RelationshipType::access(AccessKind::Write));
  EXPECT_EQ(RelationshipType::access(AccessKind::Read), RelationshipType::access(AccessKind::Read));
  EXPECT_NE(RelationshipType::association(true), RelationshipType::association(false));
  // Both sides are full values, so this compares payloads too: the 3 is ignored because Flow
  // carries none.
  EXPECT_EQ(RelationshipType(RelationshipType::Flow, 3), RelationshipType(RelationshipType::Flow));
  EXPECT_NE(RelationshipType(RelationshipType::Flow), RelationshipType(RelationshipType::Triggering));
  // Against a bare kind only the kind counts.
  EXPECT_TRUE(RelationshipType::access(AccessKind::Write) == RelationshipType::Access);
  // Equality with a bare kind says nothing about the payload: code that must tell directed from
  // undirected has to ask directed() or compare full values.
  EXPECT_TRUE(RelationshipType::association(true) == RelationshipType::Association);
  EXPECT_EQ(RelationshipType::access(AccessKind::Write).access_kind(), AccessKind::Write);
  EXPECT_TRUE(RelationshipType::association(true).directed());
  // Without a payload an association is undirected.
  EXPECT_FALSE(RelationshipType(RelationshipType::Association).directed());
}

TEST(Catalogue, DutchNames) {
  EXPECT_EQ(criticality_name(Criticality::None), "geen");
  EXPECT_EQ(criticality_name(Criticality::Extreme), "extreem");
  EXPECT_EQ(routing_name(Routing::Straight), "Standaard");
  EXPECT_EQ(routing_name(Routing::Orthogonal), "Metro");
  EXPECT_EQ(routing_name(Routing::Manual), "Handmatig");
  EXPECT_EQ(raci_letter(Raci::Consulted), 'C');
  // Criticality is ordered, so its enumerators must stay in rising order.
  EXPECT_LT(Criticality::Limited, Criticality::High);
}

}  // namespace
}  // namespace korvane
