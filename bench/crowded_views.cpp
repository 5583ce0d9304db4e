/*
 * Builds documents with one view full of containers, spaced out or piled on each other, from
 * nothing but the kind of view and a count, so the same arguments give the same ids and positions.
 * A builder appends elements, nodes and relationships in step, three layout functions place the
 * containers through it, and make_crowded_view chooses among them. The file text is written from
 * that same document, with node positions edited as text where the view must stand off the grid.
 */
#include "crowded_views.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <string>
#include <utility>

#include "persist/model_file.hpp"

namespace korvane::bench {

namespace {

// Read in both directions, by view and by name, so a view without a row here has an empty name and
// cannot be found by name.
constexpr std::array<std::pair<CrowdedView, std::string_view>, 9> kNames{{
    {CrowdedView::PoolsApart, "pools-apart"},
    {CrowdedView::PoolsStacked, "pools-stacked"},
    {CrowdedView::PoolsTiled, "pools-tiled"},
    {CrowdedView::PoolsOffGrid, "pools-off-grid"},
    {CrowdedView::LanesApart, "lanes-apart"},
    {CrowdedView::LanesStacked, "lanes-stacked"},
    {CrowdedView::DatabasesApart, "databases-apart"},
    {CrowdedView::DatabasesStacked, "databases-stacked"},
    {CrowdedView::DatabasesTiled, "databases-tiled"},
}};

constexpr float kPoolWidth = 1200.0f;
constexpr float kLaneHeight = 110.0f;
// The strip at the pool's left side that its lanes leave free: they start 30 in and are 1170 wide.
constexpr float kLaneInset = 30.0f;
// Two lanes, and 40 between pools.
constexpr float kPoolHeight = 2 * kLaneHeight;
constexpr float kPoolStep = kPoolHeight + 40.0f;

// A database of three tables of three columns (89 high, as the fit sizes them), 10 from its sides
// and 30 below its top at least, on the grid.
constexpr float kDatabaseWidth = 240.0f;
constexpr float kDatabaseHeight = 360.0f;
// Tables 89 high stand 11 apart; the third runs from 240 to 329 below the database's top, inside
// its 360.
constexpr float kTableStep = 100.0f;
constexpr int kDatabasesPerRow = 20;

Rect box(float x, float y, float w, float h) { return Rect{{x, y}, {x + w, y + h}}; }

// Holds the document and its view apart while they grow; done() joins them, so it has to be the
// last call.
class ViewMaker {
 public:
  explicit ViewMaker(Notation notation) : view_("Drukte") {
    view_.id = next_id();
    view_.notation = notation;
  }

  // The name's number is the one just used for the id: the view takes 1, so the first pool is
  // "Pool 2". A parent has to be added before its children, as its id is passed in.
  RecordId add(ElementType kind, const char* word, Rect rect, std::optional<RecordId> parent = std::nullopt,
               std::optional<BpmnShape> shape = std::nullopt) {
    Element e;
    e.id = next_id();
    e.kind = kind;
    e.name = std::string(word) + " " + std::to_string(count_);
    document_.model.elements.push_back(std::move(e));
    const RecordId id = document_.model.elements.back().id;
    view_.nodes.push_back(Node{id, rect, parent, std::nullopt, shape, std::nullopt});
    return id;
  }

  RecordId pool(Rect rect) { return add(ElementType::BusinessActor, "Pool", rect, std::nullopt, BpmnShape::Pool); }
  // A lane of the pool with a task in it.
  void lane(const RecordId& pool, Rect rect) {
    const RecordId lane = add(ElementType::Role, "Lane", rect, pool, BpmnShape::Lane);
    add(ElementType::Process, "Taak", box(rect.min.x + 30, rect.min.y + 20, 120, 70), lane, BpmnShape::Task);
  }

  // A database at (x, y) with its three tables, each nested through its Realization.
  void database(float x, float y) {
    const RecordId database = add(ElementType::DataObject, "Database", box(x, y, kDatabaseWidth, kDatabaseHeight));
    for (int t = 0; t < 3; ++t) {
      const RecordId table = add(ElementType::Artifact, "tabel",
                                 box(x + 20, y + 40 + kTableStep * static_cast<float>(t), 200, 89), database);
      // The element add() just appended; the reference holds only until another element is pushed.
      Element& e = document_.model.elements.back();
      e.columns = {Column{"id", "INTEGER", true, true, false, {}}, Column{"naam", "VARCHAR(100)", false, false, false, {}},
                   Column{"code", "VARCHAR(100)", false, false, true, {}}};
      Relationship r;
      r.id = next_id();
      r.kind = RelationshipType::Realization;
      r.source = table;
      r.target = database;
      document_.model.relationships.push_back(r);
      // Still the table's node, since nothing was added to the view's nodes after it; the
      // relationship from table to database is both its nesting and a connection of the view.
      view_.nodes.back().nesting = r.id;
      view_.connections.push_back(Connection{r.id, Routing::Orthogonal, {}});
    }
  }

  Document done() && {
    document_.diagrams.push_back(std::move(view_));
    return std::move(document_);
  }

 private:
  // Views, elements and relationships share one counter, so no two records of a document get the
  // same id.
  RecordId next_id() { return RecordId::from_words(0xc40d, ++count_); }

  Document document_;
  Diagram view_;
  std::uint64_t count_ = 0;
};

Document pools(CrowdedView view, int count) {
  ViewMaker maker(Notation::Bpmn);
  for (int k = 0; k < count; ++k) {
    float x = 0.0f, y = kPoolStep * static_cast<float>(k);
    if (view == CrowdedView::PoolsStacked) y = 0.0f;
    // A step of one lane: the second lane of each pool lies exactly on the first lane of the next.
    if (view == CrowdedView::PoolsTiled) y = kLaneHeight * static_cast<float>(k);
    if (view == CrowdedView::PoolsOffGrid) {
      // Lanes and tasks are placed from x and y, so they shift with their pool: pool 1 stands at
      // (7, 263).
      x += 7.0f;
      y += 3.0f;
    }
    const RecordId pool = maker.pool(box(x, y, kPoolWidth, kPoolHeight));
    for (int l = 0; l < 2; ++l) {
      maker.lane(pool, box(x + kLaneInset, y + kLaneHeight * static_cast<float>(l), kPoolWidth - kLaneInset, kLaneHeight));
    }
  }
  return std::move(maker).done();
}

Document lanes(CrowdedView view, int count) {
  ViewMaker maker(Notation::Bpmn);
  const bool stacked = view == CrowdedView::LanesStacked;
  // The pool is as high as its lanes together, 330 for three apart, but one lane high when they
  // share a spot.
  const RecordId pool = maker.pool(box(0, 0, kPoolWidth, stacked ? kLaneHeight : kLaneHeight * static_cast<float>(count)));
  for (int k = 0; k < count; ++k) {
    const float y = stacked ? 0.0f : kLaneHeight * static_cast<float>(k);
    maker.lane(pool, box(kLaneInset, y, kPoolWidth - kLaneInset, kLaneHeight));
  }
  return std::move(maker).done();
}

Document databases(CrowdedView view, int count) {
  ViewMaker maker(Notation::Erd);
  for (int k = 0; k < count; ++k) {
    float x = 0.0f, y = 0.0f;
    if (view == CrowdedView::DatabasesApart) {
      // Steps of 300 across and 420 down, with 20 in a row: database 21 stands at (300, 420).
      x = (kDatabaseWidth + 60.0f) * static_cast<float>(k % kDatabasesPerRow);
      y = (kDatabaseHeight + 60.0f) * static_cast<float>(k / kDatabasesPerRow);
    }
    if (view == CrowdedView::DatabasesTiled) y = kDatabaseHeight / 2 * static_cast<float>(k);
    maker.database(x, y);
  }
  return std::move(maker).done();
}

// The line with the number after `key` moved by `by`.
std::string moved_number(std::string_view line, std::string_view key, int by) {
  // Only the first occurrence of the key counts. A line without it, or without an integer directly
  // after it, comes back unchanged; "x":1200 moved by 7 becomes "x":1207 and the rest of the line
  // is kept.
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) return std::string(line);
  const char* start = line.data() + at + key.size();
  int value = 0;
  const auto [end, error] = std::from_chars(start, line.data() + line.size(), value);
  if (error != std::errc{}) return std::string(line);
  return std::string(line.substr(0, at + key.size())) + std::to_string(value + by) +
         std::string(line.substr(static_cast<std::size_t>(end - line.data())));
}

}  // namespace

std::string_view crowded_view_name(CrowdedView view) {
  for (const auto& [v, name] : kNames) {
    if (v == view) return name;
  }
  return {};
}

bool crowded_view_named(std::string_view name, CrowdedView& view) {
  for (const auto& [v, n] : kNames) {
    if (n == name) {
      view = v;
      return true;
    }
  }
  return false;
}

Document make_crowded_view(CrowdedView view, int count) {
  switch (view) {
    case CrowdedView::LanesApart:
    case CrowdedView::LanesStacked:
      return lanes(view, count);
    case CrowdedView::DatabasesApart:
    case CrowdedView::DatabasesStacked:
    case CrowdedView::DatabasesTiled:
      return databases(view, count);
    // The four pool views, which pools() tells apart itself.
    default:
      return pools(view, count);
  }
}

std::string crowded_view_file(CrowdedView view, int count) {
  const std::string text = model_file_text(make_crowded_view(view, count));
  if (view != CrowdedView::PoolsOffGrid) return text;
  // Every node 7 right and 3 down of where the writer rounded it, its content with it.
  std::string moved;
  // Room for numbers that gain a digit, as 95 does when it becomes 102.
  moved.reserve(text.size() + text.size() / 50);
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    // The line keeps its newline, and a last line without one runs to the end of the text, so
    // unedited lines are copied exactly.
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view line(text.data() + begin, end - begin);
    if (line.starts_with("{\"type\":\"node\"")) {
      // The inner call's string lives until the whole statement ends, so the outer call may read
      // it through a view.
      moved += moved_number(moved_number(line, "\"x\":", 7), "\"y\":", 3);
    } else {
      moved += line;
    }
    begin = end;
  }
  return moved;
}

const Document& crowded_view(CrowdedView view, int count) {
  static std::map<std::pair<CrowdedView, int>, Document> made;
  // Inserts an empty document only for a new pair of view and count, which is then filled once.
  // Map entries stay in place, so references handed out earlier survive later insertions.
  auto [it, added] = made.try_emplace({view, count});
  if (added) it->second = make_crowded_view(view, count);
  return it->second;
}

}  // namespace korvane::bench
