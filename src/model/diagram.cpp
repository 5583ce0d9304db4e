// View contents: lookups, additions and removals, the view repairs and the small queries.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/diagram.hpp"
#include "model/model_ops.hpp"
#include "model/queries.hpp"
#include "model/records.hpp"

namespace korvane {

namespace {

bool contains(std::span<const RecordId> ids, const RecordId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The two fields go together: a nesting relationship means something only beside a parent.
void unnest(Node& node) {
  node.parent.reset();
  node.nesting.reset();
}

}  // namespace

Diagram::Diagram(std::string view_name) : id(new_random_id()), name(std::move(view_name)) {}

// The pointer points into the node list, so it should not be kept across additions or removals;
// node_copy gives a value that can be.
const Node* Diagram::node(const RecordId& element) const {
  const auto p = node_index.position(nodes, element);
  return p ? &nodes[*p] : nullptr;
}

Node* Diagram::node_mut(const RecordId& element) {
  const auto p = node_index.position(nodes, element);
  return p ? &nodes[*p] : nullptr;
}

const Connection* Diagram::connection(const RecordId& relationship) const {
  const auto p = connection_index.position(connections, relationship);
  return p ? &connections[*p] : nullptr;
}

Connection* Diagram::connection_mut(const RecordId& relationship) {
  const auto p = connection_index.position(connections, relationship);
  return p ? &connections[*p] : nullptr;
}

// Does not look whether the element is already shown. A second node for it would stay until
// repair, which keeps the first.
void Diagram::add_node(const RecordId& element, Point centre) {
  Node n;
  n.element = element;
  n.rect = rect_around(centre, kNewNodeWidth, kNewNodeHeight);
  nodes.push_back(std::move(n));
}

void Diagram::add_view_ref(const RecordId& view, Point centre) {
  view_refs.push_back(ViewRef{view, rect_around(centre, kNewNodeWidth, kNewNodeHeight)});
}

// Returns the position of the connection. One that exists already keeps its own routing and bend
// points; the routing given here counts only for a new one, which is always last in the list.
std::size_t Diagram::ensure_connection(const RecordId& relationship, Routing routing) {
  if (const auto p = connection_index.position(connections, relationship)) return *p;
  connections.push_back(Connection{relationship, routing, {}});
  return connections.size() - 1;
}

// Only direct children are un-nested; nodes deeper down keep their own parent. Connections of the
// element stay in the list, and drop_dangling_connections is what clears them.
void Diagram::remove_node(const RecordId& element) {
  erase_if(nodes, [&](const Node& n) { return n.element == element; });
  update_where(nodes, [&](const Node& n) { return n.parent == element; }, unnest);
}

// Adds a connection for each relationship between this element and an element the view shows, in
// model order, skipping those already connected.
void Diagram::connect_relationships_of(const Model& model, const RecordId& element, Routing routing) {
  // Sets of what the view holds, so that ends and relationships it does not show cost one
  // probe each rather than a scan of the view.
  const IdSet shown = shown_elements();
  IdSet connected;
  connected.reserve(connections.size());
  for (const Connection& c : std::as_const(connections)) connected.insert(c.relationship);
  for (const Relationship& r : model.relationships) {
    const RecordId* other = nullptr;
    // A relationship from the element to itself takes this branch, with the element as its own
    // other end, so it is connected if the element is shown.
    if (r.source == element) {
      other = &r.target;
    } else if (r.target == element) {
      other = &r.source;
    } else {
      continue;
    }
    if (!shown.contains(*other) || connected.contains(r.id)) continue;
    connections.push_back(Connection{r.id, routing, {}});
    connected.insert(r.id);
  }
}

// Gives the same connections in the same order as calling the single version for each element in
// turn, but reads the model's relationships once.
void Diagram::connect_relationships_of(const Model& model, std::span<const RecordId> elements, Routing routing) {
  if (elements.empty()) return;
  if (elements.size() == 1) {
    connect_relationships_of(model, elements.front(), routing);
    return;
  }
  // Each element's relationships in model order, gathered in one pass over the model.
  std::unordered_map<RecordId, std::vector<std::size_t>, RecordIdHash> of_element;
  of_element.reserve(elements.size());
  // Makes the wanted elements the only keys, so the lookups below both find a list and tell
  // whether an end matters. A repeated id shares one list.
  for (const RecordId& e : elements) of_element.try_emplace(e);
  for (std::size_t k = 0; k < model.relationships.size(); ++k) {
    const Relationship& r = model.relationships[k];
    const auto source = of_element.find(r.source);
    if (source != of_element.end()) source->second.push_back(k);
    // A relationship from an element to itself was already filed under its source.
    if (r.target == r.source) continue;
    const auto target = of_element.find(r.target);
    if (target != of_element.end()) target->second.push_back(k);
  }
  const IdSet shown = shown_elements();
  IdSet connected;
  connected.reserve(connections.size());
  for (const Connection& c : std::as_const(connections)) connected.insert(c.relationship);
  for (const RecordId& element : elements) {
    for (std::size_t k : of_element[element]) {
      const Relationship& r = model.relationships[k];
      const RecordId& other = r.source == element ? r.target : r.source;
      // A relationship between two listed elements is in both their lists. The first of them
      // connects it, and the set makes the second skip it.
      if (!shown.contains(other) || connected.contains(r.id)) continue;
      connections.push_back(Connection{r.id, routing, {}});
      connected.insert(r.id);
    }
  }
}

// Returns the ids from descendants, which have to be gathered while the nodes still hold their
// parents. Connections are not touched.
std::vector<RecordId> Diagram::remove_node_subtree(const RecordId& element) {
  std::vector<RecordId> removed = descendants(element);
  const IdSet set(removed.begin(), removed.end());
  erase_if(nodes, [&](const Node& n) { return set.contains(n.element); });
  return removed;
}

// Works out the children once for all subtrees. An id that is already in the set, because it is
// repeated or was reached from an earlier element, is not walked again.
void Diagram::remove_node_subtrees(std::span<const RecordId> elements) {
  const ChildNodes children = child_nodes();
  IdSet removed;
  for (const RecordId& element : elements) {
    if (removed.insert(element).second) add_nested(children, element, removed);
  }
  erase_if(nodes, [&](const Node& n) { return removed.contains(n.element); });
}

// A node nested by this relationship also comes out of its container, or it would refer to a
// connection that is gone.
void Diagram::remove_connection(const RecordId& relationship) {
  erase_if(connections, [&](const Connection& c) { return c.relationship == relationship; });
  update_where(nodes, [&](const Node& n) { return n.nesting == relationship; }, unnest);
}

// Shifts the rectangles of the whole subtree, as they are absolute and would not follow a parent
// by themselves. Bend points stay where they are; shift_inner_bendpoints moves those.
void Diagram::move_nodes(const RecordId& element, float dx, float dy) {
  const std::vector<RecordId> moved = descendants(element);
  const IdSet set(moved.begin(), moved.end());
  update_where(nodes, [&](const Node& n) { return set.contains(n.element); },
               [&](Node& n) {
                 n.rect.min.x = finite_add(n.rect.min.x, dx);
                 n.rect.min.y = finite_add(n.rect.min.y, dy);
                 n.rect.max.x = finite_add(n.rect.max.x, dx);
                 n.rect.max.y = finite_add(n.rect.max.y, dy);
               });
}

// Moves the bend points of connections with both ends among the moved elements, so that such a
// line keeps its shape: with a shift of 20,-10 a point at 100,50 goes to 120,40. A line with one
// end outside keeps its bend points.
void Diagram::shift_inner_bendpoints(std::span<const RecordId> moved, float dx, float dy, const Model& model) {
  const IdSet set(moved.begin(), moved.end());
  update_where(
      connections,
      [&](const Connection& c) {
        if (c.bendpoints.empty()) return false;  // nothing to move, no need to look the ends up
        const Relationship* r = model.relationship(c.relationship);
        return r != nullptr && set.contains(r->source) && set.contains(r->target);
      },
      [&](Connection& c) {
        for (Point& p : c.bendpoints) {
          p.x = finite_add(p.x, dx);
          p.y = finite_add(p.y, dy);
        }
      });
}

// Gives one position in the node list per cycle of parents. With A in B, B in A and C in A, the
// parents become positions 1, 0 and 0, and the answer is position 0; C hangs below the cycle and
// is no member of it.
std::vector<std::size_t> Diagram::first_members_of_parent_cycles() const {
  if (std::none_of(nodes.begin(), nodes.end(), [](const Node& n) { return n.parent.has_value(); })) return {};
  // A parent is its element's first node, also where a damaged view shows an element twice, so
  // that the answer depends on the list alone. Where the view's own map holds each element
  // once, it names that node.
  std::vector<std::uint32_t> up(nodes.size(), kNoParentNode);
  if (node_index.holds_each_once(nodes)) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const std::optional<RecordId>& parent = nodes[i].parent;
      if (!parent) continue;
      // A parent without a node leaves kNoParentNode, which ends the walk there as for a top-level
      // node.
      if (const auto p = node_index.position_if_cached(nodes, *parent)) up[i] = static_cast<std::uint32_t>(*p);
    }
    return first_members_of_cycles(up);
  }
  std::unordered_map<RecordId, std::size_t, RecordIdHash> first_node;
  first_node.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) first_node.try_emplace(nodes[i].element, i);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::optional<RecordId>& parent = nodes[i].parent;
    const auto found = parent ? first_node.find(*parent) : first_node.end();
    if (found != first_node.end()) up[i] = static_cast<std::uint32_t>(found->second);
  }
  return first_members_of_cycles(up);
}

// Each entry of up is the position of the node above, or kNoParentNode, and has to lie within the
// span because it is used as an index. For {1, 2, 1} the walk goes 0, 1, 2 and back to 1: the
// cycle is 1 and 2, and the result is {1}. Results come in the order the cycles are found, which
// need not be ascending.
std::vector<std::size_t> first_members_of_cycles(std::span<const std::uint32_t> up) {
  // One walk up from each node not met before; each node is met once.
  enum class Walk : std::uint8_t { NotMet, OnPath, Done };
  std::vector<Walk> walk(up.size(), Walk::NotMet);
  std::vector<std::size_t> path;
  std::vector<std::size_t> firsts;
  for (std::size_t start = 0; start < up.size(); ++start) {
    if (walk[start] != Walk::NotMet) continue;
    path.clear();
    for (std::size_t at = start;;) {
      walk[at] = Walk::OnPath;
      path.push_back(at);
      if (up[at] == kNoParentNode) break;
      const std::size_t above = up[at];
      // Joins a path walked earlier. A cycle on that path has been reported then, so stopping here
      // keeps it from being reported twice.
      if (walk[above] == Walk::Done) break;
      if (walk[above] == Walk::OnPath) {  // round: the cycle is the path from `above` on
        // Positions before `above` only lead into the cycle and are left out of the minimum. A
        // node that is its own parent is a cycle of one.
        firsts.push_back(*std::min_element(std::find(path.begin(), path.end(), above), path.end()));
        break;
      }
      at = above;
    }
    // Done is set only after the walk, so that OnPath means the current path and nothing else.
    for (const std::size_t at : path) walk[at] = Walk::Done;
  }
  return firsts;
}

// Brings the view back in line with the model. The order counts: nodes go before parents are
// checked against what is shown, and cycles come last, because the steps before may already have
// broken some by un-nesting.
void Diagram::repair(const Model& model) {
  erase_if(nodes, [&](const Node& n) { return model.element(n.element) == nullptr; });
  // One node per element and one connection per relationship: the first of each.
  IdSet kept;
  // The test changes the set as it runs: the first node of an element is inserted and stays, a
  // later one is refused and goes. This relies on the nodes being visited once each, from the
  // front.
  erase_if(nodes, [&](const Node& n) { return !kept.insert(n.element).second; });
  const IdSet shown = shown_elements();
  update_where(nodes, [&](const Node& n) { return n.parent && !shown.contains(*n.parent); }, unnest);
  if (notation == Notation::Erd) {
    const auto table = [&](const RecordId& id) {
      const Element* e = model.element(id);
      return e != nullptr && is_table(*e);
    };
    // In an ERD view only a table may be nested, and only in something that is not a table. A
    // table within a table comes out, and so does a non-table within anything.
    update_where(nodes, [&](const Node& n) { return n.parent && (!table(n.element) || table(*n.parent)); }, unnest);
  }
  erase_if(connections, [&](const Connection& c) { return model.relationship(c.relationship) == nullptr; });
  // The set held element ids until here; what is left of them must not count as relationships
  // already seen.
  kept.clear();
  erase_if(connections, [&](const Connection& c) { return !kept.insert(c.relationship).second; });
  // A node whose nesting relationship is gone loses its parent as well. A node with a parent but
  // no nesting relationship is left as it is.
  update_where(nodes, [&](const Node& n) { return n.nesting && model.relationship(*n.nesting) == nullptr; }, unnest);
  // The nesting is a forest again: of each cycle of parents the first member comes out of it,
  // the others stay nested below it.
  for (const std::size_t at : first_members_of_parent_cycles()) unnest(nodes[at]);
}

// Drops connections whose relationship is gone from the model or has an end that the view does not
// show. They are collected first, because the nodes nested by them need the same set.
void Diagram::drop_dangling_connections(const Model& model) {
  const IdSet shown = shown_elements();
  IdSet dropped;
  for (const Connection& c : std::as_const(connections)) {
    if (!relationship_within(model, shown, c.relationship)) dropped.insert(c.relationship);
  }
  if (dropped.empty()) return;
  // The same as remove_connection for each dropped relationship, in one pass per list.
  erase_if(connections, [&](const Connection& c) { return dropped.contains(c.relationship); });
  update_where(nodes, [&](const Node& n) { return n.nesting && dropped.contains(*n.nesting); }, unnest);
}

// Makes each nesting in an ERD view rest on a relationship that realizes the container. A node
// keeps its nesting if it does, takes the first realization found if there is another, and
// otherwise comes out and is placed behind its former container.
void Diagram::repair_erd_nestings(const Model& model) {
  if (notation != Notation::Erd) return;
  const RecordList<Node>& list = nodes;
  std::vector<std::pair<RecordId, RecordId>> taken_out;  // element, former container
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Node& n = list[i];
    if (!n.parent) continue;
    const Relationship* r = n.nesting ? model.relationship(*n.nesting) : nullptr;
    if (r != nullptr && realizes_container(*r, n.element, *n.parent)) continue;
    if (const std::optional<RecordId> first = find_realization(model, n.element, *n.parent)) {
      nodes[i].nesting = first;
      continue;
    }
    taken_out.emplace_back(n.element, *n.parent);
    unnest(nodes[i]);
  }
  // The last first, each put right after its container, so that those behind one keep their order.
  const auto at = [&](const RecordId& element) {
    return std::find_if(list.begin(), list.end(), [&](const Node& n) { return n.element == element; }) - list.begin();
  };
  // With T1, T2, C in the list and both tables taken out of C, T2 moves first and gives T1, C, T2;
  // then T1 gives C, T1, T2. Front to back would end as C, T2, T1.
  for (auto it = taken_out.rbegin(); it != taken_out.rend(); ++it) {
    const std::ptrdiff_t from = at(it->first);
    const std::ptrdiff_t container = at(it->second);
    // Already behind its container, so its place does not change.
    if (from >= container) continue;
    const Node moved = std::as_const(nodes)[static_cast<std::size_t>(from)];
    nodes.erase(std::as_const(nodes).cbegin() + from);
    // The erase moved the container one place forward, so its old position is now the one right
    // after it.
    nodes.insert(std::as_const(nodes).cbegin() + container, moved);
  }
}

// Both ends have to be in the set. An empty set answers at once, without looking the relationship
// up.
bool relationship_within(const Model& model, const IdSet& shown, const RecordId& relationship) {
  if (shown.empty()) return false;
  const Relationship* r = model.relationship(relationship);
  return r != nullptr && shown.contains(r->source) && shown.contains(r->target);
}

IdSet Diagram::nesting_relationships() const {
  IdSet set;
  for (const Node& n : nodes) {
    if (n.nesting) set.insert(*n.nesting);
  }
  return set;
}

IdSet Diagram::shown_elements() const {
  IdSet set;
  set.reserve(nodes.size());
  for (const Node& n : nodes) set.insert(n.element);
  return set;
}

// Keeps list order and repeats, unlike shown_elements.
std::vector<RecordId> Diagram::node_elements() const {
  std::vector<RecordId> ids;
  ids.reserve(nodes.size());
  for (const Node& n : nodes) ids.push_back(n.element);
  return ids;
}

std::vector<RecordId> Diagram::connection_relationships() const {
  std::vector<RecordId> ids;
  ids.reserve(connections.size());
  for (const Connection& c : connections) ids.push_back(c.relationship);
  return ids;
}

// Ids without a node are passed over, so the result can be shorter than ids and does not line up
// with it by position.
std::vector<Rect> Diagram::rects_of(std::span<const RecordId> ids) const {
  std::vector<Rect> rects;
  for (const RecordId& element : ids) {
    if (const Node* n = node(element)) rects.push_back(n->rect);
  }
  return rects;
}

std::optional<Node> Diagram::node_copy(const RecordId& element) const {
  if (const Node* n = node(element)) return *n;
  return std::nullopt;
}

// The order of ids decides, not that of wanted: ids A, B with wanted B, A gives the node of A if
// it is shown, and otherwise that of B.
std::optional<Node> Diagram::first_node_among(std::span<const RecordId> ids, std::span<const RecordId> wanted) const {
  for (const RecordId& element : ids) {
    if (!contains(wanted, element)) continue;
    if (const Node* n = node(element)) return *n;
  }
  return std::nullopt;
}

// Gives the first id in order that is shown and not excluded, with the left edge of its rectangle.
std::optional<std::pair<RecordId, float>> Diagram::first_shown_excluding(std::span<const RecordId> ids,
                                                                         std::span<const RecordId> excluded) const {
  for (const RecordId& element : ids) {
    if (contains(excluded, element)) continue;
    if (const Node* n = node(element)) return std::make_pair(element, n->rect.min.x);
  }
  return std::nullopt;
}

// A position past the end gives nothing, so a position kept from before a removal can be asked
// for; note_at works the same way.
std::optional<ViewRef> Diagram::view_ref_at(std::size_t position) const {
  if (position >= view_refs.size()) return std::nullopt;
  return view_refs[position];
}

std::optional<Note> Diagram::note_at(std::size_t position) const {
  if (position >= notes.size()) return std::nullopt;
  return notes[position];
}

std::vector<std::pair<RecordId, Point>> Diagram::node_sizes() const {
  std::vector<std::pair<RecordId, Point>> sizes;
  sizes.reserve(nodes.size());
  for (const Node& n : nodes) sizes.emplace_back(n.element, n.rect.size());
  return sizes;
}

// The same test as relationship_within, but on a list that is searched from the front for each
// end, so it suits short lists.
bool Diagram::connection_within(const Connection& connection, std::span<const RecordId> ids, const Model& model) {
  const Relationship* r = model.relationship(connection.relationship);
  return r != nullptr && contains(ids, r->source) && contains(ids, r->target);
}

// Returns the relationship of the first connection that drop_dangling_connections would remove,
// and changes nothing itself.
std::optional<RecordId> Diagram::has_dangling_connection(const Model& model) const {
  const IdSet shown = shown_elements();
  for (const Connection& c : connections) {
    if (!relationship_within(model, shown, c.relationship)) return c.relationship;
  }
  return std::nullopt;
}

// Tests one node: it must lie directly in the given parent and be marked true. An element missing
// from the marks counts as not marked, and a top-level node never matches.
bool Diagram::marked_children(const Node& node, const RecordId& parent,
                              const std::unordered_map<RecordId, bool, RecordIdHash>& marks) {
  if (node.parent != parent) return false;
  const auto it = marks.find(node.element);
  return it != marks.end() && it->second;
}

}  // namespace korvane
