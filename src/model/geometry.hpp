#pragma once
// Points and rectangles of a view, in model units (32-bit floats).
namespace korvane {

struct Point {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle by its corners: `min` top-left (smaller coordinates), `max` bottom-right.
struct Rect {
  Point min;
  Point max;

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Point size() const { return Point{max.x - min.x, max.y - min.y}; }
  // All four edges belong to the rectangle.
  bool contains(Point p) const { return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

// Minimum and maximum that ignore a NaN operand: min_ignoring_nan(a, NaN) == a.
float min_ignoring_nan(float a, float b);
float max_ignoring_nan(float a, float b);

// a + b kept finite: a non-finite offset counts as 0, an overflow stops at the largest float,
// a NaN result keeps a. Every coordinate our operations compute goes through this.
float finite_add(float a, float b);
// A coordinate made finite: NaN becomes 0, an infinity the largest float of its sign.
float finite_coord(float v);

// The rectangle of the given size centred on a point (a non-finite centre counts as 0).
Rect rect_around(Point centre, float width, float height);
// The model file keeps the top-left corner of a node and every bendpoint on a grid of 20 units,
// and the size of a node in whole units, each rounded with halves away from zero.
inline constexpr float kFileGrid = 20.0f;
// Up to here from the origin every multiple of the file's grid, and every whole size, is exact
// in a float.
inline constexpr float kFileGridExact = 4194304.0f;  // 2^22
// Whether v lies within kFileGridExact of the origin (false for NaN): only there does putting a
// node where the file keeps it mean anything.
inline bool within_file_grid_exact(float v) { return v >= -kFileGridExact && v <= kFileGridExact; }
// v on the file's grid: 20 × (v / 20 rounded).
float on_file_grid(float v);
// A rectangle as the model file gives it back: its top-left on the file's grid, its width and
// height rounded. (The file also saturates a value to its 32-bit integers and writes NaN as 0;
// this does neither.)
Rect as_filed(const Rect& r);
// These put a coordinate onto the file's grid (the nearest point, halves away from zero, as the
// file does; the point at or before it; the point at or after it) where a float holds the grid
// exactly (|v| ≤ 2^22); farther out, or for NaN, they give v. What the program lays out itself
// goes there, so that saving finds nothing to move.
float file_grid_nearest(float v);
float file_grid_floor(float v);
float file_grid_ceil(float v);
// A size made whole, upwards (NaN and infinities stay).
float whole_size_up(float size);

// A node that holds others, kept holding them also as the model file gives all of them back.
// `need` is what must lie inside it on screen (the nodes it holds, each with its margin), and
// `filed_need` the same made from those nodes as the file gives them back; either may be empty
// (min above max) on an axis where nothing asks. On each axis a side holds when it reaches both,
// and when it lies exactly where the screen asks also only where the file keeps it exactly (a
// left or top edge on the file's grid, a whole size). A rectangle that holds on every side is
// given as it is. Otherwise it grows only on the sides that fall short: a left or top edge that
// must move goes outwards onto the file's grid at or beyond all that is asked of it, and the
// size becomes a whole one at least as large as asked, so that the file keeps exactly what was
// grown and the margin comes back whole. Nothing shrinks. On an axis where a coordinate lies
// beyond the range in which a float keeps the file's grid exactly (kFileGridExact) or is NaN,
// the rectangle is only grown to hold `need` on screen (as rect_union), or with
// FarAxis::KeptAsItIs left as it is; the other axis is held all the same.
// What rect_holding knows of what the node holds: everything (`need` is made of all of it), or
// one of the nodes it holds, when whatever it held, on screen and as the file gives it back, it
// must still hold: a low edge moved onto the file's grid no longer moves the node right or down
// as the file gives it back, so its high edge then stays at least where the file put it (up to
// half a grid step further than the new node asks).
enum class HeldAlso { Nothing, WhatItHeld };
// What rect_holding does on an axis out of the file's exact range: grows it to `need` on screen,
// or leaves it as it is (for a pass that runs at every open: grown there, a node comes back from
// the file grown short of what it holds by the float's rounding, and is grown again).
enum class FarAxis { GrownOnScreen, KeptAsItIs };
Rect rect_holding(const Rect& r, const Rect& need, const Rect& filed_need, HeldAlso also = HeldAlso::Nothing,
                  FarAxis far = FarAxis::GrownOnScreen);

// `r` enlarged by `margin` on every side.
Rect rect_grown(const Rect& r, float margin);
// From the per-axis minimum of the two `min` corners to the per-axis maximum of the `max`
// corners, ignoring NaN operands.
Rect rect_union(const Rect& a, const Rect& b);

}  // namespace korvane
