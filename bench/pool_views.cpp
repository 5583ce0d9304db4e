/*
 * Generates BPMN views of pools, lanes and tasks in a chosen arrangement, and translates
 * arrangements to and from their text names. make_pool_view works out the rectangles and hands
 * them to a ViewMaker, which adds an element and its node together and gives back the id that the
 * next level takes as its parent. The finished document is then moved out of the maker, which is
 * not used again.
 */
#include "pool_views.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace korvane::bench {

namespace {

// Read in both directions by the two name functions, so a new arrangement needs a row here and a
// larger array size.
constexpr std::array<std::pair<PoolArrangement, std::string_view>, 6> kNames{{
    {PoolArrangement::Apart, "apart"},
    {PoolArrangement::Stacked, "stacked"},
    {PoolArrangement::Tiled, "tiled"},
    {PoolArrangement::OffGrid, "off-grid"},
    {PoolArrangement::LanesApart, "lanes-apart"},
    {PoolArrangement::LanesStacked, "lanes-stacked"},
}};

constexpr float kPoolWidth = 1200.0f;
constexpr float kLaneHeight = 110.0f;
constexpr float kLaneInset = 30.0f;
// Two lanes, and 40 between pools.
constexpr float kPoolHeight = 2 * kLaneHeight;
// 220 + 40 = 260 from one pool's top to the next.
constexpr float kPoolStep = kPoolHeight + 40.0f;

Rect box(float x, float y, float w, float h) { return Rect{{x, y}, {x + w, y + h}}; }

class ViewMaker {
 public:
  ViewMaker() : view_("Processen") { view_.notation = Notation::Bpmn; }

  RecordId add(ElementType kind, const char* word, BpmnShape shape, Rect rect, std::optional<RecordId> parent) {
    Element e;
    e.id = RecordId::from_words(0xb0015, ++count_);
    // The counter goes up before use and is shared by all kinds, so the first names are "Pool 1",
    // "Lane 2", "Taak 3".
    e.kind = kind;
    e.name = std::string(word) + " " + std::to_string(count_);
    document_.model.elements.push_back(std::move(e));
    const RecordId id = document_.model.elements.back().id;
    view_.nodes.push_back(Node{id, rect, parent, std::nullopt, shape, std::nullopt});
    return id;
  }
  RecordId pool(Rect rect) { return add(ElementType::BusinessActor, "Pool", BpmnShape::Pool, rect, std::nullopt); }
  // A lane of the pool with a task in it.
  void lane(const RecordId& pool, Rect rect) {
    const RecordId lane = add(ElementType::Role, "Lane", BpmnShape::Lane, rect, pool);
    // 20 + 70 of the lane's 110 leaves 20 free below the task as well as above it.
    add(ElementType::Process, "Taak", BpmnShape::Task, box(rect.min.x + 30, rect.min.y + 20, 120, 70), lane);
  }

  // Callable on an rvalue only, as it empties the maker.
  Document done() && {
    document_.diagrams.push_back(std::move(view_));
    return std::move(document_);
  }

 private:
  Document document_;
  Diagram view_;
  std::uint64_t count_ = 0;
};

}  // namespace

std::string_view pool_arrangement_name(PoolArrangement arrangement) {
  for (const auto& [a, name] : kNames) {
    if (a == arrangement) return name;
  }
  return {};
}

// Matches the whole name exactly; `arrangement` is left as it was when none matches.
bool pool_arrangement_named(std::string_view name, PoolArrangement& arrangement) {
  for (const auto& [a, n] : kNames) {
    if (n == name) {
      arrangement = a;
      return true;
    }
  }
  return false;
}

Document make_pool_view(PoolArrangement arrangement, int count) {
  ViewMaker maker;
  if (arrangement == PoolArrangement::LanesApart || arrangement == PoolArrangement::LanesStacked) {
    const bool stacked = arrangement == PoolArrangement::LanesStacked;
    // One pool for all lanes: three lanes apart make it 330 high, stacked ones share a single 110.
    const float height = stacked ? kLaneHeight : kLaneHeight * static_cast<float>(count);
    const RecordId pool = maker.pool(box(0, 0, kPoolWidth, height));
    for (int k = 0; k < count; ++k) {
      const float y = stacked ? 0.0f : kLaneHeight * static_cast<float>(k);
      maker.lane(pool, box(kLaneInset, y, kPoolWidth - kLaneInset, kLaneHeight));
    }
    return std::move(maker).done();
  }
  for (int k = 0; k < count; ++k) {
    float x = 0.0f, y = kPoolStep * static_cast<float>(k);
    if (arrangement == PoolArrangement::Stacked) y = 0.0f;
    // Steps by one lane, so pool 0 covers 0 to 220 and pool 1 covers 110 to 330, its upper lane on
    // the lower lane of pool 0.
    if (arrangement == PoolArrangement::Tiled) y = kLaneHeight * static_cast<float>(k);
    if (arrangement == PoolArrangement::OffGrid) {
      x += 7.0f;
      y += 3.0f;
    }
    const RecordId pool = maker.pool(box(x, y, kPoolWidth, kPoolHeight));
    for (int l = 0; l < 2; ++l) {
      // The inset is also taken off the width, so lane and pool end at the same right edge.
      maker.lane(pool, box(x + kLaneInset, y + kLaneHeight * static_cast<float>(l), kPoolWidth - kLaneInset, kLaneHeight));
    }
  }
  return std::move(maker).done();
}

}  // namespace korvane::bench
