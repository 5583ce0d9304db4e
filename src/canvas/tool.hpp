#pragma once
// The canvas tool: what a press on the canvas does. Select and Pan, the placing tools that
// add an element or shape where the canvas is clicked, and the connector tools that draw a
// relationship from the node a drag starts on to the node it ends on. Each tool carries its
// payload; two tools are equal when kind and payload are equal.
#include <cstdint>
#include <variant>

#include "model/record_id.hpp"
#include "model/types.hpp"
#include "notations/notation_kinds.hpp"

namespace korvane {

// The tool kinds in their fixed order; a tool's kind is the index of its alternative.
enum class ToolKind : std::uint8_t {
  Select,
  Pan,
  PlaceElement,
  PlaceExisting,
  DrawRelationship,
  AutoRelationship,
  PlaceBpmn,
  DrawBpmnFlow,
  PlaceErd,
  DrawErdRelation,
  PlaceOrgUnit,
  DrawOrgLink,
  PlaceDmn,
  DrawDmnRequirement,
};
inline constexpr std::size_t kToolKindCount = 14;

// Connector tools draw from node to node: DrawRelationship, AutoRelationship, DrawBpmnFlow,
// DrawErdRelation, DrawOrgLink, DrawDmnRequirement.
bool is_connector_tool(ToolKind kind);
// Placing tools add something where the canvas is clicked: PlaceElement, PlaceExisting,
// PlaceBpmn, PlaceErd, PlaceOrgUnit, PlaceDmn.
bool is_placing_tool(ToolKind kind);
// Bulk-capable tools may stay active after a placement: the placing tools except
// PlaceExisting.
bool is_bulk_capable_tool(ToolKind kind);

struct Tool {
  struct Select {
    friend bool operator==(const Select&, const Select&) = default;
  };
  struct Pan {
    friend bool operator==(const Pan&, const Pan&) = default;
  };
  struct PlaceElement {
    ElementType kind = ElementType::Resource;
    friend bool operator==(const PlaceElement&, const PlaceElement&) = default;
  };
  // The next click places a node of this existing element.
  struct PlaceExisting {
    RecordId element;
    friend bool operator==(const PlaceExisting&, const PlaceExisting&) = default;
  };
  // The kind with its extra byte (the AccessKind of an Access, the directed flag of an
  // Association).
  struct DrawRelationship {
    RelationshipType kind;
    friend bool operator==(const DrawRelationship&, const DrawRelationship&) = default;
  };
  // Offers the allowed kinds between the two nodes after the drag.
  struct AutoRelationship {
    friend bool operator==(const AutoRelationship&, const AutoRelationship&) = default;
  };
  struct PlaceBpmn {
    BpmnShape shape = BpmnShape::Pool;
    friend bool operator==(const PlaceBpmn&, const PlaceBpmn&) = default;
  };
  struct DrawBpmnFlow {
    BpmnConnectionKind kind = BpmnConnectionKind::SequenceFlow;
    friend bool operator==(const DrawBpmnFlow&, const DrawBpmnFlow&) = default;
  };
  struct PlaceErd {
    ErdNodeKind kind = ErdNodeKind::Database;
    friend bool operator==(const PlaceErd&, const PlaceErd&) = default;
  };
  struct DrawErdRelation {
    ErdRelationKind kind = ErdRelationKind::OneToOne;
    friend bool operator==(const DrawErdRelation&, const DrawErdRelation&) = default;
  };
  struct PlaceOrgUnit {
    OrgUnitKind kind = OrgUnitKind::Department;
    friend bool operator==(const PlaceOrgUnit&, const PlaceOrgUnit&) = default;
  };
  struct DrawOrgLink {
    friend bool operator==(const DrawOrgLink&, const DrawOrgLink&) = default;
  };
  struct PlaceDmn {
    DmnShape shape = DmnShape::Decision;
    friend bool operator==(const PlaceDmn&, const PlaceDmn&) = default;
  };
  struct DrawDmnRequirement {
    RequirementKind kind = RequirementKind::InformationRequirement;
    friend bool operator==(const DrawDmnRequirement&, const DrawDmnRequirement&) = default;
  };

  // In ToolKind order.
  std::variant<Select, Pan, PlaceElement, PlaceExisting, DrawRelationship, AutoRelationship, PlaceBpmn,
               DrawBpmnFlow, PlaceErd, DrawErdRelation, PlaceOrgUnit, DrawOrgLink, PlaceDmn, DrawDmnRequirement>
      item;

  static Tool select() { return {Select{}}; }
  static Tool pan() { return {Pan{}}; }
  static Tool place_element(ElementType kind) { return {PlaceElement{kind}}; }
  static Tool place_existing(const RecordId& element) { return {PlaceExisting{element}}; }
  static Tool draw_relationship(RelationshipType kind) { return {DrawRelationship{kind}}; }
  static Tool auto_relationship() { return {AutoRelationship{}}; }
  static Tool place_bpmn(BpmnShape shape) { return {PlaceBpmn{shape}}; }
  static Tool draw_bpmn_flow(BpmnConnectionKind kind) { return {DrawBpmnFlow{kind}}; }
  static Tool place_erd(ErdNodeKind kind) { return {PlaceErd{kind}}; }
  static Tool draw_erd_relation(ErdRelationKind kind) { return {DrawErdRelation{kind}}; }
  static Tool place_org_unit(OrgUnitKind kind) { return {PlaceOrgUnit{kind}}; }
  static Tool draw_org_link() { return {DrawOrgLink{}}; }
  static Tool place_dmn(DmnShape shape) { return {PlaceDmn{shape}}; }
  static Tool draw_dmn_requirement(RequirementKind kind) { return {DrawDmnRequirement{kind}}; }

  ToolKind kind() const { return static_cast<ToolKind>(item.index()); }
  bool is(ToolKind k) const { return kind() == k; }
  bool is_connector() const { return is_connector_tool(kind()); }
  bool is_placing() const { return is_placing_tool(kind()); }
  bool is_bulk_capable() const { return is_bulk_capable_tool(kind()); }

  friend bool operator==(const Tool&, const Tool&) = default;
};

}  // namespace korvane
