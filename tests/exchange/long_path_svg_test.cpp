// Paths of many points in the SVG form: a group of paths of at most 1024 points, each starting
// on the last segment of the one before, that a reader draws as the one path they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "exchange/svg_render.hpp"
#include "exchange/svg_writer.hpp"
#include "paint/painter.hpp"

namespace korvane {
namespace {

constexpr std::size_t kMostPoints = 1024;

// A route of `n` points on whole units that wanders to and fro over (20, 20)-(380, 280) with
// corners of every angle (a fixed pseudo-random walk).
std::vector<Vec2> wandering_route(std::size_t n) {
  std::vector<Vec2> points;
  std::uint32_t seed = 777;
  const auto step = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int>(seed >> 27) - 16);
  };
  Vec2 p{200, 150};
  for (std::size_t i = 0; i < n; ++i) {
    points.push_back(p);
    p = Vec2{std::clamp(p.x + step(), 20.0f, 380.0f), std::clamp(p.y + step(), 20.0f, 280.0f)};
  }
  return points;
}

std::string svg_of(const DisplayList& list) {
  std::string out;
  SvgShapeWriter(out, list, *embedded_font_metrics()).write_all();
  return out;
}

// The points of path data "M x y L x y …" (a closing "Z" ignored).
std::vector<Vec2> points_of(const char* d) {
  std::vector<Vec2> points;
  std::istringstream in(d);
  std::string word;
  while (in >> word) {
    if (word == "Z") continue;
    Vec2 p{std::stof(word.substr(1)), 0};
    in >> p.y;
    points.push_back(p);
  }
  return points;
}

struct Written {
  pugi::xml_document xml;
  pugi::xml_node group;
};

// The one group the list is written as.
void parse(const DisplayList& list, Written& w) {
  const std::string svg = "<svg>" + svg_of(list) + "</svg>";
  ASSERT_TRUE(w.xml.load_string(svg.c_str()));
  w.group = w.xml.child("svg").first_child();
  ASSERT_STREQ(w.group.name(), "g");
}

// The route the pieces of a stroke group give, each after the first starting on the last
// segment of the one before; with every piece's first point's distance along the route.
std::vector<Vec2> joined_pieces(const pugi::xml_node& group, std::vector<double>* starts = nullptr) {
  std::vector<Vec2> route;
  double along = 0.0;
  for (pugi::xml_node path : group.children("path")) {
    const std::vector<Vec2> piece = points_of(path.attribute("d").value());
    EXPECT_LE(piece.size(), kMostPoints);
    if (piece.size() < 2) {
      ADD_FAILURE() << "a piece of less than two points";
      break;
    }
    if (!route.empty()) {
      EXPECT_EQ(piece[0], route[route.size() - 2]);
      EXPECT_EQ(piece[1], route.back());
      along -= length(route.back() - route[route.size() - 2]);
      route.pop_back();
      route.pop_back();
    }
    if (starts != nullptr) starts->push_back(along);
    for (std::size_t i = 0; i < piece.size(); ++i) {
      if (i > 0) along += length(piece[i] - piece[i - 1]);
      route.push_back(piece[i]);
    }
  }
  return route;
}

TEST(LongPathSvg, AStrokeIsAGroupOfPiecesThatOverlapByOneSegment) {
  const std::vector<Vec2> route = wandering_route(3'000);
  for (bool translucent : {false, true}) {
    DisplayList list;
    Painter(list).polyline(route, Stroke{1.3f, Rgba{10, 20, 30, translucent ? std::uint8_t{128} : std::uint8_t{255}}});
    Written w;
    parse(list, w);
    EXPECT_STREQ(w.group.attribute("stroke").value(), "#0a141e");
    EXPECT_STREQ(w.group.attribute("stroke-width").value(), "1.3");
    EXPECT_STREQ(w.group.attribute("fill").value(), "none");
    EXPECT_STREQ(w.group.attribute("stroke-linejoin").value(), "round");
    // The opacity is the group's, so that the overlaps do not show.
    EXPECT_EQ(w.group.attribute("opacity").empty(), !translucent);
    EXPECT_TRUE(w.group.attribute("stroke-opacity").empty());
    EXPECT_EQ(std::distance(w.group.children("path").begin(), w.group.children("path").end()), 3);
    EXPECT_EQ(joined_pieces(w.group), route);
  }
}

TEST(LongPathSvg, AClosedStrokeRunsOnOverItsFirstSegment) {
  const std::vector<Vec2> route = wandering_route(2'500);
  DisplayList list;
  Painter(list).path(route, true, kTransparent, Stroke{2.5f, kBlack});
  Written w;
  parse(list, w);
  std::vector<Vec2> closed = route;
  closed.push_back(route[0]);
  closed.push_back(route[1]);
  EXPECT_EQ(joined_pieces(w.group), closed);
}

TEST(LongPathSvg, DashedPiecesTakeUpThePatternWhereTheRouteStands) {
  // Short segments, so that the screen dashes it rather than drawing it solid.
  std::vector<Vec2> route;
  for (int i = 0; i < 2'100; ++i) route.push_back({static_cast<float>(i), i % 2 == 0 ? 10.0f : 13.0f});
  DisplayList list;
  Painter(list).dashed_polyline(route, 6, 4, Stroke{1.0f, kBlack});
  Written w;
  parse(list, w);
  EXPECT_STREQ(w.group.attribute("stroke-dasharray").value(), "6 4");
  std::vector<double> starts;
  EXPECT_EQ(joined_pieces(w.group, &starts), route);
  ASSERT_EQ(starts.size(), 3u);
  std::size_t k = 0;
  for (pugi::xml_node path : w.group.children("path")) {
    const pugi::xml_attribute offset = path.attribute("stroke-dashoffset");
    if (k == 0) {
      EXPECT_TRUE(offset.empty());
    } else {
      EXPECT_NEAR(offset.as_double(), std::fmod(starts[k], 10.0), 1e-3) << k;
    }
    ++k;
  }
}

TEST(LongPathSvg, AFillIsAFanOfPiecesThatOverlapByOneTriangle) {
  std::vector<Vec2> circle;
  for (int i = 0; i < 2'000; ++i) {
    const double a = 2.0 * 3.141592653589793 * i / 2'000;
    circle.push_back({static_cast<float>(200 + 100 * std::cos(a)), static_cast<float>(150 + 100 * std::sin(a))});
  }
  DisplayList list;
  Painter(list).polygon(circle, Rgba{0, 128, 0, 200}, Stroke{1.0f, kBlack});
  Written w;
  parse(list, w);
  EXPECT_STREQ(w.group.attribute("fill").value(), "#008000");
  EXPECT_FALSE(w.group.attribute("opacity").empty());
  std::size_t next = 1;  // the first corner after the first point that the fan has not reached
  for (pugi::xml_node path : w.group.children("path")) {
    const std::vector<Vec2> piece = points_of(path.attribute("d").value());
    ASSERT_GE(piece.size(), 3u);
    EXPECT_LE(piece.size(), kMostPoints);
    EXPECT_EQ(piece[0], circle[0]);
    const std::size_t first = next == 1 ? 1 : next - 2;
    for (std::size_t i = 1; i < piece.size(); ++i) EXPECT_EQ(piece[i], circle[first + i - 1]);
    next = first + piece.size() - 1;
  }
  EXPECT_EQ(next, circle.size());
  // The stroke follows as a group of its own.
  EXPECT_STREQ(w.group.next_sibling().attribute("stroke").value(), "#000000");
}

// The picture of a long route is the picture of one path through all its points: the pieces
// differ only where they overlap, on a segment at each seam, where an edge pixel may be drawn
// twice. (A route that crosses itself differs more: one path's edges are smoothed as one.)
TEST(LongPathSvg, ReadersDrawThePiecesAsOnePath) {
  // A spiral of 5 turns that zigzags 3 units in and out, drawn wide.
  std::vector<Vec2> route;
  for (int i = 0; i < 3'000; ++i) {
    const double t = i / 3'000.0, a = t * 5 * 2 * 3.141592653589793;
    const double r = 10 + 130 * t + (i % 2 == 0 ? 3 : -3);
    route.push_back({static_cast<float>(200 + r * std::cos(a)), static_cast<float>(150 + r * std::sin(a))});
  }
  for (Rgba colour : {Rgba{0, 0, 0, 255}, Rgba{0, 0, 0, 110}}) {
    DisplayList list;
    Painter(list).polyline(route, Stroke{6.0f, colour});
    std::string one_path = "<path d=\"";
    for (std::size_t i = 0; i < route.size(); ++i) {
      one_path += i == 0 ? 'M' : 'L';
      append_svg_number(one_path, route[i].x);
      one_path += ' ';
      append_svg_number(one_path, route[i].y);
      one_path += ' ';
    }
    one_path += "\" fill=\"none\"" + svg_stroke_attrs(6.0f, colour) + " stroke-linejoin=\"round\"/>";
    const auto picture = [](const std::string& content) {
      return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" viewBox=\"0 0 400 300\">"
             "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>" +
             content + "</svg>";
    };
    Result<PixelImage> pieces = rasterize_svg(picture(svg_of(list)));
    Result<PixelImage> whole = rasterize_svg(picture(one_path));
    ASSERT_TRUE(pieces && whole);
    int inked = 0, differing = 0;
    for (int y = 0; y < whole->height(); ++y) {
      for (int x = 0; x < whole->width(); ++x) {
        const Rgba a = whole->pixel(x, y), b = pieces->pixel(x, y);
        inked += a.r < 250 ? 1 : 0;
        differing += std::abs(a.r - b.r) > 24 ? 1 : 0;
      }
    }
    EXPECT_GT(inked, 10'000);
    EXPECT_LT(differing, 40) << "of " << inked << " inked pixels, alpha " << int(colour.a);
  }
}

}  // namespace
}  // namespace korvane
