#include "paint/view_sight.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "paint/node_reach.hpp"
#include "persist/parallel_tasks.hpp"

namespace korvane {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr std::uint32_t kNoRank = std::numeric_limits<std::uint32_t>::max();
// Cell indexes stay well inside 32 bits; bounds beyond them count as wide.
constexpr double kCellLimit = 1 << 30;
// An item over more cells than this (a container around a whole view) is met by every area.
constexpr std::int64_t kMostCells = 4096;

// A first build goes through its nodes and connections in runs of this many, spread over the
// threads where the maps it reads allow (their ids looked up in batches: a lookup at a time
// waits for the memory of each).
constexpr std::size_t kRun = 4096;

// `run`(first, count) for the runs of kRun of `count` items, on several threads when `spread`.
template <class Run>
void in_runs(std::size_t count, bool spread, const Run& run) {
  const std::size_t runs = (count + kRun - 1) / kRun;
  if (spread && runs > 1) {
    run_tasks(runs, [&](std::size_t r) { run(r * kRun, std::min(kRun, count - r * kRun)); });
  } else {
    for (std::size_t r = 0; r < runs; ++r) run(r * kRun, std::min(kRun, count - r * kRun));
  }
}

// Font sizes and offsets of the texts of view references and notes at zoom 1 (model units).
constexpr float kViewRefLabelSize = 13.0f;
constexpr float kNoteTextSize = 12.5f;
constexpr float kNoteTextInset = 6.0f;

std::uint64_t cell_key(std::int32_t x, std::int32_t y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

bool finite_rect(const Rect& r) {
  return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y);
}

// Bounds that every area meets: those of an item with a coordinate that is not finite, which
// the caller's own test then judges.
constexpr Rect kEverywhere{{-kInfinity, -kInfinity}, {kInfinity, kInfinity}};

// The smallest rectangle holding the rectangles and points added; everywhere once a coordinate
// is not finite.
struct Span {
  Rect r{{kInfinity, kInfinity}, {-kInfinity, -kInfinity}};
  bool odd = false;

  void add(Point p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      odd = true;
      return;
    }
    r.min.x = std::min(r.min.x, p.x);
    r.min.y = std::min(r.min.y, p.y);
    r.max.x = std::max(r.max.x, p.x);
    r.max.y = std::max(r.max.y, p.y);
  }
  void add(const Rect& box) {
    add(box.min);
    add(box.max);
  }
  Rect bounds() const { return odd ? kEverywhere : r; }
};

// What a node's reach is grown by in the grid (model units): at another pan the screen
// rectangle rounds otherwise, and a label that the rounding moves across one of the painter's
// choices moves by less than this (a line that just fits its wrap width, broken one word
// earlier).
constexpr float kReachAllowance = 40.0f;

Rect grown(const Rect& r, float by) { return {{r.min.x - by, r.min.y - by}, {r.max.x + by, r.max.y + by}}; }

std::size_t line_count(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1; }

std::string_view label_of(std::span<const ViewName> names, const RecordId& view) {
  for (const ViewName& entry : names) {
    if (entry.first == view) return entry.second;
  }
  return "?";
}

// Where a cell's key leads in a table of mask + 1 slots.
std::size_t cell_slot(std::uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

// ---- BoundsGrid ----

std::vector<std::uint32_t>* BoundsGrid::cell(std::uint64_t key) {
  if (cell_slots_.empty()) return nullptr;
  const std::size_t mask = cell_slots_.size() - 1;
  for (std::size_t i = cell_slot(key, mask);; i = (i + 1) & mask) {
    const CellSlot& s = cell_slots_[i];
    if (s.cell == 0xFFFFFFFF) return nullptr;
    if (s.key == key) return &cells_[s.cell];
  }
}

std::vector<std::uint32_t>& BoundsGrid::cell_made(std::uint64_t key) {
  if (2 * (cells_.size() + 1) > cell_slots_.size()) {
    // Twice the room, every cell put in again.
    cell_slots_.assign(std::max<std::size_t>(64, 2 * cell_slots_.size()), CellSlot{});
    const std::size_t mask = cell_slots_.size() - 1;
    for (std::uint32_t c = 0; c < cells_.size(); ++c) {
      std::size_t i = cell_slot(cell_keys_[c], mask);
      while (cell_slots_[i].cell != 0xFFFFFFFF) i = (i + 1) & mask;
      cell_slots_[i] = CellSlot{cell_keys_[c], c};
    }
  }
  const std::size_t mask = cell_slots_.size() - 1;
  std::size_t i = cell_slot(key, mask);
  for (; cell_slots_[i].cell != 0xFFFFFFFF; i = (i + 1) & mask) {
    if (cell_slots_[i].key == key) return cells_[cell_slots_[i].cell];
  }
  cell_slots_[i] = CellSlot{key, static_cast<std::uint32_t>(cells_.size())};
  cell_keys_.push_back(key);
  std::vector<std::uint32_t>& made = cells_.emplace_back();
  made.reserve(8);
  return made;
}

void BoundsGrid::reset(std::size_t count) {
  cell_slots_.clear();
  cell_keys_.clear();
  cells_.clear();
  filled_columns_ = filled_rows_ = 0;
  filled_starts_.clear();
  filled_items_.clear();
  wide_.clear();
  places_.assign(count, Place{});
  seen_.assign(count, 0);
  round_ = 0;
}

BoundsGrid::Place BoundsGrid::place_of(const std::optional<Rect>& bounds) {
  Place p;
  if (!bounds) return p;
  const Rect& b = *bounds;
  const double x0 = std::floor(static_cast<double>(b.min.x) / kCell), x1 = std::floor(static_cast<double>(b.max.x) / kCell);
  const double y0 = std::floor(static_cast<double>(b.min.y) / kCell), y1 = std::floor(static_cast<double>(b.max.y) / kCell);
  const bool in_range = finite_rect(b) && x0 <= x1 && y0 <= y1 && std::fabs(x0) < kCellLimit &&
                        std::fabs(x1) < kCellLimit && std::fabs(y0) < kCellLimit && std::fabs(y1) < kCellLimit;
  if (!in_range || (x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<double>(kMostCells)) {
    // Not finite, turned inside out or too large for cells: met everywhere.
    p.kind = Kind::Wide;
    return p;
  }
  p.kind = Kind::Cells;
  p.x0 = static_cast<std::int32_t>(x0);
  p.x1 = static_cast<std::int32_t>(x1);
  p.y0 = static_cast<std::int32_t>(y0);
  p.y1 = static_cast<std::int32_t>(y1);
  return p;
}

void BoundsGrid::fill(std::span<const std::optional<Rect>> bounds) {
  reset(bounds.size());
  in_runs(bounds.size(), true, [&](std::size_t first, std::size_t count) {
    for (std::size_t i = first; i < first + count; ++i) places_[i] = place_of(bounds[i]);
  });
  std::int64_t x0 = std::numeric_limits<std::int32_t>::max(), y0 = x0;
  std::int64_t x1 = std::numeric_limits<std::int32_t>::min(), y1 = x1;
  std::size_t in_cells = 0;
  for (std::uint32_t i = 0; i < places_.size(); ++i) {
    Place& p = places_[i];
    if (p.kind == Kind::Wide) {
      p.wide_at = static_cast<std::uint32_t>(wide_.size());
      wide_.push_back(i);
    } else if (p.kind == Kind::Cells) {
      x0 = std::min<std::int64_t>(x0, p.x0);
      y0 = std::min<std::int64_t>(y0, p.y0);
      x1 = std::max<std::int64_t>(x1, p.x1);
      y1 = std::max<std::int64_t>(y1, p.y1);
      in_cells += static_cast<std::size_t>(p.x1 - p.x0 + 1) * static_cast<std::size_t>(p.y1 - p.y0 + 1);
    }
  }
  if (in_cells == 0) return;
  const std::int64_t columns = x1 - x0 + 1, rows = y1 - y0 + 1;
  // Cells side by side where the items cover their area densely enough (and the entries fit
  // in 32 bits); items far apart go into cells of their own.
  const bool dense = static_cast<double>(columns) * static_cast<double>(rows) <=
                         4.0 * static_cast<double>(bounds.size()) + 4096.0 &&
                     in_cells < std::numeric_limits<std::uint32_t>::max();
  if (!dense) {
    for (std::uint32_t i = 0; i < places_.size(); ++i) {
      const Place& p = places_[i];
      if (p.kind != Kind::Cells) continue;
      for (std::int32_t x = p.x0; x <= p.x1; ++x) {
        for (std::int32_t y = p.y0; y <= p.y1; ++y) cell_made(cell_key(x, y)).push_back(i);
      }
    }
    return;
  }
  filled_x_ = static_cast<std::int32_t>(x0);
  filled_y_ = static_cast<std::int32_t>(y0);
  filled_columns_ = columns;
  filled_rows_ = rows;
  const auto cells = static_cast<std::size_t>(columns * rows);
  const auto each_cell = [&](const Place& p, auto&& use) {
    for (std::int64_t y = p.y0; y <= p.y1; ++y) {
      const std::int64_t row = (y - y0) * columns - x0;
      for (std::int64_t x = p.x0; x <= p.x1; ++x) use(static_cast<std::size_t>(row + x));
    }
  };
  // The items in parts, one after the other, each on a thread of its own and with counts of its
  // own per cell (as many parts as the cells' counts take no more room than their entries, and
  // parts of many entries): each part's entries are counted per cell, the counts summed into
  // where each part's entries of each cell start (the parts in item order), and each part puts
  // its items there.
  constexpr std::size_t kPartEntries = std::size_t{1} << 16;
  const std::size_t parts =
      std::clamp<std::size_t>(std::min({std::size_t{task_threads()}, in_cells / cells, in_cells / kPartEntries}), 1, 64);
  const std::size_t per_part = (places_.size() + parts - 1) / parts;
  std::vector<std::vector<std::uint32_t>> at(parts);
  run_tasks(parts, [&](std::size_t part) {
    std::vector<std::uint32_t>& counts = at[part];
    counts.assign(cells, 0);
    const std::size_t end = std::min(places_.size(), (part + 1) * per_part);
    for (std::size_t i = part * per_part; i < end; ++i) {
      if (places_[i].kind == Kind::Cells) each_cell(places_[i], [&](std::size_t c) { ++counts[c]; });
    }
  });
  filled_starts_.resize(cells + 1);
  std::uint32_t start = 0;
  for (std::size_t c = 0; c < cells; ++c) {
    filled_starts_[c] = start;
    for (std::vector<std::uint32_t>& counts : at) start += std::exchange(counts[c], start);
  }
  filled_starts_[cells] = start;
  filled_items_.resize(in_cells);
  run_tasks(parts, [&](std::size_t part) {
    std::vector<std::uint32_t>& ends = at[part];
    const std::size_t end = std::min(places_.size(), (part + 1) * per_part);
    for (std::size_t i = part * per_part; i < end; ++i) {
      Place& p = places_[i];
      if (p.kind != Kind::Cells) continue;
      p.filled = true;
      each_cell(p, [&](std::size_t c) { filled_items_[ends[c]++] = static_cast<std::uint32_t>(i); });
    }
  });
}

void BoundsGrid::remove(std::uint32_t item) {
  Place& p = places_[item];
  if (p.kind == Kind::Wide) {
    const std::uint32_t last = wide_.back();
    wide_[p.wide_at] = last;
    places_[last].wide_at = p.wide_at;
    wide_.pop_back();
  } else if (p.kind == Kind::Cells && !p.filled) {
    for (std::int32_t x = p.x0; x <= p.x1; ++x) {
      for (std::int32_t y = p.y0; y <= p.y1; ++y) {
        std::vector<std::uint32_t>* items = cell(cell_key(x, y));
        if (items == nullptr) continue;
        const auto at = std::find(items->begin(), items->end(), item);
        if (at != items->end()) {
          *at = items->back();
          items->pop_back();
        }
      }
    }
  }
  p = Place{};
}

void BoundsGrid::place(std::uint32_t item, const std::optional<Rect>& bounds) {
  if (item >= places_.size()) {
    places_.resize(item + 1);
    seen_.resize(item + 1, 0);
  }
  remove(item);
  Place& p = places_[item];
  p = place_of(bounds);
  if (p.kind == Kind::Wide) {
    p.wide_at = static_cast<std::uint32_t>(wide_.size());
    wide_.push_back(item);
  } else if (p.kind == Kind::Cells) {
    for (std::int32_t x = p.x0; x <= p.x1; ++x) {
      for (std::int32_t y = p.y0; y <= p.y1; ++y) cell_made(cell_key(x, y)).push_back(item);
    }
  }
}

void BoundsGrid::visit(std::uint32_t item, std::vector<std::uint32_t>& out) {
  if (seen_[item] == round_) return;
  seen_[item] = round_;
  out.push_back(item);
}

void BoundsGrid::visit_filled(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                              std::vector<std::uint32_t>& out) {
  // The cells of the fill within x0…x1 × y0…y1, skipping the entries of items placed since.
  x0 = std::max<std::int64_t>(x0, filled_x_);
  y0 = std::max<std::int64_t>(y0, filled_y_);
  x1 = std::min<std::int64_t>(x1, filled_x_ + filled_columns_ - 1);
  y1 = std::min<std::int64_t>(y1, filled_y_ + filled_rows_ - 1);
  for (std::int64_t y = y0; y <= y1; ++y) {
    const std::int64_t row = (y - filled_y_) * filled_columns_ - filled_x_;
    for (std::int64_t x = x0; x <= x1; ++x) {
      const auto c = static_cast<std::size_t>(row + x);
      for (std::uint32_t k = filled_starts_[c]; k < filled_starts_[c + 1]; ++k) {
        const std::uint32_t item = filled_items_[k];
        if (places_[item].filled) visit(item, out);
      }
    }
  }
}

void BoundsGrid::gather(const Rect& area, std::vector<std::uint32_t>& out) {
  if (++round_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    round_ = 1;
  }
  for (const std::uint32_t item : wide_) visit(item, out);
  if (cells_.empty() && filled_columns_ == 0) return;
  const double x0 = std::floor(static_cast<double>(area.min.x) / kCell), x1 = std::floor(static_cast<double>(area.max.x) / kCell);
  const double y0 = std::floor(static_cast<double>(area.min.y) / kCell), y1 = std::floor(static_cast<double>(area.max.y) / kCell);
  if (!(x0 <= x1) || !(y0 <= y1)) {
    if (!std::isnan(x0 + x1 + y0 + y1)) return;  // an empty area meets nothing
  }
  const double cells = (x1 - x0 + 1) * (y1 - y0 + 1);
  if (filled_columns_ > 0) {
    // Clamped to the cells of the fill first (an area that is not a number meets all of them).
    const auto clamp = [](double v) { return std::isnan(v) ? v : std::clamp(v, -kCellLimit, kCellLimit); };
    if (std::isnan(cells)) {
      visit_filled(filled_x_, filled_y_, filled_x_ + filled_columns_ - 1, filled_y_ + filled_rows_ - 1, out);
    } else {
      visit_filled(static_cast<std::int64_t>(clamp(x0)), static_cast<std::int64_t>(clamp(y0)),
                   static_cast<std::int64_t>(clamp(x1)), static_cast<std::int64_t>(clamp(y1)), out);
    }
  }
  if (cells_.empty()) return;
  if (!(cells <= static_cast<double>(cells_.size()))) {
    // A larger area than the cells held (or one that is not a number): through the cells held.
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      const std::uint64_t key = cell_keys_[c];
      const std::vector<std::uint32_t>& items = cells_[c];
      const auto x = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32)));
      const auto y = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(key)));
      if (std::isnan(cells) || (x0 <= x && x <= x1 && y0 <= y && y <= y1)) {
        for (const std::uint32_t item : items) visit(item, out);
      }
    }
    return;
  }
  for (auto x = static_cast<std::int64_t>(x0); x <= static_cast<std::int64_t>(x1); ++x) {
    for (auto y = static_cast<std::int64_t>(y0); y <= static_cast<std::int64_t>(y1); ++y) {
      const std::vector<std::uint32_t>* items =
          cell(cell_key(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
      if (items == nullptr) continue;
      for (const std::uint32_t item : *items) visit(item, out);
    }
  }
}

// ---- ViewSight ----

namespace {

// Whether the log's changes since the last reading leave every record where it was: records
// changed in place and records added at the end (`size` the list's length as last seen).
bool in_place_or_appended(const ListChanges& changes, std::size_t size) {
  if (changes.all) return false;
  for (const ListChange& c : changes.changes) {
    if (c.kind == ListChange::Kind::Changed) continue;
    if (c.kind == ListChange::Kind::Inserted && c.at == size) {
      size += c.count;
      continue;
    }
    return false;
  }
  return true;
}

// What a node's painter draws beyond its rectangle, measured on the screen at `zoom` with the
// rectangle's corner where the model's is (model units); whether that depends on the zoom, and
// whether a label was measured at all.
struct Measured {
  std::optional<Rect> reach;
  bool zoomed = false;
  bool measured = false;
};

Measured measured_reach(Notation notation, const Node& node, const Element* element, TextLayout& layout, float zoom) {
  Measured m;
  if (element == nullptr || !std::isfinite(zoom) || !(zoom > 0.0f)) return m;
  m.measured = true;
  const ScreenRect r = ViewTransform{zoom, {}}.to_screen(node.rect);
  const NodeReach measured = node_reach(layout, notation, node, *element, r, zoom);
  if (measured.beyond) {
    const ScreenRect& b = *measured.beyond;
    m.reach = Rect{{b.min.x / zoom, b.min.y / zoom}, {b.max.x / zoom, b.max.y / zoom}};
  }
  m.zoomed = !measured.same_at_every_zoom;
  return m;
}

// The positions in `list` of the ids `id_at(0)` … `id_at(count - 1)`, each handed to `use`;
// read by several threads at once where `shared` (the map made whole before).
template <class List, class IdAt, class Use>
void positions_of(const IdIndex& index, const List& list, bool shared, std::size_t count, IdAt id_at, Use use) {
  if (shared) {
    index.for_each_position_shared(list, count, id_at, use);
  } else {
    index.for_each_position(list, count, id_at, use);
  }
}

}  // namespace

void ViewSight::follow(const Document& document, const Diagram& view, std::span<const ViewName> names,
                       TextLayout& layout, float zoom) {
  const Model& model = document.model;
  const bool new_layout = layout_ != &layout;
  layout_ = &layout;
  const bool new_zoom = !(zoom == zoom_);
  zoom_ = zoom;

  // Nodes: a node changed in place is measured again (its rectangle moves its cells); a nesting
  // changed in place (a node dropped into another) makes the paint order anew; anything else
  // the paint order and the grids.
  const ListChanges node_changes = view.nodes.changes().read(nodes_seen_);
  const ListChanges element_changes = model.elements.changes().read(elements_seen_);
  bool nodes_anew = !nodes_sound_ || node_changes.all || nodes_.size() != view.nodes.size();
  bool order_anew = false;
  std::vector<std::uint32_t>& moved = scratch_;
  moved.clear();
  if (!nodes_anew) {
    for (const ListChange& c : node_changes.changes) {
      if (c.kind != ListChange::Kind::Changed || c.at >= nodes_.size()) {
        nodes_anew = true;
        break;
      }
      const Node& now = view.nodes[c.at];
      NodeKey& was = nodes_[c.at];
      if (!(now.element == was.element)) {
        nodes_anew = true;
        break;
      }
      if (now.parent != was.parent || now.nesting != was.nesting) {
        was.parent = now.parent;
        was.nesting = now.nesting;
        order_anew = true;
      }
      if (!(now.rect == was.rect)) {
        was.rect = now.rect;
        moved.push_back(c.at);
      }
      measure_node(model, view, c.at, layout);
      place_node(c.at);
    }
  }
  if (!nodes_anew && order_anew) build_order(view);
  if (nodes_anew) {
    build_nodes(model, view, layout);
  } else if (new_layout || view.notation != notation_ || !in_place_or_appended(element_changes, elements_size_)) {
    measure_all(model, view, layout);
  } else {
    // Labels follow the renames (and every other change of an element in place) and the zoom.
    for (const ListChange& c : element_changes.changes) {
      for (std::uint32_t i = c.at; i < c.at + (c.kind == ListChange::Kind::Changed ? 1 : c.count); ++i) {
        if (i >= model.elements.size()) continue;
        const std::optional<std::size_t> at = view.node_index.position(view.nodes, model.elements[i].id);
        if (!at) continue;
        measure_node(view, static_cast<std::uint32_t>(*at), &model.elements[i], layout);
        place_node(static_cast<std::uint32_t>(*at));
      }
    }
    if (new_zoom && zoomed_count_ > 0) {
      for (std::uint32_t i = 0; i < reach_zoomed_.size(); ++i) {
        if (reach_zoomed_[i] == 0) continue;
        measure_node(model, view, i, layout);
        place_node(i);
      }
    }
  }
  elements_size_ = model.elements.size();

  // Connections follow their own list, the model's relationships (their ends) and the nodes
  // at their ends.
  const ListChanges connection_changes = view.connections.changes().read(connections_seen_);
  const ListChanges relationship_changes = model.relationships.changes().read(relationships_seen_);
  const bool connections_anew = nodes_anew || !connections_sound_ ||
                                !in_place_or_appended(connection_changes, ends_.size()) ||
                                !in_place_or_appended(relationship_changes, relationships_size_);
  relationships_size_ = model.relationships.size();
  if (connections_anew) {
    build_connections(model, view);
  } else {
    bool changed = false;
    for (const ListChange& c : connection_changes.changes) {
      for (std::uint32_t i = c.at; i < c.at + (c.kind == ListChange::Kind::Changed ? 1 : c.count); ++i) {
        if (i < view.connections.size()) place_connection(model, view, i);
      }
      changed = true;
    }
    for (const ListChange& c : relationship_changes.changes) {
      for (std::uint32_t i = c.at; i < c.at + (c.kind == ListChange::Kind::Changed ? 1 : c.count); ++i) {
        if (i >= model.relationships.size()) continue;
        const std::optional<std::size_t> at =
            view.connection_index.position(view.connections, model.relationships[i].id);
        if (at) place_connection(model, view, static_cast<std::uint32_t>(*at));
      }
    }
    if (changed) connections_unique_ = view.connection_index.made_whole(view.connections);
    for (const std::uint32_t node : moved) {
      for (std::uint32_t l = first_link_[node]; l != kNone; l = links_[l].next) {
        place_connection(model, view, links_[l].connection);
      }
    }
  }

  // View references and notes: their rectangles and texts.
  const ListChanges ref_changes = view.view_refs.changes().read(view_refs_seen_);
  if (new_layout || names_changed(names) || !in_place_or_appended(ref_changes, view_ref_bounds_.size()) ||
      view_ref_bounds_.size() != view.view_refs.size()) {
    build_view_refs(view, names, layout);
  } else {
    for (const ListChange& c : ref_changes.changes) {
      for (std::uint32_t i = c.at; i < c.at + (c.kind == ListChange::Kind::Changed ? 1 : c.count); ++i) {
        if (i < view.view_refs.size()) place_view_ref(view, i, names, layout);
      }
    }
  }
  const ListChanges note_changes = view.notes.changes().read(notes_seen_);
  if (new_layout || !in_place_or_appended(note_changes, note_bounds_.size()) ||
      note_bounds_.size() != view.notes.size()) {
    build_notes(view, layout);
  } else {
    for (const ListChange& c : note_changes.changes) {
      for (std::uint32_t i = c.at; i < c.at + (c.kind == ListChange::Kind::Changed ? 1 : c.count); ++i) {
        if (i < view.notes.size()) place_note(view, i, layout);
      }
    }
  }
  usable_ = nodes_unique_ && connections_unique_;
}

void ViewSight::build_nodes(const Model& model, const Diagram& view, TextLayout& layout) {
  const std::size_t n = view.nodes.size();
  nodes_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Node& node = view.nodes[i];
    nodes_[i] = NodeKey{node.element, node.parent, node.nesting, node.rect};
  }
  build_order(view);
  measure_all(model, view, layout);
  nodes_sound_ = true;
}

void ViewSight::build_order(const Diagram& view) {
  ++order_builds_;
  const std::size_t n = view.nodes.size();
  // The view's own order, as positions: each node once where the view shows each element once.
  const std::vector<RecordId> order = view.paint_order();
  order_.clear();
  order_.reserve(n);
  rank_.assign(n, kNoRank);
  nodes_unique_ = order.size() == n;
  if (nodes_unique_) {
    std::vector<std::uint32_t> at_of(n);
    const bool shared = view.node_index.made_whole(view.nodes);
    in_runs(n, shared, [&](std::size_t first, std::size_t count) {
      positions_of(
          view.node_index, view.nodes, shared, count, [&](std::size_t k) -> const RecordId& { return order[first + k]; },
          [&](std::size_t k, std::optional<std::size_t> at) {
            at_of[first + k] = at ? static_cast<std::uint32_t>(*at) : kNone;
            return true;
          });
    });
    for (std::uint32_t k = 0; k < n; ++k) {
      const std::uint32_t at = at_of[k];
      if (at == kNone || rank_[at] != kNoRank) {
        nodes_unique_ = false;
        break;
      }
      rank_[at] = k;
      order_.push_back(at);
    }
  }
  nesting_ = view.nesting_relationships();
}

void ViewSight::connections_at(std::size_t node, std::vector<std::uint32_t>& out) const {
  if (node >= first_link_.size()) return;
  for (std::uint32_t l = first_link_[node]; l != kNone; l = links_[l].next) out.push_back(links_[l].connection);
}

void ViewSight::measure_all(const Model& model, const Diagram& view, TextLayout& layout) {
  const std::size_t n = view.nodes.size();
  reach_.assign(n, std::nullopt);
  reach_zoomed_.assign(n, 0);
  notation_ = view.notation;
  // Where the elements' map holds each element once, the runs of a large view are measured on
  // several threads, each with a layout of its own of the same font.
  const bool shared = model.element_index.made_whole(model.elements);
  const bool spread = shared && n > kRun;
  std::vector<std::size_t> measures((n + kRun - 1) / kRun, 0);
  const auto measure_run = [&](std::size_t first, std::size_t count, TextLayout& with) {
    positions_of(
        model.element_index, model.elements, shared, count,
        [&](std::size_t j) -> const RecordId& { return view.nodes[first + j].element; },
        [&](std::size_t j, std::optional<std::size_t> at) {
          const Measured m = measured_reach(view.notation, view.nodes[first + j],
                                            at ? &model.elements[*at] : nullptr, with, zoom_);
          reach_[first + j] = m.reach;
          reach_zoomed_[first + j] = m.zoomed ? 1 : 0;
          measures[first / kRun] += m.measured ? 1 : 0;
          return true;
        });
  };
  in_runs(n, spread, [&](std::size_t first, std::size_t count) {
    if (!spread) {
      measure_run(first, count, layout);
      return;
    }
    TextLayout own(layout.shared_metrics());
    measure_run(first, count, own);
  });
  zoomed_count_ = static_cast<std::size_t>(std::count(reach_zoomed_.begin(), reach_zoomed_.end(), 1));
  for (const std::size_t m : measures) label_measures_ += m;
  std::vector<std::optional<Rect>> bounds(n);
  in_runs(n, true, [&](std::size_t first, std::size_t count) {
    for (std::size_t i = first; i < first + count; ++i) bounds[i] = node_bounds(static_cast<std::uint32_t>(i));
  });
  node_grid_.fill(bounds);
}

void ViewSight::measure_node(const Model& model, const Diagram& view, std::uint32_t i, TextLayout& layout) {
  measure_node(view, i, model.element(view.nodes[i].element), layout);
}

void ViewSight::measure_node(const Diagram& view, std::uint32_t i, const Element* element, TextLayout& layout) {
  const Measured m = measured_reach(view.notation, view.nodes[i], element, layout, zoom_);
  if (m.measured) ++label_measures_;
  reach_[i] = m.reach;
  const std::uint8_t flag = m.zoomed ? 1 : 0;
  if (reach_zoomed_[i] != flag) {
    zoomed_count_ = m.zoomed ? zoomed_count_ + 1 : zoomed_count_ - 1;
    reach_zoomed_[i] = flag;
  }
}

Rect ViewSight::node_bounds(std::uint32_t i) const {
  const Rect& rect = nodes_[i].rect;
  if (!finite_rect(rect)) return kEverywhere;
  Span span;
  span.add(rect);
  if (reach_[i]) span.add(grown(*reach_[i], kReachAllowance));
  return span.bounds();
}

void ViewSight::place_node(std::uint32_t i) { node_grid_.place(i, node_bounds(i)); }

void ViewSight::link(std::uint32_t node, std::uint32_t connection) {
  if (node == kNone) return;
  std::uint32_t l = free_links_;
  if (l != kNone) {
    free_links_ = links_[l].next;
  } else {
    l = static_cast<std::uint32_t>(links_.size());
    links_.emplace_back();
  }
  links_[l] = Link{connection, first_link_[node]};
  first_link_[node] = l;
}

void ViewSight::unlink(std::uint32_t node, std::uint32_t connection) {
  if (node == kNone) return;
  for (std::uint32_t* at = &first_link_[node]; *at != kNone; at = &links_[*at].next) {
    const std::uint32_t l = *at;
    if (links_[l].connection != connection) continue;
    *at = links_[l].next;
    links_[l].next = free_links_;
    free_links_ = l;
    return;
  }
}

std::optional<Rect> ViewSight::connection_bounds(const Diagram& view, Ends ends, const Connection* shown) {
  // The route runs within its end nodes' rectangles and its bendpoints (as the painter finds
  // them: the connection of the relationship and the nodes of its ends).
  if (ends.source == kNone || ends.target == kNone || shown == nullptr) return std::nullopt;
  Span span;
  span.add(view.nodes[ends.source].rect);
  span.add(view.nodes[ends.target].rect);
  for (const Point p : shown->bendpoints) span.add(p);
  return span.bounds();
}

void ViewSight::place_connection(const Diagram& view, std::uint32_t at, Ends ends, const Connection* shown) {
  if (at >= ends_.size()) ends_.resize(at + 1);
  Ends& was = ends_[at];
  if (!(was == ends)) {
    unlink(was.source, at);
    unlink(was.target, at);
    link(ends.source, at);
    link(ends.target, at);
    was = ends;
  }
  connection_grid_.place(at, connection_bounds(view, ends, shown));
}

void ViewSight::place_connection(const Model& model, const Diagram& view, std::uint32_t at) {
  const Connection& connection = view.connections[at];
  Ends ends;
  if (const Relationship* r = model.relationship(connection.relationship)) {
    const auto shown_at = [&](const RecordId& element) {
      const std::optional<std::size_t> p = view.node_index.position(view.nodes, element);
      return p ? static_cast<std::uint32_t>(*p) : kNone;
    };
    ends = Ends{shown_at(r->source), shown_at(r->target)};
  }
  place_connection(view, at, ends, view.connection(connection.relationship));
}

void ViewSight::build_connections(const Model& model, const Diagram& view) {
  ++connection_builds_;
  const std::size_t n = view.connections.size();
  const RecordList<Relationship>& relationships = model.relationships;
  ends_.assign(n, Ends{});
  // Where the maps of the relationships and of the nodes hold each id once, the runs go on
  // several threads: the ends of their relationships, then the nodes that show those.
  const bool shared = model.relationship_index.made_whole(relationships) && view.node_index.made_whole(view.nodes);
  std::vector<std::uint32_t> relationship_at(n);
  in_runs(n, shared, [&](std::size_t first, std::size_t count) {
    std::vector<RecordId> end_ids(2 * count);
    std::vector<std::uint32_t> end_nodes(2 * count);
    positions_of(
        model.relationship_index, relationships, shared, count,
        [&](std::size_t j) -> const RecordId& { return view.connections[first + j].relationship; },
        [&](std::size_t j, std::optional<std::size_t> r) {
          relationship_at[first + j] = r ? static_cast<std::uint32_t>(*r) : kNone;
          end_ids[2 * j] = r ? relationships[*r].source : RecordId{};
          end_ids[2 * j + 1] = r ? relationships[*r].target : RecordId{};
          return true;
        });
    positions_of(
        view.node_index, view.nodes, shared, 2 * count, [&](std::size_t k) -> const RecordId& { return end_ids[k]; },
        [&](std::size_t k, std::optional<std::size_t> p) {
          end_nodes[k] = p && relationship_at[first + k / 2] != kNone ? static_cast<std::uint32_t>(*p) : kNone;
          return true;
        });
    for (std::size_t j = 0; j < count; ++j) ends_[first + j] = Ends{end_nodes[2 * j], end_nodes[2 * j + 1]};
  });
  // Whether each relationship has one connection at most (the view's map of its connections is
  // asked only where a connection's relationship is missing).
  std::vector<std::uint8_t> shown(relationships.size(), 0);
  bool missing = false;
  connections_unique_ = true;
  for (const std::uint32_t r : relationship_at) {
    if (r == kNone) {
      missing = true;
    } else if (std::exchange(shown[r], 1) != 0) {
      connections_unique_ = false;
      break;
    }
  }
  if (connections_unique_ && missing) connections_unique_ = view.connection_index.made_whole(view.connections);
  // Where each relationship has one connection, it is the one of its relationship.
  std::vector<std::optional<Rect>> bounds(n);
  in_runs(n, shared && connections_unique_, [&](std::size_t first, std::size_t count) {
    for (std::size_t at = first; at < first + count; ++at) {
      const Connection& connection = view.connections[at];
      const Connection* shown_one = connections_unique_ ? &connection : view.connection(connection.relationship);
      bounds[at] = connection_bounds(view, ends_[at], shown_one);
    }
  });
  first_link_.assign(view.nodes.size(), kNone);
  links_.clear();
  links_.reserve(2 * n);
  free_links_ = kNone;
  for (std::uint32_t at = 0; at < n; ++at) {
    link(ends_[at].source, at);
    link(ends_[at].target, at);
  }
  connection_grid_.fill(bounds);
  relationships_size_ = model.relationships.size();
  connections_sound_ = true;
}

bool ViewSight::names_changed(std::span<const ViewName> names) const {
  if (names.size() != names_.size()) return true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!(names[i].first == names_[i].first) || names[i].second != names_[i].second) return true;
  }
  return false;
}

void ViewSight::place_view_ref(const Diagram& view, std::size_t i, std::span<const ViewName> names,
                               TextLayout& layout) {
  if (i >= view_ref_bounds_.size()) view_ref_bounds_.resize(i + 1);
  const ViewRef& ref = view.view_refs[i];
  // The label is centred on the box, one line per line feed.
  const std::string_view label = label_of(names, ref.view);
  const float half_width = layout.line_width(label, kViewRefLabelSize) / 2.0f;
  const float half_height = kViewRefLabelSize * static_cast<float>(line_count(label)) / 2.0f;
  const Point c{(ref.rect.min.x + ref.rect.max.x) * 0.5f, (ref.rect.min.y + ref.rect.max.y) * 0.5f};
  Span span;
  span.add(ref.rect);
  span.add(Point{c.x - half_width, c.y - half_height});
  span.add(Point{c.x + half_width, c.y + half_height});
  view_ref_bounds_[i] = span.bounds();
  view_ref_grid_.place(static_cast<std::uint32_t>(i), view_ref_bounds_[i]);
}

void ViewSight::build_view_refs(const Diagram& view, std::span<const ViewName> names, TextLayout& layout) {
  names_.assign(names.begin(), names.end());
  view_ref_bounds_.assign(view.view_refs.size(), std::nullopt);
  view_ref_grid_.reset(view.view_refs.size());
  for (std::size_t i = 0; i < view.view_refs.size(); ++i) place_view_ref(view, i, names, layout);
}

void ViewSight::place_note(const Diagram& view, std::size_t i, TextLayout& layout) {
  if (i >= note_bounds_.size()) note_bounds_.resize(i + 1);
  const Note& note = view.notes[i];
  // The text starts just right of the bracket and is centred on the note's height; no line is
  // wider than the whole text on one line, and every line holds at least one byte of it.
  const float width = layout.line_width(note.text, kNoteTextSize);
  const float half_height = kNoteTextSize * static_cast<float>(note.text.size() + 1) / 2.0f;
  const float middle = (note.rect.min.y + note.rect.max.y) * 0.5f;
  Span span;
  span.add(note.rect);
  span.add(Point{note.rect.min.x + kNoteTextInset + width, middle - half_height});
  span.add(Point{note.rect.min.x, middle + half_height});
  note_bounds_[i] = span.bounds();
  note_grid_.place(static_cast<std::uint32_t>(i), note_bounds_[i]);
}

void ViewSight::build_notes(const Diagram& view, TextLayout& layout) {
  note_bounds_.assign(view.notes.size(), std::nullopt);
  note_grid_.reset(view.notes.size());
  for (std::size_t i = 0; i < view.notes.size(); ++i) place_note(view, i, layout);
}

void ViewSight::sort_by_rank(std::vector<std::uint32_t>& positions) const {
  std::sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) { return rank_[a] < rank_[b]; });
}

void ViewSight::nodes_meeting(const Rect& area, std::vector<std::uint32_t>& out) {
  out.clear();
  node_grid_.gather(area, out);
  sort_by_rank(out);
}

void ViewSight::connections_meeting(const Rect& area, std::vector<std::uint32_t>& out) {
  out.clear();
  connection_grid_.gather(area, out);
  std::sort(out.begin(), out.end());
}

void ViewSight::view_refs_meeting(const Rect& area, std::vector<std::uint32_t>& out) {
  out.clear();
  view_ref_grid_.gather(area, out);
  std::sort(out.begin(), out.end());
}

void ViewSight::notes_meeting(const Rect& area, std::vector<std::uint32_t>& out) {
  out.clear();
  note_grid_.gather(area, out);
  std::sort(out.begin(), out.end());
}

std::optional<RecordId> ViewSight::node_at(const Diagram& view, Point point, std::span<const RecordId> skipped) {
  std::vector<std::uint32_t> found;
  nodes_meeting(Rect{point, point}, found);
  for (std::size_t k = found.size(); k-- > 0;) {
    const Node& node = view.nodes[found[k]];
    if (std::find(skipped.begin(), skipped.end(), node.element) != skipped.end()) continue;
    if (node.rect.contains(point)) return node.element;
  }
  return std::nullopt;
}

std::optional<Rect> model_area(const ScreenRect& clip, const ViewTransform& transform, float margin) {
  const double scale = transform.scale;
  if (clip.is_unbounded() || !std::isfinite(scale) || !(scale > 0.0) || !is_finite(transform.offset) ||
      !std::isfinite(margin) || margin < 0.0f || !(clip.min.x <= clip.max.x) || !(clip.min.y <= clip.max.y)) {
    return std::nullopt;
  }
  const double m = margin;
  const double x0 = (clip.min.x - m - transform.offset.x) / scale, x1 = (clip.max.x + m - transform.offset.x) / scale;
  const double y0 = (clip.min.y - m - transform.offset.y) / scale, y1 = (clip.max.y + m - transform.offset.y) / scale;
  // The painter's own test works in floats on screen; what its rounding may add, and more.
  const double reach = std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)}) +
                       (std::fabs(transform.offset.x) + std::fabs(transform.offset.y)) / scale;
  const double slack = 1.0 + 1e-4 * reach;
  const Rect area{{static_cast<float>(x0 - slack), static_cast<float>(y0 - slack)},
                  {static_cast<float>(x1 + slack), static_cast<float>(y1 + slack)}};
  if (!finite_rect(area)) return std::nullopt;
  return area;
}

}  // namespace korvane
