#pragma once
// The fixed vocabulary of the model: element types and their layers, relationship kinds with
// their payloads, and the small enumerations of elements, relationships and views.
// Every enumeration is one byte; its value is its declaration order.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane {

enum class ElementType : std::uint8_t {
  Resource,
  Capability,
  ValueStream,
  CourseOfAction,
  Process,
  Function,
  Event,
  Service,
  Role,
  Collaboration,
  Path,
  Grouping,
  Location,
  BusinessActor,
  BusinessInterface,
  BusinessObject,
  Product,
  ApplicationComponent,
  ApplicationInterface,
  DataObject,
  Node,
  Device,
  SystemSoftware,
  TechnologyInterface,
  CommunicationNetwork,
  DistributionNetwork,
  Equipment,
  Facility,
  Artifact,
  Material,
  Stakeholder,
  Driver,
  Assessment,
  Goal,
  Outcome,
  Principle,
  Requirement,
  Meaning,
  Value,
  WorkPackage,
  Deliverable,
  Plateau,
  Junction,
};
inline constexpr std::size_t kElementTypeCount = 43;

enum class Layer : std::uint8_t {
  Strategy,
  Common,
  Business,
  Application,
  Technology,
  Motivation,
  ImplementationMigration,
};
inline constexpr std::size_t kLayerCount = 7;

// The payload of an Access relationship. `Access` means no direction stated.
enum class AccessKind : std::uint8_t { Access, Read, Write, ReadWrite };
inline constexpr std::size_t kAccessKindCount = 4;

// A relationship kind with its payload byte: the AccessKind of Access, the directed flag
// (0 or 1) of Association, 0 for every other kind.
//
//   RelationshipType t = RelationshipType::Serving;            // kind without payload
//   RelationshipType::access(AccessKind::Read)                 // Access with payload
//   RelationshipType::association(true)                        // directed Association
//   t == RelationshipType::Access                              // compares the kind only
//   t == other                                                 // kind, and payload where it counts
struct RelationshipType {
  enum Kind : std::uint8_t {
    Composition,
    Aggregation,
    Assignment,
    Realization,
    Serving,
    Access,
    Influence,
    Triggering,
    Flow,
    Specialization,
    Association,
  };
  static constexpr std::size_t kCount = 11;

  Kind code = Composition;
  std::uint8_t payload = 0;

  constexpr RelationshipType() = default;
  constexpr RelationshipType(Kind kind) : code(kind) {}  // NOLINT: implicit on purpose
  constexpr RelationshipType(Kind kind, std::uint8_t payload_byte) : code(kind), payload(payload_byte) {}

  static constexpr RelationshipType access(AccessKind kind) {
    return RelationshipType(Access, static_cast<std::uint8_t>(kind));
  }
  static constexpr RelationshipType association(bool directed) {
    return RelationshipType(Association, directed ? 1 : 0);
  }

  // The payload read by kind; meaningful only for Access and Association respectively.
  constexpr AccessKind access_kind() const {
    return payload < kAccessKindCount ? static_cast<AccessKind>(payload) : AccessKind::Access;
  }
  constexpr bool directed() const { return payload != 0; }

  // Equal kinds; for Access and Association equal payloads too.
  friend constexpr bool operator==(RelationshipType a, RelationshipType b) {
    if (a.code != b.code) return false;
    if (a.code == Access || a.code == Association) return a.payload == b.payload;
    return true;
  }
  // Comparing with a bare kind asks only for the kind, whatever the payload.
  friend constexpr bool operator==(RelationshipType a, Kind b) { return a.code == b; }
};

enum class Criticality : std::uint8_t { None, Limited, Medium, High, Extreme };
inline constexpr std::size_t kCriticalityCount = 5;

enum class Raci : std::uint8_t { Responsible, Accountable, Consulted, Informed };
inline constexpr std::size_t kRaciCount = 4;

enum class Routing : std::uint8_t { Straight, Orthogonal, Manual };
inline constexpr std::size_t kRoutingCount = 3;

enum class Notation : std::uint8_t { ArchiMate, Bpmn, Erd, Organigram, Dmn, Raci };
inline constexpr std::size_t kNotationCount = 6;

enum class BpmnShape : std::uint8_t {
  Pool,
  Lane,
  Task,
  UserTask,
  ManualTask,
  ServiceTask,
  ScriptTask,
  SubProcess,
  CallActivity,
  StartEvent,
  IntermediateEvent,
  EndEvent,
  ExclusiveGateway,
  ParallelGateway,
  InclusiveGateway,
  DataObject,
  DataStore,
  Message,
  Group,
  Annotation,
};
inline constexpr std::size_t kBpmnShapeCount = 20;

enum class DmnShape : std::uint8_t {
  Decision,
  InputData,
  KnowledgeModel,
  KnowledgeSource,
  DecisionService,
  Group,
  Annotation,
};
inline constexpr std::size_t kDmnShapeCount = 7;

enum class HitPolicy : std::uint8_t { Unique, Any, Priority, First, Collect, RuleOrder, OutputOrder };
inline constexpr std::size_t kHitPolicyCount = 7;

// The aggregation that the Collect hit policy applies.
enum class Aggregation : std::uint8_t { List, Sum, Min, Max, Count };
inline constexpr std::size_t kAggregationCount = 5;

enum class Multiplicity : std::uint8_t { ZeroOrOne, ExactlyOne, ZeroOrMany, OneOrMany };
inline constexpr std::size_t kMultiplicityCount = 4;

// ---- Catalogue lookups (constant tables, nothing allocated) ----

// English display name: "Business Actor", "Course of Action", "Junction".
std::string_view element_type_name(ElementType type);
inline std::string_view element_type_display_name(ElementType type) { return element_type_name(type); }
Layer layer_of(ElementType type);
std::string_view layer_name(Layer layer);  // "Implementation & Migration" for ImplementationMigration
// English kind name; the payload plays no part ("Access" for every AccessKind).
std::string_view relationship_type_name(RelationshipType type);
// The kind's letter in "cgirvantfso".
char relationship_letter(RelationshipType type);
inline constexpr std::string_view kRelationshipLetters = "cgirvantfso";

// Dutch words of a criticality: "geen", "beperkt", "gemiddeld", "hoog", "extreem".
std::string_view criticality_name(Criticality criticality);
// The RACI letter: 'R', 'A', 'C', 'I'.
char raci_letter(Raci raci);
// Dutch names of a routing: "Standaard", "Metro", "Handmatig".
std::string_view routing_name(Routing routing);

// Every element type in declaration order, for loops over the catalogue.
constexpr ElementType element_type_at(std::size_t index) { return static_cast<ElementType>(index); }
constexpr std::size_t index_of(ElementType type) { return static_cast<std::size_t>(type); }

}  // namespace korvane
