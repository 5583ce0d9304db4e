// The canvas draws a node while only its label is in sight, as an export draws it.
#include <gtest/gtest.h>

#include <string>

#include "canvas_harness.hpp"

namespace korvane {
namespace {

using canvas_test::CanvasHarness;

// A BPMN start event with a name of 350 characters, whose label runs far below the small
// circle, scrolled until the circle lies 100 units above the canvas's top edge: the lines of
// the label still in sight are drawn, and drawn as an export of the view draws them.
TEST(LabelTailTest, TheLabelOfAnEventAboveTheCanvasIsDrawnWhereItRunsIntoIt) {
  CanvasHarness h(Notation::Bpmn);
  std::string name;
  while (name.size() < 350) name += "het verzoek van de aanvrager komt binnen en wordt geregistreerd ";
  name.resize(350);
  const RecordId event = h.fixture.node(ElementType::Event, name, {{100, 100}, {136, 136}});
  h.fixture.node_of(event).bpmn = BpmnShape::StartEvent;
  h.frames(2);
  // The circle's bottom (model 136) 100 above the canvas's top edge.
  h.state.pan.y = -100.0f - 136.0f;
  h.frames(2);
  const ViewTransform transform = h.state.view_transform();
  ASSERT_LT(transform.to_screen(Point{118, 136}).y + 80.0f, h.state.canvas_rect.min.y);

  DisplayList exported;
  Painter everything(exported, ScreenRect::unbounded());
  paint_diagram(everything, h.fixture.document, h.view(), view_names(h.fixture.document), transform,
                PaintStyle{h.state.zoom, kBlack, kWhite}, {});
  const std::optional<paint_test::PaintedItem> expected =
      paint_test::item_of(exported, ItemTag::node(event), false);
  ASSERT_TRUE(expected);
  // Several of its lines reach into the canvas.
  const auto* label = std::get_if<TextShape>(&exported[exported.shapes_of(ItemTag::node(event)).back()]);
  ASSERT_NE(label, nullptr);
  int in_sight = 0;
  for (const TextLine& line : label->block->lines) {
    if (label->origin.y + line.offset.y >= h.state.canvas_rect.min.y) ++in_sight;
  }
  EXPECT_GE(in_sight, 4);

  const std::optional<paint_test::PaintedItem> drawn =
      paint_test::item_of(h.state.scratch.list, ItemTag::node(event), false);
  ASSERT_TRUE(drawn) << "the canvas left the event out";
  EXPECT_EQ(drawn->shapes, expected->shapes);
}

}  // namespace
}  // namespace korvane
