#pragma once
// The nodes of an organigram view: a Business Actor is a department box with the actor
// icon, a Role a function box.
#include <string_view>

#include "model/types.hpp"
#include "paint/painter.hpp"
#include "paint/shape_helpers.hpp"

namespace korvane {

// A department (BusinessActor) or function (any other kind, a Role in practice). The
// outline widths do not follow the zoom.
void paint_org_node(Painter& painter, ElementType kind, std::string_view name, const ScreenRect& rect, float zoom,
                    bool selected);
// How paint_org_node lays out and centres the name (unclipped).
LabelRule org_label(ElementType kind, std::string_view name, const ScreenRect& rect, float zoom);

}  // namespace korvane
