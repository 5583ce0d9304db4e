#pragma once
// The entries of the tools palette of every notation, as plain values: what each entry is,
// its label, the ArchiMate note of its hover text, the canvas tool it selects, what a drag of
// it carries, and the sections of each notation's palette. No widget here.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "canvas/drag_payloads.hpp"
#include "canvas/tool.hpp"
#include "model/types.hpp"
#include "notations/notation_kinds.hpp"

namespace korvane {

// One palette entry. The alternatives in declaration order: Element, Relationship (Access
// with access kind Access, Association undirected), AutoRelationship, BpmnShape, BpmnFlow,
// ErdNode, ErdRelation, OrgNode, OrgLine, DmnShape, DmnRequirement.
struct PaletteItem {
  struct AutoRelationship {
    friend bool operator==(const AutoRelationship&, const AutoRelationship&) = default;
  };
  struct OrgLine {
    friend bool operator==(const OrgLine&, const OrgLine&) = default;
  };
  std::variant<ElementType, RelationshipType, AutoRelationship, BpmnShape, BpmnConnectionKind, ErdNodeKind,
               ErdRelationKind, OrgUnitKind, OrgLine, DmnShape, RequirementKind>
      item;

  friend bool operator==(const PaletteItem&, const PaletteItem&) = default;
};

// Element, BpmnShape, ErdNode, OrgNode and DmnShape place something; the others draw
// connections.
bool is_placing_item(const PaletteItem& item);

// "Business Actor", "Composition", "Auto-relatie (kies na het trekken)", "User task", "Tabel",
// "Relatie 1 : N", "Afdeling", "Valt onder (sleep naar de afdeling erboven)", …
std::string palette_item_label(const PaletteItem& item);

// The text after "ArchiMate: " in the hover text of a BPMN, ERD, organigram or DMN entry;
// none for the ArchiMate entries.
std::optional<std::string_view> palette_item_hint(const PaletteItem& item);

// The canvas tool the entry selects.
Tool palette_item_tool(const PaletteItem& item);

// The entry is shown selected: the canvas tool is its tool (kind and payload).
bool palette_item_selected(const PaletteItem& item, const Tool& tool);

// What a drag of a placing entry carries; none for the other entries.
std::optional<PaletteDrop> palette_item_drop(const PaletteItem& item);

// The hover texts of an entry, in order: its label (tiles only, since rows show it), the
// ArchiMate note as "ArchiMate: {}", and for placing entries
// "Dubbelklik: bulkmodus, elke klik op het canvas maakt er een".
std::vector<std::string> palette_item_hover_lines(const PaletteItem& item, bool tile);

// A collapsing section of a palette.
struct PaletteSection {
  std::string_view title;
  std::vector<PaletteItem> items;
};

// The element types of a layer in declaration order, without Junction (the palette offers
// none).
std::vector<ElementType> category_element_kinds(Layer layer);
// The entries of the types.
std::vector<PaletteItem> palette_entries(std::span<const ElementType> kinds);

// The sections of the notation's palette in order (built once).
std::span<const PaletteSection> palette_sections(Notation notation);

}  // namespace korvane
