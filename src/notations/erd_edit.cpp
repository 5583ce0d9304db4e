#include "notations/erd_edit.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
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

// The margin that children_bounds and grow_parents_to_fit keep around a nested node.
constexpr float kErdFitMargin = 10.0f;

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

// The nodes whose walk up the parents never reaches an outermost node: the members of a cycle
// of parents (possible only in a damaged file) and the nodes nested in one. Growing around
// those would grow the cycle around itself frame after frame.
IdSet nodes_above_a_cycle(const Diagram& view) {
  enum class Mark : std::uint8_t { OnPath, Ends, Loops };
  std::unordered_map<RecordId, Mark, RecordIdHash> marks;
  marks.reserve(view.nodes.size());
  IdSet looping;
  std::vector<RecordId> path;
  for (const Node& start : view.nodes) {
    if (marks.contains(start.element)) continue;
    path.clear();
    const Node* current = &start;
    Mark outcome = Mark::Ends;
    while (true) {
      const auto found = marks.find(current->element);
      if (found != marks.end()) {
        outcome = found->second == Mark::Ends ? Mark::Ends : Mark::Loops;
        break;
      }
      marks.emplace(current->element, Mark::OnPath);
      path.push_back(current->element);
      const Node* parent = current->parent ? view.node(*current->parent) : nullptr;
      if (parent == nullptr) break;
      current = parent;
    }
    for (const RecordId& id : path) {
      marks[id] = outcome;
      if (outcome == Mark::Loops) looping.insert(id);
    }
  }
  return looping;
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

bool fit_erd_nodes(const Model& model, Diagram& view) {
  // The rectangles before, to tell by their bits whether anything moved.
  std::vector<Rect> before;
  before.reserve(view.nodes.size());
  for (const Node& n : view.nodes) before.push_back(n.rect);

  const bool any_nested =
      std::any_of(view.nodes.begin(), view.nodes.end(), [](const Node& n) { return n.parent.has_value(); });
  const IdSet looping = any_nested ? nodes_above_a_cycle(view) : IdSet{};

  for (std::size_t i = 0; i < view.nodes.size(); ++i) {
    Node& node = view.nodes[i];
    const Element* element = model.element(node.element);
    if (element == nullptr || !is_table(*element)) continue;
    const std::size_t rows = std::max<std::size_t>(1, element->columns.size());
    const float height = kErdHeaderHeight + kErdRowHeight * static_cast<float>(rows);
    node.rect.max.y = finite_add(node.rect.min.y, height);
    if (node.rect.width() < kErdMinTableWidth) node.rect.max.x = finite_add(node.rect.min.x, kErdMinTableWidth);
    if (node.parent && !looping.contains(node.element)) view.grow_parents_to_fit(view.nodes[i].element);
  }

  if (any_nested) {
    // Databases with nested nodes, inner ones first, so that an outer database sees the final
    // top of the ones inside it and one pass fits them all.
    IdSet containers;
    for (const Node& n : view.nodes) {
      if (n.parent) containers.insert(*n.parent);
    }
    std::vector<std::pair<std::size_t, RecordId>> databases;
    for (const Node& n : view.nodes) {
      if (!containers.contains(n.element) || looping.contains(n.element) || !is_database(model, n.element)) continue;
      databases.emplace_back(view.nesting_depth(n.element), n.element);
    }
    std::stable_sort(databases.begin(), databases.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, database] : databases) {
      const std::optional<Rect> inside = view.children_bounds(database);
      Node* node = view.node_mut(database);
      if (!inside || node == nullptr) continue;
      // children_bounds widens by the fitting margin; the headroom counts from the table's top.
      const float highest = finite_add(finite_add(inside->min.y, kErdFitMargin), -kErdDatabaseHeadroom);
      if (!(node->rect.min.y > highest)) continue;
      node->rect.min.y = highest;
      if (node->parent) view.grow_parents_to_fit(database);
    }
  }

  for (std::size_t i = 0; i < view.nodes.size(); ++i) {
    if (std::bit_cast<std::array<std::uint32_t, 4>>(view.nodes[i].rect) !=
        std::bit_cast<std::array<std::uint32_t, 4>>(before[i])) {
      return true;
    }
  }
  return false;
}

namespace {

// The move along one axis, at most `rounding`, that brings [low, high] around [need_low,
// need_high] without growing it; 0 when none does.
float move_back(float low, float high, float need_low, float need_high, float rounding) {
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
  const IdSet looping = nodes_above_a_cycle(view);
  // The nodes that hold a table, directly or further down: those the fit grows.
  IdSet holding;
  for (const Node& n : view.nodes) {
    if (!element_is_table(model, n.element) || looping.contains(n.element)) continue;
    for (const Node* up = n.parent ? view.node(*n.parent) : nullptr; up != nullptr && holding.insert(up->element).second;
         up = up->parent ? view.node(*up->parent) : nullptr) {
    }
  }
  const Diagram::ChildNodes children = view.child_nodes();
  std::vector<std::pair<std::size_t, RecordId>> containers;
  for (const Node& n : view.nodes) {
    if (looping.contains(n.element) || !children.contains(n.element)) continue;
    if (holding.contains(n.element) || is_database(model, n.element)) {
      containers.emplace_back(view.nesting_depth(n.element), n.element);
    }
  }
  std::stable_sort(containers.begin(), containers.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  bool moved = false;
  for (const auto& [depth, container] : containers) {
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
