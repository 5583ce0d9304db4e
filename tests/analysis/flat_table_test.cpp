/*
 * Drives a table keyed by record ids through its life: a look-up before any reset, growth from an
 * expected 4 entries to 1000, and emptying by a second reset.
 */
#include "analysis/flat_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "model/record_id.hpp"

namespace korvane {
namespace {

TEST(FlatTable, FindsInsertsAndGrowsPastWhatWasExpected) {
  FlatTable<RecordId, std::uint32_t, RecordIdHash> table;
  EXPECT_EQ(table.find(RecordId::from_words(1, 1)), nullptr);  // never reset
  table.reset(4);
  for (std::uint32_t i = 0; i < 1000; ++i) table.at(RecordId::from_words(i, 7), i);
  EXPECT_EQ(table.size(), 1000u);
  for (std::uint32_t i = 0; i < 1000; ++i) {
    const std::uint32_t* found = table.find(RecordId::from_words(i, 7));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, i);
  }
  // One past the last key put in: the search in the grown table must still end for an absent key.
  EXPECT_EQ(table.find(RecordId::from_words(1000, 7)), nullptr);
  // An existing key keeps its value.
  EXPECT_EQ(table.at(RecordId::from_words(3, 7), 99), 3u);
  table.reset(10);
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find(RecordId::from_words(3, 7)), nullptr);
}

}  // namespace
}  // namespace korvane
