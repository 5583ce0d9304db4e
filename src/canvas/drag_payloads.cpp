/*
 * Turns what a drag carries into bytes and back. Writer and reader must agree on the layout: a
 * palette entry is its kind and its value, and ids are packed end to end without a count, so their
 * number follows from the length. The readers check the length, and for a palette entry the range,
 * before they return a value.
 */
#include "canvas/drag_payloads.hpp"

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {

template <class E>
std::optional<PaletteDrop> enum_value(std::uint8_t value, std::size_t count) {
  // Keeps a byte without an enumerator from being cast; this relies on the enumerators running
  // from 0 to count - 1.
  if (value >= count) return std::nullopt;
  return PaletteDrop{static_cast<E>(value)};
}

}  // namespace

std::array<std::uint8_t, 2> palette_drop_bytes(const PaletteDrop& drop) {
  const auto value = std::visit([](auto v) { return static_cast<std::uint8_t>(v); }, drop);
  // The index must match the cases of palette_drop_from_bytes: a BpmnShape of value 3 is written
  // as {1, 3}.
  return {static_cast<std::uint8_t>(drop.index()), value};
}

std::optional<PaletteDrop> palette_drop_from_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != 2) return std::nullopt;
  const std::uint8_t value = bytes[1];
  switch (bytes[0]) {
    case 0:
      return enum_value<ElementType>(value, kElementTypeCount);
    case 1:
      return enum_value<BpmnShape>(value, kBpmnShapeCount);
    case 2:
      return enum_value<ErdNodeKind>(value, kErdNodeKindCount);
    case 3:
      return enum_value<OrgUnitKind>(value, kOrgUnitKindCount);
    case 4:
      return enum_value<DmnShape>(value, kDmnShapeCount);
    default:
      return std::nullopt;
  }
}

std::vector<std::uint8_t> id_list_bytes(std::span<const RecordId> ids) {
  std::vector<std::uint8_t> bytes(ids.size() * 16);
  for (std::size_t i = 0; i < ids.size(); ++i) std::memcpy(bytes.data() + 16 * i, ids[i].bytes.data(), 16);
  return bytes;
}

std::optional<std::vector<RecordId>> id_list_from_bytes(std::span<const std::uint8_t> bytes) {
  // 48 bytes give three ids; 40 bytes leave a remainder of 8 and read as nothing.
  if (bytes.empty() || bytes.size() % 16 != 0) return std::nullopt;
  std::vector<RecordId> ids(bytes.size() / 16);
  for (std::size_t i = 0; i < ids.size(); ++i) std::memcpy(ids[i].bytes.data(), bytes.data() + 16 * i, 16);
  return ids;
}

std::optional<RecordId> id_from_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != 16) return std::nullopt;
  RecordId id;
  std::copy(bytes.begin(), bytes.end(), id.bytes.begin());
  return id;
}

}  // namespace korvane
