/*
 * Turns a view into a reusable template and a template back into a new view with new model
 * records. Inside a template, elements refer to each other by position instead of record id, so
 * both directions rest on lists that keep the same order. Saving maps ids to positions and leaves
 * out what the model cannot resolve. Applying adds the elements first, then builds nodes from the
 * new ids, and adds relationships last, since these need both ends and decide which nodes stay
 * nested.
 */
#include "model/templates.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "model/model_ops.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

std::optional<std::size_t> position_of(const IdPositions& positions, const RecordId& id) {
  const auto found = positions.find(id);
  if (found == positions.end()) return std::nullopt;
  return found->second;
}

}  // namespace

Template Template::make(std::string name, std::string description) {
  Template made;
  made.name = std::move(name);
  made.description = std::move(description);
  return made;
}

std::vector<Template> all_templates(std::span<const Template> user_templates) {
  std::vector<Template> all = builtin_templates();
  all.insert(all.end(), user_templates.begin(), user_templates.end());
  return all;
}

void replace_user_template(std::vector<Template>& user_templates, std::string_view name) {
  // Removes all templates of that exact name and adds nothing; the caller puts the new one in.
  erase_if(user_templates, [&](const Template& t) { return t.name == name; });
}

bool replaces_user_template(std::span<const Template> user_templates, std::string_view name) {
  const std::string_view saved = trim(name);
  return std::any_of(user_templates.begin(), user_templates.end(), [&](const Template& t) { return t.name == saved; });
}

// Gives each element a usable parent position or none, with cycles cut, so that following the
// parents always ends.
std::vector<std::optional<std::size_t>> template_parents(const Template& tmpl) {
  const std::size_t count = tmpl.elements.size();
  std::vector<std::optional<std::size_t>> parents(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::uint64_t>& parent = tmpl.elements[i].parent;
    // Compared as 64-bit before the cast, so a large stored number cannot shrink into a valid
    // position. An element that names itself gets no parent.
    if (parent && *parent < count && *parent != i) parents[i] = static_cast<std::size_t>(*parent);
  }

  // Each element's chain of parents is walked once: 0 not seen, 1 on the chain being walked,
  // 2 known to end. Reaching an element of the chain being walked closes a cycle.
  std::vector<std::uint8_t> state(count, 0);
  std::vector<std::size_t> chain;
  for (std::size_t start = 0; start < count; ++start) {
    if (state[start] != 0) continue;
    chain.clear();
    std::optional<std::size_t> at = start;
    while (at && state[*at] == 0) {
      state[*at] = 1;
      chain.push_back(*at);
      at = parents[*at];
    }
    // The walk also stops at an element without a parent or at one settled by an earlier walk;
    // neither closes a cycle.
    if (at && state[*at] == 1) {
      // The cycle runs from *at to the end of the chain.
      const auto first = std::find(chain.begin(), chain.end(), *at);
      // Cutting at the lowest position makes the result independent of where the walk began. With
      // parents 0 to 2, 1 to 2 and 2 to 1, the chain is 0, 2, 1 and comes back to 2. The cycle is
      // 2 and 1, so element 1 loses its parent and 0 stays under 2.
      parents[*std::min_element(first, chain.end())].reset();
    }
    for (const std::size_t walked : chain) state[walked] = 2;
  }
  return parents;
}

std::vector<RecordId> template_element_ids(Model& model, const Template& tmpl) {
  std::vector<RecordId> ids;
  ids.reserve(tmpl.elements.size());
  for (const TemplateElement& element : tmpl.elements) ids.push_back(add_element(model, element.kind, element.name));
  return ids;
}

std::vector<Node> template_nodes(const Template& tmpl, std::span<const RecordId> ids) {
  const std::vector<std::optional<std::size_t>> parents = template_parents(tmpl);
  const std::size_t count = std::min(ids.size(), tmpl.elements.size());
  std::vector<Node> nodes;
  nodes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    Node node;
    node.element = ids[i];
    node.rect = tmpl.elements[i].rect;
    // With fewer ids than elements, a parent past the last id is dropped, as it has no node.
    if (parents[i] && *parents[i] < count) node.parent = ids[*parents[i]];
    nodes.push_back(std::move(node));
  }
  return nodes;
}

std::size_t apply_template(const Template& tmpl, Document& document, std::string view_name) {
  document.diagrams.emplace_back(std::move(view_name));
  const std::size_t position = document.diagrams.size() - 1;

  // One id per template element, in order, so a position in the template also indexes `ids` and,
  // after the next step, `view.nodes`.
  const std::vector<RecordId> ids = template_element_ids(document.model, tmpl);
  Diagram& view = document.diagrams[position];
  view.nodes = template_nodes(tmpl, ids);

  for (const TemplateRelationship& relationship : tmpl.relationships) {
    // Skips a relationship whose end lies outside the template, before either position is used as
    // an index.
    if (relationship.source >= ids.size() || relationship.target >= ids.size()) continue;
    const RecordId& source = ids[relationship.source];
    const RecordId& target = ids[relationship.target];
    // A kind the ArchiMate table refuses is left out without a message.
    const Result<RecordId> made = add_relationship(document.model, relationship.kind, source, target);
    if (!made) continue;
    Connection connection;
    connection.relationship = *made;
    connection.routing = relationship.routing;
    connection.bendpoints = relationship.bendpoints;
    view.connections.push_back(std::move(connection));
    if (relationship.nesting) {
      // Nodes are in template order, so the target's node is at the target's position.
      Node& child = view.nodes[relationship.target];
      // Only a relationship from the node's actual parent counts. Where several qualify, the last
      // one made is kept.
      if (child.parent == source) child.nesting = *made;
    }
  }
  // A node stays nested only where the relationship its nesting stands for was made.
  for (Node& node : view.nodes) {
    // Runs after all relationships are tried, since any of them could still have supplied the
    // nesting.
    if (!node.nesting) node.parent.reset();
  }
  return position;
}

std::vector<RecordId> template_node_ids(const Model& model, const Diagram& view) {
  std::vector<RecordId> ids;
  ids.reserve(view.nodes.size());
  for (const Node& node : view.nodes) {
    // Must skip exactly the nodes that `template_elements_from_nodes` skips; otherwise positions
    // would point at the wrong elements.
    if (model.element(node.element) != nullptr) ids.push_back(node.element);
  }
  return ids;
}

std::vector<TemplateElement> template_elements_from_nodes(const Model& model, const Diagram& view) {
  const std::vector<RecordId> ids = template_node_ids(model, view);
  const IdPositions positions = template_positions(ids);
  std::vector<TemplateElement> elements;
  elements.reserve(ids.size());
  for (const Node& node : view.nodes) {
    const Element* element = model.element(node.element);
    if (element == nullptr) continue;
    TemplateElement made;
    made.kind = element->kind;
    made.name = element->name;
    made.rect = node.rect;
    if (node.parent) {
      // A parent that was left out of the template leaves this element at the top level.
      if (const std::optional<std::size_t> parent = position_of(positions, *node.parent)) made.parent = *parent;
    }
    elements.push_back(std::move(made));
  }
  return elements;
}

IdPositions template_positions(std::span<const RecordId> ids) {
  IdPositions positions;
  positions.reserve(ids.size());
  // `emplace` keeps the first position when an id occurs twice.
  for (std::size_t i = 0; i < ids.size(); ++i) positions.emplace(ids[i], i);
  return positions;
}

std::optional<TemplateRelationship> connection_to_template_relationship(const Model& model,
                                                                        const Connection& connection,
                                                                        const IdPositions& positions,
                                                                        const IdSet& nesting) {
  const Relationship* relationship = model.relationship(connection.relationship);
  if (relationship == nullptr) return std::nullopt;
  const std::optional<std::size_t> source = position_of(positions, relationship->source);
  const std::optional<std::size_t> target = position_of(positions, relationship->target);
  // Both ends must be in the template, as a position is the only way to name them.
  if (!source || !target) return std::nullopt;
  TemplateRelationship made;
  made.kind = relationship->kind;
  made.source = *source;
  made.target = *target;
  made.nesting = nesting.contains(relationship->id);
  made.routing = connection.routing;
  made.bendpoints = connection.bendpoints;
  return made;
}

std::vector<TemplateRelationship> template_relationships_from_connections(const Model& model, const Diagram& view) {
  const IdPositions positions = template_positions(template_node_ids(model, view));
  // Collected once for the whole view, then looked up for each connection.
  const IdSet nesting = view.nesting_relationships();
  std::vector<TemplateRelationship> relationships;
  for (const Connection& connection : view.connections) {
    if (auto made = connection_to_template_relationship(model, connection, positions, nesting)) {
      relationships.push_back(std::move(*made));
    }
  }
  return relationships;
}

Template template_from_view(const Model& model, const Diagram& view, std::string_view name,
                            std::string_view description) {
  Template made = Template::make(std::string(trim(name)), std::string(trim(description)));
  made.elements = template_elements_from_nodes(model, view);
  made.relationships = template_relationships_from_connections(model, view);
  return made;
}

}  // namespace korvane
