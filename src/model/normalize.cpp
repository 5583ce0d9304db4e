#include "model/normalize.hpp"

#include <algorithm>

#include "model/folders.hpp"
#include "model/model_ops.hpp"

namespace korvane {

namespace {

void unnest(Node& node) {
  node.parent.reset();
  node.nesting.reset();
}

// The ids of the model's elements and relationships, made once per pass, so that an id that
// names nothing costs one hash probe rather than a scan of the list.
struct ModelIds {
  IdSet elements;
  IdSet relationships;

  explicit ModelIds(const Model& model) {
    elements.reserve(model.elements.size());
    for (const Element& e : model.elements) elements.insert(e.id);
    relationships.reserve(model.relationships.size());
    for (const Relationship& r : model.relationships) relationships.insert(r.id);
  }
};

// Diagram::repair followed by Diagram::drop_dangling_connections, with the model's ids taken
// from the sets: nodes of missing elements go; parents not shown and nestings of missing
// relationships are undone; connections of missing relationships go, and so do connections
// with an end that the view does not show, un-nesting the nodes nested through them.
void repair_view(Diagram& view, const Model& model, const ModelIds& ids) {
  std::erase_if(view.nodes, [&](const Node& n) { return !ids.elements.contains(n.element); });
  const IdSet shown = view.shown_elements();
  for (Node& n : view.nodes) {
    if (n.parent && !shown.contains(*n.parent)) unnest(n);
  }
  std::erase_if(view.connections,
                [&](const Connection& c) { return !ids.relationships.contains(c.relationship); });
  for (Node& n : view.nodes) {
    if (n.nesting && !ids.relationships.contains(*n.nesting)) unnest(n);
  }
  IdSet dropped;
  for (const Connection& c : view.connections) {
    if (!relationship_within(model, shown, c.relationship)) dropped.insert(c.relationship);
  }
  if (dropped.empty()) return;
  std::erase_if(view.connections, [&](const Connection& c) { return dropped.contains(c.relationship); });
  for (Node& n : view.nodes) {
    if (n.nesting && dropped.contains(*n.nesting)) unnest(n);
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
  const ModelIds ids(document.model);
  for (Diagram& view : document.diagrams) repair_view(view, document.model, ids);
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
