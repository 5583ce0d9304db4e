/*
 * Maps relationships to kinds of dependency and turns the rows of a trace into the window's
 * sections, summaries and inherited criticality. The walk itself is done by
 * `DependencyIndex::trace`; the functions here choose its direction, then filter, count or compare
 * the rows it returns. Rows carry ids only, so each step that needs a criticality, owner, cost or
 * name looks the element up in the model and must cope with one that is gone. The overloads that
 * take only a model build an index for that single call and pass it on.
 */
#include "analysis/impact_trace.hpp"

#include <algorithm>
#include <map>

#include "analysis/dependency_index.hpp"
#include "text/unicode.hpp"

namespace korvane {

std::string_view impact_direction_label(ImpactDirection direction) {
  return direction == ImpactDirection::Downstream ? "Downstream (geraakt)" : "Upstream (nodig)";
}

std::string_view dependency_kind_label(DependencyKind kind) {
  switch (kind) {
    case DependencyKind::Serving: return "Serving";
    case DependencyKind::Realization: return "Realization";
    case DependencyKind::Assignment: return "Assignment";
    case DependencyKind::Composition: return "Composition";
    case DependencyKind::Aggregation: return "Aggregation";
    case DependencyKind::AccessRead: return "Access (lezen)";
    case DependencyKind::AccessWrite: return "Access (schrijven)";
    case DependencyKind::TriggeringFlow: return "Triggering en Flow";
    case DependencyKind::Influence: return "Influence";
    case DependencyKind::Association: return "Association";
  }
  return "";
}

// Aggregation, TriggeringFlow, Influence and Association fall to the default, as would a newly
// added kind until it is listed here.
bool dependency_kind_is_strong(DependencyKind kind) {
  switch (kind) {
    case DependencyKind::Serving:
    case DependencyKind::Realization:
    case DependencyKind::Assignment:
    case DependencyKind::Composition:
    case DependencyKind::AccessRead:
    case DependencyKind::AccessWrite:
      return true;
    default:
      return false;
  }
}

std::optional<DependencyKind> dependency_kind_of(RelationshipType type) {
  switch (type.code) {
    case RelationshipType::Serving: return DependencyKind::Serving;
    case RelationshipType::Realization: return DependencyKind::Realization;
    case RelationshipType::Assignment: return DependencyKind::Assignment;
    case RelationshipType::Composition: return DependencyKind::Composition;
    case RelationshipType::Aggregation: return DependencyKind::Aggregation;
    case RelationshipType::Access: {
      // Access is the one type that splits in two. Write and ReadWrite share a kind that yields
      // edges both ways; the remaining access kinds count as reading and yield one edge.
      const AccessKind access = type.access_kind();
      return access == AccessKind::Write || access == AccessKind::ReadWrite ? DependencyKind::AccessWrite
                                                                             : DependencyKind::AccessRead;
    }
    case RelationshipType::Triggering:
    case RelationshipType::Flow:
      return DependencyKind::TriggeringFlow;
    case RelationshipType::Influence: return DependencyKind::Influence;
    case RelationshipType::Association: return DependencyKind::Association;
    // Without a kind, `for_each_edge_of` emits nothing, so this type adds no edge to
    // `dependency_edges`.
    case RelationshipType::Specialization: return std::nullopt;
  }
  return std::nullopt;
}

// Searches the pairs by kind and does not rely on their position. A kind that no pair names takes
// no part, and if one is named twice, a single set flag is enough.
bool kind_takes_part(const ImpactOptions& options, DependencyKind kind) {
  return std::any_of(options.kinds.begin(), options.kinds.end(),
                     [kind](const auto& pair) { return pair.first == kind && pair.second; });
}

std::vector<DependencyEdge> dependency_edges(const Model& model) {
  std::vector<DependencyEdge> edges;
  // Room for one edge per relationship. Writing access and Association give two and Specialization
  // none, so the vector can still grow.
  edges.reserve(model.relationships.size());
  for (const Relationship& relationship : model.relationships) {
    for_each_edge_of(relationship, [&edges](const DependencyEdge& edge) { edges.push_back(edge); });
  }
  return edges;
}

std::vector<ImpactRow> trace_impact(const Model& model, const RecordId& start, ImpactDirection direction,
                                    const ImpactOptions& options) {
  return DependencyIndex(model).trace(start, direction, options);
}

bool min_criticality_filter(const Model& model, std::optional<Criticality> minimum, const ImpactRow& row) {
  if (!minimum) return true;
  const Element* element = model.element(row.element);
  // With a minimum set, an unset criticality fails even when that minimum is None. The comparison
  // relies on the enum running from low to high.
  return element != nullptr && element->criticality && *element->criticality >= *minimum;
}

ImpactSections impact_sections(const DependencyIndex& index, const Model& model, const RecordId& element,
                               const ImpactOptions& options, std::optional<Criticality> minimum) {
  ImpactSections sections;
  for (const ImpactDirection direction : {ImpactDirection::Downstream, ImpactDirection::Upstream}) {
    // The enum value is the index: Downstream is 0 and Upstream is 1, which must keep matching the
    // order of `ImpactSections`.
    ImpactSection& section = sections[static_cast<std::size_t>(direction)];
    section.direction = direction;
    section.rows = index.trace(element, direction, options);
    // Filtering comes after the trace, so a dropped row does not cut off what lies behind it. If A
    // leads to B (Limited) and B to C (High), a minimum of High lists C at depth 2, and its path
    // still names B.
    if (minimum) {
      erase_if(section.rows, [&](const ImpactRow& row) { return !min_criticality_filter(model, minimum, row); });
    }
  }
  return sections;
}

ImpactSections impact_sections(const Model& model, const RecordId& element, const ImpactOptions& options,
                               std::optional<Criticality> minimum) {
  return impact_sections(DependencyIndex(model), model, element, options, minimum);
}

ImpactSummary summarize_section(const Model& model, std::span<const ImpactRow> rows) {
  ImpactSummary summary;
  // Counted by criticality: index 0 unset, 1 + value otherwise.
  std::array<std::size_t, kCriticalityCount + 1> counts{};
  std::map<std::string, std::size_t> owners;
  for (const ImpactRow& row : rows) {
    const Element* element = model.element(row.element);
    if (element == nullptr) continue;
    const std::optional<Criticality> criticality = element->criticality;
    // Medium has value 2 and is counted in slot 3; slot 0 is kept for unset.
    ++counts[criticality ? static_cast<std::size_t>(*criticality) + 1 : 0];
    if (criticality && (!summary.highest || *summary.highest < *criticality)) summary.highest = criticality;
    // Trimming makes "Beheer" and " Beheer" one owner, and an owner of only spaces joins the empty
    // one.
    ++owners[std::string(trim(element->owner))];
    if (element->cost) {
      summary.total_cost += *element->cost;
    } else {
      ++summary.without_cost;
    }
  }
  // The test lowers `c` after comparing, so the body sees the highest value first and 0 last. The
  // index is unsigned, so a loop on `c >= 0` would never end.
  for (std::size_t c = kCriticalityCount; c-- > 0;) {
    if (counts[c + 1] > 0) summary.criticality_counts.emplace_back(static_cast<Criticality>(c), counts[c + 1]);
  }
  if (counts[0] > 0) summary.criticality_counts.emplace_back(std::nullopt, counts[0]);

  summary.owners.assign(owners.begin(), owners.end());  // in byte order of the text
  // The sort must be stable: owners with equal counts keep the byte order they got from the map.
  // The counts "" 5, A 1, B 3, C 1 come out as B, A, C and then "", which stays last despite its
  // higher count.
  std::stable_sort(summary.owners.begin(), summary.owners.end(), [](const auto& a, const auto& b) {
    if (a.first.empty() != b.first.empty()) return b.first.empty();
    return a.second > b.second;
  });
  return summary;
}

std::optional<InheritedCriticality> inherited_criticality(const DependencyIndex& index, const Model& model,
                                                          const RecordId& element, const ImpactOptions& options) {
  const Element* found = model.element(element);
  if (found == nullptr) return std::nullopt;
  const std::optional<Criticality> own = found->criticality;
  std::optional<InheritedCriticality> best;
  for (const ImpactRow& row : index.trace(element, ImpactDirection::Downstream, options)) {
    const Element* reached = model.element(row.element);
    if (reached == nullptr || !reached->criticality) continue;
    const Criticality criticality = *reached->criticality;
    // Only a strictly higher criticality counts as inherited. When the element has none of its
    // own, any set value passes, even None.
    if (own && !(criticality > *own)) continue;
    // A higher criticality wins whatever its path length; at the same level the path may not be
    // longer. With High found on paths of 3, 3 and 4 ids, in that order, the second is kept,
    // because `<=` lets a later row of equal length replace the earlier one.
    if (!best || criticality > best->criticality ||
        (criticality == best->criticality && row.path.size() <= best->path.size())) {
      best = InheritedCriticality{criticality, row.path};
    }
  }
  return best;
}

std::optional<InheritedCriticality> inherited_criticality(const Model& model, const RecordId& element,
                                                          const ImpactOptions& options) {
  return inherited_criticality(DependencyIndex(model), model, element, options);
}

// The pointers refer to the caller's rows, so they hold only while that storage lives and is not
// reallocated. A depth that no row has gives an empty list.
std::vector<const ImpactRow*> rows_at_depth(std::span<const ImpactRow> rows, std::uint32_t depth) {
  std::vector<const ImpactRow*> found;
  for (const ImpactRow& row : rows) {
    if (row.depth == depth) found.push_back(&row);
  }
  return found;
}

std::vector<std::string> path_names(const Model& model, std::span<const RecordId> path) {
  std::vector<std::string> names;
  names.reserve(path.size());
  for (const RecordId& id : path) {
    // Skipped ids make the result shorter than the path, so a name's index need not match that of
    // its id.
    if (const Element* element = model.element(id)) names.push_back(element->name);
  }
  return names;
}

}  // namespace korvane
