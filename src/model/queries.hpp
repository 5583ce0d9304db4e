#pragma once
// Read-only model queries shared by the panels, the notation views and the exports: the ERD
// vocabulary (a table is an Artifact, a database a Data Object, and a table belongs to the
// database it realises), RACI roles, filters and copies of records. None of them fails.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/diagram.hpp"
#include "model/records.hpp"
#include "model/search_filter.hpp"

namespace korvane {

// The element exists and has that kind.
bool element_is_kind(const Model& model, ElementType kind, const RecordId& element);
// The element exists and is a Data Object.
bool is_database(const Model& model, const RecordId& element);
// An Artifact.
bool is_table(const Element& element);
// Whether the relationship is a Realization from the table to the container: what an ERD view
// stands for by drawing the table inside the container.
bool realizes_container(const Relationship& relationship, const RecordId& table, const RecordId& container);
// Whether a database filter leaves the table out: true for an empty list and for a table that
// realises no database; otherwise true exactly when the first database it realises (its first
// Realization in model order to an existing Data Object) is not in the list.
bool table_outside_databases(const Model& model, std::span<const RecordId> databases, const RecordId& table);

// A record's name as rows, texts and reports show it: "(zonder naam)" for a name that is empty
// or only white space, otherwise the name.
std::string_view shown_name(std::string_view name);

// True without a set, else when the set holds the record's id.
bool element_passes_filter(const std::optional<IdSet>& ids, const Element& element);
bool relationship_passes_filter(const std::optional<IdSet>& ids, const Relationship& relationship);
// The relationship's source or target is the element.
bool touches_element(const RecordId& element, const Relationship& relationship);
// A Business Actor passes while the first switch is off; any other id (another kind, or no
// element) while the second switch is off.
bool filter_by_actor_switches(const Model& model, bool first_switch, bool second_switch, const RecordId& element);
// The ids, in the given order, of existing elements that match the search.
std::vector<RecordId> elements_matching_search(const Model& model, const SearchState& search,
                                               std::span<const RecordId> elements);

// The RACI role of the actor (or role) for the process: the `raci` of the first relationship
// actor -> process that has one, else Responsible when one of them is an Assignment, else
// none. Relationships from the process to the actor do not count.
std::optional<Raci> raci_between(const Model& model, const RecordId& process, const RecordId& actor);
// Its `raci` is set or it is an Assignment.
bool takes_part_in_raci(const Relationship& relationship);

std::optional<Element> element_copy(const Model& model, const RecordId& element);
std::optional<Relationship> relationship_copy(const Model& model, const RecordId& relationship);

}  // namespace korvane
