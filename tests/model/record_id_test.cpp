/*
 * Pins down the sixteen-byte record id by fixed examples: its text form, byte order, conversion to
 * and from two words, random creation and keyed hashes. Most tests build their ids with id_of()
 * from leading bytes, while the creation tests go through new_random_id() and make_v4_id(). The
 * death test swaps the random source that new_random_id() draws from.
 */
#include "model/record_id.hpp"
#include "model/text_hash.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace korvane {
namespace {

// The list may hold at most sixteen bytes, because std::copy does not check the room in the
// target.
RecordId id_of(std::initializer_list<std::uint8_t> bytes) {
  RecordId id;
  std::copy(bytes.begin(), bytes.end(), id.bytes.begin());
  return id;
}

TEST(RecordId, TextIsLowerCaseHyphenated) {
  const RecordId id = id_of({0x4a, 0x1a, 0xf4, 0x67, 0x64, 0x04, 0x4d, 0x25, 0x9e, 0x34, 0x47, 0x85, 0x1a, 0x03,
                             0x21, 0x91});
  EXPECT_EQ(id.to_text(), "4a1af467-6404-4d25-9e34-47851a032191");
  EXPECT_EQ(RecordId{}.to_text(), "00000000-0000-0000-0000-000000000000");
  EXPECT_TRUE(RecordId{}.is_nil());
  EXPECT_FALSE(id.is_nil());
}

TEST(RecordId, OrderingIsByUnsignedBytesFirstByteFirst) {
  // 0x80 in the first byte sorts after 0x7f whatever follows (unsigned, memcmp order).
  const RecordId small = id_of({0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                0xff, 0xff});
  // Read as a signed byte, 0x80 would be -128 and sort before 0x7f, which this pair would reveal.
  const RecordId large = id_of({0x80});
  EXPECT_LT(small, large);
  // The last byte decides when the others agree.
  const RecordId a = id_of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  RecordId b = a;
  b.bytes[15] = 17;
  EXPECT_LT(a, b);
  EXPECT_NE(a, b);
  b.bytes[15] = 16;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a <=> b, std::strong_ordering::equal);
}

TEST(RecordId, WordsRoundTrip) {
  const RecordId id = RecordId::from_words(0x0102030405060708ULL, 0x90a0b0c0d0e0f000ULL);
  // The high word comes first with its top byte leading; little-endian storage would put 0x08
  // here.
  EXPECT_EQ(id.bytes[0], 0x01);
  EXPECT_EQ(id.bytes[15], 0x00);
  EXPECT_EQ(id.high(), 0x0102030405060708ULL);
  EXPECT_EQ(id.low(), 0x90a0b0c0d0e0f000ULL);
}

TEST(RecordId, NewIdsAreVersion4AndDistinct) {
  std::set<RecordId> seen;
  for (int i = 0; i < 1000; ++i) {
    const RecordId id = new_random_id();
    EXPECT_EQ(id.bytes[6] >> 4, 4) << id.to_text();
    // The mask keeps the top two bits, which must be 10, so byte 8 lies between 0x80 and 0xBF.
    EXPECT_EQ(id.bytes[8] & 0xC0, 0x80) << id.to_text();
    EXPECT_FALSE(id.is_nil());
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(RecordId, MakeV4SetsOnlyVersionAndVariantBits) {
  std::array<std::uint8_t, 16> zero{};
  EXPECT_EQ(make_v4_id(zero).to_text(), "00000000-0000-4000-8000-000000000000");
  std::array<std::uint8_t, 16> ones;
  ones.fill(0xff);
  // All ones show that bits are cleared as well as set: byte 6 goes from 0xff to 0x4f and byte 8
  // from 0xff to 0xbf.
  EXPECT_EQ(make_v4_id(ones).to_text(), "ffffffff-ffff-4fff-bfff-ffffffffffff");
}

bool failing_source(void*, std::size_t) { return false; }

// The failing source is installed inside the death statement, which runs in a child process, so
// the other tests keep their own source.
TEST(RecordIdDeathTest, FailingRandomSourceStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        set_random_source(&failing_source);
        (void)new_random_id();
      },
      "willekeurige bron");
}

TEST(RecordId, KeyedHashDependsOnTheKey) {
  const RecordId id = id_of({1, 2, 3});
  EXPECT_NE(keyed_id_hash(id, 1, 2), keyed_id_hash(id, 1, 3));
  EXPECT_EQ(keyed_id_hash(id, 1, 2), keyed_id_hash(id, 1, 2));
  EXPECT_EQ(RecordIdHash{}(id), std::hash<RecordId>{}(id));
}

TEST(RecordId, KeyedTextHashIsTheIdHashOverBytes) {
  // Sixteen bytes hash as the id of those bytes does: one SipHash for both.
  const RecordId id = id_of({1, 2, 3});
  const std::string_view bytes(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size());
  EXPECT_EQ(keyed_text_hash(bytes, 5, 6), keyed_id_hash(id, 5, 6));
  // Every length of a text of zeros hashes apart, and the key counts.
  const std::string zeros(17, '\0');
  std::set<std::uint64_t> seen;
  // These texts differ in length alone, so the length itself must enter the hash; 0 to 17 bytes
  // give 18 values.
  for (std::size_t n = 0; n <= zeros.size(); ++n) seen.insert(keyed_text_hash(std::string_view(zeros).substr(0, n), 5, 6));
  EXPECT_EQ(seen.size(), zeros.size() + 1);
  EXPECT_NE(keyed_text_hash("id-1", 5, 6), keyed_text_hash("id-1", 5, 7));
}

}  // namespace
}  // namespace korvane
