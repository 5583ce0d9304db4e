// A model file on arbitrary bytes as the program opens, shows and saves it: read and repaired,
// its views settled after reading, each view shown for a few frames (the canvas's layout passes:
// the BPMN pool and lane arrangement, the ERD fit; then the view painted whole), saved, and the
// saved file opened, shown and saved again, twice. Every saved text opens, and the second and
// the third save are the same bytes: a file the program wrote is a fixed point of opening,
// showing and saving. Where every coordinate of the first save lies where a float keeps the
// file's grid and whole sizes exactly, the first save is those bytes as well: what the first
// opening shows is what opening its save shows. (Farther out a float is coarser than the file's
// integers, and its second save puts right a rounding step of the first.)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas_state.hpp"
#include "canvas/layout.hpp"
#include "model/geometry.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/painter.hpp"
#include "persist/model_file.hpp"

namespace {

using namespace korvane;

// Frames the canvas runs on each view it shows before the user does anything.
constexpr int kFramesShown = 2;

bool exact(float v) { return within_file_grid_exact(v); }
bool exact(const Rect& r) { return exact(r.min.x) && exact(r.min.y) && exact(r.max.x) && exact(r.max.y); }

// Whether every coordinate of the document lies where the file keeps it exactly.
bool within_exact_range(const Document& document) {
  for (const Diagram& view : document.diagrams) {
    for (const Node& n : view.nodes) {
      if (!exact(n.rect)) return false;
    }
    for (const ViewRef& r : view.view_refs) {
      if (!exact(r.rect)) return false;
    }
    for (const Note& n : view.notes) {
      if (!exact(n.rect)) return false;
    }
    for (const Connection& c : view.connections) {
      for (const Point& p : c.bendpoints) {
        if (!exact(p.x) || !exact(p.y)) return false;
      }
    }
  }
  return true;
}

struct Saved {
  std::string text;
  bool exact = false;  // within_exact_range, as saved
};

// What opening the text and showing its views leave, saved; none when the text does not open.
std::optional<Saved> open_show_and_save(std::string_view text) {
  Result<Document> opened = parse_model_file(text, ModelTextUse::OpenFile);
  if (!opened.ok()) return std::nullopt;
  Document& document = *opened;
  settle_views_after_reading(document);
  CanvasState canvas;  // nothing selected, no button held
  const std::vector<ViewName> names = view_names(document);
  DisplayList list;
  for (std::size_t v = 0; v < document.diagrams.size(); ++v) {
    for (int frame = 0; frame < kFramesShown; ++frame) run_layout_passes(canvas, document, document.diagrams[v]);
    list.clear();
    Painter painter(list);
    paint_diagram(painter, document, document.diagrams[v], names, ViewTransform{1.0f, {}}, PaintStyle{}, {});
  }
  // Saved with the last view on screen, as after choosing each view in turn.
  const std::size_t last = document.diagrams.empty() ? 0 : document.diagrams.size() - 1;
  settle_views_before_saving(document, ShownView{last, std::nullopt, false});
  return Saved{model_file_text(document), within_exact_range(document)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<Saved> first = open_show_and_save(text);
  if (!first) return 0;
  const std::optional<Saved> second = open_show_and_save(first->text);
  if (!second || (first->exact && second->text != first->text)) __builtin_trap();
  const std::optional<Saved> third = open_show_and_save(second->text);
  if (!third || third->text != second->text) __builtin_trap();
  return 0;
}
