#pragma once
// The impact trace: every relationship read as a typed dependency between its two elements,
// walked breadth-first from one element, Downstream (what depends on it and is hit when it
// fails) or Upstream (what it depends on), up to a number of steps. On top of it: the filter by
// minimum criticality, the two sections of the impact window, a section's summary and the
// criticality an element inherits from what depends on it.
//
// Everything here reads the model and changes nothing. The walks run over a DependencyIndex
// (dependency_index.hpp); the forms that take only the model build one for the call. Callers
// that trace often (the impact window, every frame) keep an index per document change.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/impact_options.hpp"
#include "model/record_id.hpp"
#include "model/records.hpp"
#include "model/types.hpp"

namespace korvane {

class DependencyIndex;

// Sections are always listed Downstream, then Upstream.
enum class ImpactDirection : std::uint8_t { Downstream, Upstream };

// "Downstream (geraakt)", "Upstream (nodig)".
std::string_view impact_direction_label(ImpactDirection direction);

// The kind's label in the kind filter: "Serving", …, "Access (lezen)", "Access (schrijven)",
// "Triggering en Flow", "Influence", "Association".
std::string_view dependency_kind_label(DependencyKind kind);
// Serving to Composition and both Access kinds are strong; the others weak. Shown only.
bool dependency_kind_is_strong(DependencyKind kind);
// The dependency a relationship kind yields; none for Specialization.
std::optional<DependencyKind> dependency_kind_of(RelationshipType type);
// Some pair of the options names the kind with its flag set.
bool kind_takes_part(const ImpactOptions& options, DependencyKind kind);

// One traversable dependency: `from` depends on `to`.
struct DependencyEdge {
  DependencyKind kind = DependencyKind::Serving;
  RecordId from;
  RecordId to;
  RecordId relationship;

  friend bool operator==(const DependencyEdge&, const DependencyEdge&) = default;
};

// The edges one relationship yields, whatever the options, handed to `emit` in order:
// Serving, Realization, Assignment, Triggering, Flow and Influence from the target to the
// source (the served, realised, … element depends on the source); Composition, Aggregation and
// Access (plain or Read) from the source to the target (the whole on its part, the reader on
// what it reads); Access (Write or ReadWrite) and Association both ways, source to target
// first. Specialization gives none.
template <class Emit>
void for_each_edge_of(const Relationship& relationship, Emit&& emit) {
  const std::optional<DependencyKind> kind = dependency_kind_of(relationship.kind);
  if (!kind) return;
  switch (*kind) {
    case DependencyKind::Serving:
    case DependencyKind::Realization:
    case DependencyKind::Assignment:
    case DependencyKind::TriggeringFlow:
    case DependencyKind::Influence:
      emit(DependencyEdge{*kind, relationship.target, relationship.source, relationship.id});
      return;
    case DependencyKind::Composition:
    case DependencyKind::Aggregation:
    case DependencyKind::AccessRead:
      emit(DependencyEdge{*kind, relationship.source, relationship.target, relationship.id});
      return;
    case DependencyKind::AccessWrite:
    case DependencyKind::Association:
      emit(DependencyEdge{*kind, relationship.source, relationship.target, relationship.id});
      emit(DependencyEdge{*kind, relationship.target, relationship.source, relationship.id});
      return;
  }
}

// The edges of every relationship of the model, in model order (`for_each_edge_of`).
std::vector<DependencyEdge> dependency_edges(const Model& model);

// One element reached by a trace.
struct ImpactRow {
  // From the start element to this one, both included (depth + 1 ids).
  std::vector<RecordId> path;
  RecordId element;
  // The step at which it was first reached; 1 means directly.
  std::uint32_t depth = 0;
  // The element it was first reached from (the start for depth 1).
  RecordId via;
  // The relationship of the edge that first reached it.
  RecordId relationship;
  // The number of traversable edges from expanded elements that lead to it.
  std::uint32_t paths = 1;
  DependencyKind kind = DependencyKind::Serving;

  friend bool operator==(const ImpactRow&, const ImpactRow&) = default;
};

struct ImpactSection {
  ImpactDirection direction = ImpactDirection::Downstream;
  std::vector<ImpactRow> rows;  // in trace order, after the minimum filter

  friend bool operator==(const ImpactSection&, const ImpactSection&) = default;
};

// Downstream, then Upstream.
using ImpactSections = std::array<ImpactSection, 2>;

struct InheritedCriticality {
  Criticality criticality = Criticality::None;
  // The element itself first, the element whose criticality it inherits last.
  std::vector<RecordId> path;

  friend bool operator==(const InheritedCriticality&, const InheritedCriticality&) = default;
};

struct ImpactSummary {
  // One pair per distinct value among the rows: set values from the highest down, unset last.
  std::vector<std::pair<std::optional<Criticality>, std::size_t>> criticality_counts;
  std::optional<Criticality> highest;
  // One pair per owner text trimmed at both ends (the empty one included): non-empty owners
  // first, then by count from high to low, then by the text in byte order.
  std::vector<std::pair<std::string, std::size_t>> owners;
  double total_cost = 0.0;        // sum of the set yearly costs
  std::size_t without_cost = 0;   // rows whose element has no cost

  friend bool operator==(const ImpactSummary&, const ImpactSummary&) = default;
};

// The breadth-first walk from `start` (see dependency_index.hpp for the order and the counts).
// The start element is never listed; every element at most once, at its smallest distance;
// elements at `max_depth` are listed, not expanded. Relationships are read, elements are not:
// rows may name ids that no element has.
std::vector<ImpactRow> trace_impact(const Model& model, const RecordId& start, ImpactDirection direction,
                                    const ImpactOptions& options);

// Without a minimum every row passes; with one, only a row whose element exists and has a
// criticality of at least the minimum.
bool min_criticality_filter(const Model& model, std::optional<Criticality> minimum, const ImpactRow& row);

// Both traces with the same options, each filtered by the minimum.
ImpactSections impact_sections(const Model& model, const RecordId& element, const ImpactOptions& options,
                               std::optional<Criticality> minimum);
ImpactSections impact_sections(const DependencyIndex& index, const Model& model, const RecordId& element,
                               const ImpactOptions& options, std::optional<Criticality> minimum);

// The figures of one section's rows; rows whose element no longer exists are left out.
ImpactSummary summarize_section(const Model& model, std::span<const ImpactRow> rows);

// The highest criticality among the elements downstream of the element (within the options'
// kinds and depth) that is above the element's own (any set one when its own is unset), with
// the path to it: of equal criticalities the shortest path, of equal lengths the later row in
// trace order. None when the element does not exist or nothing qualifies.
std::optional<InheritedCriticality> inherited_criticality(const Model& model, const RecordId& element,
                                                          const ImpactOptions& options);
std::optional<InheritedCriticality> inherited_criticality(const DependencyIndex& index, const Model& model,
                                                          const RecordId& element, const ImpactOptions& options);

// The rows with exactly that depth, in list order.
std::vector<const ImpactRow*> rows_at_depth(std::span<const ImpactRow> rows, std::uint32_t depth);

// The names (as stored) of the path's elements in path order; ids that name no element are
// left out.
std::vector<std::string> path_names(const Model& model, std::span<const RecordId> path);

}  // namespace korvane
