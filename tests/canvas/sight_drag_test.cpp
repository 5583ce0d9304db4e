// Node drags through the view's sight against drags that walk the whole view.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "canvas/canvas_frame.hpp"
#include "canvas/pointer.hpp"
#include "model/record_list.hpp"
#include "paint/view_fixture.hpp"
#include "support/fakes.hpp"

namespace korvane {
namespace {

using Host = testing::FrameHost;

// Two sources of the same random bytes, one per canvas, so that the relationships a nesting
// makes get the same ids in both (bytes drawn from the other source are thrown away).
template <int Which>
bool same_random_bytes(void* buffer, std::size_t size) {
  static std::uint64_t state = 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    out[i] = static_cast<std::uint8_t>(state >> 56);
  }
  return true;
}

constexpr ViewTransform kTransform{1.0f, {0.0f, 0.0f}};
constexpr ScreenRect kCanvas{{0.0f, 0.0f}, {2400.0f, 2400.0f}};

// One canvas with its document, run through its sight or walking the view.
struct Canvas {
  Document document;
  CanvasState state;
  bool through_sight = false;

  void frame(Host& host, const CanvasInput& input) {
    begin_change_epoch();
    set_random_source(through_sight ? &same_random_bytes<0> : &same_random_bytes<1>);
    ViewSight* sight = through_sight ? &state.scratch.sight : nullptr;
    CanvasFrame frame(host.ui, document, 0, kTransform, input.pointer.position, {}, sight);
    register_hit_shapes(state, frame, input);
    InteractionReport report;
    run_pointer_steps(state, frame, input, report);
  }
};

CanvasInput pointer(Vec2 at, bool held) {
  CanvasInput input;
  input.pointer.position = at;
  input.pointer.over_canvas = true;
  input.button_held = held;
  return input;
}

// Random views (nesting at several depths and a cycle of parents, connections with and without
// bendpoints between nodes nested in each other or apart) in which random nodes, alone or
// grabbed in a random multi-selection, are dragged over several frames and released (on the
// canvas, which nests them, or off it, which puts them back), with edits between the frames of
// a drag that change what it moves: a node nested into a dragged one or taken out of one, nodes
// added and removed, bendpoints added and taken away, a relationship given another end, the
// selection changed. Every frame leaves the document and the canvas state as a walk of the
// whole view does.
TEST(SightDragTest, DragsWhatAWalkOfTheWholeViewDrags) {
  std::mt19937 random(20260317);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const auto chance = [&](unsigned in) { return random() % in == 0; };
  paint_test::ViewFixture f;
  std::vector<RecordId> elements;
  const auto random_element = [&] { return elements[below(elements.size())]; };
  const auto add_node = [&] {
    std::optional<RecordId> parent;
    if (!elements.empty() && chance(2)) parent = random_element();
    const float x = uniform(50, 2000), y = uniform(50, 2000);
    const float w = chance(6) ? uniform(300, 900) : uniform(40, 160);
    elements.push_back(f.node(chance(4) ? ElementType::Grouping : ElementType::Process, "n",
                              {{x, y}, {x + w, y + uniform(30, 300)}}, parent));
  };
  const auto add_connection = [&] {
    const RecordId r = f.connect(RelationshipType::Association, random_element(), random_element(), Routing::Manual);
    for (std::size_t k = below(3); k-- > 0;) f.view().connection_mut(r)->bendpoints.push_back({uniform(0, 2200), uniform(0, 2200)});
  };
  for (int i = 0; i < 250; ++i) add_node();
  for (int i = 0; i < 400; ++i) add_connection();
  f.node_of(elements[10]).parent = elements[11];
  f.node_of(elements[11]).parent = elements[10];

  Host host;
  Canvas seen{f.document, {}, true};
  Canvas walked{f.document, {}, false};
  for (Canvas* run : {&seen, &walked}) {
    run->state.canvas_rect = kCanvas;
    run->state.snap_to_grid = false;
  }
  // The same edit to both runs, as a pane or a key would make it between two frames.
  const auto edit = [&] {
    const std::size_t kind = below(8);
    const std::size_t node = below(f.view().nodes.size());
    const RecordId other = random_element();
    const std::size_t pick = random();
    const Point p{uniform(0, 2200), uniform(0, 2200)};
    for (Canvas* run : {&seen, &walked}) {
      Diagram& view = run->document.diagrams[0];
      switch (kind) {
        case 0:  // nested into another node (maybe a dragged one), or taken out
          if (view.nodes.size() > node) view.nodes[node].parent = pick % 3 == 0 ? std::nullopt : std::optional(other);
          break;
        case 1:
          if (view.nodes.size() > node) view.remove_node(view.nodes[node].element);
          break;
        case 2:
          if (!view.connections.empty()) view.connections[pick % view.connections.size()].bendpoints.push_back(p);
          break;
        case 3:
          if (!view.connections.empty()) view.connections[pick % view.connections.size()].bendpoints.clear();
          break;
        case 4: {
          Relationship& r = run->document.model.relationships[pick % run->document.model.relationships.size()];
          r.target = other;
          break;
        }
        case 5:
          run->state.selected_nodes.push_back(other);
          break;
        default:
          break;
      }
    }
  };

  int moved = 0;
  for (int round = 0; round < 250; ++round) {
    const Diagram& view = walked.document.diagrams[0];
    const Node& grabbed = view.nodes[below(view.nodes.size())];
    std::vector<RecordId> selected;
    if (chance(2)) {
      for (std::size_t k = 1 + below(6); k-- > 0;) selected.push_back(random_element());
      if (chance(2)) selected.push_back(grabbed.element);
    }
    Vec2 at{(grabbed.rect.min.x + grabbed.rect.max.x) / 2, (grabbed.rect.min.y + grabbed.rect.max.y) / 2};
    for (Canvas* run : {&seen, &walked}) run->state.selected_nodes = selected;
    const auto both = [&](const CanvasInput& input) {
      seen.frame(host, input);
      walked.frame(host, input);
      ASSERT_EQ(seen.document, walked.document) << "round " << round;
      ASSERT_EQ(seen.state, walked.state) << "round " << round;
    };
    both(pointer(at, false));
    CanvasInput press = pointer(at, true);
    press.pointer.pressed = PointerButton::Primary;
    both(press);
    const Document before = walked.document;
    for (std::size_t k = 2 + below(5); k-- > 0;) {
      at += Vec2{uniform(-150, 150), uniform(-150, 150)};
      both(pointer(at, true));
      if (chance(3)) edit();
    }
    if (!(walked.document == before)) ++moved;
    CanvasInput release = pointer(at, false);
    release.pointer.released = true;
    release.button_released = true;
    release.pointer.over_canvas = !chance(5);
    both(release);
    both(pointer(at, false));
    if (::testing::Test::HasFatalFailure()) break;
  }
  set_random_source(nullptr);
  EXPECT_GT(moved, 150);
}

}  // namespace
}  // namespace korvane
