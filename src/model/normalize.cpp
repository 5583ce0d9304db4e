#include "model/normalize.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/folders.hpp"
#include "model/model_ops.hpp"
#include "model/queries.hpp"

namespace korvane {

namespace {

void unnest(Node& node) {
  node.parent.reset();
  node.nesting.reset();
}

// Finds elements and relationships for the pass. A lookup is first tried on the model's id
// cache (a verified hit); when the cache does not know the id, a complete map of the list,
// made once on the first such miss, decides. So an id that names nothing never costs a scan
// of the list, and the pass stays linear whatever state the caches are in.
class ModelLookup {
 public:
  explicit ModelLookup(const Model& model) : model_(model) {
    // Brings stale or empty caches up to date in one pass (a lookup that scans rebuilds them).
    if (!model.elements.empty()) (void)model.element(model.elements.back().id);
    if (!model.relationships.empty()) (void)model.relationship(model.relationships.back().id);
  }

  bool has_element(const RecordId& id) const { return element(id) != nullptr; }

  const Element* element(const RecordId& id) const {
    const auto p = position(model_.element_index, elements_, model_.elements, id);
    return p ? &model_.elements[*p] : nullptr;
  }

  bool is_table(const RecordId& id) const {
    const Element* e = element(id);
    return e != nullptr && korvane::is_table(*e);
  }

  const Relationship* relationship(const RecordId& id) const {
    const auto p = position(model_.relationship_index, relationships_, model_.relationships, id);
    return p ? &model_.relationships[*p] : nullptr;
  }

  // The first Realization in model order from the table to the container, through the lists of
  // each element's relationships (made on the first call, for a damaged view only). Where a
  // damaged file holds an id twice, one whose id names it comes first: a nesting through the id
  // of another record of that id would be found unsound again at the next open, which then
  // picked another Realization.
  std::optional<RecordId> first_realization(const RecordId& table, const RecordId& container) const {
    const RecordList<Relationship>& relationships = model_.relationships;
    std::optional<RecordId> shadowed;
    for (const std::uint32_t at : model_.relationships_of(table)) {
      const Relationship& r = relationships[at];
      if (!realizes_container(r, table, container)) continue;
      if (relationship(r.id) == &r) return r.id;
      if (!shadowed) shadowed = r.id;
    }
    return shadowed;
  }

  const Model& model() const { return model_; }

  // Hands a complete map made during the pass to the model, whose cache it then replaces.
  void leave_caches(Model& model) {
    if (elements_) model.element_index = std::move(*elements_);
    if (relationships_) model.relationship_index = std::move(*relationships_);
  }

 private:
  template <class List>
  static std::optional<std::size_t> position(const IdIndex& cache, std::optional<IdIndex>& complete,
                                             const List& list, const RecordId& id) {
    if (const auto p = cache.position_if_cached(list, id)) return p;
    if (!complete) {
      complete.emplace();
      for (std::size_t i = 0; i < list.size(); ++i) complete->insert(list[i].id, i);
    }
    return complete->position_if_cached(list, id);
  }

  const Model& model_;
  mutable std::optional<IdIndex> elements_;
  mutable std::optional<IdIndex> relationships_;
};

// Whether repair_view leaves the view's contents as they are: every node shows an element of
// the model, each element once, nested (if at all) in a node of the view, through a
// relationship of the model where it names one; no cycle of parents; in an ERD view every
// nested node a table in a node that is no table, through a Realization from the table to it;
// every connection shows a relationship of the model, each once, between two shown elements.
// One walk over the nodes and one over the connections, reading the view through const lists:
// the model through its id caches as several threads may read them at once (an id the caches
// do not answer counts as a fault, which the pass then settles with its complete maps), the
// view through its own maps, which the walks make whole for the program to use afterwards.
bool contents_sound(const Diagram& view, const Model& model) {
  const RecordList<Node>& nodes = view.nodes;
  const RecordList<Connection>& connections = view.connections;
  const RecordList<Element>& elements = model.elements;
  const RecordList<Relationship>& relationships = model.relationships;
  const auto relationship = [&](const RecordId& id) -> const Relationship* {
    const auto p = model.relationship_index.position_if_cached_shared(relationships, id);
    return p ? &relationships[*p] : nullptr;
  };
  const bool erd = view.notation == Notation::Erd;
  std::vector<char> table(erd ? nodes.size() : 0, 0);
  bool known = true;
  model.element_index.for_each_position_shared(
      elements, nodes.size(), [&](std::size_t i) -> const RecordId& { return nodes[i].element; },
      [&](std::size_t i, std::optional<std::size_t> e) {
        known = e.has_value();
        if (known && erd) table[i] = is_table(elements[*e]) ? 1 : 0;
        return known;
      });
  if (!known) return false;
  // A map of the view that holds each element once; then it alone tells what the view shows.
  if (!view.node_index.made_whole(nodes)) return false;
  const auto shown = [&](const RecordId& element) { return view.node_index.position_if_cached(nodes, element); };
  std::vector<std::uint32_t> up;  // the parents' positions, for the walk up
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    const Relationship* nesting = n.nesting ? relationship(*n.nesting) : nullptr;
    if (n.nesting && nesting == nullptr) return false;
    if (!n.parent) continue;
    const std::optional<std::size_t> parent = shown(*n.parent);
    if (!parent) return false;
    if (erd && (table[i] == 0 || table[*parent] != 0 || nesting == nullptr ||
                !realizes_container(*nesting, n.element, *n.parent))) {
      return false;
    }
    if (up.empty()) up.assign(nodes.size(), kNoParentNode);
    up[i] = static_cast<std::uint32_t>(*parent);
  }
  if (!up.empty() && !first_members_of_cycles(up).empty()) return false;
  // Connections each of another relationship: in a file they come sorted by it, so a walk
  // that finds each after the one before tells so; in another order the view's map does.
  bool ascending = true;
  for (std::size_t i = 1; ascending && i < connections.size(); ++i) {
    ascending = connections[i - 1].relationship < connections[i].relationship;
  }
  if (!ascending && !view.connection_index.made_whole(connections)) return false;
  bool within = true;
  model.relationship_index.for_each_position_shared(
      relationships, connections.size(), [&](std::size_t i) -> const RecordId& { return connections[i].relationship; },
      [&](std::size_t, std::optional<std::size_t> r) {
        within = r && shown(relationships[*r].source) && shown(relationships[*r].target);
        return within;
      });
  return within;
}

// Diagram::repair_erd_nestings for the nodes at `unbacked` (ascending), those the pass found
// nested through no Realization from the table to its container when it looked their nesting
// up: of them, those still nested take the first such Realization, or come out, and the nodes
// taken out are moved behind their containers in one pass over the list.
void repair_erd_nestings(RecordList<Diagram>& views, std::size_t v, std::span<const std::uint32_t> unbacked,
                         const ModelLookup& lookup) {
  const Diagram& view = std::as_const(views)[v];
  const RecordList<Node>& nodes = view.nodes;
  std::vector<std::pair<std::size_t, RecordId>> taken_out;  // position, former container
  for (const std::uint32_t i : unbacked) {
    const Node& n = nodes[i];
    if (!n.parent) continue;  // taken out since
    if (const std::optional<RecordId> first = lookup.first_realization(n.element, *n.parent)) {
      views[v].nodes[i].nesting = first;
      continue;
    }
    taken_out.emplace_back(i, *n.parent);
    unnest(views[v].nodes[i]);
  }
  if (taken_out.empty()) return;
  // Those standing before their containers, listed after them instead.
  std::unordered_map<std::size_t, std::vector<std::size_t>> behind;  // container position: nodes
  std::vector<char> moving(nodes.size(), 0);
  for (const auto& [at, container] : taken_out) {
    const std::optional<std::size_t> c = view.node_index.position(nodes, container);
    if (!c || *c < at) continue;
    behind[*c].push_back(at);
    moving[at] = 1;
  }
  if (behind.empty()) return;
  std::vector<Node> reordered;
  reordered.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (moving[i] == 0) reordered.push_back(nodes[i]);
    if (const auto it = behind.find(i); it != behind.end()) {
      for (const std::size_t at : it->second) reordered.push_back(nodes[at]);
    }
  }
  views[v].nodes = std::move(reordered);
}

// Diagram::repair followed by Diagram::drop_dangling_connections, with each connection's
// relationship looked up once: nodes of missing elements go, and so do later nodes of an
// element shown already and later connections of a relationship; parents not shown are undone,
// and so are the nestings an ERD view does not hold;
// connections of missing relationships go, and so do connections with an end that the view
// does not show; nodes nested through a missing relationship or a dropped connection are
// un-nested; between the two, as at the end of Diagram::repair, each cycle of parents is broken
// at its member first in the list. (Un-nesting changes no set of shown elements, so the order
// of the other steps does not matter for the result.) Last, in an ERD view, what is left nested
// is held to its Realization (Diagram::repair_erd_nestings). The view's lists are read as they
// are and written only where something is repaired, so that a sound view reports no change;
// a sound view costs the walks of contents_sound alone.
void repair_view(RecordList<Diagram>& views, std::size_t v, const ModelLookup& lookup) {
  const Diagram& view = std::as_const(views)[v];
  if (contents_sound(view, lookup.model())) return;
  if (std::any_of(view.nodes.begin(), view.nodes.end(), [&](const Node& n) { return !lookup.has_element(n.element); })) {
    erase_if(views[v].nodes, [&](const Node& n) { return !lookup.has_element(n.element); });
  }
  // A view shows an element once: of a damaged view's nodes of one element the first stays, so
  // that a parent names one node, the one the view's own lookup finds.
  IdSet shown;
  shown.reserve(view.nodes.size());
  bool repeated = false;
  for (const Node& n : view.nodes) repeated = !shown.insert(n.element).second || repeated;
  if (repeated) {
    IdSet kept;
    kept.reserve(shown.size());
    erase_if(views[v].nodes, [&](const Node& n) { return !kept.insert(n.element).second; });
  }
  for (std::size_t i = 0; i < view.nodes.size(); ++i) {
    const Node& n = view.nodes[i];
    if (n.parent && !shown.contains(*n.parent)) unnest(views[v].nodes[i]);
  }
  // An ERD view nests one level, a table in a node that is no table (a database, where the
  // canvas puts it): what else a damaged file nests there comes out, in place.
  if (view.notation == Notation::Erd) {
    for (std::size_t i = 0; i < view.nodes.size(); ++i) {
      const Node& n = view.nodes[i];
      if (n.parent && (!lookup.is_table(n.element) || lookup.is_table(*n.parent))) unnest(views[v].nodes[i]);
    }
  }
  // And a relationship once: a later connection of a relationship goes.
  IdSet connected;
  connected.reserve(view.connections.size());
  IdSet dropped;
  std::vector<std::uint32_t> gone;
  for (std::uint32_t i = 0; i < view.connections.size(); ++i) {
    const Connection& c = view.connections[i];
    if (!connected.insert(c.relationship).second) {
      gone.push_back(i);
      continue;
    }
    const Relationship* r = lookup.relationship(c.relationship);
    if (r != nullptr && shown.contains(r->source) && shown.contains(r->target)) continue;
    if (r != nullptr) dropped.insert(c.relationship);
    gone.push_back(i);
  }
  if (!gone.empty()) views[v].connections.erase_positions(gone);
  // Nestings through a missing relationship undone; in an ERD view, the nested tables held
  // through no Realization from the table to the container noted for the last step.
  const bool erd = view.notation == Notation::Erd;
  std::vector<std::uint32_t> unbacked;
  for (std::uint32_t i = 0; i < view.nodes.size(); ++i) {
    const Node& n = view.nodes[i];
    if (!n.nesting) {
      if (erd && n.parent) unbacked.push_back(i);
      continue;
    }
    const Relationship* r = lookup.relationship(*n.nesting);
    if (r == nullptr) {
      unnest(views[v].nodes[i]);
    } else if (erd && n.parent && !realizes_container(*r, n.element, *n.parent)) {
      unbacked.push_back(i);
    }
  }
  // The nesting is a forest again, as Diagram::repair leaves it: of each cycle of parents the
  // first member comes out of it, the others stay nested below it.
  for (const std::size_t at : view.first_members_of_parent_cycles()) unnest(views[v].nodes[at]);
  if (!dropped.empty()) {
    for (std::size_t i = 0; i < view.nodes.size(); ++i) {
      const Node& n = view.nodes[i];
      if (n.nesting && dropped.contains(*n.nesting)) unnest(views[v].nodes[i]);
    }
  }
  if (!unbacked.empty()) repair_erd_nestings(views, v, unbacked, lookup);
}

// The steps before the view contents: view ids, view folders, folder parents, view references.
void normalize_outside_contents(Document& document) {
  RecordList<Diagram>& views = document.diagrams;
  const RecordList<Diagram>& seen = views;  // written only where something is repaired
  // View ids.
  IdSet view_ids;
  view_ids.reserve(seen.size());
  for (std::size_t v = 0; v < seen.size(); ++v) {
    if (seen[v].id.is_nil() || view_ids.contains(seen[v].id)) {
      while (seen[v].id.is_nil() || view_ids.contains(seen[v].id)) views[v].id = new_random_id();
    }
    view_ids.insert(seen[v].id);
  }

  // View folders and folder parents.
  IdSet folder_ids;
  folder_ids.reserve(document.folders.size());
  for (const Folder& f : std::as_const(document.folders)) folder_ids.insert(f.id);
  for (std::size_t v = 0; v < seen.size(); ++v) {
    if (seen[v].folder && !folder_ids.contains(*seen[v].folder)) views[v].folder.reset();
  }
  repair_folder_parents(document.folders);

  // View references; a view may refer to itself.
  for (std::size_t v = 0; v < seen.size(); ++v) {
    const auto dangling = [&](const ViewRef& ref) { return !view_ids.contains(ref.view); };
    if (std::any_of(seen[v].view_refs.begin(), seen[v].view_refs.end(), dangling)) {
      erase_if(views[v].view_refs, dangling);
    }
  }
}

// The contents of `count` views repaired against the model: the k-th at position `at(k)`.
template <class At>
void repair_views(Document& document, std::size_t count, At at) {
  if (count == 0) return;
  ModelLookup lookup(document.model);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t v = at(k);
    if (v < document.diagrams.size()) repair_view(document.diagrams, v, lookup);
  }
  lookup.leave_caches(document.model);
}

}  // namespace

void normalize_document(Document& document) {
  normalize_outside_contents(document);
  repair_views(document, std::as_const(document.diagrams).size(), [](std::size_t k) { return k; });
}

void normalize_document(Document& document, bool outside_contents, std::span<const std::uint32_t> views) {
  if (outside_contents) normalize_outside_contents(document);
  repair_views(document, views.size(), [views](std::size_t k) { return std::size_t{views[k]}; });
}

bool view_contents_sound(const Document& document, std::size_t view) {
  return contents_sound(std::as_const(document.diagrams)[view], document.model);
}

void remove_element(Document& document, const RecordId& element) {
  for (std::size_t v = 0; v < document.diagrams.size(); ++v) {
    if (std::as_const(document.diagrams)[v].has_node(element)) document.diagrams[v].remove_node(element);
  }
  Model& model = document.model;
  erase_if(model.elements, [&](const Element& e) { return e.id == element; });
  const RecordList<Element>& elements = model.elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    for (std::size_t k = 0; k < elements[i].columns.size(); ++k) {
      if (elements[i].columns[k].references == element) model.elements[i].columns[k].references.reset();
    }
  }
  remove_relationships_of(model, element);
  normalize_document(document);
}

void remove_relationship_and_normalize(Document& document, const RecordId& relationship) {
  // Only the views that show it, by a connection or a nesting, have anything to repair.
  std::vector<std::uint32_t> showing;
  const RecordList<Diagram>& views = std::as_const(document.diagrams);
  for (std::size_t v = 0; v < views.size(); ++v) {
    const Diagram& view = views[v];
    const bool shown = view.connection(relationship) != nullptr ||
                       std::any_of(view.nodes.begin(), view.nodes.end(),
                                   [&](const Node& n) { return n.nesting == relationship; });
    if (shown) showing.push_back(static_cast<std::uint32_t>(v));
  }
  remove_relationship(document.model, relationship);
  normalize_document(document, false, showing);
}

}  // namespace korvane
