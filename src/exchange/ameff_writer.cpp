/*
 * Turns a document, or one view of it, into ArchiMate exchange XML, appended section by section to
 * a single string. The records to write are chosen first, and the sets of written ids then decide
 * which relationships, nodes and connections may appear, so that references point at something in
 * the output. Elements and relationships note which property definitions they use, and the
 * definitions are written after them. Within a view the nodes go before the connections, because a
 * connection is written only between elements whose node the view already has. Folder and node
 * trees are walked with explicit stacks and a depth limit, so deep or cyclic input neither
 * exhausts the call stack nor loops.
 */
#include "exchange/ameff_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "exchange/ameff_names.hpp"
#include "exchange/xml_text.hpp"
#include "model/folders.hpp"
#include "model/rules.hpp"
#include "paint/geometry.hpp"
#include "text/unicode.hpp"

namespace korvane {

// Fixed notation without a precision gives the shortest digits that read back as the same double,
// never an exponent: 1500.5 becomes "1500.5" and 1e21 a one with 21 zeros. The buffer of 400 holds
// the longest such text of a finite double, a little over 320 characters for the smallest values.
std::string amount_text(double amount) {
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
  if (error != std::errc{}) return "0";
  return std::string(buffer, end);
}

// Pairs of definition identifier and value, in the fixed order criticality, owner, cost. A
// property without a value gives no pair, and neither does an owner of blanks alone, since it is
// trimmed before the test. The identifiers are views into AMEFF_PROPERTY_DEFINITIONS, which is how
// write_elements finds the matching definition again.
std::vector<std::pair<std::string_view, std::string>> ameff_element_properties(const Element& element) {
  std::vector<std::pair<std::string_view, std::string>> properties;
  if (element.criticality) {
    properties.emplace_back(AMEFF_PROPERTY_DEFINITIONS[kPropCriticality].identifier,
                            std::string(criticality_name(*element.criticality)));
  }
  if (std::string_view owner = trim(element.owner); !owner.empty()) {
    properties.emplace_back(AMEFF_PROPERTY_DEFINITIONS[kPropOwner].identifier, std::string(owner));
  }
  // A cost that is no finite number has no decimal text; it is left out.
  if (element.cost && std::isfinite(*element.cost)) {
    properties.emplace_back(AMEFF_PROPERTY_DEFINITIONS[kPropCost].identifier, amount_text(*element.cost));
  }
  return properties;
}

namespace {

constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<model xmlns=\"http://www.opengroup.org/xsd/archimate/3.0/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.opengroup.org/xsd/archimate/3.0/ "
    "http://www.opengroup.org/xsd/archimate/3.1/archimate3_Diagram.xsd\" identifier=\"id-model\">\n";

// Plain Access gives an empty word. write_relationships tests for that kind first and then leaves
// the attribute out, so the empty word does not reach the output.
std::string_view access_word(AccessKind kind) {
  switch (kind) {
    case AccessKind::Read: return "Read";
    case AccessKind::Write: return "Write";
    case AccessKind::ReadWrite: return "ReadWrite";
    case AccessKind::Access: break;
  }
  return {};
}

// Serves for one run: the output is moved out at the end, and the id sets and used_ flags keep
// what was gathered. It holds the document by reference and its records by position, so the
// document must outlive the writer and stay unchanged during the run.
class AmeffWriter {
 public:
  // Without `view` the whole document is written. With it, the number is a position in the
  // document's diagrams, and choose_records uses it directly as an index.
  AmeffWriter(const Document& document, std::optional<std::size_t> view) : doc_(document), only_(view) {}

  std::string run() {
    // Must come before every section: the writers below loop over the positions it collects and
    // test against its id sets.
    choose_records();
    // An estimate that spares repeated growth of the string; a wrong guess costs only time or
    // memory.
    out_.reserve(4096 + elements_.size() * 256 + relationships_.size() * 200);
    out_ += kHeader;
    line(2, "<name>");
    out_ += escape_xml_content(doc_.model.name);
    out_ += "</name>\n";
    write_elements();
    write_relationships();
    if (!only_ && !doc_.folders.empty()) write_organizations();
    // Must follow the elements and relationships, because they set the used_ flags that decide
    // which definitions are written.
    write_property_definitions();
    // The half-open range of views to write: [v, v + 1) for one view, [0, count) for all. A
    // document without views gives an empty range and so no views section at all.
    const std::size_t first = only_ ? *only_ : 0;
    const std::size_t last = only_ ? *only_ + 1 : doc_.diagrams.size();
    if (first < last && last <= doc_.diagrams.size()) {
      line(2, "<views>\n");
      line(4, "<diagrams>\n");
      for (std::size_t v = first; v < last; ++v) write_view(v);
      line(4, "</diagrams>\n");
      line(2, "</views>\n");
    }
    out_ += "</model>\n";
    return std::move(out_);
  }

 private:
  void indent(std::size_t blanks) { out_.append(blanks, ' '); }
  void line(std::size_t blanks, std::string_view text) {
    indent(blanks);
    out_ += text;
  }
  // The value goes out as it stands, without escaping. Pass only identifiers and fixed words here;
  // free text from the document belongs in element content through escape_xml_content.
  void attribute(std::string_view name, std::string_view value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += value;
    out_ += '"';
  }
  // Writes without decimals. Callers pass values already rounded by coordinate or extent, so
  // precision 0 drops nothing: 18.0 becomes "18".
  void number_attribute(std::string_view name, double value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    out_.append(buffer, error == std::errc{} ? end : buffer);
    out_ += '"';
  }

  // The elements and relationships written, in model order, each id once.
  void choose_records() {
    const Model& model = doc_.model;
    IdSet shown;
    IdSet drawn;
    // For one view, a relationship counts as drawn when it has a connection or when a nesting
    // stands for it; without the second group, relationships shown only by nesting would be lost
    // from the export.
    if (only_) {
      const Diagram& view = doc_.diagrams[*only_];
      shown = view.shown_elements();
      drawn = view.nesting_relationships();
      for (const Connection& c : view.connections) drawn.insert(c.relationship);
    }
    for (std::size_t i = 0; i < model.elements.size(); ++i) {
      const RecordId& id = model.elements[i].id;
      if (only_ && !shown.contains(id)) continue;
      // The first record with an id wins. For elements A, B, A this keeps positions 0 and 1, and
      // the second A is passed over.
      if (!ids_.insert(id).second) continue;
      elements_.push_back(i);
      written_elements_.insert(id);
    }
    for (std::size_t i = 0; i < model.relationships.size(); ++i) {
      const Relationship& r = model.relationships[i];
      if (only_ && !drawn.contains(r.id)) continue;
      // Both ends must be written elements: the file refers to them.
      if (!written_elements_.contains(r.source) || !written_elements_.contains(r.target)) continue;
      // ids_ also holds the element ids, so a relationship that shares its id with a written
      // element is dropped. The insertion comes after the check of both ends, so a relationship
      // dropped there does not claim the id, and a later one with the same id can still be
      // written.
      if (!ids_.insert(r.id).second) continue;
      relationships_.push_back(i);
      written_relationships_.insert(r.id);
    }
  }

  void write_elements() {
    if (elements_.empty()) return;
    // Worked out for the whole model and indexed by position in the model, hence prefixes[i] with
    // the stored position and not with a running count of written elements.
    const std::vector<LayerPrefix> prefixes = layer_prefixes(doc_.model);
    line(2, "<elements>\n");
    for (std::size_t i : elements_) {
      const Element& e = doc_.model.elements[i];
      line(4, "<element");
      attribute("identifier", ameff_id(e.id));
      attribute("xsi:type", exchange_type_name(e, prefixes[i]));
      out_ += ">\n";
      line(6, "<name>");
      // An element without a name is written with the display name of its type, so the name is not
      // left empty.
      out_ += escape_xml_content(e.name.empty() ? element_type_display_name(e.kind) : std::string_view(e.name));
      out_ += "</name>\n";
      if (!e.documentation.empty()) {
        line(6, "<documentation>");
        out_ += escape_xml_content(e.documentation);
        out_ += "</documentation>\n";
      }
      const auto properties = ameff_element_properties(e);
      if (!properties.empty()) {
        line(6, "<properties>\n");
        for (const auto& [definition, value] : properties) {
          // Marks the definition by its place in the table; write_property_definitions later
          // writes exactly the marked ones, so each reference made here has its definition.
          for (std::size_t d = 0; d < AMEFF_PROPERTY_DEFINITIONS.size(); ++d) {
            if (AMEFF_PROPERTY_DEFINITIONS[d].identifier == definition) used_[d] = true;
          }
          property_line(definition, value);
        }
        line(6, "</properties>\n");
      }
      line(4, "</element>\n");
    }
    line(2, "</elements>\n");
  }

  void property_line(std::string_view definition, std::string_view value) {
    line(8, "<property");
    attribute("propertyDefinitionRef", definition);
    out_ += "><value xml:lang=\"nl\">";
    out_ += escape_xml_content(value);
    out_ += "</value></property>\n";
  }

  void write_relationships() {
    if (relationships_.empty()) return;
    line(2, "<relationships>\n");
    for (std::size_t i : relationships_) {
      const Relationship& r = doc_.model.relationships[i];
      line(4, "<relationship");
      attribute("identifier", ameff_id(r.id));
      attribute("source", ameff_id(r.source));
      attribute("target", ameff_id(r.target));
      attribute("xsi:type", relationship_type_name(r.kind));
      if (r.kind == RelationshipType::Access && r.kind.access_kind() != AccessKind::Access) {
        attribute("accessType", access_word(r.kind.access_kind()));
      }
      if (r.kind == RelationshipType::Association && r.kind.directed()) attribute("isDirected", "true");
      // With neither a name nor a RACI value there is nothing to put inside, so the element closes
      // itself.
      if (r.name.empty() && !r.raci) {
        out_ += " />\n";
        continue;
      }
      out_ += ">\n";
      if (!r.name.empty()) {
        line(6, "<name>");
        out_ += escape_xml_content(r.name);
        out_ += "</name>\n";
      }
      if (r.raci) {
        used_[kPropRaci] = true;
        line(6, "<properties>\n");
        property_line(AMEFF_PROPERTY_DEFINITIONS[kPropRaci].identifier, std::string(1, raci_letter(*r.raci)));
        line(6, "</properties>\n");
      }
      line(4, "</relationship>\n");
    }
    line(2, "</relationships>\n");
  }

  // Writes only the definitions marked in used_, in table order, and no section when none is
  // marked. Called before the elements and relationships it would find nothing marked.
  void write_property_definitions() {
    if (std::none_of(used_.begin(), used_.end(), [](bool u) { return u; })) return;
    line(2, "<propertyDefinitions>\n");
    for (std::size_t d = 0; d < AMEFF_PROPERTY_DEFINITIONS.size(); ++d) {
      if (!used_[d]) continue;
      const AmeffPropertyDefinition& def = AMEFF_PROPERTY_DEFINITIONS[d];
      line(4, "<propertyDefinition");
      attribute("identifier", def.identifier);
      attribute("type", def.type);
      out_ += "><name xml:lang=\"nl\">";
      out_ += def.name;
      out_ += "</name></propertyDefinition>\n";
    }
    line(2, "</propertyDefinitions>\n");
  }

  // ---- Organizations: the folder tree of the views under one item "Views" ----
  void write_organizations() {
    // Each folder and view is first filed under its parent's index, with one extra slot at the end
    // for the top level. With 3 folders, slots 0 to 2 are the folders and slot 3 is the top. A
    // view whose folder cannot be found lands in the top slot, as a folder with an unknown parent
    // does.
    const std::vector<Folder>& folders = doc_.folders;
    const FolderLookup lookup(folders);
    const std::size_t top = folders.size();  // index of the top level in the lists below
    std::vector<std::vector<std::size_t>> sub_folders(top + 1);
    std::vector<std::vector<std::size_t>> views_in(top + 1);
    for (std::size_t f = 0; f < folders.size(); ++f) {
      std::size_t parent = top;
      if (folders[f].parent) {
        // A parent that names no folder counts as the top level; a folder that is its own
        // parent lies in a cycle and is never reached.
        if (std::optional<std::size_t> p = lookup.position(*folders[f].parent)) parent = *p;
      }
      sub_folders[parent].push_back(f);
    }
    for (std::size_t v = 0; v < doc_.diagrams.size(); ++v) {
      std::size_t folder = top;
      if (doc_.diagrams[v].folder) {
        if (std::optional<std::size_t> p = lookup.position(*doc_.diagrams[v].folder)) folder = *p;
      }
      views_in[folder].push_back(v);
    }

    line(2, "<organizations>\n");
    line(4, "<item>\n");
    line(6, "<label xml:lang=\"nl\">Views</label>\n");
    enum class Step { Open, Views, Close };
    struct Entry {
      Step step;
      std::size_t folder;  // `top` for the top level
      std::size_t level;   // 1 for what lies directly in "Views"
    };
    // The open work, last in first out. An entry's Close is pushed before its contents and
    // therefore comes off after them, which keeps the item tags balanced without recursion.
    std::vector<Entry> stack;
    std::vector<char> visited(top + 1, 0);
    std::vector<std::size_t> deferred;  // folders below the depth limit, written at the top
    // Pushes the views first and the subfolders in reverse, so the subfolders come off in their
    // own order and the views of the folder follow after them. A folder is marked visited when
    // scheduled, not when written, so it cannot be queued twice. One that would lie deeper than
    // kMaxWrittenNestingDepth goes to `deferred` instead.
    auto schedule_contents = [&](std::size_t folder, std::size_t level) {
      stack.push_back({Step::Views, folder, level});
      const std::vector<std::size_t>& subs = sub_folders[folder];
      for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (visited[*it]) continue;
        visited[*it] = 1;
        if (level > kMaxWrittenNestingDepth) deferred.push_back(*it);
        else stack.push_back({Step::Open, *it, level});
      }
    };
    schedule_contents(top, 1);
    std::size_t next_deferred = 0;
    // A deferred folder starts again at level 1 once the stack is empty, that is after all folders
    // nested in the normal way. Its own subtree can defer more folders, so the loop checks the
    // list's length anew each time.
    while (!stack.empty() || next_deferred < deferred.size()) {
      if (stack.empty()) {
        stack.push_back({Step::Open, deferred[next_deferred++], 1});
        continue;
      }
      // A copy, because the pushes below may reallocate the stack.
      const Entry entry = stack.back();
      stack.pop_back();
      // Level 1 gives 6 blanks, the depth of the label "Views" above it; each further level adds
      // 2.
      const std::size_t blanks = 2 * (2 + entry.level);
      switch (entry.step) {
        case Step::Open:
          line(blanks, "<item>\n");
          line(blanks + 2, "<label xml:lang=\"nl\">");
          out_ += escape_xml_content(folders[entry.folder].name);
          out_ += "</label>\n";
          stack.push_back({Step::Close, entry.folder, entry.level});
          schedule_contents(entry.folder, entry.level + 1);
          break;
        case Step::Views:
          for (std::size_t v : views_in[entry.folder]) {
            // The position in the document's diagrams, the same number write_view puts in the
            // view's identifier; the two must stay alike for the reference to hold.
            line(blanks, "<item identifierRef=\"id-view-");
            out_ += std::to_string(v);
            out_ += "\"/>\n";
          }
          break;
        case Step::Close: line(blanks, "</item>\n"); break;
      }
    }
    line(4, "</item>\n");
    line(2, "</organizations>\n");
  }

  // ---- One view ----
  void write_view(std::size_t position) {
    const Diagram& view = doc_.diagrams[position];
    line(6, "<view identifier=\"id-view-");
    out_ += std::to_string(position);
    out_ += "\" xsi:type=\"Diagram\">\n";
    line(8, "<name>");
    out_ += escape_xml_content(view.name);
    out_ += "</name>\n";

    // Starting at 0 means the shift is never negative. With a leftmost x of -30 the offset becomes
    // 30, so that point lands on 0 and one at 10 lands on 40; with a leftmost x of 50 the minimum
    // stays 0 and nothing moves. The offsets must be set before the nodes, labels and connections
    // are written, since coordinate adds them.
    float min_x = 0.0f;
    float min_y = 0.0f;
    auto include = [&](Point p) {
      min_x = min_ignoring_nan(min_x, p.x);
      min_y = min_ignoring_nan(min_y, p.y);
    };
    for (const Node& n : view.nodes) include(n.rect.min);
    for (const Connection& c : view.connections) {
      for (const Point& p : c.bendpoints) include(p);
    }
    for (const ViewRef& r : view.view_refs) include(r.rect.min);
    for (const Note& n : view.notes) include(n.rect.min);
    // Shifted only as far as keeps every coordinate non-negative: content at positive
    // coordinates is written where it lies, so that an import puts it back there.
    offset_x_ = 0.0 - static_cast<double>(min_x);
    offset_y_ = 0.0 - static_cast<double>(min_y);

    write_ameff_nodes(view, position);
    write_ameff_labels(view, position);
    write_connections(view, position);
    line(6, "</view>\n");
  }

  // Shifts first and rounds after: -12.5 with an offset of 30 gives 17.5 and is written as 18.
  // NaN, infinity and whatever is still below zero become 0.
  double coordinate(float value, double offset) const {
    const double v = std::round(static_cast<double>(value) + offset);  // halves away from zero
    return std::isfinite(v) && v > 0.0 ? v : 0.0;
  }
  // Widths and heights are at least 1: 0.4 rounds to 0 and is written as 1, and so is a size that
  // is not finite.
  static double extent(float value) {
    const double v = std::round(static_cast<double>(value));
    return std::isfinite(v) && v >= 1.0 ? v : 1.0;
  }
  void location(Point p) {
    number_attribute("x", coordinate(p.x, offset_x_));
    number_attribute("y", coordinate(p.y, offset_y_));
  }
  void bounds(const Rect& rect) {
    location(rect.min);
    number_attribute("w", extent(rect.width()));
    number_attribute("h", extent(rect.height()));
  }

  // The element nodes nested as on the canvas; notes in written_nodes_ the elements whose node
  // it wrote, and in nested_nodes_ those written inside the node of their parent.
  void write_ameff_nodes(const Diagram& view, std::size_t position) {
    const std::size_t n = view.nodes.size();
    std::vector<char> written(n, 0);
    // A node names its parent by element and not by position, so this map is needed to find the
    // containing node. emplace keeps the first node of an element; later ones are skipped as
    // repeats when the lists of children are built.
    std::unordered_map<RecordId, std::size_t, RecordIdHash> node_of;  // element -> first written node
    node_of.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const RecordId& element = view.nodes[i].element;
      if (!written_elements_.contains(element)) continue;
      node_of.emplace(element, i);
    }
    std::vector<std::vector<std::size_t>> children(n);
    std::vector<std::size_t> roots;
    for (std::size_t i = 0; i < n; ++i) {
      const Node& node = view.nodes[i];
      const auto own = node_of.find(node.element);
      if (own == node_of.end() || own->second != i) continue;  // not written, or a repeat
      // A node becomes a root when it has no parent, when its parent element has no written node,
      // or when it is its own parent. The members of a longer cycle each have a parent, so none of
      // them is a root; the last loop of this method picks them up.
      const auto parent = node.parent ? node_of.find(*node.parent) : node_of.end();
      if (parent == node_of.end() || parent->second == i) roots.push_back(i);
      else children[parent->second].push_back(i);
    }
    struct Entry {
      std::size_t node;
      std::size_t level;  // 1 at the top of the view
      bool closing;
    };
    std::vector<Entry> stack;
    std::vector<char> scheduled(n, 0);
    std::vector<std::size_t> later;  // nodes below the depth limit, and those of parent cycles
    // Writes one node with everything below it, starting at level 1. `scheduled` is set when a
    // child is queued, so a cycle ends as soon as it comes back to a node already taken. A child
    // beyond the depth limit goes to `later` and is written as a root of its own.
    auto write_tree = [&](std::size_t root) {
      scheduled[root] = 1;
      stack.push_back({root, 1, false});
      while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        const std::size_t blanks = 2 * (3 + entry.level);
        if (entry.closing) {
          line(blanks, "</node>\n");
          continue;
        }
        const Node& node = view.nodes[entry.node];
        written[entry.node] = 1;
        line(blanks, "<node");
        attribute("identifier", ameff_node_id(position, node.element));
        attribute("elementRef", ameff_id(node.element));
        attribute("xsi:type", "Element");
        bounds(node.rect);
        // Only nodes really placed inside another count as nested. One moved to the top by the
        // depth limit starts at level 1 and is not noted, so write_connections gives it no
        // NestingRelationship.
        if (entry.level > 1) nested_nodes_.push_back(entry.node);
        std::vector<std::size_t> inner;
        for (std::size_t c : children[entry.node]) {
          if (scheduled[c]) continue;
          scheduled[c] = 1;
          if (entry.level + 1 > kMaxWrittenNestingDepth) later.push_back(c);
          else inner.push_back(c);
        }
        // Children that were already scheduled or put off do not count here; a node left without
        // any closes itself and gets no closing entry.
        if (inner.empty()) {
          out_ += " />\n";
          continue;
        }
        out_ += ">\n";
        // The closing entry lies under the children, and these are pushed in reverse so that they
        // come off in view order.
        stack.push_back({entry.node, entry.level, true});
        for (auto it = inner.rbegin(); it != inner.rend(); ++it) stack.push_back({*it, entry.level + 1, false});
      }
    };
    for (std::size_t r : roots) write_tree(r);
    // What no root reached: nodes below the depth limit, and cycles of parents, each broken at
    // its first node in view order.
    std::size_t next_later = 0;
    // Goes by index because write_tree may add to `later` while this runs, which could invalidate
    // an iterator.
    auto drain = [&] {
      while (next_later < later.size()) write_tree(later[next_later++]);
    };
    drain();
    // Example: A has parent B and B has parent A, with A first in the view. Neither is a root, so
    // A is written here with B inside it; B's child A is already scheduled and is passed over.
    // Draining after each tree handles nodes that such a tree put off in turn.
    for (std::size_t i = 0; i < n; ++i) {
      const auto own = node_of.find(view.nodes[i].element);
      if (own == node_of.end() || own->second != i || scheduled[i]) continue;
      write_tree(i);
      drain();
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (written[i]) written_nodes_.insert(view.nodes[i].element);
    }
  }

  // The view references and notes, as nodes of type Label after the element nodes: a note
  // with its text as label; a reference with the referenced view's name as label and a viewRef
  // to that view. A reference to a view the file does not hold (one view is exported) is
  // written as a label alone, one to a missing view not at all.
  void write_ameff_labels(const Diagram& view, std::size_t position) {
    const std::string pos = std::to_string(position);
    for (std::size_t k = 0; k < view.view_refs.size(); ++k) {
      const ViewRef& reference = view.view_refs[k];
      const std::optional<std::size_t> target = view_position(reference.view);
      if (!target) continue;
      const bool in_file = !only_ || *target == *only_;
      line(8, "<node");
      // k is the position in the view's list, counted over skipped references too, so the numbers
      // can have gaps but stay unique within the view. Notes use another prefix and cannot clash
      // with these.
      attribute("identifier", "id-r" + pos + "-" + std::to_string(k));
      attribute("xsi:type", "Label");
      bounds(reference.rect);
      out_ += ">\n";
      if (!doc_.diagrams[*target].name.empty()) label_line(10, doc_.diagrams[*target].name);
      if (in_file) {
        line(10, "<viewRef ref=\"id-view-");
        out_ += std::to_string(*target);
        out_ += "\" />\n";
      }
      line(8, "</node>\n");
    }
    for (std::size_t k = 0; k < view.notes.size(); ++k) {
      const Note& note = view.notes[k];
      line(8, "<node");
      attribute("identifier", "id-t" + pos + "-" + std::to_string(k));
      attribute("xsi:type", "Label");
      bounds(note.rect);
      if (note.text.empty()) {
        out_ += " />\n";
        continue;
      }
      out_ += ">\n";
      label_line(10, note.text);
      line(8, "</node>\n");
    }
  }

  void label_line(std::size_t blanks, std::string_view text) {
    line(blanks, "<label xml:lang=\"nl\">");
    out_ += escape_xml_content(text);
    out_ += "</label>\n";
  }

  // Fills the map on first use and keeps it for the whole run. If two views share an id,
  // try_emplace keeps the first.
  std::optional<std::size_t> view_position(const RecordId& view) {
    if (view_positions_.empty()) {
      for (std::size_t v = 0; v < doc_.diagrams.size(); ++v) view_positions_.try_emplace(doc_.diagrams[v].id, v);
    }
    const auto it = view_positions_.find(view);
    if (it == view_positions_.end()) return std::nullopt;
    return it->second;
  }

  // Written relationships of a nesting kind per pair of elements, whichever way they run.
  using ElementPair = std::pair<RecordId, RecordId>;
  // The hash depends on the order of the two ids, so a pair must go through unordered_pair before
  // it is stored or looked up; otherwise A-B and B-A would count as different pairs.
  struct ElementPairHash {
    std::size_t operator()(const ElementPair& p) const {
      const std::size_t a = RecordIdHash{}(p.first);
      return a ^ (RecordIdHash{}(p.second) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
  };
  static ElementPair unordered_pair(const RecordId& a, const RecordId& b) {
    return a < b ? ElementPair{a, b} : ElementPair{b, a};
  }
  // Counted on first use from the chosen relationships, which no longer change by then. One
  // relationship from A to B and another from B to A, both of a nesting kind, give a count of 2
  // for the same pair.
  const std::unordered_map<ElementPair, std::size_t, ElementPairHash>& nesting_pairs() {
    if (!nesting_pairs_) {
      nesting_pairs_.emplace();
      for (std::size_t i : relationships_) {
        const Relationship& r = doc_.model.relationships[i];
        if (is_nesting_kind(r.kind)) ++(*nesting_pairs_)[unordered_pair(r.source, r.target)];
      }
    }
    return *nesting_pairs_;
  }

  // One connection line with its bendpoints.
  void connection_line(std::size_t position, const Relationship& r, std::string_view type,
                       const std::vector<Point>& bendpoints) {
    line(8, "<connection");
    // Unique because write_connections lets each relationship through once per view. The source
    // and target below are built by the same ameff_node_id call as the node identifiers, so both
    // ends must have a written node in this view.
    attribute("identifier", "id-c" + std::to_string(position) + "-" + r.id.to_text());
    attribute("relationshipRef", ameff_id(r.id));
    attribute("xsi:type", type);
    attribute("source", ameff_node_id(position, r.source));
    attribute("target", ameff_node_id(position, r.target));
    if (bendpoints.empty()) {
      out_ += " />\n";
      return;
    }
    out_ += ">\n";
    for (const Point& p : bendpoints) {
      line(10, "<bendpoint");
      location(p);
      out_ += " />\n";
    }
    line(8, "</connection>\n");
  }

  // Needs written_nodes_ and nested_nodes_ as write_ameff_nodes left them for this same view, and
  // empties both at the end.
  void write_connections(const Diagram& view, std::size_t position) {
    const IdSet nesting = view.nesting_relationships();
    IdSet done;
    for (const Connection& c : view.connections) {
      // Relationships shown by nesting get no line here; the loop over nested_nodes_ below decides
      // whether they need a connection at all.
      if (nesting.contains(c.relationship) || !written_relationships_.contains(c.relationship)) continue;
      const Relationship* r = doc_.model.relationship(c.relationship);
      if (r == nullptr || !written_nodes_.contains(r->source) || !written_nodes_.contains(r->target)) continue;
      // Inserted only after the other checks, so `done` holds just the relationships that were
      // written. Further connections of the same relationship in this view are passed over.
      if (!done.insert(c.relationship).second) continue;
      std::vector<Point> bendpoints;
      switch (c.routing) {
        case Routing::Straight: break;
        case Routing::Manual: bendpoints = c.bendpoints; break;
        case Routing::Orthogonal: {
          const std::vector<Point> route =
              route_connection(Routing::Orthogonal, std::span<const Point>{}, view.node(r->source)->rect, view.node(r->target)->rect);
          // The first and last points of the route are its ends at the two nodes, so only the
          // points between them are bendpoints: a route of 4 points gives 2, and one of 2 points
          // gives a straight line. The route is worked out afresh from the rectangles; stored
          // bendpoints play no part.
          if (route.size() > 2) bendpoints.assign(route.begin() + 1, route.end() - 1);
          break;
        }
      }
      connection_line(position, *r, "Relationship", bendpoints);
    }
    // A nesting stands for its relationship without a line. Where another relationship of a
    // nesting kind joins the same two elements, a reader could take that one: the nesting's
    // own relationship is then named by a connection of type NestingRelationship.
    for (std::size_t i : nested_nodes_) {
      const Node& node = view.nodes[i];
      if (!node.nesting || !node.parent || !written_relationships_.contains(*node.nesting)) continue;
      const Relationship* r = doc_.model.relationship(*node.nesting);
      // The nesting must name a relationship that joins exactly this node and its parent, in
      // either direction; one between other elements is passed over.
      if (r == nullptr || unordered_pair(r->source, r->target) != unordered_pair(node.element, *node.parent)) continue;
      const auto pair = nesting_pairs().find(unordered_pair(r->source, r->target));
      // With a count of 1 the nesting already points to a single relationship and needs no
      // connection. The insertion stands last, so a relationship is marked done only when its
      // connection is written.
      if (pair == nesting_pairs().end() || pair->second < 2 || !done.insert(r->id).second) continue;
      connection_line(position, *r, "NestingRelationship", {});
    }
    // Without this, the next view would treat elements of this one as having a node and write
    // connections to nodes it lacks, and the stored positions would index into the wrong list of
    // nodes.
    written_nodes_.clear();
    nested_nodes_.clear();
  }

  const Document& doc_;
  std::optional<std::size_t> only_;
  std::string out_;
  IdSet ids_;  // every record id written, so none is written twice
  std::vector<std::size_t> elements_;
  std::vector<std::size_t> relationships_;
  IdSet written_elements_;
  IdSet written_relationships_;
  IdSet written_nodes_;  // elements whose node the current view has written
  std::vector<std::size_t> nested_nodes_;  // nodes of the current view written inside their parent's
  std::unordered_map<RecordId, std::size_t, RecordIdHash> view_positions_;
  std::optional<std::unordered_map<ElementPair, std::size_t, ElementPairHash>> nesting_pairs_;
  // One flag per entry of AMEFF_PROPERTY_DEFINITIONS, at the same index.
  std::array<bool, AMEFF_PROPERTY_DEFINITIONS.size()> used_{};
  double offset_x_ = 0.0;
  double offset_y_ = 0.0;
};

}  // namespace

// Builds a new writer for each call, so no state carries over from one export to the next.
std::string write_ameff(const Document& document, std::optional<std::size_t> view) {
  return AmeffWriter(document, view).run();
}

}  // namespace korvane
