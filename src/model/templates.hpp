#pragma once
// View templates: a pattern of elements with their rectangles and nesting and the
// relationships between them, from which a new view with fresh elements is made. Seven are
// built in; the user's own are kept with the settings (persist/settings.hpp).
//
// A template names its own elements by position: an element's `parent`, a relationship's
// `source` and `target` are positions in `elements`. A user template comes from a file the
// program does not control, so positions are never trusted: one outside the list counts as
// none, and `apply_template` also drops an element that is its own parent and breaks parent
// cycles.
//
//   std::size_t view = apply_template(builtin_templates()[1], document, "Overzicht");
//   Template saved = template_from_view(document.model, document.diagrams[view], "Mijn", "");
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/diagram.hpp"
#include "model/document.hpp"
#include "model/geometry.hpp"
#include "model/records.hpp"
#include "model/types.hpp"

namespace korvane {

// One node of the view a template was made from, in that view's node order.
struct TemplateElement {
  ElementType kind = ElementType::Resource;
  std::string name;
  Rect rect;  // the node's rectangle in that view's coordinates
  // Index of the entry whose node enclosed this one; none at the top level. Not checked against
  // the length of the list: a builder treats an index outside it as none.
  std::optional<std::uint64_t> parent;

  bool operator==(const TemplateElement&) const = default;
};

// One connection of that view whose two ends are both in the template's elements.
struct TemplateRelationship {
  RelationshipType kind;
  std::uint64_t source = 0;  // indexes into the template's elements, not checked
  std::uint64_t target = 0;
  bool nesting = false;  // shown by containment: the relationship through which a node was nested
  Routing routing = Routing::Straight;
  std::vector<Point> bendpoints;

  bool operator==(const TemplateRelationship&) const = default;
};

// A view template, built in or saved by the user.
struct Template {
  std::string name;
  std::string description;
  std::vector<TemplateElement> elements;
  std::vector<TemplateRelationship> relationships;

  // A template with those texts and no elements or relationships.
  static Template make(std::string name, std::string description);

  bool operator==(const Template&) const = default;
};

// The number of built-in templates; a user template's position in `all_templates` is its
// position among the user's plus this.
inline constexpr std::size_t kBuiltinTemplateCount = 7;

// "Lege view", "Gelaagd overzicht", "Bedrijfsproces", "Applicatie-integratie", "Motivatie",
// "Capabilities", "Migratie": built anew on every call.
std::vector<Template> builtin_templates();

// The built-in templates followed by copies of the user's.
std::vector<Template> all_templates(std::span<const Template> user_templates);

// Removes every user template whose name equals `name` byte for byte.
void replace_user_template(std::vector<Template>& user_templates, std::string_view name);

// Whether a template saved under `name`, trimmed as `template_from_view` trims it, replaces a
// user template: one has that name byte for byte. A built-in template is never replaced.
bool replaces_user_template(std::span<const Template> user_templates, std::string_view name);

// ---- Making a view from a template ----

// The parent position of every template element as `apply_template` uses it: none for a
// position outside the list or the element's own, and a cycle of parents loses the parent
// link of its member that comes first in the list. So walking up from any element ends.
std::vector<std::optional<std::size_t>> template_parents(const Template& tmpl);

// A new element for every template element, in order, with its kind and name; their ids.
std::vector<RecordId> template_element_ids(Model& model, const Template& tmpl);

// A node for every id (the i-th id shows the i-th template element): the template's
// rectangle, no BPMN or DMN shape, no nesting, the parent's new id as parent (from
// `template_parents`).
std::vector<Node> template_nodes(const Template& tmpl, std::span<const RecordId> ids);

// Appends a new ArchiMate view named `view_name` (no folder, new id) holding a new element
// for every template element and the template's relationships that the ArchiMate table
// allows, each with a connection of the template's routing and bendpoints. A node stays
// nested only where the relationship its nesting stands for was made. Existing elements are
// never reused. Positions outside the template are skipped without a message. The view's
// position in `diagrams`.
std::size_t apply_template(const Template& tmpl, Document& document, std::string view_name);

// ---- Making a template from a view ----

// The element ids of the view's nodes whose element exists, in node order: the positions of
// the template's elements.
std::vector<RecordId> template_node_ids(const Model& model, const Diagram& view);

// A template element for every node whose element exists (kind, name, rectangle, the
// position of its parent's node when that is listed).
std::vector<TemplateElement> template_elements_from_nodes(const Model& model, const Diagram& view);

// The first position of every id of a list.
using IdPositions = std::unordered_map<RecordId, std::size_t, RecordIdHash>;
IdPositions template_positions(std::span<const RecordId> ids);

// The template relationship of one connection, when its relationship exists and both ends
// have a position (from `template_node_ids`); `nesting` holds the relationships some node of
// the view is nested through.
std::optional<TemplateRelationship> connection_to_template_relationship(const Model& model,
                                                                        const Connection& connection,
                                                                        const IdPositions& positions,
                                                                        const IdSet& nesting);

// The template relationships of the view's connections, in connection order.
std::vector<TemplateRelationship> template_relationships_from_connections(const Model& model, const Diagram& view);

// A template of the view: its nodes and the connections between them, with the trimmed name
// and description. BPMN and DMN shapes, ERD columns, notes, view references, the folder and
// the notation are not carried over. Nothing in the model changes.
Template template_from_view(const Model& model, const Diagram& view, std::string_view name,
                            std::string_view description);

}  // namespace korvane
