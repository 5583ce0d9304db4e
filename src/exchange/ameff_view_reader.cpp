// The views and organizations of an exchange-format import.
#include <optional>
#include <unordered_map>
#include <utility>

#include "exchange/ameff_import_steps.hpp"
#include "model/document_ops.hpp"
#include "model/folders.hpp"

namespace korvane {

namespace {

struct EndPair {
  RecordId source;
  RecordId target;
  friend bool operator==(const EndPair&, const EndPair&) = default;
};
struct EndPairHash {
  std::size_t operator()(const EndPair& p) const {
    const std::size_t a = RecordIdHash{}(p.source);
    const std::size_t b = RecordIdHash{}(p.target);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  }
};

// The relationships a nesting may stand for, by their ends, in model order.
using NestingCandidates = std::unordered_map<EndPair, std::vector<RecordId>, EndPairHash>;

bool is_nesting_kind(RelationshipType kind) {
  return kind == RelationshipType::Composition || kind == RelationshipType::Aggregation ||
         kind == RelationshipType::Assignment || kind == RelationshipType::Realization ||
         kind == RelationshipType::Access || kind == RelationshipType::Specialization;
}

NestingCandidates nesting_candidates(const Model& model) {
  NestingCandidates candidates;
  for (const Relationship& r : model.relationships) {
    if (is_nesting_kind(r.kind)) candidates[EndPair{r.source, r.target}].push_back(r.id);
  }
  return candidates;
}

// Builds one view; keeps its own lookups of nodes and connections, so that a large view is
// read in time proportional to its size.
class ViewBuilder {
 public:
  ViewBuilder(const Model& model, const AmeffLookups& lookups, const NestingCandidates& candidates)
      : model_(model), lookups_(lookups), candidates_(candidates) {}

  Diagram build(const XmlNode& xml) {
    Diagram view{std::string(xml.child_text("name"))};
    read_nodes(xml, view);
    for (const XmlNode& c : xml.children) {
      if (c.name == "connection") read_connection(c, view);
    }
    nest_imported_nodes(view);
    return view;
  }

  std::size_t refused_coordinates() const { return refused_; }

 private:
  std::optional<RecordId> imported(const XmlNode& node, std::string_view attribute) const {
    const std::optional<std::string_view> ref = node.attr(attribute);
    if (!ref) return std::nullopt;
    const auto it = lookups_.record_ids.find(*ref);
    if (it == lookups_.record_ids.end()) return std::nullopt;
    return it->second;
  }

  float coordinate(const XmlNode& node, std::string_view name) {
    bool refused = false;
    const float v = xml_attr_f32(node, name, &refused);
    if (refused) ++refused_;
    return v;
  }

  // The `node` children of the view, nested ones after their container, in document order.
  // A node whose element is not imported, or already shown, is passed over: what it holds is
  // read as held by the enclosing node.
  void read_nodes(const XmlNode& xml, Diagram& view) {
    struct Pending {
      const XmlNode* node;
      std::optional<RecordId> enclosing;
    };
    std::vector<Pending> stack;
    auto push_children = [&](const XmlNode& parent, const std::optional<RecordId>& enclosing) {
      for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
        if (it->name == "node") stack.push_back({&*it, enclosing});
      }
    };
    push_children(xml, std::nullopt);
    while (!stack.empty()) {
      const Pending item = stack.back();
      stack.pop_back();
      std::optional<RecordId> enclosing = item.enclosing;
      const std::optional<RecordId> element = imported(*item.node, "elementRef");
      // Only elements have nodes: an identifier of a relationship names no element.
      if (element && model_.element(*element) != nullptr && shown_.insert(*element).second) {
        const float x = coordinate(*item.node, "x");
        const float y = coordinate(*item.node, "y");
        const float w = coordinate(*item.node, "w");
        const float h = coordinate(*item.node, "h");
        Node node;
        node.element = *element;
        node.rect = Rect{Point{x, y}, Point{x + std::max(w, 10.0f), y + std::max(h, 10.0f)}};
        node.parent = item.enclosing;
        view.nodes.push_back(std::move(node));
        enclosing = *element;
      }
      push_children(*item.node, enclosing);
    }
  }

  std::vector<Point> read_bendpoints(const XmlNode& connection) {
    std::vector<Point> points;
    for (const XmlNode& b : connection.children) {
      if (b.name == "bendpoint") points.push_back(Point{coordinate(b, "x"), coordinate(b, "y")});
    }
    return points;
  }

  std::size_t ensure_connection(Diagram& view, const RecordId& relationship, Routing routing) {
    const auto [it, added] = connection_at_.try_emplace(relationship, view.connections.size());
    if (added) view.connections.push_back(Connection{relationship, routing, {}});
    return it->second;
  }

  void read_connection(const XmlNode& xml, Diagram& view) {
    if (xml.attributes.empty()) return;
    const std::optional<RecordId> relationship = imported(xml, "relationshipRef");
    if (!relationship || model_.relationship(*relationship) == nullptr) return;
    std::vector<Point> bendpoints = read_bendpoints(xml);
    const Routing routing = bendpoints.empty() ? Routing::Straight : Routing::Manual;
    view.connections[ensure_connection(view, *relationship, routing)].bendpoints = std::move(bendpoints);
  }

  // Each nested node takes as nesting the first structural relationship from its container's
  // element to its own that the view also draws, else the first one; without any it leaves the
  // container and stays where it is.
  void nest_imported_nodes(Diagram& view) {
    IdSet drawn;
    for (const Connection& c : view.connections) drawn.insert(c.relationship);
    for (std::size_t i = 0; i < view.nodes.size(); ++i) {
      Node& node = view.nodes[i];
      if (!node.parent) continue;
      const auto found = candidates_.find(EndPair{*node.parent, node.element});
      if (found == candidates_.end()) {
        node.parent.reset();
        continue;
      }
      const std::vector<RecordId>& list = found->second;
      RecordId chosen = list.front();
      for (const RecordId& r : list) {
        if (drawn.contains(r)) {
          chosen = r;
          break;
        }
      }
      node.nesting = chosen;
      ensure_connection(view, chosen, Routing::Straight);
    }
  }

  const Model& model_;
  const AmeffLookups& lookups_;
  const NestingCandidates& candidates_;
  IdSet shown_;
  std::unordered_map<RecordId, std::size_t, RecordIdHash> connection_at_;
  std::size_t refused_ = 0;
};

}  // namespace

void read_ameff_views(const XmlNode& model, Document& document, AmeffLookups& lookups,
                      std::vector<std::string>& messages) {
  const XmlNode* views = model.child("views");
  const XmlNode* diagrams = views == nullptr ? nullptr : views->child("diagrams");
  if (diagrams != nullptr) {
    const NestingCandidates candidates = nesting_candidates(document.model);
    for (const XmlNode& v : diagrams->children) {
      if (v.name != "view") continue;
      if (const std::optional<std::string_view> identifier = v.attr("identifier")) {
        lookups.view_positions.insert_or_assign(*identifier, document.diagrams.size());
      }
      ViewBuilder builder(document.model, lookups, candidates);
      document.diagrams.push_back(builder.build(v));
      if (builder.refused_coordinates() > 0) {
        messages.push_back("View \"" + document.diagrams.back().name + "\": " +
                           std::to_string(builder.refused_coordinates()) +
                           (builder.refused_coordinates() == 1 ? " coördinaat was" : " coördinaten waren") +
                           " geen bruikbaar getal (geen eindig getal of groter dan een miljoen) en " +
                           (builder.refused_coordinates() == 1 ? "is" : "zijn") + " op 0 gezet");
      }
    }
  }
  if (document.diagrams.empty()) document.diagrams = new_document().diagrams;
}

void read_ameff_organizations(const XmlNode& model, Document& document, const AmeffLookups& lookups) {
  const XmlNode* organizations = model.child("organizations");
  if (organizations == nullptr) return;

  auto refers_to_view = [&](const XmlNode& item) -> std::optional<std::size_t> {
    const std::optional<std::string_view> ref = item.attr("identifierRef");
    if (!ref) return std::nullopt;
    const auto it = lookups.view_positions.find(*ref);
    if (it == lookups.view_positions.end()) return std::nullopt;
    return it->second;
  };

  // Whether an item refers to a view, itself or through items at any depth: worked out once
  // for every item, the deepest first.
  std::unordered_map<const XmlNode*, bool> has_view_ref;
  {
    std::vector<const XmlNode*> order;
    std::vector<const XmlNode*> stack{organizations};
    while (!stack.empty()) {
      const XmlNode* n = stack.back();
      stack.pop_back();
      order.push_back(n);
      for (const XmlNode& c : n->children) {
        if (c.name == "item") stack.push_back(&c);
      }
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      bool found = refers_to_view(**it).has_value();
      for (const XmlNode& c : (*it)->children) {
        if (found) break;
        if (c.name == "item") found = has_view_ref[&c];
      }
      has_view_ref[*it] = found;
    }
  }

  struct Frame {
    const XmlNode* item;
    std::optional<RecordId> folder;
    std::size_t next = 0;
  };
  for (const XmlNode& top : organizations->children) {
    if (top.name != "item") continue;
    // The top-level items are never folders.
    std::vector<Frame> stack{{&top, std::nullopt, 0}};
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next >= frame.item->children.size()) {
        stack.pop_back();
        continue;
      }
      const XmlNode& child = frame.item->children[frame.next++];
      if (child.name != "item") continue;
      if (const std::optional<std::size_t> view = refers_to_view(child)) {
        document.diagrams[*view].folder = frame.folder;
        continue;
      }
      bool holds_views = false;
      for (const XmlNode& g : child.children) {
        if (g.name == "item" && has_view_ref[&g]) {
          holds_views = true;
          break;
        }
      }
      if (!holds_views) continue;  // folders of elements or relationships, empty folders
      const RecordId folder = add_folder(document, std::string(child.child_text("label")), frame.folder);
      stack.push_back({&child, folder, 0});  // `frame` is not used after this
    }
  }
}

}  // namespace korvane
