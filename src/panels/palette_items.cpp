/*
 * Builds the palette of each notation as a table of sections and answers questions about single
 * entries by visiting their variant. palette_sections makes the table on its first call from one
 * builder function per notation and afterwards hands out views into it. For an entry,
 * palette_item_tool gives the tool that a selection sets, and palette_item_selected compares
 * against that same tool. palette_item_drop decides what can be dragged; is_placing_item and the
 * bulk mode line of the hover text follow from it, so the three agree. A new alternative needs a
 * lambda in each Overloaded visit and, if it places something, a place in the type list of
 * palette_item_drop.
 */
#include "panels/palette_items.hpp"

#include <array>
#include <type_traits>

#include "notations/bpmn_flow.hpp"
#include "notations/notation_labels.hpp"

namespace korvane {

namespace {

// Joins several lambdas into one callable by inheriting from each and bringing their call
// operators into one overload set. std::visit then picks the lambda by the type of the
// alternative, and an alternative that none of them accepts does not compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets Overloaded{...} deduce its bases from the lambdas, whose types have no name to write out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::vector<PaletteItem> items_of(std::initializer_list<PaletteItem> items) { return items; }

// The enum type E selects the variant alternative, so one call makes entries of a single
// alternative, in the order given. BpmnConnectionKind::Association and
// RequirementKind::Association therefore remain different entries despite their equal names.
template <class E>
std::vector<PaletteItem> items_of_kinds(std::initializer_list<E> kinds) {
  std::vector<PaletteItem> items;
  for (E kind : kinds) items.push_back(PaletteItem{kind});
  return items;
}

// The sections of each notation's palette, in order.
std::vector<PaletteSection> archimate_palette() {
  std::vector<PaletteSection> sections;
  // The automatic relationship comes first, before the kinds in code order.
  std::vector<PaletteItem> relations{PaletteItem{PaletteItem::AutoRelationship{}}};
  // The cast relies on the relationship kinds being numbered from 0 without gaps up to kCount.
  for (std::size_t k = 0; k < RelationshipType::kCount; ++k) {
    // Access without a stated access kind, Association undirected: payload 0.
    relations.push_back(PaletteItem{RelationshipType(static_cast<RelationshipType::Kind>(k))});
  }
  sections.push_back({"Relaties", std::move(relations)});
  // One section per layer in code order, like the kinds above. A layer for which no types are
  // found still gets its section, with no entries.
  for (std::size_t l = 0; l < kLayerCount; ++l) {
    const Layer layer = static_cast<Layer>(l);
    const std::vector<ElementType> kinds = category_element_kinds(layer);
    // Sections hold their titles as views, and the table lives until the program ends, so the name
    // must come from text that lasts as long.
    sections.push_back({layer_name(layer), palette_entries(kinds)});
  }
  return sections;
}

std::vector<PaletteSection> bpmn_palette() {
  using F = BpmnConnectionKind;
  // The flows are listed by hand and come first; the shape sections are appended in the order of
  // the groups, so a new group appears without a change here.
  std::vector<PaletteSection> sections{
      {"Verbindingen", items_of_kinds({F::SequenceFlow, F::MessageFlow, F::DataAssociation, F::Association})},
  };
  // The shapes in the notation's own groups ("Deelnemers" … "Overig").
  for (const BpmnShapeGroup& group : bpmn_shape_groups()) {
    std::vector<PaletteItem> items;
    for (BpmnShape shape : group.shapes) items.push_back(PaletteItem{shape});
    sections.push_back({group.name, std::move(items)});
  }
  return sections;
}

// The order of the braces is the order on screen, for sections and entries alike.
std::vector<PaletteSection> erd_palette() {
  using R = ErdRelationKind;
  return {
      {"Relaties", items_of_kinds({R::OneToMany, R::OneToOne, R::ManyToMany})},
      {"Gegevens", items_of_kinds({ErdNodeKind::Database, ErdNodeKind::Table})},
  };
}

// The line has no enumerator to pass to items_of_kinds, so its entry is written out and goes
// through items_of.
std::vector<PaletteSection> organigram_palette() {
  return {
      {"Organisatie", items_of_kinds({OrgUnitKind::Department, OrgUnitKind::Function})},
      {"Lijnen", items_of({PaletteItem{PaletteItem::OrgLine{}}})},
  };
}

// The requirements draw connections and the shapes are placed. Both go through the same helper,
// and the difference shows only in palette_item_drop.
std::vector<PaletteSection> dmn_palette() {
  using D = DmnShape;
  using R = RequirementKind;
  return {
      {"Requirements", items_of_kinds({R::InformationRequirement, R::KnowledgeRequirement, R::AuthorityRequirement,
                                       R::Association})},
      {"Beslissingen", items_of_kinds({D::Decision, D::DecisionService})},
      {"Gegevens en kennis", items_of_kinds({D::InputData, D::KnowledgeModel, D::KnowledgeSource})},
      {"Overig", items_of_kinds({D::Group, D::Annotation})},
  };
}

// These are plain ElementType entries, so Process here equals Process in the ArchiMate palette:
// same label, same tool, same drop and no note.
std::vector<PaletteSection> raci_palette() {
  using E = ElementType;
  return {
      {"Verticaal: activiteiten", items_of_kinds({E::Process, E::Function})},
      {"Horizontaal: wie", items_of_kinds({E::BusinessActor, E::Role})},
  };
}

}  // namespace

// Derived from the drop instead of a second list of types, so what can be dragged and what counts
// as placing cannot drift apart.
bool is_placing_item(const PaletteItem& item) { return palette_item_drop(item).has_value(); }

// std::visit needs one return type from all lambdas, so each label is copied into a std::string,
// whatever its source returns.
std::string palette_item_label(const PaletteItem& item) {
  return std::visit(Overloaded{
                        [](ElementType t) { return std::string(element_type_display_name(t)); },
                        [](RelationshipType t) { return std::string(relationship_type_name(t)); },
                        [](PaletteItem::AutoRelationship) { return std::string("Auto-relatie (kies na het trekken)"); },
                        [](BpmnShape s) { return std::string(bpmn_shape_label(s)); },
                        [](BpmnConnectionKind k) { return std::string(bpmn_connection_kind_label(k)); },
                        [](ErdNodeKind k) { return std::string(erd_node_label(k)); },
                        [](ErdRelationKind k) { return std::string(erd_relation_label(k)); },
                        [](OrgUnitKind k) { return std::string(org_unit_label(k)); },
                        [](PaletteItem::OrgLine) { return std::string(org_line_label()); },
                        [](DmnShape s) { return std::string(dmn_shape_label(s)); },
                        [](RequirementKind k) { return std::string(requirement_label(k)); },
                    },
                    item.item);
}

// The return types are spelled out because a lambda returning a bare nullopt would have another
// type than its neighbours, which std::visit refuses. The notation's note functions are passed
// through, so an entry without a note gives none.
std::optional<std::string_view> palette_item_hint(const PaletteItem& item) {
  return std::visit(Overloaded{
                        [](ElementType) -> std::optional<std::string_view> { return std::nullopt; },
                        [](RelationshipType) -> std::optional<std::string_view> { return std::nullopt; },
                        [](PaletteItem::AutoRelationship) -> std::optional<std::string_view> { return std::nullopt; },
                        [](BpmnShape s) -> std::optional<std::string_view> { return bpmn_shape_note(s); },
                        [](BpmnConnectionKind k) -> std::optional<std::string_view> { return bpmn_flow_note(k); },
                        [](ErdNodeKind k) -> std::optional<std::string_view> { return erd_node_note(k); },
                        [](ErdRelationKind k) -> std::optional<std::string_view> { return erd_relation_note(k); },
                        [](OrgUnitKind k) -> std::optional<std::string_view> { return org_unit_note(k); },
                        [](PaletteItem::OrgLine) -> std::optional<std::string_view> { return org_line_note(); },
                        [](DmnShape s) -> std::optional<std::string_view> { return dmn_shape_note(s); },
                        [](RequirementKind k) -> std::optional<std::string_view> { return requirement_note(k); },
                    },
                    item.item);
}

// The value in the entry travels into the tool, so two entries of one alternative give different
// tools: Decision and InputData both use place_dmn, each with its own shape.
Tool palette_item_tool(const PaletteItem& item) {
  return std::visit(Overloaded{
                        [](ElementType t) { return Tool::place_element(t); },
                        [](RelationshipType t) { return Tool::draw_relationship(t); },
                        [](PaletteItem::AutoRelationship) { return Tool::auto_relationship(); },
                        [](BpmnShape s) { return Tool::place_bpmn(s); },
                        [](BpmnConnectionKind k) { return Tool::draw_bpmn_flow(k); },
                        [](ErdNodeKind k) { return Tool::place_erd(k); },
                        [](ErdRelationKind k) { return Tool::draw_erd_relation(k); },
                        [](OrgUnitKind k) { return Tool::place_org_unit(k); },
                        [](PaletteItem::OrgLine) { return Tool::draw_org_link(); },
                        [](DmnShape s) { return Tool::place_dmn(s); },
                        [](RequirementKind k) { return Tool::draw_dmn_requirement(k); },
                    },
                    item.item);
}

// The payload counts as well: the Access entry carries payload 0, so a tool that draws Access with
// another payload leaves it unselected.
bool palette_item_selected(const PaletteItem& item, const Tool& tool) { return tool == palette_item_tool(item); }

std::optional<PaletteDrop> palette_item_drop(const PaletteItem& item) {
  return std::visit(
      [](const auto& v) -> std::optional<PaletteDrop> {
        using T = std::decay_t<decltype(v)>;
        // This list of types is the one place that says what places something. A type left out of
        // it is treated as a connection: no drag and no bulk mode line.
        if constexpr (std::is_same_v<T, ElementType> || std::is_same_v<T, BpmnShape> ||
                      std::is_same_v<T, ErdNodeKind> || std::is_same_v<T, OrgUnitKind> ||
                      std::is_same_v<T, DmnShape>) {
          return PaletteDrop{v};
        } else {
          return std::nullopt;
        }
      },
      item.item);
}

// The result may be empty: an ArchiMate relationship shown as a row has no label line, no note and
// no bulk line. A BPMN shape with a note gives three lines as a tile and two as a row.
std::vector<std::string> palette_item_hover_lines(const PaletteItem& item, bool tile) {
  std::vector<std::string> lines;
  if (tile) lines.push_back(palette_item_label(item));
  if (const std::optional<std::string_view> hint = palette_item_hint(item)) {
    lines.push_back("ArchiMate: " + std::string(*hint));
  }
  if (is_placing_item(item)) lines.emplace_back("Dubbelklik: bulkmodus, elke klik op het canvas maakt er een");
  return lines;
}

// Scans all element types by number, so the result is in declaration order and the enum must run
// from 0 without gaps. Junction is dropped whatever its layer.
std::vector<ElementType> category_element_kinds(Layer layer) {
  std::vector<ElementType> kinds;
  for (std::size_t t = 0; t < kElementTypeCount; ++t) {
    const ElementType type = static_cast<ElementType>(t);
    if (type != ElementType::Junction && layer_of(type) == layer) kinds.push_back(type);
  }
  return kinds;
}

// Order and duplicates of the input are kept, and no types give no entries.
std::vector<PaletteItem> palette_entries(std::span<const ElementType> kinds) {
  std::vector<PaletteItem> items;
  items.reserve(kinds.size());
  for (ElementType kind : kinds) items.push_back(PaletteItem{kind});
  return items;
}

std::span<const PaletteSection> palette_sections(Notation notation) {
  // Built once, on the first call, and kept until the program ends, so the returned spans stay
  // valid. The builders are placed by position: their order must match the numeric values of
  // Notation, or a notation would show another one's palette.
  static const std::array<std::vector<PaletteSection>, kNotationCount> sections = {
      archimate_palette(), bpmn_palette(), erd_palette(), organigram_palette(), dmn_palette(), raci_palette(),
  };
  const auto i = static_cast<std::size_t>(notation);
  // A value past the end of the table falls back to index 0, the ArchiMate palette, instead of
  // reading outside the array.
  return sections[i < sections.size() ? i : 0];
}

}  // namespace korvane
