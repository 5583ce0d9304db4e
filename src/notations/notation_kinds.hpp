#pragma once
// The small kinds that the notations share with the tools palette and the canvas tools: what
// a BPMN connector draws, what the ERD and organigram placing tools add, the preset of a new
// ERD relation and the kind of a DMN requirement. One byte each; the value is the
// declaration order (palette drags and canvas tools carry these bytes).
#include <cstddef>
#include <cstdint>

namespace korvane {

// "Sequence flow", "Message flow", "Data-associatie", "Associatie".
enum class BpmnConnectionKind : std::uint8_t { SequenceFlow, MessageFlow, DataAssociation, Association };
inline constexpr std::size_t kBpmnConnectionKindCount = 4;

// An ERD database (a Data Object) or table (an Artifact).
enum class ErdNodeKind : std::uint8_t { Database, Table };
inline constexpr std::size_t kErdNodeKindCount = 2;

// The preset of a new ERD relation, fixing its first cardinality: "1 : 1", "1 : N", "N : M".
enum class ErdRelationKind : std::uint8_t { OneToOne, OneToMany, ManyToMany };
inline constexpr std::size_t kErdRelationKindCount = 3;

// An organigram department (a Business Actor) or function (a Role).
enum class OrgUnitKind : std::uint8_t { Department, Function };
inline constexpr std::size_t kOrgUnitKindCount = 2;

// "Information requirement", "Knowledge requirement", "Authority requirement", "Associatie".
enum class RequirementKind : std::uint8_t {
  InformationRequirement,
  KnowledgeRequirement,
  AuthorityRequirement,
  Association,
};
inline constexpr std::size_t kRequirementKindCount = 4;

}  // namespace korvane
