#pragma once
// The proportions and corner points of the notation shapes that are not their rectangle. The
// painters draw them in screen points and node_outline puts connection ends on them in model
// units, from these same functions, so a shape is drawn where its connections end. `R` is a
// rectangle with `min` and `max` corners, `P` its point type.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <numbers>

namespace korvane::shape {

// Corner radii in model units (the painters multiply them by the zoom).
inline constexpr float kRoundedBoxCorner = 10.0f;       // ArchiMate boxes drawn rounded
inline constexpr float kActivityCorner = 10.0f;         // BPMN tasks, sub-processes, call activities
inline constexpr float kDecisionServiceCorner = 14.0f;  // a DMN decision service
inline constexpr float kTableCorner = 3.0f;             // an ERD table
inline constexpr float kDatabaseCorner = 6.0f;          // an ERD database
inline constexpr float kDepartmentCorner = 4.0f;        // an organigram department
inline constexpr float kFunctionCorner = 12.0f;         // an organigram function
// Shares of the rectangle.
inline constexpr float kDataObjectFold = 0.28f;      // the folded corner, of the shorter side
inline constexpr float kDataStoreRim = 0.13f;        // the rim's vertical radius, of the height
inline constexpr float kAnnotationArm = 0.3f;        // the bracket's arms, of the width
inline constexpr float kKnowledgeSourceWave = 0.08f; // the wave's amplitude, of the height
inline constexpr std::size_t kWaveSteps = 24;        // segments of the wavy lower edge

// A gateway: the diamond through the middles of the sides, from the top clockwise.
template <class P, class R>
std::array<P, 4> diamond(const R& r) {
  const float cx = (r.min.x + r.max.x) * 0.5f, cy = (r.min.y + r.max.y) * 0.5f;
  return {{{cx, r.min.y}, {r.max.x, cy}, {cx, r.max.y}, {r.min.x, cy}}};
}

// The folded corner of a data object, of its width `w` and height `h`.
inline float data_object_fold(float w, float h) { return kDataObjectFold * std::min(w, h); }

// A data object: the page with its top-right corner folded, from the top-left clockwise.
template <class P, class R>
std::array<P, 5> data_object_page(const R& r) {
  const float fold = data_object_fold(r.max.x - r.min.x, r.max.y - r.min.y);
  return {{{r.min.x, r.min.y}, {r.max.x - fold, r.min.y}, {r.max.x, r.min.y + fold}, {r.max.x, r.max.y},
           {r.min.x, r.max.y}}};
}

// An annotation: the open bracket on the left side, top arm first.
template <class P, class R>
std::array<P, 4> annotation_bracket(const R& r) {
  const float arm = kAnnotationArm * (r.max.x - r.min.x);
  return {{{r.min.x + arm, r.min.y}, {r.min.x, r.min.y}, {r.min.x, r.max.y}, {r.min.x + arm, r.max.y}}};
}

// A DMN business knowledge model: the rectangle with its top-left and bottom-right corners cut.
template <class P, class R>
std::array<P, 6> knowledge_model_hexagon(const R& r) {
  const float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
  const float c = std::min(0.25f * h, 0.2f * w);
  return {{{r.min.x + c, r.min.y}, {r.max.x, r.min.y}, {r.max.x, r.max.y - c}, {r.max.x - c, r.max.y},
           {r.min.x, r.max.y}, {r.min.x, r.min.y + c}}};
}

// A DMN knowledge source: the top corners, then the wavy lower edge from the right to the left
// (kWaveSteps + 1 points about a base line kKnowledgeSourceWave × height above the bottom).
template <class P, class R>
std::array<P, kWaveSteps + 3> knowledge_source_outline(const R& r) {
  // sin(2π i / kWaveSteps), made once.
  static const std::array<float, kWaveSteps + 1> wave = [] {
    std::array<float, kWaveSteps + 1> heights{};
    for (std::size_t i = 0; i <= kWaveSteps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(kWaveSteps);
      heights[i] = std::sin(2.0f * std::numbers::pi_v<float> * t);
    }
    return heights;
  }();
  const float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
  const float a = kKnowledgeSourceWave * h;
  const float base = r.max.y - a;
  std::array<P, kWaveSteps + 3> out{};
  out[0] = {r.min.x, r.min.y};
  out[1] = {r.max.x, r.min.y};
  for (std::size_t k = 0; k <= kWaveSteps; ++k) {
    const std::size_t i = kWaveSteps - k;
    const float t = static_cast<float>(i) / static_cast<float>(kWaveSteps);
    out[2 + k] = {r.min.x + w * t, base + a * wave[i]};
  }
  return out;
}

}  // namespace korvane::shape
