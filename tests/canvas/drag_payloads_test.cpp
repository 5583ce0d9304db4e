// The bytes of the drag payloads the panels give the canvas, and reading bytes that are not
// such a payload.
#include "canvas/drag_payloads.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(PaletteDrop, EveryKindRoundTrips) {
  const PaletteDrop drops[] = {ElementType::Junction,        BpmnShape::Annotation, ErdNodeKind::Table,
                               OrgUnitKind::Department,      DmnShape::Decision,    ElementType::Resource};
  for (const PaletteDrop& drop : drops) {
    const std::array<std::uint8_t, 2> bytes = palette_drop_bytes(drop);
    // The first byte is the index of the variant's alternative, so equal enum values of different
    // kinds stay apart.
    EXPECT_EQ(bytes[0], drop.index());
    EXPECT_EQ(palette_drop_from_bytes(bytes), drop);
  }
  // Exact bytes are pinned because a round trip alone would still pass if writer and reader
  // changed together: Table gives index 2, value 1.
  EXPECT_EQ(palette_drop_bytes(PaletteDrop{ErdNodeKind::Table}), (std::array<std::uint8_t, 2>{2, 1}));
  EXPECT_EQ(palette_drop_bytes(PaletteDrop{OrgUnitKind::Function}), (std::array<std::uint8_t, 2>{3, 1}));
}

TEST(PaletteDrop, OtherBytesReadAsNothing) {
  // The first three have a wrong length; the others are two bytes long but hold an index or value
  // the reader refuses.
  const std::vector<std::vector<std::uint8_t>> bad = {
      {}, {0}, {0, 1, 2}, {5, 0}, {0, 43}, {1, 20}, {2, 2}, {3, 2}, {4, 7}, {255, 255},
  };
  for (const auto& bytes : bad) EXPECT_FALSE(palette_drop_from_bytes(bytes)) << bytes.size();
}

TEST(IdPayloads, ListsAndSingleIds) {
  // The first id comes back as the third, so the list must keep duplicates and order; three ids of
  // 16 bytes make 48.
  const std::vector<RecordId> ids = {RecordId::from_words(1, 2), RecordId::from_words(3, 4), RecordId::from_words(1, 2)};
  const std::vector<std::uint8_t> bytes = id_list_bytes(ids);
  EXPECT_EQ(bytes.size(), 48u);
  EXPECT_EQ(id_list_from_bytes(bytes), ids);
  EXPECT_FALSE(id_list_from_bytes({}));
  // 47 bytes end inside the third id, and the whole list is refused rather than cut to two.
  EXPECT_FALSE(id_list_from_bytes(std::span(bytes).first(47)));
  EXPECT_EQ(id_from_bytes(std::span(bytes).first(16)), ids[0]);
  EXPECT_FALSE(id_from_bytes(bytes));
}

}  // namespace
}  // namespace korvane
