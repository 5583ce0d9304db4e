/*
 * Draws the boxes of an organigram as box, then icon, then name, keeping the name's layout in
 * org_label so that node_reach can measure the same rule.
 */
#include "paint/org_shapes.hpp"

#include <algorithm>

#include "paint/element_colours.hpp"
#include "paint/element_icons.hpp"
#include "paint/shape_helpers.hpp"
#include "paint/shape_corners.hpp"

namespace korvane {

namespace {

constexpr Rgba kDepartmentFill{255, 255, 181, 255};

}  // namespace

void paint_org_node(Painter& p, ElementType kind, std::string_view name, const ScreenRect& r, float zoom,
                    bool selected) {
  const float z = zoom;
  const bool department = kind == ElementType::BusinessActor;
  const Stroke stroke = selected ? Stroke{kSelectionWidth, kSelectionBlue} : Stroke{1.2f, kNodeOutlineGrey};
  p.rect(r, department ? kDepartmentFill : kWhite, stroke, StrokePlacement::Inside,
         corner_radius((department ? shape::kDepartmentCorner : shape::kFunctionCorner) * z));
  if (department) {
    // The icon takes 30% of the height up to 12 units: at zoom 1 a box 30 high gives 9, and from
    // 40 upwards it stays 12.
    const float s = std::min(0.3f * r.height(), 12.0f * z);
    const Vec2 top_right{r.max.x - 4.0f * z, r.min.y + 4.0f * z};
    paint_element_icon(p, ElementType::BusinessActor, {{top_right.x - s, top_right.y}, {top_right.x, top_right.y + s}},
                       kNodeOutlineGrey);
  }
  draw_label(p, org_label(kind, name, r, zoom), kLabelBlack);
}

LabelRule org_label(ElementType kind, std::string_view name, const ScreenRect& r, float zoom) {
  const bool department = kind == ElementType::BusinessActor;
  // Taking 16 units off the width leaves 8 free on each side of the centred name; the floor of 1
  // keeps the wrap width positive in very narrow boxes.
  return centred_label(name, (department ? 13.5f : 12.0f) * zoom, std::max(r.width() - 16.0f * zoom, 1.0f),
                       r.centre());
}

}  // namespace korvane
