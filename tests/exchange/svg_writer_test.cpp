/*
 * Pins the exact SVG text written for display lists, and then for whole views. Most tests record
 * shapes through a Painter into a DisplayList, pass it to svg_of and compare the whole string, so
 * attribute order, number format and even trailing blanks count. Text tests lay out with the same
 * font metrics they give the writer, since the expected positions and widths follow from both. One
 * test rasterises the output to compare its width with the layout, and the last ones render a
 * document's view, including a comparison with a golden file.
 */
#include "exchange/svg_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "exchange/svg_render.hpp"
#include "exchange/view_svg.hpp"
#include "export_fixture.hpp"
#include "paint/painter.hpp"

namespace korvane {
namespace {

using export_test::golden;
using export_test::small_archimate_view;
using paint_test::ViewFixture;

// Text laid out with other metrics than the embedded font's needs those same metrics passed here.
std::string svg_of(const DisplayList& list, const FontMetrics& metrics = *embedded_font_metrics()) {
  std::string out;
  SvgShapeWriter(out, list, metrics).write_all();
  return out;
}

TEST(SvgWriter, NumbersAreShortestWithoutExponent) {
  struct Case {
    float value;
    const char* text;
  };
  // Digits are the fewest that still read back as the same float: 128/255 is 0.50196078...,
  // written 0.5019608. Negative zero loses its sign, and NaN and infinity become 0, so an
  // attribute still holds a valid number.
  const Case cases[] = {
      {340.0f, "340"},
      {12.5f, "12.5"},
      {-3.0f, "-3"},
      {128.0f / 255.0f, "0.5019608"},
      {0.1f, "0.1"},
      {-0.0f, "0"},
      {1e20f, "100000002004087734272"},  // as long as the zeros, and exact
      {1.5e-7f, "0.00000015"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
      {std::numeric_limits<float>::infinity(), "0"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_svg_number(out, c.value);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

// An invisible fill must be written as "none", because SVG fills shapes with black by default. An
// invisible stroke can be left out altogether, since SVG draws none by default. Opacity is alpha
// over 255, so 51 gives 0.2, and it is omitted at 255.
TEST(SvgWriter, FillAndStrokeAttributes) {
  EXPECT_EQ(svg_fill_attrs(kTransparent), " fill=\"none\"");
  EXPECT_EQ(svg_fill_attrs({255, 16, 1, 255}), " fill=\"#ff1001\"");
  // Straight colours: what the screen shows at half opacity.
  EXPECT_EQ(svg_fill_attrs({128, 0, 0, 128}), " fill=\"#800000\" fill-opacity=\"0.5019608\"");
  EXPECT_EQ(svg_stroke_attrs(0.0f, kBlack), "");
  EXPECT_EQ(svg_stroke_attrs(-1.0f, kBlack), "");
  EXPECT_EQ(svg_stroke_attrs(2.0f, {0, 0, 0, 0}), "");
  EXPECT_EQ(svg_stroke_attrs(1.5f, kBlack), " stroke=\"#000000\" stroke-width=\"1.5\"");
  EXPECT_EQ(svg_stroke_attrs(1.0f, {0, 0, 255, 51}), " stroke=\"#0000ff\" stroke-width=\"1\" stroke-opacity=\"0.2\"");
}

// SVG centres a stroke on the outline, so the placement is expressed by moving the rectangle half
// the stroke width. With a stroke of 2, Inside turns x=10, width 40 into x=11, width 38, and
// Outside turns it into x=9, width 42. Centred leaves it alone.
TEST(SvgWriter, RectanglesFollowTheirStrokePlacement) {
  DisplayList list;
  Painter p(list);
  const ScreenRect r{{10, 10}, {50, 30}};
  p.rect(r, kWhite, {2.0f, kBlack}, StrokePlacement::Inside);
  p.rect(r, kWhite, {2.0f, kBlack}, StrokePlacement::Centred, 6);
  p.rect(r, kTransparent, {2.0f, kBlack}, StrokePlacement::Outside);
  p.rect(r, kWhite, {0.0f, kBlack}, StrokePlacement::Inside);  // no stroke: nothing moves
  EXPECT_EQ(svg_of(list),
            "<rect x=\"11\" y=\"11\" width=\"38\" height=\"18\" rx=\"0\" fill=\"#ffffff\" stroke=\"#000000\" "
            "stroke-width=\"2\"/>"
            "<rect x=\"10\" y=\"10\" width=\"40\" height=\"20\" rx=\"6\" fill=\"#ffffff\" stroke=\"#000000\" "
            "stroke-width=\"2\"/>"
            "<rect x=\"9\" y=\"9\" width=\"42\" height=\"22\" rx=\"0\" fill=\"none\" stroke=\"#000000\" "
            "stroke-width=\"2\"/>"
            "<rect x=\"10\" y=\"10\" width=\"40\" height=\"20\" rx=\"0\" fill=\"#ffffff\"/>");
}

TEST(SvgWriter, EdgeCasesOfRectangles) {
  DisplayList list;
  Painter p(list);
  // A stroke wider than the rectangle covers it whole, as on the screen.
  p.rect({{0, 0}, {4, 40}}, kWhite, {10.0f, {1, 2, 3, 255}}, StrokePlacement::Inside);
  // Only the top corners rounded: a path with two arcs.
  p.rect({{0, 0}, {40, 20}}, kWhite, {}, StrokePlacement::Inside, 5, Corners::Top);
  // Not finite: left out.
  p.rect({{0, 0}, {std::numeric_limits<float>::infinity(), 20}}, kWhite);
  // Three calls give two elements. Insetting the 4 wide rectangle by half of its 10 wide stroke
  // would leave a negative width, so it becomes one fill in the stroke colour without a stroke.
  // The path starts after the top left corner, at x=5, and its bottom corners are plain line ends.
  EXPECT_EQ(svg_of(list),
            "<rect x=\"0\" y=\"0\" width=\"4\" height=\"40\" rx=\"0\" fill=\"#010203\"/>"
            "<path d=\"M5 0 L35 0 A5 5 0 0 1 40 5 L40 20 L0 20 L0 5 A5 5 0 0 1 5 0 Z\" fill=\"#ffffff\" "
            "stroke-linejoin=\"round\"/>");
}

TEST(SvgWriter, CirclesEllipsesLinesAndPaths) {
  DisplayList list;
  Painter p(list);
  p.circle({5, 6}, 3, kWhite, {1.0f, kBlack});
  // A negative radius is written as its absolute value, because SVG does not accept negative
  // radii.
  p.ellipse({5, 6}, {-4, 2}, kTransparent, {1.0f, kBlack});
  p.line({0, 0}, {10, 0.5f}, {1.25f, kBlack});
  p.line({0, 0}, {10, 0}, {0.0f, kBlack});  // invisible: nothing
  const Vec2 points[] = {{0, 0}, {10, 0}, {10, 10}};
  p.polyline(points, {1.0f, kBlack});
  p.polygon(points, {0, 128, 0, 255}, {1.0f, kBlack});
  // An open path keeps the blank after its last point, where a closed one has "Z". The exact
  // comparison depends on that blank.
  EXPECT_EQ(svg_of(list),
            "<circle cx=\"5\" cy=\"6\" r=\"3\" fill=\"#ffffff\" stroke=\"#000000\" stroke-width=\"1\"/>"
            "<ellipse cx=\"5\" cy=\"6\" rx=\"4\" ry=\"2\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>"
            "<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0.5\" stroke=\"#000000\" stroke-width=\"1.25\"/>"
            "<path d=\"M0 0 L10 0 L10 10 \" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" "
            "stroke-linejoin=\"round\"/>"
            "<path d=\"M0 0 L10 0 L10 10 Z\" fill=\"#008000\" stroke=\"#000000\" stroke-width=\"1\" "
            "stroke-linejoin=\"round\"/>");
}

TEST(SvgWriter, DashedLinesCarryTheirPattern) {
  DisplayList list;
  Painter p(list);
  const Vec2 points[] = {{0, 0}, {25, 0}, {25, 2}};
  p.dashed_polyline(points, 6, 4, {1.0f, kBlack});
  // The last argument closes the route, which shows as the "Z" in the second expected path.
  p.dashed_polyline(points, 6, 4, {1.0f, kBlack}, true);
  p.dashed_polyline(points, 0, 4, {1.0f, kBlack});  // no pattern: solid, as on the screen
  // With a pattern 10 units long, this line would need 200,000 dashes.
  const Vec2 far[] = {{0, 0}, {2e6f, 0}};
  p.dashed_polyline(far, 6, 4, {1.0f, kBlack});  // beyond the screen's dash limit: solid
  EXPECT_EQ(svg_of(list),
            "<path d=\"M0 0 L25 0 L25 2 \" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" "
            "stroke-dasharray=\"6 4\" stroke-linejoin=\"round\"/>"
            "<path d=\"M0 0 L25 0 L25 2 Z\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" "
            "stroke-dasharray=\"6 4\" stroke-linejoin=\"round\"/>"
            "<path d=\"M0 0 L25 0 L25 2 \" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" "
            "stroke-linejoin=\"round\"/>"
            "<path d=\"M0 0 L2000000 0 \" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" "
            "stroke-linejoin=\"round\"/>");
}

TEST(SvgWriter, TextRowsAtTheirBaselineEscapedAndRotated) {
  const FakeFontMetrics metrics(0.5f);
  TextLayout layout(std::make_shared<FakeFontMetrics>(metrics));
  DisplayList list;
  Painter p(list, ScreenRect::unbounded(), &layout);
  p.text({10, 20}, p.lay_out("R&D <\"kern\"> 'x'\n   \nregel twee", 10), kBlack);
  p.text({5, 50}, p.lay_out("omhoog", 8), {0, 0, 255, 255}, std::nullopt, TextRotation::Minus90);
  // The fake metrics make each character half the font size wide: the first row has 16 characters,
  // so 16 x 5 = 80, and "omhoog" has 6, so 6 x 4 = 24. Baselines lie three quarters of the size
  // below the top of a row: 20 + 7.5 = 27.5. The blank middle row writes no element but keeps its
  // height, which puts the third row at 47.5. Rotated text is written as if upright, inside a
  // group that turns it around its own origin.
  EXPECT_EQ(svg_of(list, metrics),
            "<text x=\"10\" y=\"27.5\" textLength=\"80\" lengthAdjust=\"spacingAndGlyphs\" font-family=\"DejaVu Sans, "
            "'Helvetica Neue', Arial, sans-serif\" font-weight=\"400\" font-size=\"10\" xml:space=\"preserve\" "
            "fill=\"#000000\">R&amp;D &lt;&quot;kern&quot;&gt; 'x'</text>"
            "<text x=\"10\" y=\"47.5\" textLength=\"50\" lengthAdjust=\"spacingAndGlyphs\" font-family=\"DejaVu Sans, "
            "'Helvetica Neue', Arial, sans-serif\" font-weight=\"400\" font-size=\"10\" xml:space=\"preserve\" "
            "fill=\"#000000\">regel twee</text>"
            "<g transform=\"rotate(-90 5 50)\"><text x=\"5\" y=\"56\" textLength=\"24\" "
            "lengthAdjust=\"spacingAndGlyphs\" font-family=\"DejaVu Sans, 'Helvetica Neue', Arial, sans-serif\" "
            "font-weight=\"400\" font-size=\"8\" xml:space=\"preserve\" fill=\"#0000ff\">omhoog</text></g>");
}

// The exports draw a text as wide as the canvas measured it: the renderer takes font-size as
// the em and does not stretch glyphs to textLength, so the size is written as the em of the
// block's pixel height.
TEST(SvgWriter, RenderedTextIsAsWideAsItWasLaidOut) {
  // The embedded metrics are needed here, as the renderer draws with the embedded face whatever
  // family is named; fake widths would not match the ink.
  TextLayout layout(embedded_font_metrics());
  DisplayList list;
  Painter p(list, ScreenRect::unbounded(), &layout);
  std::shared_ptr<const TextBlock> block = p.lay_out("INTEGER Bestelling plaatsen", 12);
  p.text({10, 10}, block, kBlack);
  const float laid_out = block->lines.at(0).width;
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"260\" height=\"40\" viewBox=\"0 0 260 40\">"
                          "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>" +
                          svg_of(list) + "</svg>";
  Result<PixelImage> image = rasterize_svg(svg);
  ASSERT_TRUE(image) << image.error();
  int first = -1, last = -1;
  // Finds the leftmost and rightmost columns holding a dark enough pixel. One such pixel settles a
  // column, hence the break. If nothing is drawn, first stays -1 and the assertion below stops the
  // test.
  for (int x = 0; x < image->width(); ++x) {
    for (int y = 0; y < image->height(); ++y) {
      if (image->pixel(x, y).r < 160) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  ASSERT_GE(first, 0);
  // Both end columns count, hence the + 1: ink from column 20 to 419 is 400 pixels, or 200 units
  // at two pixels a unit. The tolerances leave room for the blank margins of the outer glyphs and
  // for smoothed edges.
  const double inked = (last + 1 - first) / kRasterScale;  // in view units
  EXPECT_NEAR(inked, laid_out, 2.0) << "text inked " << inked << " wide, laid out " << laid_out;
  EXPECT_NEAR(first / kRasterScale, 10.0, 1.5);
}

TEST(SvgWriter, TextOverflowingItsClipGetsAClipPath) {
  const FakeFontMetrics metrics(0.5f);
  TextLayout layout(std::make_shared<FakeFontMetrics>(metrics));
  DisplayList list;
  Painter p(list, ScreenRect::unbounded(), &layout);
  // At 5 units a character "past" is 20 wide and fits its clip, so it is written without a clip
  // path. "veel te lang" is 60 wide and passes the right edge at 30, so it gets one.
  p.text({0, 0}, p.lay_out("past", 10), kBlack, ScreenRect{{-1, -1}, {100, 100}});
  p.text({0, 0}, p.lay_out("veel te lang", 10), kBlack, ScreenRect{{-1, -1}, {30, 100}});
  p.text({0, 0}, p.lay_out("leeg", 10), kBlack, ScreenRect{{0, 0}, {0, 10}});  // nothing visible
  const std::string svg = svg_of(list, metrics);
  EXPECT_EQ(svg.find("<text"), 0u);
  // The clip runs from -1 to 30 and from -1 to 100, hence 31 by 101. Its id is k1 although it
  // belongs to the second text.
  EXPECT_NE(svg.find("<clipPath id=\"k1\"><rect x=\"-1\" y=\"-1\" width=\"31\" height=\"101\"/></clipPath>"
                     "<g clip-path=\"url(#k1)\"><text"),
            std::string::npos)
      << svg;
  EXPECT_EQ(svg.find("leeg"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 4), "</g>");
}

TEST(SvgWriter, ForbiddenCharactersOfNamesAreDropped) {
  DisplayList list;
  Painter p(list);
  // XML 1.0 allows none of these three characters, the last being U+FFFF in UTF-8, and one of them
  // would make the whole file unreadable. The literal is split because a hex escape takes in all
  // hex digits that follow: "\x01b" would be a single character.
  p.text({0, 0}, p.lay_out(std::string("a\x01" "b\x0b" "c\xEF\xBF\xBF" "d", 9), 10), kBlack);
  const std::string svg = svg_of(list);
  EXPECT_NE(svg.find(">abcd</text>"), std::string::npos) << svg;
}

TEST(ViewSvg, SizeAndOffsetFollowTheContent) {
  ViewFixture f;
  f.node(ElementType::BusinessActor, "A", Rect{{100, 50}, {240, 110}});
  const std::string svg = *render_view_svg(f.document, 0);
  // The node is 140 by 60 and gets a margin of 20 on each side, which gives 180 by 100. Its corner
  // at (100, 50) moves to (20, 20).
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"180\" height=\"100\" viewBox=\"0 0 180 100\">"
                      "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/><rect x=\"20",
                      0),
            0u)
      << svg.substr(0, 300);
  EXPECT_NE(svg.find("<rect x=\"20\" y=\"20\""), std::string::npos) << svg;
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n'), 1);

  // Extents that are not whole numbers are rounded up.
  f.node_of(f.view().nodes[0].element).rect = Rect{{0.25f, 0}, {100.5f, 10.1f}};
  // The width is 100.25 + 40 = 140.25, rounded up to 141, and the height 10.1 + 40 = 50.1, rounded
  // up to 51. Rounding down would cut off the edge of the page.
  const std::string rounded = *render_view_svg(f.document, 0);
  EXPECT_NE(rounded.find("width=\"141\" height=\"51\" viewBox=\"0 0 141 51\""), std::string::npos);
}

// An empty view yields no value, so the result may be dereferenced unchecked only for views with
// content, as the other tests here do.
TEST(ViewSvg, EmptyViewGivesNothing) {
  ViewFixture f;
  EXPECT_FALSE(render_view_svg(f.document, 0).has_value());
}

TEST(ViewSvg, SmallViewMatchesTheGoldenFileAndParses) {
  const ViewFixture f = small_archimate_view();
  const std::string svg = *render_view_svg(f.document, 0);
  // When the golden file is being updated it is written with this same text first, so the
  // comparison then passes by construction.
  EXPECT_EQ(svg, golden("small_view.svg", svg));
  EXPECT_TRUE(parse_svg_tree(svg).ok()) << parse_svg_tree(svg).error();
  // Not a shape outside the page.
  int status = -1;
  // xmllint reads the golden file on disk, not the string, so this must come after the comparison
  // that may write it. Starting status at -1 makes the check fail if the command cannot be
  // started, as status is then left untouched.
  export_test::run_command("xmllint --noout " + export_test::golden_path("small_view.svg").string() + " 2>&1",
                           &status);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace korvane
