/*
 * Turns a finished connector drag into a relationship, a connection showing it and a selection,
 * and answers beforehand which element types a tool can join. finish_connector_drag picks the path
 * from the tool variant in CanvasState: the rules table, a notation's own operation, or a popup
 * choice that is merely recorded in the state. The model operation runs first and its result is
 * checked before the connection and selection are set here; a refusal goes to the status instead.
 * connector_accepts makes the same choice per tool on element types alone, so a change to a tool's
 * branch in one of the two usually needs its counterpart in the other.
 */
#include "canvas/connecting.hpp"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "model/model_ops.hpp"
#include "model/rules.hpp"
#include "notations/bpmn_flow.hpp"
#include "notations/dmn_requirements.hpp"
#include "notations/erd_edit.hpp"
#include "notations/nesting_keep.hpp"
#include "notations/org_tree.hpp"

namespace korvane {

namespace {

// The selection lives in two fields, so the node set is emptied along with setting the single
// selection; otherwise earlier nodes would stay selected beside the connection. Resetting the
// status drops the message of an earlier refusal.
void select_connection(CanvasState& state, const RecordId& relationship) {
  state.selection = Selection::connection(relationship);
  state.selected_nodes.clear();
  state.status.reset();
}

// A notation operation's outcome: its relationship shown with that routing and selected, or
// its refusal as the status.
void show_made(CanvasState& state, Diagram& view, const Result<RecordId>& made, Routing routing) {
  if (!made) {
    state.status = made.error();
    return;
  }
  // The id can be read only past the check above, since a refused result holds an error instead.
  view.ensure_connection(*made, routing);
  select_connection(state, *made);
}

// Hangs the drag's source (`unit`) under its target (`department`). Unlike show_made it gets no
// relationship id back, only a Status, so the link to select is looked up in the view afterwards.
void draw_org_link(CanvasState& state, Document& document, Diagram& view, const RecordId& unit,
                   const RecordId& department, std::span<const RecordId> keep) {
  const Status hung =
      reparent_org_unit(document, view, unit, department, NestingKeep{keep});
  if (!hung) {
    state.status = hung.error();
    return;
  }
  arrange_org_tree(document.model, view);
  // Without a parent link in the view the selection is emptied, so it cannot keep pointing at what
  // was selected before the drag.
  if (const std::optional<OrgParent> link = org_parent_in_view(document.model, view, unit)) {
    state.selection = Selection::connection(link->relationship);
  } else {
    state.selection.reset();
  }
  state.selected_nodes.clear();
  state.status.reset();
}

}  // namespace

void create_connection(CanvasState& state, Model& model, Diagram& view, RelationshipType kind,
                       const RecordId& source, const RecordId& target) {
  Result<RecordId> added = add_relationship(model, kind, source, target);
  if (!added) {
    state.status = added.error();
    return;
  }
  view.ensure_connection(*added, state.default_routing);
  select_connection(state, *added);
}

std::vector<RelationshipType> relationship_candidates(ElementType source, ElementType target) {
  // The table's kinds come in declaration order with plain Access and undirected Association,
  // which is what the popup offers.
  return allowed_kinds(source, target);
}

void offer_relationship_choice(CanvasState& state, const Model& model, const RecordId& source,
                               const RecordId& target, std::optional<Vec2> pointer) {
  const Element* from = model.element(source);
  const Element* to = model.element(target);
  if (from == nullptr || to == nullptr) return;
  std::vector<RelationshipType> candidates = relationship_candidates(from->kind, to->kind);
  if (candidates.empty()) {
    std::string text = "Geen relatie toegestaan van ";
    text += element_type_display_name(from->kind);
    text += " naar ";
    text += element_type_display_name(to->kind);
    state.status = std::move(text);
    return;
  }
  state.status.reset();
  // A pointer with a non-finite coordinate is treated like a missing one, which keeps such values
  // out of the popup's position.
  const Vec2 at = pointer && is_finite(*pointer) ? *pointer : Vec2{};
  state.relationship_choice = RelationshipChoice{std::move(candidates), source, target, at, 0};
}

void add_flow_connections(const Model& model, Diagram& view, const RecordId& element, Routing routing) {
  if (!view.has_node(element)) return;
  for (const Relationship& r : model.relationships) {
    if (r.source != element && r.target != element) continue;
    if (r.kind != RelationshipType::Access && r.kind != RelationshipType::Triggering &&
        r.kind != RelationshipType::Flow && r.kind != RelationshipType::Association) {
      continue;
    }
    // For a relationship from the element to itself this yields the element again, which the check
    // at the top already found in the view.
    const RecordId& other = r.source == element ? r.target : r.source;
    // A relationship already shown is skipped, so its connection is not touched by the `routing`
    // passed here.
    if (view.has_node(other) && view.connection(r.id) == nullptr) view.ensure_connection(r.id, routing);
  }
}

void finish_connector_drag(CanvasState& state, Document& document, std::size_t view_index, const RecordId& source,
                           const RecordId& target, std::optional<Vec2> pointer, std::span<const RecordId> keep) {
  if (view_index >= document.diagrams.size()) return;
  Model& model = document.model;
  // This refers to an entry inside document.diagrams, so no operation called below may add or
  // remove views while it is in use.
  Diagram& view = document.diagrams[view_index];
  // `tool` refers into state.tool.item, so the branches must not replace the state's tool while
  // they run. A tool without a branch does nothing. The notation branches pass a fixed routing,
  // whereas create_connection takes the canvas default.
  std::visit(
      [&](const auto& tool) {
        using T = std::decay_t<decltype(tool)>;
        if constexpr (std::is_same_v<T, Tool::DrawRelationship>) {
          create_connection(state, model, view, tool.kind, source, target);
        } else if constexpr (std::is_same_v<T, Tool::AutoRelationship>) {
          offer_relationship_choice(state, model, source, target, pointer);
        } else if constexpr (std::is_same_v<T, Tool::DrawBpmnFlow>) {
          show_made(state, view, create_bpmn_connection(model, tool.kind, source, target), Routing::Orthogonal);
        } else if constexpr (std::is_same_v<T, Tool::DrawErdRelation>) {
          show_made(state, view, add_erd_relation(model, tool.kind, source, target), Routing::Orthogonal);
        } else if constexpr (std::is_same_v<T, Tool::DrawDmnRequirement>) {
          show_made(state, view, add_requirement(model, tool.kind, source, target), Routing::Straight);
        } else if constexpr (std::is_same_v<T, Tool::DrawOrgLink>) {
          draw_org_link(state, document, view, source, target, keep);
        }
      },
      state.tool.item);
}

bool connector_accepts(const Tool& tool, ElementType source, ElementType target) {
  return std::visit(
      [&](const auto& t) -> bool {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, Tool::DrawRelationship>) {
          return is_allowed(t.kind, source, target);
        } else if constexpr (std::is_same_v<T, Tool::DrawBpmnFlow>) {
          switch (t.kind) {
            case BpmnConnectionKind::SequenceFlow:
              return is_allowed(RelationshipType::Triggering, source, target);
            case BpmnConnectionKind::MessageFlow:
              return is_allowed(RelationshipType::Flow, source, target);
            case BpmnConnectionKind::Association:
              return is_allowed(RelationshipType::Association, source, target);
            case BpmnConnectionKind::DataAssociation:
              // Access is asked with the passive element as its target, whichever way the drag
              // went. From a non-passive to a passive type the ends stay as drawn; from a passive
              // to a non-passive type they are swapped. With two passive types the drawn order
              // holds, and with none the answer is false.
              if (is_passive_element_type(target)) return is_allowed(RelationshipType::Access, source, target);
              if (!is_passive_element_type(source)) return false;
              return is_allowed(RelationshipType::Access, target, source);
          }
          // The switch has no default, so this answers for a value that none of the cases names.
          return false;
        } else if constexpr (std::is_same_v<T, Tool::DrawErdRelation>) {
          return source == ElementType::Artifact && target == ElementType::Artifact;
        } else if constexpr (std::is_same_v<T, Tool::DrawOrgLink>) {
          // This compares types only; reparent_org_unit can still refuse the actual pair on
          // release.
          return (source == ElementType::BusinessActor || source == ElementType::Role) &&
                 target == ElementType::BusinessActor;
        } else if constexpr (std::is_same_v<T, Tool::DrawDmnRequirement>) {
          return allows_requirement(t.kind, source, target);
        } else {
          return !allowed_relationships(source, target).empty();
        }
      },
      tool.item);
}

ConnectorTargets::ConnectorTargets(const Tool& tool, ElementType source) {
  // The slot is the loop index here but the type's numeric value in accepts, so element_type_at(i)
  // must return the type whose value is i.
  for (std::size_t i = 0; i < kElementTypeCount; ++i) accepted_[i] = connector_accepts(tool, source, element_type_at(i));
}

}  // namespace korvane
