// The views and organizations of an exchange-format import.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "exchange/ameff_import_steps.hpp"
#include "model/document_ops.hpp"
#include "model/folders.hpp"
#include "model/rules.hpp"

namespace korvane {

namespace {

// The relationships of a nesting kind by their ends (element positions), in model order:
// sorted, found by binary search.
class NestingCandidates {
 public:
  NestingCandidates(const Model& model, const AmeffLookups& lookups) {
    for (std::size_t r = 0; r < lookups.relationship_ends.size(); ++r) {
      if (!is_nesting_kind(model.relationships[r].kind)) continue;
      const auto [source, target] = lookups.relationship_ends[r];
      entries_.push_back({key(source, target), static_cast<std::uint32_t>(r)});
    }
    std::sort(entries_.begin(), entries_.end());
  }

  // The positions of the relationships from `source` to `target`, in model order.
  std::span<const std::pair<std::uint64_t, std::uint32_t>> between(std::uint32_t source, std::uint32_t target) const {
    const std::uint64_t k = key(source, target);
    const auto first = std::lower_bound(entries_.begin(), entries_.end(), std::pair{k, std::uint32_t{0}});
    auto last = first;
    while (last != entries_.end() && last->first == k) ++last;
    return {first, last};
  }

 private:
  static std::uint64_t key(std::uint32_t source, std::uint32_t target) {
    return (std::uint64_t{source} << 32) | target;
  }
  std::vector<std::pair<std::uint64_t, std::uint32_t>> entries_;
};

// What the views of one import share, by element and relationship position: the view that
// last showed an element, and the view and position of a relationship's last connection.
struct ViewMarks {
  explicit ViewMarks(const Model& model)
      : shown(model.elements.size(), 0), connected(model.relationships.size(), {0, 0}) {}
  std::vector<std::uint32_t> shown;                                 // view number + 1
  std::vector<std::pair<std::uint32_t, std::uint32_t>> connected;  // view number + 1, connection
};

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
              ViewMarks& marks, AmeffTally& tally, std::size_t position, std::vector<PendingViewRef>& view_refs)
      : model_(model),
        lookups_(lookups),
        candidates_(candidates),
        marks_(marks),
        tally_(tally),
        position_(position),
        stamp_(static_cast<std::uint32_t>(position + 1)),
        view_refs_(view_refs) {}

  Diagram build(const XmlNode& xml) {
    Diagram view{std::string(xml.child_text("name"))};
    if (xml.attr("viewpoint")) tally_.add(LeftOut::Viewpoint);
    for (const XmlNode& c : xml.children) {
      if (c.name == "node") read_ameff_node(c, nullptr, view);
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
  const ImportedRecord* imported(std::string_view ref) const {
    return lookups_.record_ids.find(ref);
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
  void read_ameff_node(const XmlNode& top, const ImportedRecord* top_enclosing, Diagram& view) {
    struct Pending {
      const XmlNode* node;
      const ImportedRecord* enclosing;
    };
    std::vector<Pending> stack{{&top, top_enclosing}};
    auto push_children = [&](const XmlNode& parent, const ImportedRecord* enclosing) {
      for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
        if (it->name == "node") stack.push_back({&*it, enclosing});
      }
    };
    while (!stack.empty()) {
      const Pending item = stack.back();
      stack.pop_back();
      const XmlNode& xml = *item.node;
      const ImportedRecord* enclosing = item.enclosing;
      if (const std::optional<std::string_view> ref = xml.attr("elementRef")) {
        const ImportedRecord* element = imported(*ref);
        // Only elements have nodes: an identifier of a relationship names no element.
        if (element == nullptr || !element->element) {
          tally_.add(LeftOut::NodeOfMissingElement);
        } else if (marks_.shown[element->position] == stamp_) {
          tally_.add(LeftOut::RepeatedNode);
        } else {
          marks_.shown[element->position] = stamp_;
          Node node;
          node.element = element->id;
          node.rect = bounds(xml);
          if (item.enclosing != nullptr) node.parent = item.enclosing->id;
          view.nodes.push_back(std::move(node));
          node_records_.push_back({element->position, item.enclosing ? item.enclosing->position : kNone});
          enclosing = element;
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

  // The position of the relationship's connection in the view, added when there is none.
  std::size_t ensure_connection(Diagram& view, std::uint32_t relationship, Routing routing) {
    auto& [stamp, at] = marks_.connected[relationship];
    if (stamp != stamp_) {
      stamp = stamp_;
      at = static_cast<std::uint32_t>(view.connections.size());
      view.connections.push_back(Connection{model_.relationships[relationship].id, routing, {}});
    }
    return at;
  }
  bool drawn(std::uint32_t relationship) const { return marks_.connected[relationship].first == stamp_; }

  void read_connection(const XmlNode& xml, Diagram& view) {
    count_extras(xml, false, false);
    const std::optional<std::string_view> ref = xml.attr("relationshipRef");
    if (!ref) {
      tally_.add(LeftOut::Line);
      return;
    }
    const ImportedRecord* relationship = imported(*ref);
    if (relationship == nullptr || relationship->element) {
      tally_.add(LeftOut::ConnectionOfMissingRelationship);
      return;
    }
    std::vector<Point> bendpoints = read_bendpoints(xml);
    const Routing routing = bendpoints.empty() ? Routing::Straight : Routing::Manual;
    view.connections[ensure_connection(view, relationship->position, routing)].bendpoints = std::move(bendpoints);
    if (xml.attr("type") == "NestingRelationship") marked_.push_back(relationship->position);
  }

  // Each nested node takes as nesting a relationship of a nesting kind between its container's
  // element and its own, either way: the one a NestingRelationship connection of the view
  // names, else the first the view draws, else the first; those from the container come
  // before those to it, each in model order. Without any it stays in its container, nested
  // without a relationship (parent set, no nesting), as a BPMN view holds an event in a lane
  // and as the repair pass and the model file keep it: made top-level, it was painted and hit
  // by its nesting depth under the fill of the nodes it lay in, where no one could see or
  // click it. Validation names such a nesting ("genest zonder relatie").
  void nest_imported_nodes(Diagram& view) {
    // The connections drawn so far; the nesting relationships added below do not count.
    auto was_drawn = [&](std::uint32_t r) { return drawn(r); };
    auto is_marked = [&](std::uint32_t r) { return std::find(marked_.begin(), marked_.end(), r) != marked_.end(); };
    std::vector<std::pair<std::size_t, std::uint32_t>> chosen_nestings;
    for (std::size_t i = 0; i < view.nodes.size(); ++i) {
      const auto [own, parent] = node_records_[i];
      if (parent == kNone) continue;
      const auto outward = candidates_.between(parent, own);
      const auto inward = candidates_.between(own, parent);
      if (outward.empty() && inward.empty()) continue;  // nested without a relationship
      std::optional<std::uint32_t> chosen;
      for (int preference = 0; preference < 2 && !chosen; ++preference) {
        for (const auto* list : {&outward, &inward}) {
          for (const auto& entry : *list) {
            if (chosen) break;
            if (preference == 0 ? is_marked(entry.second) : was_drawn(entry.second)) chosen = entry.second;
          }
        }
      }
      if (!chosen) chosen = outward.empty() ? inward.front().second : outward.front().second;
      chosen_nestings.emplace_back(i, *chosen);
    }
    for (const auto& [i, r] : chosen_nestings) {
      view.nodes[i].nesting = model_.relationships[r].id;
      ensure_connection(view, r, Routing::Straight);
    }
  }

  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  const Model& model_;
  const AmeffLookups& lookups_;
  const NestingCandidates& candidates_;
  ViewMarks& marks_;
  AmeffTally& tally_;
  std::size_t position_;
  std::uint32_t stamp_;  // this view's mark in marks_
  std::vector<PendingViewRef>& view_refs_;
  // Per node of the view: the positions of its element and of its parent element (kNone).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> node_records_;
  std::vector<std::uint32_t> marked_;  // relationships of the view's NestingRelationship connections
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
    const NestingCandidates candidates(document.model, lookups);
    ViewMarks marks(document.model);
    for (const XmlNode& v : diagrams->children) {
      if (v.name != "view") continue;
      if (const std::optional<std::string_view> identifier = v.attr("identifier")) {
        // The first view of an identifier is the one its references and folder items mean.
        if (const std::size_t* first = lookups.view_positions.find(*identifier)) {
          messages.push_back(taken_identifier("View", *identifier, v.child_text("name"), "view",
                                              document.diagrams[*first].name));
          continue;
        }
        lookups.view_positions.insert_or_assign(*identifier, document.diagrams.size());
      }
      ViewBuilder builder(document.model, lookups, candidates, marks, tally, document.diagrams.size(), view_refs);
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
    const std::size_t* target = lookups.view_positions.find(pending.reference);
    if (target == nullptr) {
      std::string message = view_subject(*view_xml[pending.view], holder) + ": verwijzing ";
      if (!pending.node.empty()) message += std::string(pending.node) + " ";
      message += "naar view " + std::string(pending.reference) + " overgeslagen: die view staat niet in het bestand";
      messages.push_back(std::move(message));
      continue;
    }
    holder.view_refs.push_back(ViewRef{document.diagrams[*target].id, pending.rect});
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
    const std::size_t* position = lookups.view_positions.find(*ref);
    if (position == nullptr) return std::nullopt;
    return *position;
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
