// The diagram painter on a large ArchiMate view (2,000 nodes, 4,000 connections) at three
// zooms, and the replay of its display list into an ImGui draw list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "grid_view.hpp"
#include "model/document.hpp"
#include "paint/diagram_painter.hpp"
#include "draw_list_replay.hpp"
#include "paint/font_metrics.hpp"

namespace korvane {
namespace {

constexpr int kColumns = 50;
constexpr int kRows = 40;  // 2,000 nodes
constexpr float kPitchX = 160.0f;
constexpr float kPitchY = 100.0f;

using bench::grid_id;

// A grid of nodes of mixed element types with names of one or two lines; every node is
// joined to its right and lower neighbour (4,000 lines, a third orthogonal, every seventh
// manual with a bendpoint), with a handful of notes.
Document large_view() {
  static const char* const words[] = {"Klant", "Order", "Applicatie", "Beheer", "Facturatie", "Gegevens",
                                      "Proces", "Dienst", "Component", "Registratie", "Betaling", "Portaal"};
  static const ElementType kinds[] = {ElementType::BusinessActor, ElementType::Process, ElementType::ApplicationComponent,
                                      ElementType::DataObject,    ElementType::Service, ElementType::Node,
                                      ElementType::BusinessObject, ElementType::Goal,   ElementType::Capability,
                                      ElementType::Artifact};
  static const RelationshipType relations[] = {RelationshipType::Serving,  RelationshipType::Flow,
                                               RelationshipType::Triggering, RelationshipType::access(AccessKind::Read),
                                               RelationshipType::Realization, RelationshipType::Composition,
                                               RelationshipType::association(true)};
  Document doc;
  doc.model.name = "Referentie";
  Diagram view("Groot overzicht");
  const int n = kColumns * kRows;
  for (int i = 0; i < n; ++i) {
    Element e;
    e.id = grid_id(1, static_cast<std::uint64_t>(i));
    e.kind = kinds[i % 10];
    e.name = std::string(words[i % 12]) + words[(i / 12) % 12] + " " + words[(i * 7) % 12] + " " + std::to_string(i);
    doc.model.elements.push_back(std::move(e));
    const float x = static_cast<float>(i % kColumns) * kPitchX, y = static_cast<float>(i / kColumns) * kPitchY;
    view.nodes.push_back(Node{doc.model.elements.back().id, {{x, y}, {x + 120.0f, y + 55.0f}}, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt});
  }
  bench::join_grid_neighbours(doc, view, kColumns, kRows, [](std::uint64_t r) { return relations[r % 7]; });
  for (int k = 0; k < 10; ++k) {
    const float x = static_cast<float>(k) * 700.0f;
    view.notes.push_back(Note{{{x, -120.0f}, {x + 200.0f, -60.0f}}, "Toelichting bij deze view"});
  }
  doc.diagrams.push_back(std::move(view));
  return doc;
}

struct Frame {
  float zoom;
  ScreenRect clip;
};

// Zoom 1 with a clip over the whole view (everything visible, nothing culled); zoom 0.2
// and 4 in a 1920 × 1080 canvas (at 4 most of the view is culled).
Frame frame_for(int zoom_tenths) {
  const float zoom = static_cast<float>(zoom_tenths) / 10.0f;
  if (zoom_tenths == 10) return {zoom, ScreenRect{{-200, -200}, {kColumns * kPitchX + 200, kRows * kPitchY + 200}}};
  return {zoom, ScreenRect{{0, 0}, {1920, 1080}}};
}

void paint_once(DisplayList& list, const Document& doc, const std::vector<ViewName>& names, const Frame& frame,
                TextLayout& layout) {
  list.clear();
  Painter painter(list, frame.clip, &layout);
  const PaintHighlight highlight;
  paint_diagram(painter, doc, doc.diagrams.front(), names, ViewTransform{frame.zoom, {40, 160}},
                PaintStyle{frame.zoom, kBlack, kWhite}, highlight);
}

void BM_PaintDiagram(benchmark::State& state) {
  const Document doc = large_view();
  const auto names = view_names(doc);
  const Frame frame = frame_for(static_cast<int>(state.range(0)));
  TextLayout layout(embedded_font_metrics());
  DisplayList list;
  paint_once(list, doc, names, frame, layout);  // labels laid out once, as in the canvas's first frame
  for (auto _ : state) {
    paint_once(list, doc, names, frame, layout);
    benchmark::DoNotOptimize(list.shapes().data());
  }
  state.counters["shapes"] = static_cast<double>(list.size());
  state.counters["points"] = static_cast<double>(list.point_count());
}
BENCHMARK(BM_PaintDiagram)->Arg(10)->Arg(2)->Arg(40)->ArgName("zoom_tenths")->Unit(benchmark::kMillisecond);

// The zoom-1 list of BM_PaintDiagram replayed into one draw list.
void BM_ReplayImDrawList(benchmark::State& state) {
  const Document doc = large_view();
  const auto names = view_names(doc);
  TextLayout layout(embedded_font_metrics());
  DisplayList list;
  paint_once(list, doc, names, frame_for(10), layout);
  bench::time_draw_list_replay(state, list, ImVec2(-1e5f, -1e5f), ImVec2(1e5f, 1e5f));
}
BENCHMARK(BM_ReplayImDrawList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
