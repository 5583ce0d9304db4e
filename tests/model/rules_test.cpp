/*
 * Checks the table that says which relationship kinds may run from one element type to another,
 * each cell being a string of kind letters. Totals over the whole table come first, then sums per
 * row and column, then single cells, so a wrong letter shows up in several places. The remaining
 * tests cover the functions that answer from it: is_allowed(), allowed_kinds() and
 * nesting_kinds(), with is_nesting_kind() as the filter by kind alone.
 */
#include "model/rules.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace korvane {
namespace {

using T = ElementType;
using R = RelationshipType;

// The first index is the source type, the second the target type; swapping them reads another
// cell.
std::string_view cell(std::size_t s, std::size_t t) {
  return allowed_relationships(element_type_at(s), element_type_at(t));
}

// The properties the table is known to have; one wrong cell breaks at least one of them.
TEST(AllowedRelationships, TableProperties) {
  std::map<char, int> letters;
  std::set<std::string> distinct;
  std::set<std::string> rows;
  int total = 0;
  for (std::size_t s = 0; s < kElementTypeCount; ++s) {
    std::string row;
    for (std::size_t t = 0; t < kElementTypeCount; ++t) {
      const std::string_view c = cell(s, t);
      ASSERT_FALSE(c.empty()) << s << "," << t;
      // Association is open between any two types, which is why the expected count of 'o' below is
      // 1849, or 43 times 43.
      EXPECT_NE(c.find('o'), std::string_view::npos) << s << "," << t;
      for (std::size_t k = 0; k < c.size(); ++k) {
        ASSERT_NE(kRelationshipLetters.find(c[k]), std::string_view::npos) << c;
        if (k > 0) {
          EXPECT_LT(c[k - 1], c[k]) << "letters sorted, none repeated: " << c;
        }
        ++letters[c[k]];
        ++total;
      }
      distinct.emplace(c);
      // The space keeps cell borders apart: "ao" then "r" would otherwise read the same as "a"
      // then "or".
      row += std::string(c) + " ";
    }
    rows.insert(row);
  }
  EXPECT_EQ(total, 5910);
  const std::map<char, int> expected = {{'c', 268}, {'g', 292}, {'i', 264}, {'r', 673}, {'v', 577}, {'a', 165},
                                        {'n', 473}, {'t', 591}, {'f', 591}, {'s', 167}, {'o', 1849}};
  // Comparing whole maps also fails on a letter that is not expected at all. The counts add up to
  // the 5910 above.
  EXPECT_EQ(letters, expected);
  EXPECT_EQ(distinct.size(), 55u);
  EXPECT_EQ(rows.size(), kElementTypeCount);  // no two rows equal
  for (std::size_t s = 0; s < kElementTypeCount; ++s) {
    // Every type may reach a Junction by all 11 kinds, so that column holds 43 times 11, or 473
    // letters, the last figure in column_letters.
    EXPECT_EQ(cell(s, index_of(T::Junction)), "acfginorstv") << s;
  }
}

// Letters per source row and per target column catch a cell moved within the table, which the
// totals per letter miss.
TEST(AllowedRelationships, LettersPerRowAndColumn) {
  // Entries follow the order of element_type_at(). Rows and columns each add up to 5910, so a
  // change to a cell has to be carried into both arrays and into the totals of the test above.
  const int row_letters[kElementTypeCount] = {93,  90,  90,  89,  153, 153, 151, 149, 159, 194, 187,
                                              335, 266, 161, 151, 78,  171, 163, 153, 79,  190, 171,
                                              169, 154, 178, 192, 176, 190, 91,  94,  69,  69,  69,
                                              69,  71,  72,  73,  69,  69,  116, 105, 180, 209};
  const int column_letters[kElementTypeCount] = {97,  103, 103, 103, 160, 160, 161, 168, 140, 149, 130,
                                                 379, 125, 139, 158, 86,  127, 142, 146, 85,  143, 155,
                                                 164, 167, 127, 127, 152, 143, 97,  93,  113, 94,  94,
                                                 133, 132, 129, 130, 94,  94,  71,  59,  65,  473};
  for (std::size_t i = 0; i < kElementTypeCount; ++i) {
    int in_row = 0;
    int in_column = 0;
    for (std::size_t j = 0; j < kElementTypeCount; ++j) {
      in_row += static_cast<int>(cell(i, j).size());
      in_column += static_cast<int>(cell(j, i).size());
    }
    EXPECT_EQ(in_row, row_letters[i]) << "row " << element_type_name(element_type_at(i));
    EXPECT_EQ(in_column, column_letters[i]) << "column " << element_type_name(element_type_at(i));
  }
}

TEST(AllowedRelationships, SpecializationJoinsEqualTypesGroupingsAndJunctions) {
  for (std::size_t s = 0; s < kElementTypeCount; ++s) {
    for (std::size_t t = 0; t < kElementTypeCount; ++t) {
      const T a = element_type_at(s);
      const T b = element_type_at(t);
      if (a == b) {
        EXPECT_TRUE(is_allowed(R::Specialization, a, b)) << element_type_name(a);
        EXPECT_TRUE(is_allowed(R::Composition, a, b)) << element_type_name(a);
        EXPECT_TRUE(is_allowed(R::Aggregation, a, b)) << element_type_name(a);
      } else if (a != T::Grouping && b != T::Grouping && b != T::Junction) {
        // A Junction is exempt as target but not as source, so Junction to Process is checked here
        // while Process to Junction is not. Pairs with a Grouping are left to the cell checks.
        EXPECT_FALSE(is_allowed(R::Specialization, a, b)) << element_type_name(a) << " -> " << element_type_name(b);
      }
    }
  }
}

TEST(AllowedRelationships, Cells) {
  EXPECT_EQ(allowed_relationships(T::Resource, T::Resource), "cfgostv");
  // Together with the next line this shows that direction matters: a Process may access a
  // BusinessObject, but not the reverse.
  EXPECT_EQ(allowed_relationships(T::Process, T::BusinessObject), "ao");
  EXPECT_EQ(allowed_relationships(T::BusinessObject, T::Process), "o");
  EXPECT_EQ(allowed_relationships(T::Resource, T::Goal), "nor");
  EXPECT_EQ(allowed_relationships(T::Artifact, T::DataObject), "or");
  EXPECT_EQ(allowed_relationships(T::Junction, T::Grouping), "afinortv");
  EXPECT_EQ(allowed_relationships(T::Grouping, T::Junction), "acfginorstv");
  EXPECT_EQ(allowed_relationships(T::Junction, T::Junction), "acfginorstv");
  EXPECT_EQ(allowed_relationships(T::Role, T::Role), "cfgostv");
  EXPECT_EQ(allowed_relationships(T::BusinessObject, T::BusinessObject), "cgos");
  EXPECT_EQ(allowed_relationships(T::Plateau, T::Event), "cfgort");
  EXPECT_EQ(allowed_relationships(T::WorkPackage, T::Event), "fort");
  EXPECT_EQ(allowed_relationships(T::Location, T::Value), "cgno");
  EXPECT_EQ(allowed_relationships(T::Collaboration, T::Material), "aio");
}

// The table has one letter for Access whatever its AccessKind, and one for Association whether or
// not its flag is set.
TEST(AllowedRelationships, IsAllowedIgnoresThePayload) {
  EXPECT_TRUE(is_allowed(R::access(AccessKind::ReadWrite), T::Process, T::BusinessObject));
  EXPECT_TRUE(is_allowed(R::access(AccessKind::Access), T::Process, T::BusinessObject));
  EXPECT_FALSE(is_allowed(R::Composition, T::Process, T::BusinessObject));
  EXPECT_TRUE(is_allowed(R::association(true), T::BusinessObject, T::Process));
}

TEST(AllowedRelationships, AllowedKinds) {
  const std::vector<R> kinds = allowed_kinds(T::Process, T::BusinessObject);
  ASSERT_EQ(kinds.size(), 2u);
  // The table stores no payload, so the kinds come back with a default one: plain Access, and
  // Association with false.
  EXPECT_EQ(kinds[0], R::access(AccessKind::Access));
  EXPECT_EQ(kinds[1], R::association(false));
  const std::vector<R> all = allowed_kinds(T::Grouping, T::Junction);
  ASSERT_EQ(all.size(), 11u);
  // The result is ordered by code, which makes the position equal to the code when all 11 kinds
  // are allowed.
  for (std::uint8_t k = 0; k < 11; ++k) EXPECT_EQ(all[k].code, k);
}

// Strips the payload so that lists compare by kind and order alone.
std::vector<R::Kind> codes(const std::vector<R>& kinds) {
  std::vector<R::Kind> out;
  for (R k : kinds) out.push_back(k.code);
  return out;
}

TEST(AllowedRelationships, NestingKinds) {
  using V = std::vector<R::Kind>;
  // The order is part of the result: Aggregation leads when the first type is Grouping, Plateau or
  // Location, while Composition leads for ApplicationComponent.
  EXPECT_EQ(codes(nesting_kinds(T::Grouping, T::Process)),
            (V{R::Aggregation, R::Composition, R::Assignment, R::Realization, R::Specialization}));
  EXPECT_EQ(codes(nesting_kinds(T::Plateau, T::ApplicationComponent)),
            (V{R::Aggregation, R::Composition, R::Realization}));
  EXPECT_EQ(codes(nesting_kinds(T::ApplicationComponent, T::ApplicationComponent)),
            (V{R::Composition, R::Aggregation, R::Realization, R::Specialization}));
  EXPECT_EQ(codes(nesting_kinds(T::BusinessActor, T::Role)), (V{R::Assignment}));
  EXPECT_EQ(codes(nesting_kinds(T::Process, T::BusinessObject)), (V{R::Access}));
  EXPECT_EQ(nesting_kinds(T::Process, T::BusinessObject)[0], R::access(AccessKind::Access));
  // This cell is just "o", and Association is no nesting kind, so nothing remains.
  EXPECT_TRUE(nesting_kinds(T::BusinessObject, T::Process).empty());
  EXPECT_EQ(codes(nesting_kinds(T::Location, T::Location)), (V{R::Aggregation, R::Composition, R::Specialization}));
}

TEST(AllowedRelationships, NestingKindMask) {
  unsigned mask = 0;
  for (std::uint8_t k = 0; k < R::kCount; ++k) {
    if (is_nesting_kind(R(static_cast<R::Kind>(k)))) mask |= 1u << k;
  }
  // 559 is 512 + 32 + 8 + 4 + 2 + 1, so codes 0, 1, 2, 3, 5 and 9 nest: six kinds, with the five
  // refused below making up the 11.
  EXPECT_EQ(mask, 559u);
  EXPECT_FALSE(is_nesting_kind(R::Serving));
  EXPECT_FALSE(is_nesting_kind(R::Influence));
  EXPECT_FALSE(is_nesting_kind(R::Triggering));
  EXPECT_FALSE(is_nesting_kind(R::Flow));
  EXPECT_FALSE(is_nesting_kind(R::association(true)));
  EXPECT_TRUE(is_nesting_kind(R::access(AccessKind::Write)));
}

}  // namespace
}  // namespace korvane
