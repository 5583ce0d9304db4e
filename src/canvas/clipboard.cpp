#include "canvas/clipboard.hpp"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "canvas/canvas_frame.hpp"
#include "canvas/connecting.hpp"
#include "canvas/nesting.hpp"
#include "canvas/placing.hpp"
#include "model/model_ops.hpp"
#include "model/list_follow.hpp"
#include "model/queries.hpp"
#include "model/rect_grid.hpp"
#include "model/records.hpp"
#include "notations/dmn_requirements.hpp"
#include "notations/org_tree.hpp"

namespace korvane {

namespace {

using IdMap = std::unordered_map<RecordId, RecordId, RecordIdHash>;

Point centre_of(const Rect& r) { return {(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f}; }

Rect moved(const Rect& r, Point offset) {
  return {{finite_add(r.min.x, offset.x), finite_add(r.min.y, offset.y)},
          {finite_add(r.max.x, offset.x), finite_add(r.max.y, offset.y)}};
}

// The shapes and size a copied node gets in a view of the notation, or none when the
// notation has no shape for it.
struct PastedShape {
  std::optional<BpmnShape> bpmn;
  std::optional<DmnShape> dmn;
  Point size;
};

std::optional<PastedShape> pasted_shape(Notation notation, const Node& copy, const Element& element) {
  const Point own = copy.rect.size();
  const bool plain = !copy.bpmn && !copy.dmn;
  // A copy shaped for another notation becomes a plain box.
  const Point plain_size = plain ? own : Point{kNewNodeWidth, kNewNodeHeight};
  // The shape of the element's kind in the notation, with that shape's default size.
  const auto derived = [&]() -> std::optional<PastedShape> {
    const Result<ExistingShape> shape = existing_element_shape(notation, &element);
    if (!shape) return std::nullopt;
    return PastedShape{shape->bpmn, shape->dmn, shape->size};
  };
  switch (notation) {
    case Notation::Bpmn:
      if (copy.bpmn) return PastedShape{copy.bpmn, std::nullopt, own};
      return derived();
    case Notation::Dmn:
      if (copy.dmn) return PastedShape{std::nullopt, copy.dmn, own};
      return derived();
    case Notation::Erd:
    case Notation::Organigram:
      if (!derived()) return std::nullopt;
      return PastedShape{std::nullopt, std::nullopt, plain_size};
    case Notation::ArchiMate:
    case Notation::Raci:
      break;
  }
  return PastedShape{std::nullopt, std::nullopt, plain_size};
}

// A new element made from a copied one: its kind, "{} (kopie)" and every other field.
RecordId add_copy_of(Model& model, const Element& copied) {
  const RecordId id = add_element(model, copied.kind, copied.name + " (kopie)");
  Element& made = model.elements.back();  // add_element appends
  made.documentation = copied.documentation;
  made.criticality = copied.criticality;
  made.owner = copied.owner;
  made.cost = copied.cost;
  made.or_junction = copied.or_junction;
  made.columns = copied.columns;
  made.decision_table = copied.decision_table;
  return id;
}

const RecordId* mapped(const IdMap& map, const RecordId& id) {
  const auto it = map.find(id);
  return it == map.end() ? nullptr : &it->second;
}

// The candidate containers of a paste by area, following the view's nodes through their change
// log as nesting and growing change them: the rectangle of each under its place in paint order.
class Containers {
 public:
  Containers(const Diagram& view, std::vector<std::size_t> candidates) : view_(view), candidates_(std::move(candidates)) {
    (void)view_.nodes.changes().read(seen_);
    fill();
  }

  // The topmost candidate holding the point, as its position in the node list.
  std::optional<std::size_t> topmost_holding(Point point) const {
    const std::optional<std::uint32_t> rank = grid_.topmost_holding(point);
    if (!rank) return std::nullopt;
    return candidates_[*rank];
  }

  // Brings the rectangles up to date with what changed in the nodes since; whether a candidate
  // was reached.
  bool follow() {
    const ListChanges changes = view_.nodes.changes().read(seen_);
    if (changes.all || moves_records(changes)) {
      // Nesting and growing only reach nodes; anything else is taken as it stands.
      fill();
      return true;
    }
    bool reached = false;
    for (const ListChange& change : changes.changes) {
      if (change.at >= rank_of_.size() || rank_of_[change.at] == kNone) continue;
      grid_.set(rank_of_[change.at], view_.nodes[change.at].rect);
      reached = true;
    }
    return reached;
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  void fill() {
    grid_.clear();
    rank_of_.assign(view_.nodes.size(), kNone);
    for (std::size_t rank = 0; rank < candidates_.size(); ++rank) {
      const std::size_t at = candidates_[rank];
      if (at >= view_.nodes.size()) continue;
      rank_of_[at] = static_cast<std::uint32_t>(rank);
      grid_.set(static_cast<std::uint32_t>(rank), view_.nodes[at].rect);
    }
  }

  const Diagram& view_;
  std::vector<std::size_t> candidates_;  // positions in the node list, in paint order
  std::vector<std::uint32_t> rank_of_;   // per position: its place among the candidates
  RectGrid grid_;
  ListCursor seen_;
};

}  // namespace

void nest_pasted_roots(Document& document, std::size_t view_index, std::span<const RecordId> pasted,
                       const IdSet& originals, Routing routing, bool snap_to_grid) {
  Model& model = document.model;
  Diagram& view = document.diagrams[view_index];
  std::vector<RecordId> roots;
  for (const RecordId& id : pasted) {
    if (const Node* node = view.node(id); node != nullptr && !node->parent) roots.push_back(id);
  }
  if (roots.empty()) return;
  const bool drawn_nesting = view.notation == Notation::ArchiMate || view.notation == Notation::Raci;
  // The candidate containers by their place in the node list, topmost last. Nesting a root
  // changes neither the depth of a candidate nor the places in the list.
  const IdSet pasted_set(pasted.begin(), pasted.end());
  std::vector<std::size_t> candidates;
  for (const RecordId& id : view.paint_order()) {
    if (pasted_set.contains(id) || originals.contains(id)) continue;
    if (const std::optional<std::size_t> at = view.node_index.position(view.nodes, id)) candidates.push_back(*at);
  }
  if (candidates.empty()) return;
  Containers containers(view, std::move(candidates));
  const std::vector<RecordId> keep = relationships_in_other_views(document.diagrams, view_index);
  NestingBatch batch(routing, document, view_index, NestingKeep{keep});
  // The containers around each root grown by one fit, whose walk up ends where an earlier root's
  // left them holding what they hold; made anew where a nesting moved a container itself (an
  // organigram arranges its tree).
  std::optional<ParentFit> fit(std::in_place, view);
  // Roots that would lie hidden under a node painted above them, moved beside it together.
  std::vector<PutOnNode> hidden;
  for (const RecordId& root : roots) {
    const Node* node = view.node(root);
    if (node == nullptr) continue;
    const std::optional<std::size_t> under = containers.topmost_holding(centre_of(node->rect));
    if (!under) continue;
    const RecordId container = std::as_const(view.nodes)[*under].element;
    // A unit that hangs under a department of the view already keeps it, as when it is placed.
    if (view.notation == Notation::Organigram && org_parent_in_view(model, view, root)) continue;
    if (drawn_nesting) {
      batch.nest_through_existing(root, container);
    } else {
      batch.nest(root, container);
    }
    if (containers.follow()) fit.emplace(view);
    if (hidden_under(view, root, container)) {
      hidden.push_back({root, container});  // its containers grow once it lies where it stays
    } else {
      fit->grow(root);
      containers.follow();
    }
  }
  if (hidden.empty()) return;
  move_out_from_under(model, view, hidden, snap_to_grid);
  ParentFit hidden_fit(view);
  for (const PutOnNode& put : hidden) hidden_fit.grow(put.element);
}

std::vector<Connection> selection_connections(std::span<const Connection> connections, const Model& model,
                                              const IdSet& elements) {
  std::vector<Connection> copies;
  for (const Connection& c : connections) {
    if (relationship_within(model, elements, c.relationship)) copies.push_back(c);
  }
  return copies;
}

std::optional<ClipboardSelection> copy_selection(const Document& document, const Diagram& view,
                                                 const SelectionSet& set) {
  const Model& model = document.model;
  ClipboardSelection copy;

  // The copied element ids: each selected node with every node nested in it. A node already
  // copied came with everything nested in it, so the walk down goes no further there: each
  // node is reached once, in whatever order a chain of nested nodes was selected.
  const Diagram::ChildNodes children = view.child_nodes();
  IdSet copied;
  for (const RecordId& selected : set.nodes) {
    if (copied.contains(selected)) continue;
    if (view.has_node(selected)) copied.insert(selected);
    Diagram::add_nested(children, selected, copied);
  }

  // The nodes, outermost first, and their elements.
  if (!copied.empty()) {
    copy.nodes.reserve(copied.size());
    for (const RecordId& id : view.paint_order()) {
      if (!copied.contains(id)) continue;
      Node node = *view.node(id);
      if (node.parent && !copied.contains(*node.parent)) {
        node.parent.reset();
        node.nesting.reset();
      }
      copy.nodes.push_back(std::move(node));
    }
    copy.elements.reserve(copy.nodes.size());
    for (const Node& node : copy.nodes) {
      if (const Element* e = model.element(node.element)) copy.elements.push_back(*e);
    }
    copy.connections = selection_connections(view.connections, model, copied);

    // The relationships of the connections, then those of the nestings.
    IdSet listed;
    std::vector<RecordId> relationships;
    for (const Connection& c : copy.connections) {
      if (listed.insert(c.relationship).second) relationships.push_back(c.relationship);
    }
    for (const Node& node : copy.nodes) {
      if (node.nesting && listed.insert(*node.nesting).second) relationships.push_back(*node.nesting);
    }
    for (const RecordId& id : relationships) {
      if (const Relationship* r = model.relationship(id)) copy.relationships.push_back(*r);
    }
  }

  for (std::size_t i : set.notes) {
    if (i < view.notes.size()) copy.notes.push_back(view.notes[i]);
  }
  for (std::size_t i : set.view_refs) {
    if (i < view.view_refs.size()) copy.view_refs.push_back(view.view_refs[i]);
  }
  if (copy.nodes.empty() && copy.notes.empty() && copy.view_refs.empty()) return std::nullopt;

  bool first = true;
  const auto add_line = [&](const std::string& line) {
    if (!first) copy.text += '\n';
    copy.text += line;
    first = false;
  };
  for (const Element& e : copy.elements) add_line(e.name);
  for (const Note& note : copy.notes) add_line(note.text);
  return copy;
}

Point paste_offset(ClipboardSelection& clipboard, const Document& /*document*/, const Diagram& view) {
  bool collides = false;
  if (!clipboard.nodes.empty() && !view.nodes.empty()) {
    std::unordered_map<RecordId, Rect, RecordIdHash> shown;
    shown.reserve(view.nodes.size());
    for (const Node& node : view.nodes) shown.emplace(node.element, node.rect);
    for (const Node& copy : clipboard.nodes) {
      const auto it = shown.find(copy.element);
      if (it != shown.end() && it->second == copy.rect) {
        collides = true;
        break;
      }
    }
  }
  for (std::size_t i = 0; !collides && i < clipboard.notes.size(); ++i) {
    for (const Note& note : view.notes) collides = collides || note.rect == clipboard.notes[i].rect;
  }
  for (std::size_t i = 0; !collides && i < clipboard.view_refs.size(); ++i) {
    for (const ViewRef& ref : view.view_refs) collides = collides || ref.rect == clipboard.view_refs[i].rect;
  }
  std::uint32_t& count = clipboard.paste_counts[view.id];
  const std::uint32_t n = collides && count == 0 ? 1 : count;
  count = n + 1;
  const float step = kPasteStep * static_cast<float>(n);
  return {step, step};
}

PasteResult paste_selection(Document& document, std::size_t view_index, const ClipboardSelection& clipboard,
                            bool duplicate, Point offset, Routing routing, bool snap_to_grid) {
  PasteResult result;
  if (view_index >= document.diagrams.size()) return result;
  Model& model = document.model;
  Diagram& view = document.diagrams[view_index];

  // 1. Elements and nodes.
  IdSet shown = view.shown_elements();
  IdMap element_map;
  std::unordered_map<RecordId, std::size_t, RecordIdHash> pasted_position;  // copied id -> node position
  std::vector<RecordId> reused;
  const std::size_t copied_nodes = clipboard.nodes.size();
  shown.reserve(shown.size() + copied_nodes);
  element_map.reserve(copied_nodes);
  pasted_position.reserve(copied_nodes);
  model.elements.reserve(model.elements.size() + copied_nodes);
  model.relationships.reserve(model.relationships.size() + clipboard.relationships.size());
  view.nodes.reserve(view.nodes.size() + copied_nodes);
  view.connections.reserve(view.connections.size() + clipboard.connections.size());
  // The elements are in the order of the nodes, those missing at the copy left out.
  std::size_t next_element = 0;
  for (const Node& copy : clipboard.nodes) {
    if (next_element == clipboard.elements.size() || clipboard.elements[next_element].id != copy.element) continue;
    const Element& element = clipboard.elements[next_element++];
    const std::optional<PastedShape> shape = pasted_shape(view.notation, copy, element);
    if (!shape) {
      ++result.skipped;
      continue;
    }
    RecordId used;
    if (!duplicate && !shown.contains(element.id) && model.element(element.id) != nullptr) {
      used = element.id;
      reused.push_back(used);
    } else {
      used = add_copy_of(model, element);
    }
    element_map.emplace(copy.element, used);

    Node node;
    node.element = used;
    const Point centre = centre_of(copy.rect);
    node.rect = rect_around({finite_add(centre.x, offset.x), finite_add(centre.y, offset.y)}, shape->size.x,
                            shape->size.y);
    node.bpmn = shape->bpmn;
    node.dmn = shape->dmn;
    view.nodes.push_back(std::move(node));
    view.node_index.insert(used, view.nodes.size() - 1);
    pasted_position.emplace(copy.element, view.nodes.size() - 1);
    shown.insert(used);
    result.pasted.nodes.push_back(used);
  }

  // 2. Relationships between the pasted ends.
  IdMap relationship_map;
  relationship_map.reserve(clipboard.relationships.size());
  if (!result.pasted.nodes.empty()) {
    for (const Relationship& r : clipboard.relationships) {
      const RecordId* source = mapped(element_map, r.source);
      const RecordId* target = mapped(element_map, r.target);
      if (source == nullptr || target == nullptr) continue;
      if (*source == r.source && *target == r.target && model.relationship(r.id) != nullptr) {
        relationship_map.emplace(r.id, r.id);
        continue;
      }
      Result<RecordId> added = add_relationship(model, r.kind, *source, *target);
      if (!added) continue;
      model.relationships.back().name = r.name;  // add_relationship appends
      relationship_map.emplace(r.id, *added);
    }
  }

  // 3. Their connections, with the copied routes moved along.
  if (!relationship_map.empty()) {
    IdSet connected;
    connected.reserve(view.connections.size() + clipboard.connections.size());
    for (const Connection& c : view.connections) connected.insert(c.relationship);
    for (const Connection& copy : clipboard.connections) {
      const RecordId* relationship = mapped(relationship_map, copy.relationship);
      if (relationship == nullptr) continue;
      Connection* connection = nullptr;
      if (connected.insert(*relationship).second) {
        view.connections.push_back(Connection{*relationship, copy.routing, {}});
        view.connection_index.insert(*relationship, view.connections.size() - 1);
        connection = &view.connections.back();
      } else {
        connection = view.connection_mut(*relationship);
      }
      if (connection == nullptr) continue;
      connection->routing = copy.routing;
      connection->bendpoints.clear();
      connection->bendpoints.reserve(copy.bendpoints.size());
      for (const Point& p : copy.bendpoints) {
        connection->bendpoints.push_back({finite_add(p.x, offset.x), finite_add(p.y, offset.y)});
      }
    }
  }

  // 4. The nestings among the pasted nodes; an ERD view holds only a table in a node that is no
  // table (copied from another notation, a table in a table or a database in one comes apart).
  const auto table = [&](const RecordId& id) {
    const Element* e = model.element(id);
    return e != nullptr && is_table(*e);
  };
  for (const Node& copy : clipboard.nodes) {
    if (!copy.parent || !copy.nesting) continue;
    const auto position = pasted_position.find(copy.element);
    const RecordId* parent = mapped(element_map, *copy.parent);
    const RecordId* nesting = mapped(relationship_map, *copy.nesting);
    if (position == pasted_position.end() || parent == nullptr || nesting == nullptr) continue;
    if (view.notation == Notation::Erd && (!table(view.nodes[position->second].element) || table(*parent))) continue;
    Node& node = view.nodes[position->second];
    node.parent = *parent;
    node.nesting = *nesting;
  }

  // 5. Containers grown to hold what was pasted into them, the innermost first (the pasted
  // nodes come outermost first), so that each grows once around what it holds.
  {
    ParentFit fit(view);
    for (auto element = result.pasted.nodes.rbegin(); element != result.pasted.nodes.rend(); ++element) {
      fit.grow(*element);
    }
  }

  // 6. The connections of the reused elements to what the view shows.
  switch (view.notation) {
    case Notation::Bpmn:
      for (const RecordId& element : reused) add_flow_connections(model, view, element, Routing::Orthogonal);
      break;
    case Notation::Dmn:
      for (const RecordId& element : reused) connect_dmn_requirements(model, view, element, Routing::Straight);
      break;
    case Notation::ArchiMate:
    case Notation::Raci:
    case Notation::Erd:
    case Notation::Organigram:
      view.connect_relationships_of(model, reused, routing);
      break;
  }

  // The pasted nodes into the containers they were pasted over.
  IdSet originals;
  for (const Node& copy : clipboard.nodes) originals.insert(copy.element);
  nest_pasted_roots(document, view_index, result.pasted.nodes, originals, routing, snap_to_grid);

  // 7 and 8. Notes, and view references except to the view itself.
  for (const Note& note : clipboard.notes) {
    view.notes.push_back(Note{moved(note.rect, offset), note.text});
    result.pasted.notes.push_back(view.notes.size() - 1);
  }
  for (const ViewRef& ref : clipboard.view_refs) {
    if (ref.view == view.id) continue;
    view.view_refs.push_back(ViewRef{ref.view, moved(ref.rect, offset)});
    result.pasted.view_refs.push_back(view.view_refs.size() - 1);
  }
  return result;
}

}  // namespace korvane
