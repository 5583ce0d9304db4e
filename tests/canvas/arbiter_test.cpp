#include "canvas/arbiter.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

const HitKey kBig = HitKey::node(RecordId::from_words(7, 1));
const HitKey kSmall = HitKey::node(RecordId::from_words(7, 2));
const HitKey kHandle = HitKey::node_corner(RecordId::from_words(7, 2), 3);
const HitKey kArea = HitKey::area();

// The shapes of every frame: a big node, a small node on it, and a corner handle of the
// small node, registered in that order.
void register_shapes(HitArbiter& arbiter) {
  arbiter.add(kBig, ScreenRect{{0, 0}, {200, 200}});
  arbiter.add(kSmall, ScreenRect{{50, 50}, {100, 100}});
  arbiter.add(kHandle, ScreenRect{{94, 94}, {106, 106}});
}

// One frame of pointer input and what one item should see in it.
struct Step {
  Vec2 pointer;
  std::optional<PointerButton> press;
  bool release = false;
  bool double_press = false;
  HitKey item;
  std::string seen;  // the response's flags in a fixed order: h p c d s S D E
};

std::string flags(const ItemResponse& r) {
  std::string s;
  if (r.hovered) s += 'h';
  if (r.pressed) s += 'p';
  if (r.clicked) s += 'c';
  if (r.double_clicked) s += 'd';
  if (r.secondary_clicked) s += 's';
  if (r.drag_started) s += 'S';
  if (r.dragged) s += 'D';
  if (r.drag_stopped) s += 'E';
  return s;
}

void run(const char* name, std::initializer_list<Step> steps) {
  HitArbiter arbiter;
  int frame = 0;
  for (const Step& step : steps) {
    PointerSample sample;
    sample.position = step.pointer;
    sample.over_canvas = true;
    sample.pressed = step.press;
    sample.released = step.release;
    sample.double_press = step.double_press;
    arbiter.begin_frame(sample);
    register_shapes(arbiter);
    arbiter.resolve();
    EXPECT_EQ(flags(arbiter.response(step.item)), step.seen) << name << ", frame " << frame;
    ++frame;
  }
}

constexpr auto kPrimary = PointerButton::Primary;
constexpr auto kSecondary = PointerButton::Secondary;

TEST(HitArbiter, TheTopmostShapeWins) {
  run("hover",
      {
          {{10, 10}, {}, false, false, kBig, "h"},
          {{60, 60}, {}, false, false, kBig, ""},  // the small node lies on top
          {{60, 60}, {}, false, false, kSmall, "h"},
          {{100, 100}, {}, false, false, kSmall, ""},  // its handle lies on top of it
          {{100, 100}, {}, false, false, kHandle, "h"},
          {{300, 300}, {}, false, false, kArea, "h"},  // nothing there: the area
          {{200, 200}, {}, false, false, kBig, "h"},   // edges belong to the shape
      });
}

TEST(HitArbiter, ClicksAndDoubleClicks) {
  run("click", {
                   {{60, 60}, kPrimary, false, false, kSmall, "hp"},
                   {{62, 63}, {}, true, false, kSmall, "hc"},  // moved less than the threshold
               });
  run("double click", {
                          {{60, 60}, kPrimary, false, true, kSmall, "hp"},
                          {{60, 60}, {}, true, false, kSmall, "hcd"},
                      });
  run("secondary click", {
                             {{10, 10}, kSecondary, false, false, kBig, "hp"},
                             {{10, 10}, {}, true, false, kBig, "hs"},
                         });
  run("a click on nothing is the area's", {
                                             {{300, 10}, kPrimary, false, false, kArea, "hp"},
                                             {{300, 10}, {}, true, false, kArea, "hc"},
                                         });
  run("moved away and back is no click", {
                                             {{60, 60}, kSecondary, false, false, kSmall, "hp"},
                                             {{80, 60}, {}, false, false, kSmall, "h"},
                                             {{60, 60}, {}, true, false, kSmall, "h"},
                                         });
}

TEST(HitArbiter, DragsFromTheThresholdOn) {
  HitArbiter arbiter;
  const auto frame = [&](Vec2 p, std::optional<PointerButton> press, bool release) {
    PointerSample sample;
    sample.position = p;
    sample.over_canvas = true;
    sample.pressed = press;
    sample.released = release;
    arbiter.begin_frame(sample);
    register_shapes(arbiter);
    arbiter.resolve();
    return arbiter.response(kSmall);
  };
  EXPECT_EQ(flags(frame({60, 60}, kPrimary, false)), "hp");
  EXPECT_EQ(flags(frame({63, 60}, {}, false)), "h");  // 3 of 6 points
  ItemResponse r = frame({66, 60}, {}, false);
  EXPECT_EQ(flags(r), "hSD");
  EXPECT_EQ(r.drag_delta, (Vec2{6, 0}));  // the whole way from the press
  EXPECT_TRUE(arbiter.dragging());
  EXPECT_EQ(arbiter.press_origin(), (Vec2{60, 60}));
  r = frame({70, 65}, {}, false);
  EXPECT_EQ(flags(r), "hD");
  EXPECT_EQ(r.drag_delta, (Vec2{4, 5}));
  // The press stays with the small node when the pointer leaves it, even over the handle or
  // far outside; nothing else is hovered meanwhile.
  r = frame({100, 100}, {}, false);
  EXPECT_EQ(flags(r), "D");
  EXPECT_EQ(flags(arbiter.response(kHandle)), "");
  r = frame({500, 100}, {}, false);
  EXPECT_EQ(r.drag_delta, (Vec2{400, 0}));
  EXPECT_EQ(flags(arbiter.response(kArea)), "");
  // The release frame is the drag's last frame, with the last movement.
  r = frame({510, 100}, {}, true);
  EXPECT_EQ(flags(r), "DE");
  EXPECT_EQ(r.drag_delta, (Vec2{10, 0}));
  EXPECT_EQ(arbiter.press_target(), kSmall);  // still named in the frame of its release
  r = frame({510, 100}, {}, false);
  EXPECT_EQ(flags(r), "");
  EXPECT_FALSE(arbiter.press_target());
  EXPECT_EQ(flags(arbiter.response(kArea)), "h");
}

TEST(HitArbiter, SecondaryPressesNeverDrag) {
  run("secondary drag", {
                            {{60, 60}, kSecondary, false, false, kSmall, "hp"},
                            {{90, 60}, {}, false, false, kSmall, "h"},
                            {{95, 60}, {}, true, false, kSmall, "h"},
                        });
}

TEST(HitArbiter, PointerOffTheCanvasAndLostPositions) {
  HitArbiter arbiter;
  PointerSample sample;
  sample.position = Vec2{60, 60};
  sample.over_canvas = false;  // a window lies over the canvas there
  arbiter.begin_frame(sample);
  register_shapes(arbiter);
  arbiter.resolve();
  EXPECT_FALSE(arbiter.hovered());
  EXPECT_EQ(flags(arbiter.response(kSmall)), "");

  // A press with the position unknown in a later frame: the drag waits for a position.
  sample.over_canvas = true;
  sample.pressed = kPrimary;
  arbiter.begin_frame(sample);
  register_shapes(arbiter);
  arbiter.resolve();
  sample.pressed.reset();
  sample.position.reset();
  arbiter.begin_frame(sample);
  register_shapes(arbiter);
  arbiter.resolve();
  EXPECT_EQ(flags(arbiter.response(kSmall)), "");
  sample.position = Vec2{80, 60};
  arbiter.begin_frame(sample);
  register_shapes(arbiter);
  arbiter.resolve();
  EXPECT_EQ(flags(arbiter.response(kSmall)), "hSD");

  // Forgetting the press ends it without a word.
  arbiter.forget_press();
  sample.released = true;
  arbiter.begin_frame(sample);
  register_shapes(arbiter);
  arbiter.resolve();
  EXPECT_EQ(flags(arbiter.response(kSmall)), "h");  // hovered, nothing more
}

}  // namespace
}  // namespace korvane
