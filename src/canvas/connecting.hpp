#pragma once
// Drawing relationships on the canvas: what the release of a connector drag creates for each
// connector tool (through the rules table or the notation's own operation), the choice popup's
// candidates for the automatic tool, the flow relationships of an element shown in a view, and
// whether a tool could join two element types (the colour of the preview while dragging).
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "canvas/canvas_state.hpp"
#include "model/document.hpp"
#include "model/record_id.hpp"
#include "model/types.hpp"
#include "paint/vec2.hpp"

namespace korvane {

// Adds a relationship of `kind` from `source` to `target` under the rules; on success the
// view gets a connection for it (the canvas's default routing) unless it has one, the
// connection becomes the selection and the status is cleared. A refusal ("element {} bestaat
// niet", "{} van {} naar {} is niet toegestaan") becomes the status and nothing else changes.
void create_connection(CanvasState& state, Model& model, Diagram& view, RelationshipType kind,
                       const RecordId& source, const RecordId& target);

// The kinds the choice popup offers from an element of type `source` to one of type
// `target`: the allowed kinds in declaration order, each with extra byte 0.
std::vector<RelationshipType> relationship_candidates(ElementType source, ElementType target);

// Opens the choice popup between the two elements at the pointer's screen position ((0, 0)
// without one), replacing an open one, and clears the status; with no kind allowed the status
// reads "Geen relatie toegestaan van {} naar {}" with the two type names and nothing opens.
// Nothing happens when either element is missing.
void offer_relationship_choice(CanvasState& state, const Model& model, const RecordId& source,
                               const RecordId& target, std::optional<Vec2> pointer);

// Gives the view a connection (that routing, no bendpoints) for every Access, Triggering,
// Flow and Association of the element, in model order, whose other end the view shows and
// which the view does not show yet; one from the element to itself counts.
void add_flow_connections(const Model& model, Diagram& view, const RecordId& element, Routing routing);

// The end of a connector drag from `source` released over the node of `target` (it may be
// the source itself), for the connector tool of the state: the relationship through the rules
// or the notation's operation, its connection, and the connection selected; the automatic
// tool opens the choice popup at `pointer` instead; a refusal becomes the status. `keep`
// lists the relationships other views show (the organigram link tool may replace a link).
void finish_connector_drag(CanvasState& state, Document& document, std::size_t view, const RecordId& source,
                           const RecordId& target, std::optional<Vec2> pointer, std::span<const RecordId> keep);

// Whether the tool could join an element of type `source` to one of type `target`: the
// preview of a connector drag is green over such a target and red over any other. A tool that
// is no connector tool asks whether any kind is allowed.
bool connector_accepts(const Tool& tool, ElementType source, ElementType target);

// connector_accepts for one source type and every target type, worked out once per frame.
class ConnectorTargets {
 public:
  ConnectorTargets(const Tool& tool, ElementType source);
  bool accepts(ElementType target) const { return accepted_[static_cast<std::size_t>(target)]; }

 private:
  std::array<bool, kElementTypeCount> accepted_{};
};

}  // namespace korvane
