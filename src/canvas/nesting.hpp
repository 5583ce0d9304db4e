#pragma once
// Nesting a node in another on the canvas. The nesting is a modelling act: it stands for a
// relationship from the container's element to the child's element, chosen by the rules of
// the view's notation, and the model is kept in step with it.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/document.hpp"
#include "model/record_id.hpp"
#include "model/types.hpp"

namespace korvane {

// Gives the node of `child` the container `container` (or none) in the view, by the rules
// of the view's notation; the result is a Dutch refusal, after which the node is left
// without container where it lies. `keep` lists the relationships other views show: a
// nesting relationship that is given up is deleted from the model only when it is not
// listed. `routing` is that of a new connection in an ArchiMate view.
//   ArchiMate and RACI: nest_with_relationship.
//   BPMN: pools never nest, lanes only in pools; an Assignment from a pool or lane to an
//   activity, a Composition from a sub-process or call activity to an activity, an
//   Aggregation from a group to anything but an annotation, each only where the rules allow
//   it, else the node nests without relationship. The first lane of a pool takes its height.
//   ERD, organigram and DMN views keep their nesting as it is here.
std::optional<std::string> nest_node(Routing routing, Model& model, Diagram& view, const RecordId& child,
                                     const std::optional<RecordId>& container, std::span<const RecordId> keep);

// The ArchiMate nesting: the first relationship of a nesting kind from the container to the
// child is reused, else one of the first kind the rules allow for nesting is made; with a
// new container and none allowed, "{child type} kan niet in {container type} genest worden:
// geen toegestane relatie". A former nesting relationship stays in the model, its connection
// showing as a line.
std::optional<std::string> nest_with_relationship(Model& model, Diagram& view, const RecordId& child,
                                                  const std::optional<RecordId>& container, Routing routing);

// The element ids of the lanes nested in the container, top edge first (equal tops keep
// node order).
std::vector<RecordId> sorted_children(std::span<const Node> nodes, const RecordId& container);

}  // namespace korvane
