#pragma once
// The fixed colours of the diagram painter and the fill colour of every element type (one
// per layer, with Grouping transparent and Location, Work Package and Deliverable, and
// Plateau coloured apart). The fill table also colours the tools palette.
#include <array>

#include "model/types.hpp"
#include "paint/colour.hpp"

namespace korvane {

// Selected items, handles, the rubber band and previews.
inline constexpr Rgba kSelectionBlue{48, 128, 255, 255};
// Width of every selection outline, at every zoom.
inline constexpr float kSelectionWidth = 2.5f;
// Outline of ArchiMate and organigram nodes.
inline constexpr Rgba kNodeOutlineGrey{60, 60, 60, 255};
// Outline of BPMN and DMN shapes.
inline constexpr Rgba kShapeOutlineGrey{30, 30, 30, 255};
// Icons on nodes and the outline of ERD boxes.
inline constexpr Rgba kIconGrey{40, 40, 40, 255};
inline constexpr Rgba kLabelBlack = kBlack;
// The ring around an emphasised (search-matched) node.
inline constexpr Rgba kHighlightOrange{255, 140, 0, 255};
inline constexpr Rgba kViewRefFill{244, 244, 248, 255};
inline constexpr Rgba kViewRefOutline{90, 90, 90, 255};

// Fill of an ArchiMate node of each element type, in the order of ElementType.
extern const std::array<Rgba, kElementTypeCount> ELEMENT_FILL_COLOURS;

Rgba element_fill_colour(ElementType type);

}  // namespace korvane
