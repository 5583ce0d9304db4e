#pragma once
// The replay of a display list into an ImGui draw list, timed on the headless context of the UI
// tests, for the replay benchmarks.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "paint/display_list.hpp"
#include "platform/paint_replay.hpp"
#include "support/headless_ui.hpp"

namespace korvane::bench {

// Replays `list` into one draw list, clipped to the rectangle, once per iteration; counts the
// shapes and the vertices of the last replay.
inline void time_draw_list_replay(benchmark::State& state, const DisplayList& list, ImVec2 clip_min,
                                  ImVec2 clip_max) {
  testing::HeadlessUi ui(ImVec2(1920, 1080));
  ui.frame([&] {
    ImDrawList draw_list(ImGui::GetDrawListSharedData());
    ImFont& font = *ImGui::GetFont();
    for (auto _ : state) {
      draw_list._ResetForNewFrame();
      draw_list.Flags |= ImDrawListFlags_AllowVtxOffset;
      draw_list.PushClipRect(clip_min, clip_max);
      draw_list.PushTextureID(font.ContainerAtlas->TexID);
      replay_display_list(list, draw_list, font);
      benchmark::DoNotOptimize(draw_list.VtxBuffer.Data);
    }
    state.counters["shapes"] = static_cast<double>(list.size());
    state.counters["vertices"] = static_cast<double>(draw_list.VtxBuffer.Size);
  });
}

}  // namespace korvane::bench
