// Text layout of a large view's labels and the replay of a large display list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "paint/painter.hpp"
#include "draw_list_replay.hpp"

namespace korvane {
namespace {

std::vector<std::string> label_texts(int n) {
  static const char* const words[] = {"Klant", "Order", "Applicatie", "Beheer", "Facturatie", "Gegevens",
                                      "Proces", "Dienst", "Component", "Registratie", "Betaling", "Portaal"};
  std::vector<std::string> texts;
  for (int i = 0; i < n; ++i) {
    texts.push_back(std::string(words[i % 12]) + words[(i / 12) % 12] + " " + words[(i * 7) % 12] + " " +
                    std::to_string(i));
  }
  return texts;
}

// 2,000 node labels at zoom 1 (13 wide boxes of 120, wrapped at 112), laid out afresh.
void BM_TextLayoutLabelsCold(benchmark::State& state) {
  const auto texts = label_texts(2000);
  TextLayout layout(embedded_font_metrics());
  for (auto _ : state) {
    layout.clear_cache();
    for (const std::string& t : texts) benchmark::DoNotOptimize(layout.lay_out(t, 13.0f, 112.0f, TextAlign::Centre));
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_TextLayoutLabelsCold)->Unit(benchmark::kMicrosecond);

// The same labels in the next frame: found in the layout's memory.
void BM_TextLayoutLabelsMemoised(benchmark::State& state) {
  const auto texts = label_texts(2000);
  TextLayout layout(embedded_font_metrics());
  for (const std::string& t : texts) layout.lay_out(t, 13.0f, 112.0f, TextAlign::Centre);
  for (auto _ : state) {
    for (const std::string& t : texts) benchmark::DoNotOptimize(layout.lay_out(t, 13.0f, 112.0f, TextAlign::Centre));
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_TextLayoutLabelsMemoised)->Unit(benchmark::kMicrosecond);

// A list shaped like a large view: 2,000 boxes (fill, outline, icon, header line, dot, label)
// and 4,000 connections (a polyline with a marker, every fourth dashed).
void synthetic_view(DisplayList& list) {
  Painter painter(list);
  const auto texts = label_texts(2000);
  const Stroke outline{1.0f, Rgba{60, 60, 60, 255}};
  for (int i = 0; i < 2000; ++i) {
    const float x = static_cast<float>(i % 50) * 150.0f, y = static_cast<float>(i / 50) * 100.0f;
    const ScreenRect r{{x, y}, {x + 120, y + 55}};
    painter.fill_rect(r, Rgba{181, 255, 255, 255}, 10);
    painter.stroke_rect(r, outline, StrokePlacement::Inside, 10);
    const Vec2 icon[] = {{x + 100, y + 8}, {x + 110, y + 8}, {x + 115, y + 13}, {x + 110, y + 18}, {x + 100, y + 18}};
    painter.polygon(icon, kTransparent, Stroke{1.0f, Rgba{40, 40, 40, 255}});
    painter.line({x, y + 16}, {x + 120, y + 16}, outline);
    painter.circle({x + 8, y + 8}, 3, Rgba{40, 40, 40, 255});
    auto block = painter.lay_out(texts[i], 13.0f, 112.0f, TextAlign::Centre);
    painter.text(r.centre() - block->extent * 0.5f, block, kBlack);
  }
  for (int i = 0; i < 4000; ++i) {
    const float x = static_cast<float>(i % 50) * 150.0f + 60, y = static_cast<float>(i / 50 % 40) * 100.0f + 55;
    const Vec2 route[] = {{x, y}, {x, y + 22}, {x + 150, y + 22}, {x + 150, y + 45}};
    if (i % 4 == 0) {
      painter.dashed_polyline(route, 6, 4, Stroke{1.3f, kBlack});
    } else {
      painter.polyline(route, Stroke{1.3f, kBlack});
    }
    const Vec2 head[] = {{x + 150, y + 45}, {x + 146, y + 35}, {x + 154, y + 35}};
    painter.polygon(head, kBlack);
  }
}

void BM_ReplaySyntheticList(benchmark::State& state) {
  DisplayList list;
  synthetic_view(list);
  bench::time_draw_list_replay(state, list, ImVec2(0, 0), ImVec2(1920, 1080));
}
BENCHMARK(BM_ReplaySyntheticList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
