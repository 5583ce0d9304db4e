/*
 * Turns a frame's pointer sample and hit rectangles into hover and press results. A frame runs
 * begin_frame, then add for the shapes in paint order, then resolve; response and the press
 * queries read what resolve left. Shapes, hover and the shared response start afresh each frame,
 * while press_ carries over.
 */
#include "canvas/arbiter.hpp"

namespace korvane {

namespace {

bool contains(const ScreenRect& r, Vec2 p) { return r.min.x <= p.x && p.x <= r.max.x && r.min.y <= p.y && p.y <= r.max.y; }

}  // namespace

void HitArbiter::begin_frame(const PointerSample& sample) {
  sample_ = sample;
  shapes_.clear();
  hovered_.reset();
  target_response_ = {};
  // The released press is dropped only now, so its target could still be queried in the release
  // frame; the flag must be read before it is cleared.
  if (released_) press_.reset();
  released_ = false;
}

void HitArbiter::add(const HitKey& key, const ScreenRect& rect) { shapes_.push_back(Shape{key, rect}); }

std::optional<HitKey> HitArbiter::topmost_at(Vec2 p) const {
  // Backwards, so the last registered shape wins; with no shapes the loop body never runs.
  for (std::size_t k = shapes_.size(); k-- > 0;) {
    if (contains(shapes_[k].rect, p)) return shapes_[k].key;
  }
  return std::nullopt;
}

void HitArbiter::resolve() {
  const std::optional<Vec2>& position = sample_.position;
  if (sample_.over_canvas && position && is_finite(*position)) {
    hovered_ = topmost_at(*position).value_or(HitKey::area());
  }

  if (sample_.pressed) {
    // A new press replaces one whose release never arrived.
    Press press;
    press.target = hovered_.value_or(HitKey::area());
    press.button = *sample_.pressed;
    press.origin = position && is_finite(*position) ? *position : Vec2{};
    press.last = press.origin;
    press.double_press = sample_.double_press;
    press_ = press;
    target_response_.pressed = true;
  }
  if (!press_) return;

  Press& press = *press_;
  ItemResponse& r = target_response_;
  if (position && is_finite(*position)) {
    const float threshold = sample_.drag_threshold;
    // Latched: coming back to the origin does not make the press a click again.
    if (!press.moved_away && length(*position - press.origin) >= threshold) press.moved_away = true;
    if (press.button == PointerButton::Primary) {
      if (!press.dragging && press.moved_away) {
        press.dragging = true;
        r.drag_started = true;
        r.dragged = true;
        // Pressed at x 10 with threshold 6, a pointer at 17 gives 7 here; at 19 in the next frame
        // it gives 2, together the full 9.
        r.drag_delta = *position - press.origin;
      } else if (press.dragging) {
        r.dragged = true;
        r.drag_delta = *position - press.last;
      }
    }
    press.last = *position;
  }
  if (sample_.released) {
    released_ = true;
    if (press.dragging) {
      r.drag_stopped = true;
    } else if (!press.moved_away) {
      if (press.button == PointerButton::Primary) {
        r.clicked = true;
        r.double_clicked = press.double_press;
      } else if (press.button == PointerButton::Secondary) {
        r.secondary_clicked = true;
      }
    }
  }
}

ItemResponse HitArbiter::response(const HitKey& key) const {
  ItemResponse r;
  if (press_ && press_->target == key) r = target_response_;
  // In the release frame hover already follows the pointer again, so another item may light up.
  r.hovered = hovered_ == key && (!press_ || released_ || press_->target == key);
  return r;
}

std::optional<HitKey> HitArbiter::press_target() const {
  if (!press_) return std::nullopt;
  return press_->target;
}

std::optional<Vec2> HitArbiter::press_origin() const {
  if (!press_) return std::nullopt;
  return press_->origin;
}

}  // namespace korvane
