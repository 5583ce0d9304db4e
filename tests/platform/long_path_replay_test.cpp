// Paths of many points through the replay. The toolkit keeps scratch for every point of one
// polyline or convex fill on the stack and numbers the vertices of one call in 16 bits, so the
// replay draws long paths in pieces; these tests hold it to drawing what the toolkit would draw
// for the whole path.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "paint/painter.hpp"
#include "platform/paint_replay.hpp"
#include "support/headless_ui.hpp"
#include "support/vertex_bounds.hpp"

namespace korvane {
namespace {

// Runs `body` with the foreground draw list of a headless frame (a 1200 × 800 clip).
template <class F>
void in_frame(F&& body) {
  testing::HeadlessUi ui;
  ui.frame([&] { body(*ImGui::GetForegroundDrawList(), *ImGui::GetFont()); });
}

// A route of `n` points that wanders to and fro over the rectangle (100, 100)-(1100, 700) with
// corners of every angle (a fixed pseudo-random walk).
std::vector<Vec2> wandering_route(std::size_t n) {
  std::vector<Vec2> points;
  points.reserve(n);
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  Vec2 p{600, 400};
  for (std::size_t i = 0; i < n; ++i) {
    points.push_back(p);
    p = Vec2{std::clamp(p.x + (next() - 0.5f) * 80.0f, 100.0f, 1100.0f),
             std::clamp(p.y + (next() - 0.5f) * 80.0f, 100.0f, 700.0f)};
  }
  return points;
}

// `n` points on a circle, clockwise on screen.
std::vector<Vec2> circle_points(std::size_t n, Vec2 centre, float radius) {
  std::vector<Vec2> points;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    points.push_back(
        {static_cast<float>(centre.x + radius * std::cos(a)), static_cast<float>(centre.y + radius * std::sin(a))});
  }
  return points;
}

std::vector<ImVec2> im_points(const std::vector<Vec2>& points) {
  std::vector<ImVec2> out;
  for (Vec2 p : points) out.emplace_back(p.x, p.y);
  return out;
}

using Vertex = std::tuple<float, float, ImU32>;
using Triangle = std::array<Vertex, 3>;

// The triangles drawn into the list from index `first_index` on (commands from `first_command`),
// each with its corners in order; with `wrapped` set when a triangle's corners lie further apart
// than `reach` (indices that ran past 16 bits point at vertices elsewhere).
std::vector<Triangle> triangles(const ImDrawList& dl, int first_command, int first_index, float reach, bool* wrapped) {
  std::vector<Triangle> out;
  for (int c = first_command; c < dl.CmdBuffer.Size; ++c) {
    const ImDrawCmd& cmd = dl.CmdBuffer[c];
    const int from = std::max<int>(static_cast<int>(cmd.IdxOffset), first_index);
    for (int i = from; i + 2 < static_cast<int>(cmd.IdxOffset + cmd.ElemCount); i += 3) {
      Triangle t;
      for (int k = 0; k < 3; ++k) {
        const ImDrawVert& v = dl.VtxBuffer[static_cast<int>(cmd.VtxOffset) + dl.IdxBuffer[i + k]];
        t[static_cast<std::size_t>(k)] = Vertex{v.pos.x, v.pos.y, v.col};
      }
      for (int k = 0; k < 3 && wrapped != nullptr; ++k) {
        const Vertex& a = t[static_cast<std::size_t>(k)];
        const Vertex& b = t[static_cast<std::size_t>((k + 1) % 3)];
        if (std::hypot(std::get<0>(a) - std::get<0>(b), std::get<1>(a) - std::get<1>(b)) > reach) *wrapped = true;
      }
      std::sort(t.begin(), t.end());
      out.push_back(t);
    }
  }
  return out;
}

struct Mark {
  int commands, indices, vertices;
};
Mark mark(const ImDrawList& dl) { return {dl.CmdBuffer.Size - 1, dl.IdxBuffer.Size, dl.VtxBuffer.Size}; }

// Every vertex the toolkit made from `from` up to `to` is also among those from `to` on: the same
// place (within a hundredth of a pixel) and colour.
void expect_vertices_kept(const ImDrawList& dl, Mark from, Mark to, const std::string& what) {
  std::vector<Vertex> ours;
  for (int i = to.vertices; i < dl.VtxBuffer.Size; ++i) {
    const ImDrawVert& v = dl.VtxBuffer[i];
    ours.emplace_back(v.pos.x, v.pos.y, v.col);
  }
  std::sort(ours.begin(), ours.end());
  int missing = 0;
  for (int i = from.vertices; i < to.vertices; ++i) {
    const ImDrawVert& v = dl.VtxBuffer[i];
    bool found = false;
    for (auto it = std::lower_bound(ours.begin(), ours.end(), Vertex{v.pos.x - 0.01f, -INFINITY, 0});
         it != ours.end() && std::get<0>(*it) <= v.pos.x + 0.01f && !found; ++it) {
      found = std::fabs(std::get<1>(*it) - v.pos.y) <= 0.01f && std::get<2>(*it) == v.col;
    }
    missing += found ? 0 : 1;
  }
  EXPECT_EQ(missing, 0) << what << ": of " << (to.vertices - from.vertices) << " vertices";
}

TEST(LongPathReplay, EveryKindOfLongPathIsDrawnWhole) {
  // Long enough that the toolkit's scratch for the whole path would not fit on the stack.
  const std::vector<Vec2> route = wandering_route(300'000);
  const std::vector<Vec2> circle = circle_points(300'000, {600, 400}, 300);
  const Rgba dimmed{30, 30, 30, 90};
  // `reach`: how far apart the corners of one triangle may lie (a fan of a fill spans it whole).
  struct Case {
    std::string what;
    std::function<void(Painter&)> paint;
    float reach = 150.0f;
  };
  const std::vector<Case> cases = {
      {"dunne lijn", [&](Painter& p) { p.polyline(route, Stroke{1.0f, kBlack}); }},
      {"lijn", [&](Painter& p) { p.polyline(route, Stroke{1.3f, kBlack}); }},
      {"dikke lijn", [&](Painter& p) { p.polyline(route, Stroke{2.5f, kBlack}); }},
      {"gedimde lijn", [&](Painter& p) { p.polyline(route, Stroke{1.3f, dimmed}); }},
      {"gesloten lijn", [&](Painter& p) { p.path(route, true, kTransparent, Stroke{1.3f, kBlack}); }},
      {"cirkel", [&](Painter& p) { p.path(circle, true, kTransparent, Stroke{2.5f, kBlack}); }},
      {"gevulde veelhoek", [&](Painter& p) { p.polygon(circle, kWhite, Stroke{2.5f, kBlack}); }, INFINITY},
      // Too many dashes along it: drawn solid, as one dash of every point.
      {"gestreepte lijn", [&](Painter& p) { p.dashed_polyline(route, 6.0f, 4.0f, Stroke{1.3f, kBlack}); }},
      // One dash longer than the route.
      {"lange streep", [&](Painter& p) { p.dashed_polyline(route, 1e9f, 1.0f, Stroke{1.3f, kBlack}); }},
      {"gestreepte cirkel", [&](Painter& p) { p.dashed_polyline(circle, 1e9f, 1.0f, Stroke{1.3f, kBlack}, true); }},
  };
  in_frame([&](ImDrawList& dl, ImFont& font) {
    for (const Case& c : cases) {
      DisplayList list;
      Painter painter(list);
      c.paint(painter);
      const Mark before = mark(dl);
      replay_display_list(list, dl, font);
      const testing::VertexBounds b = testing::vertex_bounds(dl, before.vertices);
      EXPECT_GT(b.count, 300'000) << c.what;
      EXPECT_TRUE(b.finite) << c.what;
      EXPECT_GE(b.min.x, 80.0f) << c.what;
      EXPECT_LE(b.max.x, 1120.0f) << c.what;
      bool wrapped = false;
      triangles(dl, before.commands, before.indices, c.reach, &wrapped);
      EXPECT_FALSE(wrapped) << c.what << ": a triangle joins vertices far apart";
    }
  });
}

TEST(LongPathReplay, LongPolylinesAreJoinedAsTheToolkitJoinsThem) {
  // Short enough for the toolkit to draw whole (its vertex numbers stay below 16 bits), long
  // enough for the replay to draw in pieces.
  const std::vector<Vec2> route = wandering_route(5'000);
  const std::vector<ImVec2> points = im_points(route);
  in_frame([&](ImDrawList& dl, ImFont& font) {
    for (float width : {1.0f, 1.3f, 2.5f}) {
      for (bool closed : {false, true}) {
        const std::string what = std::to_string(width) + (closed ? " gesloten" : " open");
        const Mark own = mark(dl);
        dl.AddPolyline(points.data(), static_cast<int>(points.size()), IM_COL32(20, 20, 20, 255),
                       closed ? ImDrawFlags_Closed : 0, width);
        const Mark replayed = mark(dl);
        DisplayList list;
        Painter(list).path(route, closed, kTransparent, Stroke{width, Rgba{20, 20, 20, 255}});
        replay_display_list(list, dl, font);
        // The pieces add the middles of the segments where they meet, and nothing else.
        const int own_count = replayed.vertices - own.vertices, count = dl.VtxBuffer.Size - replayed.vertices;
        EXPECT_GT(count, own_count) << what;
        EXPECT_LT(count, own_count + own_count / 50) << what;
        expect_vertices_kept(dl, own, replayed, what);
      }
    }
  });
}

TEST(LongPathReplay, LongConvexFillsAreTheToolkitsTriangles) {
  const std::vector<Vec2> circle = circle_points(3'000, {600, 400}, 300);
  const std::vector<ImVec2> points = im_points(circle);
  in_frame([&](ImDrawList& dl, ImFont& font) {
    for (bool anti_aliased : {true, false}) {
      if (!anti_aliased) dl.Flags &= ~ImDrawListFlags_AntiAliasedFill;
      const Mark own = mark(dl);
      dl.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), IM_COL32(200, 210, 220, 255));
      const Mark replayed = mark(dl);
      DisplayList list;
      Painter(list).polygon(circle, Rgba{200, 210, 220, 255});
      replay_display_list(list, dl, font);
      std::vector<Triangle> expected = triangles(dl, own.commands, own.indices, INFINITY, nullptr);
      expected.resize(static_cast<std::size_t>(replayed.indices - own.indices) / 3);
      std::vector<Triangle> drawn = triangles(dl, replayed.commands, replayed.indices, INFINITY, nullptr);
      std::sort(expected.begin(), expected.end());
      std::sort(drawn.begin(), drawn.end());
      EXPECT_EQ(drawn.size(), expected.size()) << anti_aliased;
      EXPECT_TRUE(drawn == expected) << anti_aliased;
      dl.Flags |= ImDrawListFlags_AntiAliasedFill;
    }
  });
}

TEST(LongPathReplay, PiecesOutOfSightAreLeftOut) {
  // A route of which only the first thousandth lies on the screen.
  std::vector<Vec2> route;
  for (int i = 0; i < 200'000; ++i) route.push_back({static_cast<float>(i), i % 2 == 0 ? 300.0f : 320.0f});
  DisplayList list;
  Painter(list).polyline(route, Stroke{1.3f, kBlack});
  in_frame([&](ImDrawList& dl, ImFont& font) {
    const int first = dl.VtxBuffer.Size;
    replay_display_list(list, dl, font);
    const testing::VertexBounds b = testing::vertex_bounds(dl, first);
    EXPECT_GT(b.count, 4 * 1200);
    EXPECT_LT(b.count, 4 * 4000);
    EXPECT_LE(b.min.x, 1.0f);
    EXPECT_GE(b.max.x, 1200.0f);
  });
}

}  // namespace
}  // namespace korvane
