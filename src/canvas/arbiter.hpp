#pragma once
// The hit arbiter of the canvas. The whole canvas is one toolkit item; the things on it
// that react to the pointer (nodes, view references, notes, handles) register a hit shape
// each frame in the order they are painted, so the one registered last lies on top. The
// arbiter decides which of them the pointer is over and which one a press belongs to, and
// turns the press into what that item sees: a click, a secondary click, a double click, or
// a drag with its start, its frames and its end.
//
// A press belongs to the topmost shape under the pointer when the button goes down (the
// canvas area itself when no shape lies there) and stays with it until the button comes up,
// wherever the pointer goes and whatever the shapes do meanwhile. A primary press becomes a
// drag once the pointer has moved the toolkit's drag threshold away from where it went
// down; a release before that is a click (a double click when the press was the second of
// a double click). A secondary press released before the threshold is a secondary click;
// secondary and middle presses never drag.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/record_id.hpp"
#include "paint/vec2.hpp"

namespace korvane {

enum class HitKind : std::uint8_t {
  Area,           // the canvas itself: presses that hit nothing else
  Node,           // id: element
  ViewRef,        // index into the view's view references
  Note,           // index into the view's notes
  NodeCorner,     // id: element; part: corner 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
  ViewRefCorner,  // index, part: corner
  NoteCorner,     // index, part: corner
  Segment,        // id: relationship; index: segment of the route
  Bendpoint,      // id: relationship; index: bendpoint
};

// What a hit shape stands for.
struct HitKey {
  HitKind kind = HitKind::Area;
  RecordId id;
  std::uint32_t index = 0;
  std::uint8_t part = 0;

  static HitKey area() { return {}; }
  static HitKey node(const RecordId& element) { return {HitKind::Node, element, 0, 0}; }
  static HitKey view_ref(std::size_t i) { return {HitKind::ViewRef, {}, narrow(i), 0}; }
  static HitKey note(std::size_t i) { return {HitKind::Note, {}, narrow(i), 0}; }
  static HitKey node_corner(const RecordId& element, int corner) {
    return {HitKind::NodeCorner, element, 0, static_cast<std::uint8_t>(corner)};
  }
  static HitKey view_ref_corner(std::size_t i, int corner) {
    return {HitKind::ViewRefCorner, {}, narrow(i), static_cast<std::uint8_t>(corner)};
  }
  static HitKey note_corner(std::size_t i, int corner) {
    return {HitKind::NoteCorner, {}, narrow(i), static_cast<std::uint8_t>(corner)};
  }
  static HitKey segment(const RecordId& relationship, std::size_t i) {
    return {HitKind::Segment, relationship, narrow(i), 0};
  }
  static HitKey bendpoint(const RecordId& relationship, std::size_t i) {
    return {HitKind::Bendpoint, relationship, narrow(i), 0};
  }

  friend bool operator==(const HitKey&, const HitKey&) = default;

 private:
  static std::uint32_t narrow(std::size_t i) {
    return i > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(i);
  }
};

enum class PointerButton : std::uint8_t { Primary, Secondary, Middle };

// What the toolkit reports of the pointer over the canvas in one frame.
struct PointerSample {
  // The pointer position in screen points, when known.
  std::optional<Vec2> position;
  // The pointer is over the canvas and nothing else (no window or popup lies above it).
  bool over_canvas = false;
  // A button went down on the canvas in this frame.
  std::optional<PointerButton> pressed;
  // That press is the second of a double click.
  bool double_press = false;
  // The button of the press under way went up in this frame.
  bool released = false;
  // Distance in screen points the pointer must move from the press before a drag starts.
  float drag_threshold = 6.0f;
};

// What one item sees of the pointer in one frame.
struct ItemResponse {
  // The pointer is over the item and the item lies on top there; while a press is under way
  // only its own item is hovered.
  bool hovered = false;
  // The item's press started in this frame.
  bool pressed = false;
  bool clicked = false;
  bool double_clicked = false;
  bool secondary_clicked = false;
  bool drag_started = false;
  // A frame of the item's drag, the frames of its start and of its end included.
  bool dragged = false;
  bool drag_stopped = false;
  // The pointer's movement in this drag frame, screen points: on the frame the drag starts
  // the whole way from the press, so a dragged item follows the pointer exactly.
  Vec2 drag_delta;
};

class HitArbiter {
 public:
  // Starts a frame: forgets the shapes of the last one.
  void begin_frame(const PointerSample& sample);
  // Registers a shape; shapes registered later lie on top.
  void add(const HitKey& key, const ScreenRect& rect);
  // Decides, once every shape of the frame is registered, what the pointer is over and what
  // the press under way does in this frame.
  void resolve();

  ItemResponse response(const HitKey& key) const;
  // The topmost shape under the pointer (the area when the pointer is over the canvas but
  // no shape), or none when the pointer is not over the canvas.
  const std::optional<HitKey>& hovered() const { return hovered_; }
  // The item the press under way belongs to (also in the frame of its release).
  std::optional<HitKey> press_target() const;
  // Where the press under way went down, screen points.
  std::optional<Vec2> press_origin() const;
  // The press under way is a drag (also in the frame it stops).
  bool dragging() const { return press_ && press_->dragging; }
  // Drops the press under way without any event, as when another document is installed
  // and the item it belongs to means nothing any more.
  void forget_press() { press_.reset(); }

  // Two arbiters are equal when their presses under way are; the shapes and responses of
  // a frame are scratch.
  friend bool operator==(const HitArbiter& a, const HitArbiter& b) { return a.press_ == b.press_; }

 private:
  struct Press {
    HitKey target;
    PointerButton button = PointerButton::Primary;
    Vec2 origin;
    Vec2 last;
    bool double_press = false;
    bool dragging = false;
    bool moved_away = false;  // beyond the threshold at some point: no click any more
    friend bool operator==(const Press&, const Press&) = default;
  };
  struct Shape {
    HitKey key;
    ScreenRect rect;
    friend bool operator==(const Shape&, const Shape&) = default;
  };

  std::optional<HitKey> topmost_at(Vec2 p) const;

  PointerSample sample_;
  std::vector<Shape> shapes_;
  std::optional<Press> press_;
  std::optional<HitKey> hovered_;
  ItemResponse target_response_;  // what the press target sees in this frame
  bool released_ = false;         // the press ended in this frame
};

}  // namespace korvane
