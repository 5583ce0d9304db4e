#pragma once
// What the blocks of the Properties pane work on in one frame, and what they ask the frame to
// do after the pane has been drawn. The blocks hold ids, never references into the
// document's lists, across any call that adds or removes records; the removals they offer
// (an element, a relationship, a note) are queued and carried out after the block.
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "analysis/analysis_cache.hpp"
#include "canvas/canvas_state.hpp"
#include "model/document.hpp"
#include "model/record_id.hpp"
#include "panels/impact_properties.hpp"
#include "panels/properties_lists.hpp"

namespace korvane {

// What the pane asks of the frame, carried out after drawing by the pane dispatch.
struct PropertiesRequests {
  std::optional<RecordId> impact;          // open the impact window for the element
  std::optional<RecordId> decision_table;  // open the decision-table window for the element
  std::optional<std::size_t> open_view;    // make the view at that index current
  std::optional<RecordId> delete_view;     // delete this view: the current one, named by the button
  // The SQL the ERD blocks asked for: a table's CREATE TABLE or a database's statements on
  // the clipboard, or a database's statements saved through the save dialog.
  std::optional<RecordId> copy_table_sql;
  std::optional<RecordId> copy_database_sql;
  std::optional<RecordId> save_database_sql;

  friend bool operator==(const PropertiesRequests&, const PropertiesRequests&) = default;
};

// A removal offered by a block, carried out by the pane right after it.
struct RemoveElement {
  RecordId element;
};
struct RemoveRelationship {
  RecordId relationship;
};
struct RemoveNote {
  std::size_t note = 0;
};
using PropertiesRemoval = std::variant<RemoveElement, RemoveRelationship, RemoveNote>;

struct PropertiesContext {
  Document& document;
  std::size_t current_view = 0;  // index of the view on the canvas; kNoView without one
  CanvasState& canvas;           // selection, multi-selection, status message
  CostEdit& cost_edit;
  // The lists kept between frames (none: made anew for this context, that is for one drawing
  // of the pane).
  PropertiesLists* kept_lists = nullptr;
  // The frame's analyses, whose dependency index the inherited criticality is traced on
  // (none: traced over the model's relationships).
  AnalysisCache* analysis = nullptr;

  PropertiesRequests requests{};
  std::optional<PropertiesRemoval> removal{};

  PropertiesLists fresh_lists{};
  PropertiesLists& lists() { return kept_lists != nullptr ? *kept_lists : fresh_lists; }

  // The view on the canvas, or null; looked up anew on every call.
  Diagram* view() {
    return current_view < document.diagrams.size() ? &document.diagrams[current_view] : nullptr;
  }
  Notation notation() {
    const Diagram* v = view();
    return v != nullptr ? v->notation : Notation::ArchiMate;
  }
};

}  // namespace korvane
