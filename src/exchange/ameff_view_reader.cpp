// The views and organizations of an exchange-format import.
#include <optional>
#include <unordered_map>
#include <utility>

#include "exchange/ameff_import_steps.hpp"
#include "model/document_ops.hpp"
#include "model/folders.hpp"
#include "model/rules.hpp"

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

// The relationships of a nesting kind by their ends, in model order.
using NestingCandidates = std::unordered_map<EndPair, std::vector<RecordId>, EndPairHash>;

NestingCandidates nesting_candidates(const Model& model) {
  NestingCandidates candidates;
  for (const Relationship& r : model.relationships) {
    if (is_nesting_kind(r.kind)) candidates[EndPair{r.source, r.target}].push_back(r.id);
  }
  return candidates;
}

// A view reference read from a node, resolved once every view is read.
struct PendingViewRef {
  std::size_t view;           // position of the view that holds it
  Rect rect;
  std::string_view node;      // identifier of the node
  std::string_view reference;  // identifier of the view it refers to
};

// The first child `viewRef` of a node that has a `ref`, or null.
const XmlNode* view_ref_child(const XmlNode& node) {
  for (const XmlNode& c : node.children) {
    if (c.name == "viewRef" && c.attr("ref")) return &c;
  }
  return nullptr;
}

// Builds one view; keeps its own lookups of nodes and connections, so that a large view is
// read in time proportional to its size.
class ViewBuilder {
 public:
  ViewBuilder(const Model& model, const AmeffLookups& lookups, const NestingCandidates& candidates,
              AmeffTally& tally, std::size_t position, std::vector<PendingViewRef>& view_refs)
      : model_(model),
        lookups_(lookups),
        candidates_(candidates),
        tally_(tally),
        position_(position),
        view_refs_(view_refs) {}

  Diagram build(const XmlNode& xml) {
    Diagram view{std::string(xml.child_text("name"))};
    if (xml.attr("viewpoint")) tally_.add(LeftOut::Viewpoint);
    for (const XmlNode& c : xml.children) {
      if (c.name == "node") read_ameff_node(c, std::nullopt, view);
      else if (c.name == "documentation") tally_.add(LeftOut::Documentation);
      else if (c.name == "properties") count_properties(c);
    }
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

  // The rectangle of a node: at (x, y), at least 10 by 10.
  Rect bounds(const XmlNode& node) {
    const float x = coordinate(node, "x");
    const float y = coordinate(node, "y");
    const float w = coordinate(node, "w");
    const float h = coordinate(node, "h");
    return Rect{Point{x, y}, Point{x + std::max(w, 10.0f), y + std::max(h, 10.0f)}};
  }

  void count_properties(const XmlNode& properties) {
    for (const XmlNode& p : properties.children) {
      if (p.name == "property") tally_.add(LeftOut::Property);
    }
  }

  // What a node or connection carries beside what the import reads: its own labels (unless it
  // is a note or view reference, whose label is read), documentation, style and view references.
  void count_extras(const XmlNode& xml, bool label_read, bool view_ref_read) {
    for (const XmlNode& c : xml.children) {
      if (c.name == "style") tally_.add(LeftOut::Style);
      else if (c.name == "documentation") tally_.add(LeftOut::Documentation);
      else if (c.name == "label" && !label_read) tally_.add(LeftOut::Label);
      else if (c.name == "viewRef" && !view_ref_read) tally_.add(LeftOut::ViewRefOfConcept);
    }
  }

  // One `node` of the view and the nodes it holds, in document order, nested ones after their
  // container: a node of an imported element not yet shown becomes a node of the view; a node
  // that carries a viewRef becomes a view reference (resolved later) and a Label without one a
  // note. A node of an element not imported or already shown, a container and the like are
  // passed over: what they hold is read as held by the enclosing node.
  void read_ameff_node(const XmlNode& top, const std::optional<RecordId>& top_enclosing, Diagram& view) {
    struct Pending {
      const XmlNode* node;
      std::optional<RecordId> enclosing;
    };
    std::vector<Pending> stack{{&top, top_enclosing}};
    auto push_children = [&](const XmlNode& parent, const std::optional<RecordId>& enclosing) {
      for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
        if (it->name == "node") stack.push_back({&*it, enclosing});
      }
    };
    while (!stack.empty()) {
      const Pending item = stack.back();
      stack.pop_back();
      const XmlNode& xml = *item.node;
      std::optional<RecordId> enclosing = item.enclosing;
      if (xml.attr("elementRef")) {
        const std::optional<RecordId> element = imported(xml, "elementRef");
        // Only elements have nodes: an identifier of a relationship names no element.
        if (!element || model_.element(*element) == nullptr) {
          tally_.add(LeftOut::NodeOfMissingElement);
        } else if (!shown_.insert(*element).second) {
          tally_.add(LeftOut::RepeatedNode);
        } else {
          Node node;
          node.element = *element;
          node.rect = bounds(xml);
          node.parent = item.enclosing;
          view.nodes.push_back(std::move(node));
          enclosing = *element;
        }
        count_extras(xml, false, false);
      } else if (const XmlNode* reference = view_ref_child(xml)) {
        view_refs_.push_back({position_, bounds(xml), xml.attr("identifier").value_or(std::string_view{}),
                              *reference->attr("ref")});
        count_extras(xml, true, true);
      } else if (xml.attr("type") == "Label") {
        const XmlNode* label = xml.child("label");
        view.notes.push_back(Note{bounds(xml), label == nullptr ? std::string() : std::string(label->text)});
        count_extras(xml, true, false);
      } else {
        tally_.add(LeftOut::Container);  // its label goes with it
        count_extras(xml, true, false);
      }
      push_children(xml, enclosing);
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
    count_extras(xml, false, false);
    if (!xml.attr("relationshipRef")) {
      tally_.add(LeftOut::Line);
      return;
    }
    const std::optional<RecordId> relationship = imported(xml, "relationshipRef");
    if (!relationship || model_.relationship(*relationship) == nullptr) {
      tally_.add(LeftOut::ConnectionOfMissingRelationship);
      return;
    }
    std::vector<Point> bendpoints = read_bendpoints(xml);
    const Routing routing = bendpoints.empty() ? Routing::Straight : Routing::Manual;
    view.connections[ensure_connection(view, *relationship, routing)].bendpoints = std::move(bendpoints);
    if (xml.attr("type") == "NestingRelationship") marked_.insert(*relationship);
  }

  // Each nested node takes as nesting a relationship of a nesting kind between its container's
  // element and its own, either way: the one a NestingRelationship connection of the view
  // names, else the first the view draws, else the first; those from the container come
  // before those to it, each in model order. Without any it leaves the container and stays
  // where it is.
  void nest_imported_nodes(Diagram& view) {
    IdSet drawn;
    for (const Connection& c : view.connections) drawn.insert(c.relationship);
    static const std::vector<RecordId> none;
    auto between = [&](const RecordId& source, const RecordId& target) -> const std::vector<RecordId>& {
      const auto found = candidates_.find(EndPair{source, target});
      return found == candidates_.end() ? none : found->second;
    };
    for (std::size_t i = 0; i < view.nodes.size(); ++i) {
      Node& node = view.nodes[i];
      if (!node.parent) continue;
      const std::vector<RecordId>& outward = between(*node.parent, node.element);
      const std::vector<RecordId>& inward = between(node.element, *node.parent);
      if (outward.empty() && inward.empty()) {
        node.parent.reset();
        continue;
      }
      std::optional<RecordId> chosen;
      for (const IdSet* preferred : {&marked_, &drawn}) {
        for (const std::vector<RecordId>* list : {&outward, &inward}) {
          for (const RecordId& r : *list) {
            if (!chosen && preferred->contains(r)) chosen = r;
          }
        }
      }
      if (!chosen) chosen = outward.empty() ? inward.front() : outward.front();
      node.nesting = *chosen;
      ensure_connection(view, *chosen, Routing::Straight);
    }
  }

  const Model& model_;
  const AmeffLookups& lookups_;
  const NestingCandidates& candidates_;
  AmeffTally& tally_;
  std::size_t position_;
  std::vector<PendingViewRef>& view_refs_;
  IdSet shown_;
  IdSet marked_;  // relationships of the view's NestingRelationship connections
  std::unordered_map<RecordId, std::size_t, RecordIdHash> connection_at_;
  std::size_t refused_ = 0;
};

std::string view_subject(const XmlNode& xml, const Diagram& view) {
  return described("View", xml.attr("identifier").value_or(std::string_view{}), view.name);
}

}  // namespace

void read_ameff_views(const XmlNode& model, Document& document, AmeffLookups& lookups, AmeffTally& tally,
                      std::vector<std::string>& messages) {
  const XmlNode* views = model.child("views");
  const XmlNode* diagrams = views == nullptr ? nullptr : views->child("diagrams");
  std::vector<PendingViewRef> view_refs;
  std::vector<const XmlNode*> view_xml;
  if (diagrams != nullptr) {
    const NestingCandidates candidates = nesting_candidates(document.model);
    for (const XmlNode& v : diagrams->children) {
      if (v.name != "view") continue;
      if (const std::optional<std::string_view> identifier = v.attr("identifier")) {
        lookups.view_positions.insert_or_assign(*identifier, document.diagrams.size());
      }
      ViewBuilder builder(document.model, lookups, candidates, tally, document.diagrams.size(), view_refs);
      document.diagrams.push_back(builder.build(v));
      view_xml.push_back(&v);
      if (const std::size_t refused = builder.refused_coordinates(); refused > 0) {
        messages.push_back(view_subject(v, document.diagrams.back()) + ": " + std::to_string(refused) +
                           (refused == 1 ? " coördinaat was" : " coördinaten waren") +
                           " geen bruikbaar getal (geen eindig getal of groter dan een miljoen) en " +
                           (refused == 1 ? "is" : "zijn") + " op 0 gezet");
      }
    }
  }
  // View references, now that every view has its position.
  for (const PendingViewRef& pending : view_refs) {
    Diagram& holder = document.diagrams[pending.view];
    const auto target = lookups.view_positions.find(pending.reference);
    if (target == lookups.view_positions.end()) {
      std::string message = view_subject(*view_xml[pending.view], holder) + ": verwijzing ";
      if (!pending.node.empty()) message += std::string(pending.node) + " ";
      message += "naar view " + std::string(pending.reference) + " overgeslagen: die view staat niet in het bestand";
      messages.push_back(std::move(message));
      continue;
    }
    holder.view_refs.push_back(ViewRef{document.diagrams[target->second].id, pending.rect});
  }
  if (document.diagrams.empty()) document.diagrams = new_document().diagrams;
}

void read_ameff_organizations(const XmlNode& model, Document& document, const AmeffLookups& lookups,
                              AmeffTally& tally) {
  const XmlNode* organizations = model.child("organizations");
  if (organizations == nullptr) return;

  auto refers_to_view = [&](const XmlNode& item) -> std::optional<std::size_t> {
    const std::optional<std::string_view> ref = item.attr("identifierRef");
    if (!ref) return std::nullopt;
    const auto it = lookups.view_positions.find(*ref);
    if (it == lookups.view_positions.end()) return std::nullopt;
    return it->second;
  };

  // Per item, worked out once for every item, the deepest first: whether it refers to a view
  // itself or through items at any depth, whether it or an item below refers to anything, and
  // how many folders (items without reference) it and the items below hold.
  struct Facts {
    bool view_ref = false;
    bool any_ref = false;
    std::size_t folders = 0;
  };
  std::unordered_map<const XmlNode*, Facts> facts;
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
      const bool own_ref = (*it)->attr("identifierRef").has_value();
      Facts f{refers_to_view(**it).has_value(), own_ref, own_ref ? 0u : 1u};
      for (const XmlNode& c : (*it)->children) {
        if (c.name != "item") continue;
        const Facts& sub = facts[&c];
        f.view_ref = f.view_ref || sub.view_ref;
        f.any_ref = f.any_ref || sub.any_ref;
        f.folders += sub.folders;
      }
      facts[*it] = f;
    }
  }

  struct Frame {
    const XmlNode* item;
    std::optional<RecordId> folder;
    std::size_t next = 0;
  };
  for (const XmlNode& top : organizations->children) {
    if (top.name != "item") continue;
    // The top-level items are never folders. One is a tree of views when it holds a view, or
    // when it is this program's item "Views" and refers to nothing (folders without views).
    const Facts& whole = facts[&top];
    const bool of_views = whole.view_ref || (!whole.any_ref && top.child_text("label") == "Views");
    if (!of_views) {
      tally.add(LeftOut::ElementFolder, whole.folders - (top.attr("identifierRef") ? 0 : 1));
      continue;
    }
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
        if (g.name == "item" && facts[&g].view_ref) {
          holds_views = true;
          break;
        }
      }
      const Facts& sub = facts[&child];
      // A folder holds views, or nothing at all (empty folders, folders of empty folders);
      // folders of elements or relationships are left out.
      if (!holds_views && sub.any_ref) {
        tally.add(LeftOut::ElementFolder, sub.folders);
        continue;
      }
      const RecordId folder = add_folder(document, std::string(child.child_text("label")), frame.folder);
      stack.push_back({&child, folder, 0});  // `frame` is not used after this
    }
  }
}

}  // namespace korvane
