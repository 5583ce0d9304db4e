// Edge cases of the node shapes of every notation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "paint/bpmn_shapes.hpp"
#include "paint/dmn_shapes.hpp"
#include "paint/element_colours.hpp"
#include "paint/erd_shapes.hpp"
#include "paint/node_painter.hpp"
#include "paint/org_shapes.hpp"
#include "printers.hpp"
#include "view_fixture.hpp"

namespace korvane {
namespace {

using paint_test::shapes_of_type;

constexpr Rgba kText{200, 200, 200, 255};  // a light theme's text colour, unlike black

class NodeShapes : public ::testing::Test {
 protected:
  DisplayList list;
  TextLayout layout{std::make_shared<FakeFontMetrics>(0.5f)};
  Painter painter{list, ScreenRect::unbounded(), &layout};

  std::vector<std::string> texts() const { return paint_test::texts_of(list, ItemTag{}); }
  const TextShape& only_text() const {
    const auto t = shapes_of_type<TextShape>(list);
    EXPECT_EQ(t.size(), 1u);
    return *t.front();
  }
};

// ---- ArchiMate ----

TEST_F(NodeShapes, AGroupingIsADashedOutlineInTheTextColour) {
  paint_archimate_node(painter, ElementType::Grouping, "Domein", {{0, 0}, {200, 100}}, 1.0f, kText, false);
  EXPECT_TRUE(shapes_of_type<RectShape>(list).empty() ||
              shapes_of_type<RectShape>(list).front()->fill.transparent());  // no fill
  const auto dashes = shapes_of_type<DashedPathShape>(list);
  ASSERT_FALSE(dashes.empty());
  EXPECT_EQ(dashes.front()->stroke, (Stroke{1.0f, kText}));
  EXPECT_EQ(dashes.front()->dash, 6.0f);
  EXPECT_EQ(dashes.front()->gap, 4.0f);
  EXPECT_EQ(only_text().colour, kText);

  list.clear();
  paint_archimate_node(painter, ElementType::Node, "Server", {{0, 0}, {200, 100}}, 1.0f, kText, false);
  EXPECT_EQ(only_text().colour, kBlack);
}

TEST_F(NodeShapes, HeaderLinesOfObjectsAndProducts) {
  const auto header = [this](ElementType kind, bool selected) {
    list.clear();
    paint_archimate_node(painter, kind, "", {{0, 0}, {200, 100}}, 1.0f, kText, selected);
    std::vector<LineShape> lines;
    for (const LineShape* l : shapes_of_type<LineShape>(list)) {
      if (l->from.x == 0.0f && l->from.y == 18.0f) lines.push_back(*l);
    }
    return lines;
  };
  ASSERT_EQ(header(ElementType::BusinessObject, false).size(), 1u);
  EXPECT_EQ(header(ElementType::DataObject, false)[0].to, (Vec2{200, 18}));
  EXPECT_EQ(header(ElementType::Product, false)[0].to, (Vec2{100, 18}));  // stops at the centre
  EXPECT_EQ(header(ElementType::Product, true)[0].stroke, (Stroke{2.5f, kSelectionBlue}));
  EXPECT_TRUE(header(ElementType::ApplicationComponent, false).empty());
}

TEST_F(NodeShapes, NamesOfTallNodesSitAtTheTop) {
  const auto top_of_name = [this](float height) {
    list.clear();
    paint_archimate_node(painter, ElementType::Process, "Stap", {{0, 0}, {200, height}}, 2.0f, kText, false);
    return only_text().origin.y;
  };
  // At zoom 2 the name is 26 high; exactly 180 high is still short: centred, 8 lower.
  EXPECT_FLOAT_EQ(top_of_name(180.0f), 90.0f - 13.0f + 8.0f);
  EXPECT_FLOAT_EQ(top_of_name(181.0f), 28.0f);
}

// Whether a box's name sits at the top or in the middle follows the height of the node in the
// model, not the rounding of its screen rectangle: a node exactly at the bound (90 high) and
// one just above it each keep their placement at every zoom and pan, so the name never jumps
// within its box while the user zooms or pans.
TEST_F(NodeShapes, ABoxKeepsItsNamePlacementAtEveryZoomAndPan) {
  struct Case {
    const char* what;
    float height;
    bool at_top;
    LabelRule (*rule)(const ScreenRect&, float);
  };
  const auto archimate = [](const ScreenRect& r, float z) { return archimate_label("Stap", r, z); };
  const auto sub_process = [](const ScreenRect& r, float z) { return bpmn_label(BpmnShape::SubProcess, "Sub", r, z); };
  const Case cases[] = {
      {"ArchiMate box at the bound", 90.0f, false, archimate},
      {"ArchiMate box above it", 91.0f, true, archimate},
      {"sub-process at the bound", 90.0f, false, sub_process},
      {"sub-process above it", 91.0f, true, sub_process},
  };
  std::mt19937 random(90);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int wrong = 0;
    for (int k = 0; k < 20000; ++k) {
      const float zoom = k < 3801 ? 0.2f + 0.001f * static_cast<float>(k) : uniform(0.2f, 4.0f);
      const float y = std::round(uniform(-5000, 5000));
      const Rect rect{{40, y}, {240, y + c.height}};
      const ViewTransform transform{zoom, {uniform(-3000, 3000), uniform(-3000, 3000)}};
      const LabelRule label = c.rule(transform.to_screen(rect), zoom);
      const bool at_top = label.place == LabelRule::Place::TopCentre;
      if (at_top != c.at_top && ++wrong <= 3) ADD_FAILURE() << "flips at zoom " << zoom << ", y " << y;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// ---- DMN ----

TEST_F(NodeShapes, DmnCornerRadiiAndDividingLines) {
  paint_element_box(painter, DmnShape::InputData, "", {{0, 0}, {200, 600}}, 1.0f, false, false, kText);
  EXPECT_EQ(shapes_of_type<RectShape>(list).front()->radius, 255);

  const auto divider = [this](float height, float zoom) {
    list.clear();
    paint_element_box(painter, DmnShape::DecisionService, "", {{0, 0}, {300, height}}, zoom, false, false, kText);
    return shapes_of_type<LineShape>(list).front()->from.y;
  };
  EXPECT_FLOAT_EQ(divider(200.0f, 1.0f), 90.0f);   // 0.45 of the height
  EXPECT_FLOAT_EQ(divider(60.0f, 1.0f), 30.0f);    // at least 30·z below the top
  EXPECT_FLOAT_EQ(divider(25.0f, 1.0f), 25.0f);    // never below the bottom edge
  EXPECT_FLOAT_EQ(divider(60.0f, 2.0f), 60.0f);
}

TEST_F(NodeShapes, TheDecisionTableSymbol) {
  const ScreenRect r{{0, 0}, {140, 60}};
  paint_element_box(painter, DmnShape::Decision, "Besluit", r, 1.0f, false, false, kText);
  const std::size_t plain = list.size();
  list.clear();
  paint_element_box(painter, DmnShape::KnowledgeModel, "Model", r, 1.0f, false, true, kText);
  EXPECT_TRUE(shapes_of_type<LineShape>(list).empty());  // never on a knowledge model
  list.clear();
  paint_element_box(painter, DmnShape::Decision, "Besluit", r, 1.0f, true, true, kText);
  EXPECT_EQ(list.size(), plain + 3);
  const auto rects = shapes_of_type<RectShape>(list);
  EXPECT_EQ(rects[0]->stroke, (Stroke{2.5f, kSelectionBlue}));
  EXPECT_EQ(rects[1]->stroke, (Stroke{1.0f, kShapeOutlineGrey}));  // the symbol stays grey
  EXPECT_EQ(rects[1]->rect, (ScreenRect{{5, 5}, {19, 16.2f}}));
  for (const LineShape* l : shapes_of_type<LineShape>(list)) EXPECT_EQ(l->stroke, (Stroke{1.0f, kShapeOutlineGrey}));
}

TEST_F(NodeShapes, AnnotationsShowOnlyTheirBracket) {
  paint_element_box(painter, DmnShape::Annotation, "Uitleg", {{0, 0}, {140, 50}}, 1.0f, false, false, kText);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FALSE(std::get<PathShape>(list[0]).closed);
  list.clear();
  paint_bpmn_node(painter, BpmnShape::Annotation, "Uitleg", {{0, 0}, {140, 50}}, 1.0f, kText, false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.points(std::get<PathShape>(list[0]).points).size(), 4u);
}

TEST_F(NodeShapes, TheKnowledgeSourceWaveIsFilledInConvexStrips) {
  paint_element_outline(painter, DmnShape::KnowledgeSource, {{0, 0}, {240, 100}}, Stroke{1.0f, kBlack}, 1.0f);
  const auto paths = shapes_of_type<PathShape>(list);
  ASSERT_FALSE(paths.empty());
  const PathShape& outline = *paths.back();
  const auto points = list.points(outline.points);
  ASSERT_EQ(points.size(), 28u);
  EXPECT_EQ(points.front(), points.back());
  EXPECT_NEAR(points[2 + 18].y, 100.0f, 1e-3f);  // i = 6: a quarter from the left touches the bottom
  EXPECT_NEAR(points[2 + 6].y, 84.0f, 1e-3f);    // i = 18: the crest
  for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
    EXPECT_TRUE(paths[i]->closed);
    EXPECT_FALSE(paths[i]->stroke.visible());
    for (Vec2 p : list.points(paths[i]->points)) EXPECT_GE(p.y, -1e-3f);
  }
}

// ---- BPMN ----

TEST_F(NodeShapes, EventOutlineWidths) {
  const auto width = [this](BpmnShape shape, float zoom, bool selected) {
    list.clear();
    paint_bpmn_node(painter, shape, "", {{0, 0}, {40, 40}}, zoom, kText, selected);
    return shapes_of_type<CircleShape>(list).front()->stroke.width;
  };
  EXPECT_FLOAT_EQ(width(BpmnShape::EndEvent, 3.0f, false), 7.0f);
  EXPECT_FLOAT_EQ(width(BpmnShape::EndEvent, 3.0f, true), 2.5f);
  EXPECT_FLOAT_EQ(width(BpmnShape::StartEvent, 0.2f, false), 0.65f);
  list.clear();
  paint_bpmn_node(painter, BpmnShape::IntermediateEvent, "", {{0, 0}, {40, 40}}, 1.0f, kText, false);
  const auto circles = shapes_of_type<CircleShape>(list);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_FLOAT_EQ(circles[0]->radius, 19.4f);
  EXPECT_FLOAT_EQ(circles[1]->radius, 16.5f);
  EXPECT_TRUE(circles[1]->fill.transparent());
}

TEST_F(NodeShapes, SelectedTaskMarkersAreBlueButThin) {
  paint_bpmn_node(painter, BpmnShape::ServiceTask, "Taak", {{0, 0}, {120, 70}}, 1.0f, kText, true);
  const auto circles = shapes_of_type<CircleShape>(list);
  ASSERT_FALSE(circles.empty());
  for (const CircleShape* c : circles) EXPECT_EQ(c->stroke, (Stroke{1.2f, kSelectionBlue}));
}

TEST_F(NodeShapes, SubProcessLabelsAndMarker) {
  const auto label_top = [this](float height) {
    list.clear();
    paint_bpmn_node(painter, BpmnShape::SubProcess, "Sub", {{0, 0}, {220, height}}, 1.0f, kText, false);
    EXPECT_EQ(shapes_of_type<LineShape>(list).size(), 2u);  // the plus is always there
    return only_text().origin.y;
  };
  EXPECT_FLOAT_EQ(label_top(90.0f), 45.0f - 6.25f);  // centred
  EXPECT_FLOAT_EQ(label_top(140.0f), 6.0f);
}

TEST_F(NodeShapes, PoolNamesReadUpwardsCentredInTheBand) {
  paint_bpmn_node(painter, BpmnShape::Pool, "Klant", {{100, 0}, {700, 200}}, 1.0f, kText, false);
  const TextShape& t = only_text();
  EXPECT_EQ(t.rotation, TextRotation::Minus90);
  EXPECT_EQ(t.colour, kBlack);
  const Vec2 size = t.block->extent;  // 5 characters of 6.25: 31.25 × 12.5
  EXPECT_FLOAT_EQ(t.origin.x, 100.0f + (30.0f - size.y) / 2.0f);
  EXPECT_FLOAT_EQ(t.origin.y, 100.0f + size.x / 2.0f);
}

TEST_F(NodeShapes, OutsideLabelsUseTheTextColourBelowTheShape) {
  paint_bpmn_node(painter, BpmnShape::ExclusiveGateway, "Akkoord?", {{0, 0}, {50, 50}}, 1.0f, kText, false);
  EXPECT_EQ(only_text().colour, kText);
  EXPECT_FLOAT_EQ(only_text().origin.y, 53.0f);
}

TEST_F(NodeShapes, BpmnPaletteSymbols) {
  const auto task_box = [this](float side) {
    list.clear();
    paint_bpmn_shape(painter, BpmnShape::UserTask, {{0, 0}, {side, side}}, kBlack);
    return std::pair{shapes_of_type<RectShape>(list).front()->rect, shapes_of_type<CircleShape>(list).front()->radius};
  };
  const auto [box24, head24] = task_box(24.0f);
  EXPECT_FLOAT_EQ(box24.width(), 24.0f);
  EXPECT_FLOAT_EQ(box24.height(), 14.0f);
  EXPECT_NEAR(head24, 0.2f * 4.9f, 1e-5f);  // marker side 0.35 × 14
  EXPECT_NEAR(task_box(48.0f).second, 0.2f * 5.6f, 1e-5f);

  list.clear();
  paint_bpmn_shape(painter, BpmnShape::Annotation, {{0, 0}, {24, 24}}, kTransparent);
  EXPECT_TRUE(shapes_of_type<PathShape>(list).empty());
  for (const LineShape* l : shapes_of_type<LineShape>(list)) EXPECT_TRUE(l->stroke.colour.transparent());

  list.clear();
  paint_bpmn_shape(painter, BpmnShape::Lane, {{0, 0}, {100, 20}}, kBlack);
  EXPECT_FLOAT_EQ(shapes_of_type<RectShape>(list).front()->rect.width(), 100.0f);
  list.clear();
  paint_bpmn_shape(painter, BpmnShape::StartEvent, {{0, 0}, {100, 20}}, kBlack);
  EXPECT_FLOAT_EQ(shapes_of_type<CircleShape>(list).front()->centre.x, 50.0f);
  EXPECT_FLOAT_EQ(shapes_of_type<CircleShape>(list).front()->radius, (20.0f - 0.78f) / 2.0f);
}

// ---- ERD ----

TEST_F(NodeShapes, ErdTableRows) {
  const std::vector<Column> columns = {
      Column{"id", "INTEGER", true, true, false, std::nullopt},
      Column{"opmerking", "  TEXT ", false, false, false, std::nullopt},
      Column{"klant", "", false, true, false, RecordId::from_words(1, 2)},
      Column{"code", "CHAR(4)", true, false, false, RecordId::from_words(1, 3)},
      Column{"email", "TEXT", false, true, true, std::nullopt},
  };
  paint_erd_table(painter, ElementType::Artifact, "klant", columns, {{0, 0}, {240, 127}}, 1.0f, false);
  EXPECT_EQ(texts(), (std::vector<std::string>{"klant", "PK", "id", "INTEGER", "opmerking?", "TEXT", "FK", "klant",
                                               "PK FK", "code", "CHAR(4)", "U", "email", "TEXT"}));
  // Primary keys are underlined, 7 below their row's centre.
  std::vector<float> underlines;
  for (const LineShape* l : shapes_of_type<LineShape>(list)) {
    if (l->stroke == Stroke{0.8f, kBlack}) underlines.push_back(l->from.y);
  }
  EXPECT_EQ(underlines, (std::vector<float>{26 + 3 + 9.5f + 7, 26 + 3 + 3 * 19 + 9.5f + 7}));
}

// The line under a key column's name is clipped to the table as the name is (1 inside its
// edge): a long name's line ends at the clip, a line the bottom edge crosses is cut to the part
// above it, and rows below the table draw none. With the fake face a character is 6 wide at
// size 12: the first name runs from 30 to 198.
TEST_F(NodeShapes, ErdKeyUnderlinesAreClippedAsTheirNames) {
  const std::vector<Column> columns = {
      Column{"klantnummer_van_de_aanvrager", "INT", true, true, false, std::nullopt},
      Column{"code", "INT", true, true, false, std::nullopt},
      Column{"regel", "INT", true, true, false, std::nullopt},
  };
  struct Case {
    float height;
    std::vector<LineShape> underlines;
  };
  const Stroke stroke{0.8f, kBlack};
  const Case cases[] = {
      // Rows 1 and 2 lie wholly below the clip (at 59); row 0's line is cut on the right.
      {60.0f, {{{30, 45.5f}, {119, 45.5f}, stroke}}},
      // The clip's bottom (45.6) crosses row 0's line, 45.1 to 45.9: 45.1 to 45.6 is left.
      {46.6f, {{{30, 45.35f}, {119, 45.35f}, {0.5f, kBlack}}}},
      {40.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    list.clear();
    paint_erd_table(painter, ElementType::Artifact, "t", columns, {{0, 0}, {120, c.height}}, 1.0f, false);
    std::vector<LineShape> underlines;
    for (const LineShape* l : shapes_of_type<LineShape>(list)) {
      if (l->stroke.colour == kBlack) underlines.push_back(*l);
    }
    ASSERT_EQ(underlines.size(), c.underlines.size());
    for (std::size_t i = 0; i < underlines.size(); ++i) {
      EXPECT_FLOAT_EQ(underlines[i].from.x, c.underlines[i].from.x);
      EXPECT_FLOAT_EQ(underlines[i].to.x, c.underlines[i].to.x);
      EXPECT_FLOAT_EQ(underlines[i].from.y, c.underlines[i].from.y);
      EXPECT_FLOAT_EQ(underlines[i].to.y, c.underlines[i].to.y);
      EXPECT_NEAR(underlines[i].stroke.width, c.underlines[i].stroke.width, 1e-4f);
    }
  }
}

// A column's type never covers its name: where both do not fit, the type is cut with "…" in
// the room the name leaves (6 after the name up to 6 before the right edge); the name stays.
// With the fake face a character is 6 wide at size 12.
TEST_F(NodeShapes, ErdColumnTypeGivesWayToTheName) {
  struct Case {
    const char* name;
    const char* type;
    float width;  // of the table
    std::string shown_type;
  };
  const Case cases[] = {
      {"aangemaakt", "timestamp with time zone", 400, "timestamp with time zone"},  // room enough
      // Name 30 to 96 ("aangemaakt?"), type room 102 to 194: 92, so 14 characters and "…".
      {"aangemaakt", "timestamp with time zone", 200, "timestamp with\u2026"},
      // The blank before the cut goes: "timestamp " and "…".
      {"aangemaakt", "timestamp with time zone", 174, "timestamp\u2026"},
      // No room left at all: no type.
      {"een_heel_lange_kolomnaam", "INTEGER", 180, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    list.clear();
    const std::vector<Column> columns = {Column{c.name, c.type, false, false, false, std::nullopt}};
    paint_erd_table(painter, ElementType::Artifact, "t", columns, {{0, 0}, {c.width, 51}}, 1.0f, false);
    const auto texts = shapes_of_type<TextShape>(list);
    ASSERT_EQ(texts.size(), c.shown_type.empty() ? 2u : 3u);
    const TextShape& name = *texts[1];
    EXPECT_EQ(name.block->text, std::string(c.name) + "?");
    EXPECT_EQ(name.origin.x, 30.0f);
    if (c.shown_type.empty()) continue;
    const TextShape& type = *texts[2];
    EXPECT_EQ(type.block->text, c.shown_type);
    EXPECT_FLOAT_EQ(type.origin.x + type.block->extent.x, c.width - 6.0f);  // right-aligned
    EXPECT_GE(type.origin.x, name.origin.x + name.block->extent.x + 6.0f);
  }
}

TEST_F(NodeShapes, ErdTableWithoutColumnsAndZoomedOutlines) {
  paint_erd_table(painter, ElementType::Artifact, "leeg", {}, {{0, 0}, {120, 51}}, 0.25f, false);
  EXPECT_EQ(texts(), (std::vector<std::string>{"leeg", "(geen kolommen)"}));
  EXPECT_FLOAT_EQ(shapes_of_type<RectShape>(list).back()->stroke.width, 0.5f);
  list.clear();
  paint_erd_table(painter, ElementType::Artifact, "t", {}, {{0, 0}, {120, 51}}, 3.0f, false);
  EXPECT_FLOAT_EQ(shapes_of_type<RectShape>(list).back()->stroke.width, 2.0f);
}

TEST_F(NodeShapes, ASelectedDatabaseKeepsAGreyCylinder) {
  paint_erd_table(painter, ElementType::DataObject, "Verkoop", {}, {{0, 0}, {300, 200}}, 1.0f, true);
  const auto rects = shapes_of_type<RectShape>(list);
  EXPECT_EQ(rects.back()->stroke, (Stroke{2.5f, kSelectionBlue}));
  const auto paths = shapes_of_type<PathShape>(list);
  ASSERT_EQ(paths.size(), 2u);
  for (const PathShape* p : paths) EXPECT_EQ(p->stroke, (Stroke{1.2f, kIconGrey}));
  EXPECT_EQ(texts(), std::vector<std::string>{"Verkoop"});
}

TEST_F(NodeShapes, ABoxLowerThanItsBandShowsOnlyTheBand) {
  paint_erd_table(painter, ElementType::Artifact, "t", {}, {{0, 0}, {120, 10}}, 1.0f, false);
  const auto rects = shapes_of_type<RectShape>(list);
  EXPECT_EQ(rects[1]->rect, (ScreenRect{{0, 0}, {120, 10}}));
  EXPECT_EQ(rects[1]->corners, Corners::Top);
}

// ---- Organigram ----

TEST_F(NodeShapes, DepartmentsHaveTheActorIconAndFunctionsNone) {
  paint_org_node(painter, ElementType::Role, "Manager", {{0, 0}, {140, 40}}, 1.0f, false);
  EXPECT_EQ(list.size(), 2u);  // box and name
  list.clear();
  paint_org_node(painter, ElementType::BusinessActor, "Directie", {{0, 0}, {160, 60}}, 1.0f, true);
  EXPECT_GT(list.size(), 2u);
  EXPECT_EQ(std::get<RectShape>(list[0]).stroke, (Stroke{2.5f, kSelectionBlue}));
  for (std::size_t i = 1; i + 1 < list.size(); ++i) {  // the icon sits in its top-right square
    for (Rgba c : paint_test::colours_of(list[i])) EXPECT_EQ(c, kNodeOutlineGrey);
  }
}

}  // namespace
}  // namespace korvane
