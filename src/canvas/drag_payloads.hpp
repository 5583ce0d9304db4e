#pragma once
// What the panels put on the toolkit's drag-and-drop channel and the canvas takes from it:
// the payload type names and the bytes of each payload. Each kind of dragged thing has a type
// of its own; the toolkit holds at most one payload at a time.
//
//   elements dragged from the repository   "element-sleep"  16 bytes per element id
//   a view dragged from the views pane     "view-sleep"     16 bytes, the view id
//   a folder dragged in the views pane     "map-sleep"      16 bytes, the folder id
//   a placing entry of the tools palette   "palet-sleep"    2 bytes: the PaletteDrop kind, its value
//
// The readers take any bytes: a payload of the wrong length or with a value out of range
// reads as nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "model/record_id.hpp"
#include "model/types.hpp"
#include "notations/notation_kinds.hpp"

namespace korvane {

inline constexpr const char* kElementsPayload = "element-sleep";
inline constexpr const char* kViewPayload = "view-sleep";
inline constexpr const char* kFolderPayload = "map-sleep";
inline constexpr const char* kPalettePayload = "palet-sleep";

// A placing entry of the palette of some notation: an ArchiMate element type (also the
// entries of the RACI palette), a BPMN shape, an ERD database or table, an organigram
// department or function, or a DMN shape. The alternatives in this order are the kind byte.
using PaletteDrop = std::variant<ElementType, BpmnShape, ErdNodeKind, OrgUnitKind, DmnShape>;

std::array<std::uint8_t, 2> palette_drop_bytes(const PaletteDrop& drop);
std::optional<PaletteDrop> palette_drop_from_bytes(std::span<const std::uint8_t> bytes);

// Record ids, 16 bytes each, in list order.
std::vector<std::uint8_t> id_list_bytes(std::span<const RecordId> ids);
// Nothing when the length is not a multiple of 16 or the list is empty.
std::optional<std::vector<RecordId>> id_list_from_bytes(std::span<const std::uint8_t> bytes);
// Exactly one id.
std::optional<RecordId> id_from_bytes(std::span<const std::uint8_t> bytes);

}  // namespace korvane
