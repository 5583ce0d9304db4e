#include "notations/erd_edit.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include <utility>

#include "model/geometry.hpp"
#include "model/model_ops.hpp"
#include "model/queries.hpp"
#include "text/unicode.hpp"

namespace korvane {
namespace {

bool element_is_table(const Model& model, const RecordId& id) {
  const Element* e = model.element(id);
  return e != nullptr && is_table(*e);
}

bool same_name_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The nesting of a view by node position, walked once. `looping`: the nodes whose walk up the
// parents never reaches an outermost node, the members of a cycle of parents (possible only in
// a damaged file) and the nodes nested in one; growing around those would grow the cycle
// around itself frame after frame. `parent`: the position of each node's parent node (the node
// count where it has none, its parent is not shown, or it lies above a cycle); `depth`; and
// every position ordered deepest first (equal depths in list order). A pass in that order
// meets every node after all the nodes nested in it, so growing each node's container around
// it in that pass grows every container once around its final content, without a walk up the
// parents per node.
struct NestingPositions {
  std::vector<std::size_t> parent;
  std::vector<char> looping;
  std::vector<std::size_t> depth;
  std::vector<std::size_t> deepest_first;
};

NestingPositions nesting_positions(const Diagram& view) {
  const RecordList<Node>& nodes = view.nodes;
  const std::size_t n = nodes.size();
  NestingPositions out{std::vector<std::size_t>(n, n), std::vector<char>(n, 0), std::vector<std::size_t>(n, 0), {}};
  for (std::size_t i = 0; i < n; ++i) {
    if (!nodes[i].parent) continue;
    if (const std::optional<std::size_t> at = view.node_index.position(nodes, *nodes[i].parent)) out.parent[i] = *at;
  }
  // The walks up: each node met once; a walk that comes back onto itself, or into a node known
  // to loop, loops.
  enum class Walk : std::uint8_t { NotMet, OnPath, Ends, Loops };
  std::vector<Walk> walk(n, Walk::NotMet);
  std::vector<std::size_t> path;
  for (std::size_t start = 0; start < n; ++start) {
    if (walk[start] != Walk::NotMet) continue;
    path.clear();
    Walk outcome = Walk::Ends;
    for (std::size_t at = start; at < n; at = out.parent[at]) {
      if (walk[at] != Walk::NotMet) {
        outcome = walk[at] == Walk::Ends ? Walk::Ends : Walk::Loops;
        break;
      }
      walk[at] = Walk::OnPath;
      path.push_back(at);
    }
    for (const std::size_t at : path) walk[at] = outcome;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (walk[i] != Walk::Loops) continue;
    out.looping[i] = 1;
    out.parent[i] = n;
  }
  // Depths: each chain walked up to a node whose depth is known, then filled in going down.
  constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> known(n, kUnknown);
  std::vector<std::size_t> chain;
  std::size_t deepest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    chain.clear();
    std::size_t at = i;
    while (at < n && known[at] == kUnknown) {
      chain.push_back(at);
      at = out.parent[at];
    }
    std::size_t depth = at < n ? known[at] + 1 : 0;
    for (std::size_t k = chain.size(); k-- > 0;) {
      known[chain[k]] = depth;
      out.depth[chain[k]] = depth;
      deepest = std::max(deepest, depth);
      ++depth;
    }
  }
  // Deepest first by counting.
  std::vector<std::size_t> start(deepest + 2, 0);
  for (std::size_t i = 0; i < n; ++i) ++start[deepest - out.depth[i] + 1];
  for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
  out.deepest_first.resize(n);
  for (std::size_t i = 0; i < n; ++i) out.deepest_first[start[deepest - out.depth[i]]++] = i;
  return out;
}

bool same_bits(const Rect& a, const Rect& b) {
  return std::bit_cast<std::array<std::uint32_t, 4>>(a) == std::bit_cast<std::array<std::uint32_t, 4>>(b);
}

}  // namespace

std::string_view erd_relation_kind_label(ErdRelationKind kind) {
  switch (kind) {
    case ErdRelationKind::OneToOne:
      return "1 : 1";
    case ErdRelationKind::OneToMany:
      return "1 : N";
    case ErdRelationKind::ManyToMany:
      return "N : M";
  }
  return "1 : 1";
}

Cardinality erd_relation_cardinality(ErdRelationKind kind) {
  switch (kind) {
    case ErdRelationKind::OneToOne:
      return Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrOne};
    case ErdRelationKind::OneToMany:
      return Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany};
    case ErdRelationKind::ManyToMany:
      return Cardinality{Multiplicity::ZeroOrMany, Multiplicity::ZeroOrMany};
  }
  return Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrOne};
}

Result<RecordId> add_erd_relation(Model& model, ErdRelationKind kind, const RecordId& first, const RecordId& second) {
  const Element* a = model.element(first);
  const Element* b = model.element(second);
  if (a == nullptr || b == nullptr) return Error{"element bestaat niet"};
  if (!is_table(*a) || !is_table(*b)) return Error{"Een relatie in een ERD loopt van tabel naar tabel"};
  if (first == second) return Error{"Een relatie naar dezelfde tabel leg je vast met een foreign key-kolom"};

  std::optional<RecordId> found = find_association(model, first, second);
  if (!found) found = find_association(model, second, first);
  if (!found) {
    Result<RecordId> added = add_relationship(model, RelationshipType::association(false), first, second);
    if (!added) return Error{added.error()};
    found = *added;
  }
  Relationship* relation = model.relationship_mut(*found);
  if (relation != nullptr && !relation->cardinality) {
    const Cardinality preset = erd_relation_cardinality(kind);
    relation->cardinality = relation->source == first ? preset : Cardinality{preset.target, preset.source};
  }
  return *found;
}

Status set_table_database(Document& document, std::size_t view_index, const RecordId& table,
                          std::optional<RecordId> container, Routing routing, const NestingKeep& keep) {
  if (view_index >= document.diagrams.size()) return {};
  Model& model = document.model;
  {
    const Diagram& view = document.diagrams[view_index];
    const Node* node = view.node(table);
    if (node == nullptr) return {};

    // The database the table goes into, if any.
    std::optional<RecordId> database;
    if (element_is_table(model, table) && container) {
      database = container;
      if (element_is_table(model, *container)) {
        const Node* holder = view.node(*container);
        database = holder != nullptr ? holder->parent : std::nullopt;
      }
      if (database && (!is_database(model, *database) || !view.has_node(*database))) database.reset();
    }
    if (database ? node->parent == database : !node->parent) return {};

    // A refusal comes before the table leaves its database.
    if (database && !find_realization(model, table, *database)) {
      if (const auto refusal = relationship_refusal(model, RelationshipType::Realization, table, *database)) {
        return Error{refusal->text()};
      }
    }

    // Out of the former database.
    const std::optional<RecordId> former = node->nesting;
    Diagram& changing = document.diagrams[view_index];
    if (former) changing.remove_connection(*former);
    if (Node* n = changing.node_mut(table)) {
      n->parent.reset();
      n->nesting.reset();
    }
    // A damaged node may already be nested through the very realization it is about to use.
    const bool reused = former && database && find_realization(model, table, *database) == former;
    if (former && !reused) drop_nesting_relationship(document, view_index, *former, keep);
    if (!database) return {};
    container = database;
  }

  // Into the new one.
  const RecordId database = *container;
  std::optional<RecordId> realization = find_realization(model, table, database);
  if (!realization) {
    Result<RecordId> added = add_relationship(model, RelationshipType::Realization, table, database);
    if (!added) return Error{added.error()};
    realization = *added;
  }
  Diagram& view = document.diagrams[view_index];
  view.ensure_connection(*realization, routing);
  if (Node* n = view.node_mut(table)) {
    n->parent = database;
    n->nesting = realization;
  }
  return {};
}

void show_erd_links(const Model& model, Diagram& view, const RecordId& element) {
  for (const Relationship& r : model.relationships) {
    if (r.source != element && r.target != element) continue;
    const bool relation = r.kind == RelationshipType::Association && element_is_table(model, r.source) &&
                          element_is_table(model, r.target);
    const bool membership = r.kind == RelationshipType::Realization && element_is_table(model, r.source) &&
                            is_database(model, r.target);
    if (!relation && !membership) continue;
    const RecordId& other = r.source == element ? r.target : r.source;
    if (view.has_node(other) && view.connection(r.id) == nullptr) view.ensure_connection(r.id, Routing::Orthogonal);
  }
}

namespace {

// What a node holding others must reach: the nodes it grows around, each with the margin, on
// screen and as the file gives them back, and the highest top of any node nested in it.
struct Hold {
  Rect need;
  Rect filed_need;
  float top = std::numeric_limits<float>::infinity();
  float filed_top = std::numeric_limits<float>::infinity();
  bool grows = false;   // something nested in it counts in `need`
  bool nested = false;  // something is nested in it
};

// The rectangle of a node holding others as the fit leaves it: grown around what it holds with
// the margin, a database 30 above its highest nested node, on screen and as the file gives it
// and them back (rect_holding). An axis that reaches out of the range where a float keeps the
// file's grid exactly (a damaged file's) is left as it is: grown there, a node came back from
// the file grown short of what it holds, to be grown again at every open. The other axis is held
// all the same.
Rect held_rect(const Rect& r, Hold hold, bool database) {
  if (database) {
    hold.need.min.y = min_ignoring_nan(hold.need.min.y, hold.top - kErdDatabaseHeadroom);
    hold.filed_need.min.y = min_ignoring_nan(hold.filed_need.min.y, hold.filed_top - kErdDatabaseHeadroom);
  }
  return rect_holding(r, hold.need, hold.filed_need, HeldAlso::Nothing, FarAxis::KeptAsItIs);
}

}  // namespace

bool fit_erd_nodes(const Model& model, Diagram& view) {
  const RecordList<Node>& nodes = std::as_const(view.nodes);
  const std::size_t n = nodes.size();
  // The rectangles before, to tell by their bits whether anything moved.
  std::vector<Rect> before;
  before.reserve(n);
  for (const Node& node : nodes) before.push_back(node.rect);
  // Written only where it differs, so that a view already fitted is not noted as changed.
  const auto set_rect = [&](std::size_t i, const Rect& r) {
    if (!same_bits(nodes[i].rect, r)) view.nodes[i].rect = r;
  };
  const auto moved = [&] {
    for (std::size_t i = 0; i < n; ++i) {
      if (!same_bits(nodes[i].rect, before[i])) return true;
    }
    return false;
  };

  // 1. Tables sized by their columns.
  std::vector<Rect> rects = before;
  std::vector<char> is_table_node(n, 0);
  bool any_nested = false;
  for (std::size_t i = 0; i < n; ++i) {
    any_nested = any_nested || nodes[i].parent.has_value();
    const Element* element = model.element(nodes[i].element);
    if (element == nullptr || !is_table(*element)) continue;
    is_table_node[i] = 1;
    const std::size_t rows = std::max<std::size_t>(1, element->columns.size());
    rects[i].max.y = finite_add(rects[i].min.y, kErdHeaderHeight + kErdRowHeight * static_cast<float>(rows));
    if (rects[i].width() < kErdMinTableWidth) rects[i].max.x = finite_add(rects[i].min.x, kErdMinTableWidth);
  }
  if (!any_nested) {
    for (std::size_t i = 0; i < n; ++i) set_rect(i, rects[i]);
    return moved();
  }

  // 2. Every node holding others, deepest first, so that each is met after all it holds: grown
  // around its tables and the nodes holding tables in it (the margin 10, none for a lane), a
  // database also 30 above its highest nested node, both on screen and as the model file gives
  // the node and its contents back (held_rect), so that a view saved and opened again is the
  // view the fit leaves. A node that changed counts in the node holding it. Worked out aside
  // and written once: a table that holds another is sized and then grown again in every frame,
  // and its record must not change twice to stay the same.
  const NestingPositions nesting = nesting_positions(view);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::vector<Hold> holds(n, Hold{Rect{{kInf, kInf}, {-kInf, -kInf}}, Rect{{kInf, kInf}, {-kInf, -kInf}}});
  const auto margin_of = [&](std::size_t i) { return nodes[i].bpmn == BpmnShape::Lane ? 0.0f : kErdFitMargin; };
  for (const std::size_t i : nesting.deepest_first) {
    const Hold& hold = holds[i];
    if (hold.nested) {
      const bool database = is_database(model, nodes[i].element);
      if (hold.grows || database) rects[i] = held_rect(rects[i], hold, database);
    }
    const std::size_t p = nesting.parent[i];
    if (p >= n) continue;
    Hold& outer = holds[p];
    const Rect filed = as_filed(rects[i]);
    outer.nested = true;
    outer.top = min_ignoring_nan(outer.top, rects[i].min.y);
    outer.filed_top = min_ignoring_nan(outer.filed_top, filed.min.y);
    if (is_table_node[i] || hold.grows || !same_bits(rects[i], before[i])) {
      const float margin = margin_of(i);
      outer.grows = true;
      outer.need = rect_union(outer.need, rect_grown(rects[i], margin));
      outer.filed_need = rect_union(outer.filed_need, rect_grown(filed, margin));
    }
  }
  for (std::size_t i = 0; i < n; ++i) set_rect(i, rects[i]);
  return moved();
}

namespace {

// The move along one axis, at most `rounding`, that brings [low, high] around [need_low,
// need_high] without growing it; 0 when none does, and on an axis reaching out of the range
// where a float keeps the file's grid exactly: there a move changes the size by the float's
// rounding (and the fit leaves such an axis as it is).
float move_back(float low, float high, float need_low, float need_high, float rounding) {
  if (!within_file_grid_exact(low) || !within_file_grid_exact(high)) return 0.0f;
  if (need_low < low) {
    const float d = low - need_low;
    return d <= rounding && high - d >= need_high ? -d : 0.0f;
  }
  if (need_high > high) {
    const float d = need_high - high;
    return d <= rounding && low + d <= need_low ? d : 0.0f;
  }
  return 0.0f;
}

// A table node's rectangle as fit_erd_nodes sizes it.
Rect fitted_table_rect(const Element& table, Rect rect) {
  const std::size_t rows = std::max<std::size_t>(1, table.columns.size());
  rect.max.y = finite_add(rect.min.y, kErdHeaderHeight + kErdRowHeight * static_cast<float>(rows));
  if (rect.width() < kErdMinTableWidth) rect.max.x = finite_add(rect.min.x, kErdMinTableWidth);
  return rect;
}

}  // namespace

bool move_erd_containers_back(const Model& model, Diagram& view, float rounding) {
  if (std::none_of(view.nodes.begin(), view.nodes.end(), [](const Node& n) { return n.parent.has_value(); })) {
    return false;
  }
  const RecordList<Node>& nodes = std::as_const(view.nodes);
  const NestingPositions nesting = nesting_positions(view);
  // The nodes that hold a table, directly or further down: those the fit grows.
  IdSet holding;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nesting.looping[i] || !element_is_table(model, nodes[i].element)) continue;
    for (std::size_t up = nesting.parent[i]; up < nodes.size() && holding.insert(nodes[up].element).second;
         up = nesting.parent[up]) {
    }
  }
  const Diagram::ChildNodes children = view.child_nodes();
  std::vector<RecordId> containers;  // deepest first
  for (const std::size_t i : nesting.deepest_first) {
    const Node& n = nodes[i];
    if (nesting.looping[i] || !children.contains(n.element)) continue;
    if (holding.contains(n.element) || is_database(model, n.element)) containers.push_back(n.element);
  }

  bool moved = false;
  for (const RecordId& container : containers) {
    const auto it = children.find(container);
    // What the fit wants the node to hold: every table and table holder in it with the margin,
    // and in a database the headroom above its highest nested node.
    std::optional<Rect> need;
    float highest = std::numeric_limits<float>::infinity();
    for (const Node* child : it->second) {
      highest = std::min(highest, child->rect.min.y);
      const Element* element = model.element(child->element);
      if (element != nullptr && is_table(*element)) {
        const Rect box = rect_grown(fitted_table_rect(*element, child->rect), kErdFitMargin);
        need = need ? rect_union(*need, box) : box;
      } else if (holding.contains(child->element)) {
        const Rect box = rect_grown(child->rect, kErdFitMargin);
        need = need ? rect_union(*need, box) : box;
      }
    }
    Node* node = view.node_mut(container);
    if (node == nullptr) continue;
    // Without tables to hold, only a database's headroom counts: its own sides stand for the rest.
    Rect want = need.value_or(Rect{{node->rect.max.x, node->rect.max.y}, {node->rect.min.x, node->rect.min.y}});
    if (is_database(model, container)) want.min.y = std::min(want.min.y, highest - kErdDatabaseHeadroom);
    const float dx = move_back(node->rect.min.x, node->rect.max.x, want.min.x, want.max.x, rounding);
    const float dy = move_back(node->rect.min.y, node->rect.max.y, want.min.y, want.max.y, rounding);
    if (dx == 0.0f && dy == 0.0f) continue;
    node->rect = Rect{{node->rect.min.x + dx, node->rect.min.y + dy}, {node->rect.max.x + dx, node->rect.max.y + dy}};
    moved = true;
  }
  return moved;
}

Column default_key_column() {
  Column c;
  c.name = "id";
  c.data_type = "INTEGER";
  c.primary_key = true;
  c.not_null = true;
  return c;
}

Column new_erd_column(std::span<const Column> columns) {
  if (columns.empty()) return default_key_column();
  const auto taken = [&](const std::string& name) {
    return std::any_of(columns.begin(), columns.end(),
                       [&](const Column& c) { return same_name_ascii_case(trim(c.name), name); });
  };
  std::size_t n = columns.size() + 1;
  std::string name = "kolom" + std::to_string(n);
  while (taken(name)) name = "kolom" + std::to_string(++n);
  Column c;
  c.name = std::move(name);
  c.data_type = "VARCHAR(100)";
  return c;
}

bool apply_column_action(std::vector<Column>& columns, ColumnAction action, std::size_t index) {
  if (index >= columns.size()) return false;
  switch (action) {
    case ColumnAction::MoveUp:
      if (index == 0) return false;
      std::swap(columns[index - 1], columns[index]);
      return true;
    case ColumnAction::MoveDown:
      if (index + 1 >= columns.size()) return false;
      std::swap(columns[index], columns[index + 1]);
      return true;
    case ColumnAction::Delete:
      columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(index));
      return true;
  }
  return false;
}

Status connect_foreign_key(Model& model, Diagram* view, const RecordId& table, const RecordId& referenced) {
  if (table == referenced) return {};
  Result<RecordId> relation = add_erd_relation(model, ErdRelationKind::OneToMany, referenced, table);
  if (!relation) return Error{relation.error()};
  if (view != nullptr && view->has_node(table) && view->has_node(referenced)) {
    view->ensure_connection(*relation, Routing::Orthogonal);
  }
  return {};
}

}  // namespace korvane
