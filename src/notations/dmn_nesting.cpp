// Nesting of DMN shapes in groups and decision services (set_dmn_node_parent).
#include <algorithm>

#include "model/model_ops.hpp"
#include "model/rules.hpp"
#include "notations/dmn_requirements.hpp"
#include "notations/nesting_keep.hpp"

namespace korvane {
namespace {

bool is_container(const Node& node) {
  return node.dmn == DmnShape::DecisionService || node.dmn == DmnShape::Group;
}

// The relationship the nesting of `child` in `parent` stands for: kind, source and target.
struct NestingPlan {
  RelationshipType kind;
  RecordId source;
  RecordId target;
};

// No plan means either that the shapes nest without a relationship or that the ArchiMate table
// forbids the one they would need. The caller does not tell these apart: it still puts the child
// in the container and records no relationship.
std::optional<NestingPlan> nesting_plan(const Model& model, const Node& parent, const Node& child) {
  const Element* p = model.element(parent.element);
  const Element* c = model.element(child.element);
  if (p == nullptr || c == nullptr || child.dmn == DmnShape::Annotation) return std::nullopt;
  std::optional<NestingPlan> plan;
  if (parent.dmn == DmnShape::Group) {
    plan = NestingPlan{RelationshipType::Aggregation, p->id, c->id};
  } else if (parent.dmn == DmnShape::DecisionService && child.dmn == DmnShape::Decision) {
    plan = NestingPlan{RelationshipType::Realization, c->id, p->id};
  }
  // The ids in the plan come from p and c, which were both found above, so these two lookups can
  // be dereferenced without a null check.
  if (plan && !is_allowed(plan->kind, model.element(plan->source)->kind, model.element(plan->target)->kind)) {
    return std::nullopt;
  }
  return plan;
}

}  // namespace

// Works in three stages: settle the container and the plan, undo the former nesting, then build
// the new one. The refusal test belongs to the first stage, because by the second the old
// connection and perhaps its relationship are gone.
Status set_dmn_node_parent(Document& document, std::size_t view, const RecordId& child,
                           std::optional<RecordId> parent, Routing routing, const NestingKeep& keep) {
  // A view index past the end or a child without a node in the view counts as success with nothing
  // done, not as an error.
  if (view >= document.diagrams.size()) return {};
  const Diagram& diagram = document.diagrams[view];
  const Node* node = diagram.node(child);
  if (node == nullptr) return {};

  const Node* container = parent ? diagram.node(*parent) : nullptr;
  // A parent without a node in this view is handled like no parent at all: the child is taken out
  // of the container it is in.
  const bool valid = container != nullptr && is_container(*container) && node->dmn != DmnShape::DecisionService;
  if (valid) {
    if (node->parent == parent) return {};
    // A container inside the child (or the child itself) would make the nesting a cycle.
    const std::vector<RecordId> inside = diagram.descendants(child);
    if (std::find(inside.begin(), inside.end(), *parent) != inside.end()) return {};
  } else if (!node->parent) {
    return {};
  }

  // Decide the new nesting, and whether the model would refuse it, before anything changes.
  std::optional<NestingPlan> plan;
  std::optional<RecordId> reused;
  if (valid) {
    plan = nesting_plan(document.model, *container, *node);
    if (plan) {
      // The refusal is asked for only when no such relationship exists yet, since reusing one adds
      // nothing to the model.
      reused = find_relationship(document.model, plan->kind, plan->source, plan->target);
      if (!reused) {
        if (const auto refusal = relationship_refusal(document.model, plan->kind, plan->source, plan->target)) {
          return Error{refusal->text()};
        }
      }
    }
  }

  // Undo the former nesting.
  if (const std::optional<RecordId> former = node->nesting) {
    // The former id is held as a copy, because the diagram and the node it was read from change in
    // the steps below.
    document.diagrams[view].remove_connection(*former);
    // When the new nesting stands for the same relationship as the old one, dropping it here would
    // remove the very record that is reused further down.
    if (former != reused) drop_nesting_relationship(document, view, *former, keep);
  }
  // The node is looked up again, now for writing, because dropping a relationship may have changed
  // the diagram.
  Node* moved = document.diagrams[view].node_mut(child);
  if (moved == nullptr) return {};
  moved->parent.reset();
  moved->nesting.reset();
  // The earlier validity check predates the removals, so the container's presence is tested once
  // more. On this exit the child stays outside any container, with parent and nesting both
  // cleared.
  if (!valid || !document.diagrams[view].has_node(*parent)) return {};

  std::optional<RecordId> nesting = reused;
  if (plan && !nesting) {
    Result<RecordId> added = add_relationship(document.model, plan->kind, plan->source, plan->target);
    if (!added) return Error{added.error()};
    nesting = *added;
  }
  Diagram& target_view = document.diagrams[view];
  if (nesting) target_view.ensure_connection(*nesting, routing);
  moved = target_view.node_mut(child);
  moved->parent = parent;
  // Stays empty when the shapes nest without a relationship, so a set parent does not imply a set
  // nesting.
  moved->nesting = nesting;
  return {};
}

}  // namespace korvane
