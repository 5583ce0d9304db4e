#include "model/normalize.hpp"

#include <algorithm>
#include <optional>

#include "model/folders.hpp"
#include "model/model_ops.hpp"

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

  bool has_element(const RecordId& id) const {
    return position(model_.element_index, elements_, model_.elements, id).has_value();
  }

  const Relationship* relationship(const RecordId& id) const {
    const auto p = position(model_.relationship_index, relationships_, model_.relationships, id);
    return p ? &model_.relationships[*p] : nullptr;
  }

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

// Diagram::repair followed by Diagram::drop_dangling_connections, with each connection's
// relationship looked up once: nodes of missing elements go; parents not shown are undone;
// connections of missing relationships go, and so do connections with an end that the view
// does not show; nodes nested through a missing relationship or a dropped connection are
// un-nested. (Un-nesting changes no set of shown elements, so the order of these steps does
// not matter for the result.)
void repair_view(Diagram& view, const ModelLookup& lookup) {
  std::erase_if(view.nodes, [&](const Node& n) { return !lookup.has_element(n.element); });
  const IdSet shown = view.shown_elements();
  for (Node& n : view.nodes) {
    if (n.parent && !shown.contains(*n.parent)) unnest(n);
  }
  IdSet dropped;
  std::erase_if(view.connections, [&](const Connection& c) {
    const Relationship* r = lookup.relationship(c.relationship);
    if (r == nullptr) return true;
    if (shown.contains(r->source) && shown.contains(r->target)) return false;
    dropped.insert(c.relationship);
    return true;
  });
  for (Node& n : view.nodes) {
    if (n.nesting && (dropped.contains(*n.nesting) || lookup.relationship(*n.nesting) == nullptr)) unnest(n);
  }
}

}  // namespace

void normalize_document(Document& document) {
  // View ids.
  IdSet view_ids;
  view_ids.reserve(document.diagrams.size());
  for (Diagram& view : document.diagrams) {
    while (view.id.is_nil() || view_ids.contains(view.id)) view.id = new_random_id();
    view_ids.insert(view.id);
  }

  // View folders and folder parents.
  IdSet folder_ids;
  folder_ids.reserve(document.folders.size());
  for (const Folder& f : document.folders) folder_ids.insert(f.id);
  for (Diagram& view : document.diagrams) {
    if (view.folder && !folder_ids.contains(*view.folder)) view.folder.reset();
  }
  repair_folder_parents(document.folders);

  // View references; a view may refer to itself.
  for (Diagram& view : document.diagrams) {
    std::erase_if(view.view_refs, [&](const ViewRef& ref) { return !view_ids.contains(ref.view); });
  }

  // View contents.
  if (document.diagrams.empty()) return;
  ModelLookup lookup(document.model);
  for (Diagram& view : document.diagrams) repair_view(view, lookup);
  lookup.leave_caches(document.model);
}

void remove_element(Document& document, const RecordId& element) {
  for (Diagram& view : document.diagrams) view.remove_node(element);
  Model& model = document.model;
  std::erase_if(model.elements, [&](const Element& e) { return e.id == element; });
  for (Element& e : model.elements) {
    for (Column& c : e.columns) {
      if (c.references == element) c.references.reset();
    }
  }
  remove_relationships_of(model, element);
  normalize_document(document);
}

void remove_relationship_and_normalize(Document& document, const RecordId& relationship) {
  remove_relationship(document.model, relationship);
  normalize_document(document);
}

}  // namespace korvane
