/*
 * Builds synthetic documents for benchmarks from a seeded generator: a model of elements and
 * relationships shown in many small views, or one large, deeply nested view. Both builders pass a
 * single Rng by reference through the helpers, so every draw shifts the ones after it; adding,
 * dropping or reordering a draw changes the rest of the document. Elements come first, then nodes
 * that refer to them by id, then relationships together with the connections that show them. The
 * finished lists are moved into a Document at the end. A cached pair of documents saves repeated
 * callers the cost of building.
 */
#include "reference_model.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "model/rules.hpp"

namespace korvane::bench {

// Each document is built on the first call that needs it and then shared for the rest of the run,
// so a caller that wants to edit one takes a copy. The count only picks between the two: 10'000 or
// less gives the default model, anything above it, 10'001 as much as 100'000, the one scaled by
// ten.
const Document& reference_document(int elements) {
  static const Document reference = make_reference_model();
  if (elements <= 10'000) return reference;
  static const Document large = make_reference_model(scaled_reference_model(10.0));
  return large;
}

// Multiplies only the four counts set below; the seed, the nodes and connections per view, the
// folder depth and the documentation length keep their defaults. A larger model thus has more
// views, not fuller ones. Each result is at least 1: a count of 3 at factor 0.1 rounds to 0 and
// becomes 1.
ReferenceModelSize scaled_reference_model(double factor) {
  ReferenceModelSize size;
  auto scale = [factor](int n) { return std::max(1, static_cast<int>(std::lround(n * factor))); };
  size.elements = scale(size.elements);
  size.relationships = scale(size.relationships);
  size.views = scale(size.views);
  size.folders = scale(size.folders);
  return size;
}

namespace {

// SplitMix64: the same numbers on every platform and library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  // Only the addition changes state_; the shifts and multiplications scramble a copy. Because the
  // added constant is odd, the state runs through all 2^64 values before it repeats.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n); n > 0.
  std::size_t below(std::size_t n) {
    // Takes the high 64 bits of the 128-bit product, which scales the draw to the range without a
    // division: a draw of 2^63 with n = 10 gives 5. The result stays below n because the draw is
    // below 2^64.
    return static_cast<std::size_t>((static_cast<unsigned __int128>(next()) * n) >> 64);
  }
  bool chance(unsigned one_in) { return below(one_in) == 0; }
  // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot
  // round up to 1.
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }
  RecordId id() {
    std::array<std::uint8_t, 16> bytes{};
    const std::uint64_t a = next();
    const std::uint64_t b = next();
    for (int i = 0; i < 8; ++i) {
      // Shifting the bytes out, rather than copying memory, gives the same id on little-endian and
      // big-endian machines.
      bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a >> (8 * i));
      bytes[static_cast<std::size_t>(i + 8)] = static_cast<std::uint8_t>(b >> (8 * i));
    }
    return make_v4_id(bytes);
  }

 private:
  std::uint64_t state_;
};

// Some words hold characters of more than one byte, so lengths in bytes and in characters differ
// in the generated texts. The number of words is the range of the draws, so adding or removing one
// changes which words are picked everywhere.
constexpr const char* kWords[] = {
    "klant",   "order",    "betaling", "proces",  "dienst", "gegevens", "beheer",  "portaal", "één",
    "café",    "registratie", "facturatie", "levering", "contract", "risico", "privacy", "keten",
    "overzicht", "€", "coördinatie", "naïef", "applicatie", "koppeling", "rapport",
};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

// Appends whole words until the text has at least `bytes` bytes, so it may run over but does not
// cut a character in two. The longest overrun is a two-byte separator and a twelve-byte word after
// bytes - 1, which is bytes + 13 and fits the reserve.
std::string words(Rng& rng, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 16);
  while (text.size() < bytes) {
    if (!text.empty()) text += rng.chance(12) ? ".\n" : " ";
    text += kWords[rng.below(kWordCount)];
  }
  return text;
}

// The number of draws depends on the kind and on the earlier outcomes, since the && tests below
// draw only for their own kind. A documentation length of 0 skips the text and its draws, which
// also changes the elements that follow.
Element make_element(Rng& rng, ElementType kind, std::size_t number, int documentation_bytes) {
  Element e;
  e.id = rng.id();
  e.kind = kind;
  e.name = std::string(element_type_name(kind)) + " " + kWords[rng.below(kWordCount)] + " " + std::to_string(number);
  if (documentation_bytes > 0) e.documentation = words(rng, static_cast<std::size_t>(documentation_bytes));
  if (rng.chance(4)) e.criticality = static_cast<Criticality>(rng.below(kCriticalityCount));
  if (rng.chance(3)) e.owner = std::string("Team ") + kWords[rng.below(kWordCount)];
  // Drawn in whole cents: 1,234,567 becomes 12,345.67, and the highest cost is 99,999.99.
  if (rng.chance(5)) e.cost = static_cast<double>(rng.below(10'000'000)) / 100.0;
  if (kind == ElementType::Junction) e.or_junction = rng.chance(2);
  if (kind == ElementType::Artifact && rng.chance(2)) {
    Column key;
    key.name = "id";
    key.data_type = "INTEGER";
    key.primary_key = true;
    key.not_null = true;
    e.columns.push_back(key);
    Column name;
    name.name = "naam";
    name.data_type = "VARCHAR(100)";
    e.columns.push_back(name);
  }
  if (kind == ElementType::Requirement && rng.chance(10)) {
    DecisionTable table;
    table.hit_policy = HitPolicy::First;
    table.inputs = {Clause{"Bedrag", "number", ""}, Clause{"Klanttype", "string", "\"nieuw\",\"vast\""}};
    table.outputs = {Clause{"Korting", "number", ""}};
    // Each rule has one entry per input and one per output, in the order of those lists. Under the
    // First policy the order of the rules counts: 150 with "vast" gives 10, while 150 with "nieuw"
    // falls through to the last rule and gives 5. That rule matches everything, so higher up it
    // would hide those below it.
    table.rules = {Rule{{"< 100", "-"}, {"0"}, ""}, Rule{{">= 100", "\"vast\""}, {"10"}, "trouw"},
                   Rule{{"-", "-"}, {"5"}, ""}};
    e.decision_table = std::move(table);
  }
  return e;
}

// A relationship of a kind the table allows between the two elements' types.
Relationship make_relationship(Rng& rng, const Element& source, const Element& target) {
  // The pair must have at least one allowed kind, since the draw indexes this list directly.
  const std::vector<RelationshipType> kinds = allowed_kinds(source.kind, target.kind);
  RelationshipType kind = kinds[rng.below(kinds.size())];
  if (kind == RelationshipType::Access) kind = RelationshipType::access(static_cast<AccessKind>(rng.below(4)));
  if (kind == RelationshipType::Association) kind = RelationshipType::association(rng.chance(2));
  Relationship r;
  r.id = rng.id();
  r.kind = kind;
  r.source = source.id;
  r.target = target.id;
  if (rng.chance(8)) r.name = kWords[rng.below(kWordCount)];
  // A RACI letter goes only on an Assignment or a directed Association, so the direction has to be
  // settled before this test.
  if ((kind == RelationshipType::Assignment || (kind == RelationshipType::Association && kind.directed())) &&
      rng.chance(2)) {
    r.raci = static_cast<Raci>(rng.below(kRaciCount));
  }
  if (source.kind == ElementType::Artifact && target.kind == ElementType::Artifact && rng.chance(2)) {
    r.cardinality = Cardinality{Multiplicity::ExactlyOne, Multiplicity::ZeroOrMany};
  }
  return r;
}

Connection make_connection(Rng& rng, const RecordId& relationship, Point from, Point to) {
  Connection c;
  c.relationship = relationship;
  c.routing = static_cast<Routing>(rng.below(kRoutingCount));
  if (rng.chance(4)) {
    const std::size_t count = 1 + rng.below(2);
    for (std::size_t k = 1; k <= count; ++k) {
      // Spaces the bendpoints evenly in x between the two ends, while y stays 20 below the start.
      // From x = 0 to x = 300 with two bendpoints, t is 1/3 and 2/3 and they land at x = 100 and
      // 200.
      const float t = static_cast<float>(k) / static_cast<float>(count + 1);
      c.bendpoints.push_back(Point{std::round(from.x + (to.x - from.x) * t), std::round(from.y + 20.0f)});
    }
  }
  return c;
}

Point centre(const Rect& r) { return Point{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2}; }

Note make_note(Rng& rng, float x, float y) {
  Note n;
  n.rect = Rect{Point{x, y}, Point{x + 200, y + 80}};
  n.text = words(rng, 120);
  return n;
}

}  // namespace

Document make_reference_model(const ReferenceModelSize& size) {
  Rng rng(size.seed);
  // At least one element, because the draws further down pick from this count and index the list
  // with the result.
  const std::size_t element_count = static_cast<std::size_t>(std::max(1, size.elements));
  std::vector<Element> elements;
  elements.reserve(element_count);
  for (std::size_t i = 0; i < element_count; ++i) {
    elements.push_back(
        make_element(rng, element_type_at(rng.below(kElementTypeCount)), i + 1, size.documentation_bytes));
  }

  const std::size_t relationship_budget = static_cast<std::size_t>(std::max(0, size.relationships));
  const std::size_t views = static_cast<std::size_t>(std::max(0, size.views));
  // A view shows an element at most once, so it cannot have more nodes than there are elements;
  // the partial shuffle below relies on this too.
  const std::size_t nodes_per_view = std::min(element_count, static_cast<std::size_t>(std::max(0, size.nodes_per_view)));
  std::size_t connections_per_view = static_cast<std::size_t>(std::max(0, size.connections_per_view));
  // Keeps the views together within the relationship budget, as each connection gets a
  // relationship of its own. With 1000 relationships and 300 views, a wish for 5 becomes 3; the
  // 100 left over are made after the views.
  if (views > 0) connections_per_view = std::min(connections_per_view, relationship_budget / views);
  // Without nodes there are no ends to draw for a connection.
  if (nodes_per_view == 0) connections_per_view = 0;

  std::vector<Relationship> relationships;
  relationships.reserve(relationship_budget);

  // Folders: a tree no deeper than folder_depth, each folder below an earlier one.
  std::vector<Folder> folders;
  // Runs parallel to `folders`: the depth of the folder at the same position, 1 for one at the
  // root. The limit is size.folder_depth.
  std::vector<int> folder_depth;
  for (int i = 0; i < size.folders; ++i) {
    Folder f;
    f.id = rng.id();
    f.name = "Map " + std::to_string(i + 1) + " " + kWords[rng.below(kWordCount)];
    int depth = 1;
    // The first five folders are roots, and so is about one in six of the later ones. The others
    // try up to eight random earlier folders for one above the depth limit and stay at the root if
    // none is found, so the search ends even when most folders are at the limit. Parents are
    // earlier in the list, which rules out cycles.
    if (i >= 5 && !rng.chance(6)) {
      for (int attempt = 0; attempt < 8; ++attempt) {
        const std::size_t p = rng.below(folders.size());
        if (folder_depth[p] < size.folder_depth) {
          f.parent = folders[p].id;
          depth = folder_depth[p] + 1;
          break;
        }
      }
    }
    folders.push_back(std::move(f));
    folder_depth.push_back(depth);
  }

  std::vector<Diagram> diagrams;
  diagrams.reserve(views);
  // Positions in `elements`, not ids. The order carries over from view to view; swaps keep it a
  // permutation, so the front part stays free of duplicates within a view while an element may
  // return in another view.
  std::vector<std::size_t> pool(element_count);
  std::iota(pool.begin(), pool.end(), std::size_t{0});
  constexpr float kCellW = 200.0f;
  constexpr float kCellH = 100.0f;
  constexpr std::size_t kColumns = 10;
  for (std::size_t v = 0; v < views; ++v) {
    Diagram view;
    view.id = rng.id();
    view.name = "View " + std::to_string(v + 1);
    if (!folders.empty() && !rng.chance(5)) view.folder = folders[rng.below(folders.size())].id;
    // Distinct elements: a partial shuffle of the element positions.
    for (std::size_t k = 0; k < nodes_per_view; ++k) std::swap(pool[k], pool[k + rng.below(element_count - k)]);
    for (std::size_t k = 0; k < nodes_per_view; ++k) {
      const float x = static_cast<float>(k % kColumns) * kCellW;
      const float y = static_cast<float>(k / kColumns) * kCellH;
      Node n;
      n.element = elements[pool[k]].id;
      n.rect = Rect{Point{x, y}, Point{x + 140, y + 60}};
      view.nodes.push_back(std::move(n));
    }
    std::size_t made = 0;
    // Every tenth node holds the next two, which lie inside its widened rectangle.
    for (std::size_t k = 0; k + 2 < nodes_per_view; k += kColumns) {
      Node& container = view.nodes[k];
      // The minimum moves first and the maximum is derived from the moved one. For k = 0 the
      // container becomes (-10, -10) to (560, 70); its children reach from x = 200 to 540 and y =
      // 0 to 60, and the fourth node starts at x = 600, clear of it.
      container.rect.min = Point{container.rect.min.x - 10, container.rect.min.y - 10};
      container.rect.max = Point{container.rect.min.x + 2 * kCellW + 170, container.rect.min.y + 80};
      const Element& parent = elements[pool[k]];
      for (std::size_t c = k + 1; c <= k + 2; ++c) {
        Node& child = view.nodes[c];
        // The parent is set even when the rules offer no nesting kind or the view's connections
        // are used up; `nesting` is filled only when a relationship is made for it.
        child.parent = parent.id;
        const Element& nested = elements[pool[c]];
        const std::vector<RelationshipType> kinds = nesting_kinds(parent.kind, nested.kind);
        if (!kinds.empty() && made < connections_per_view) {
          Relationship r;
          r.id = rng.id();
          r.kind = kinds.front();
          r.source = parent.id;
          r.target = nested.id;
          child.nesting = r.id;
          view.connections.push_back(make_connection(rng, r.id, centre(container.rect), centre(child.rect)));
          relationships.push_back(std::move(r));
          ++made;
        }
      }
    }
    // Fills the view up to its number of connections, counting those made for nesting. The two
    // ends are drawn independently, so a relationship may run from an element to itself and a pair
    // may occur more than once.
    while (made < connections_per_view) {
      const std::size_t a = rng.below(nodes_per_view);
      const std::size_t b = rng.below(nodes_per_view);
      Relationship r = make_relationship(rng, elements[pool[a]], elements[pool[b]]);
      view.connections.push_back(make_connection(rng, r.id, centre(view.nodes[a].rect), centre(view.nodes[b].rect)));
      relationships.push_back(std::move(r));
      ++made;
    }
    // Rounds the number of rows up and leaves 40 below the last one: 23 nodes make 3 rows, so the
    // notes start at y = 340.
    const float bottom = static_cast<float>((nodes_per_view + kColumns - 1) / kColumns) * kCellH + 40;
    view.notes.push_back(make_note(rng, 0, bottom));
    view.notes.push_back(make_note(rng, 300, bottom));
    diagrams.push_back(std::move(view));
  }
  // Each view refers to the next one.
  for (std::size_t v = 0; v + 1 < diagrams.size(); ++v) {
    // Needs a pass of its own, as the id of the next view exists only once that view is made. The
    // last view gets no reference. The rectangle ends at y = -40, above the widened containers of
    // the first row, which start at -10.
    ViewRef ref;
    ref.view = diagrams[v + 1].id;
    ref.rect = Rect{Point{600, -100}, Point{740, -40}};
    diagrams[v].view_refs.push_back(ref);
  }
  // Brings the total to the budget with relationships between elements drawn from the whole model;
  // no view gets a connection for these.
  while (relationships.size() < relationship_budget) {
    relationships.push_back(
        make_relationship(rng, elements[rng.below(element_count)], elements[rng.below(element_count)]));
  }

  Document doc;
  // Moves the lists out, so everything that reads `elements` or `relationships` has to come before
  // this.
  doc.model = Model::from_parts("Referentiemodel", std::move(elements), std::move(relationships));
  doc.diagrams = std::move(diagrams);
  doc.folders = std::move(folders);
  return doc;
}

Document make_large_view(const LargeViewSize& size) {
  Rng rng(size.seed);
  const std::size_t n = static_cast<std::size_t>(std::max(1, size.nodes));
  const int max_level = std::max(0, size.nesting_depth);
  std::vector<Element> elements;
  std::vector<Relationship> relationships;
  Diagram view;
  view.id = rng.id();
  view.name = "Grote view";
  // Positions of the elements made so far, by nesting level; a node of level n draws its parent
  // from level n - 1.
  std::vector<std::vector<std::size_t>> at_level(static_cast<std::size_t>(max_level) + 1);
  constexpr std::size_t kColumns = 20;
  constexpr float kCellW = 700.0f;
  constexpr float kCellH = 420.0f;
  std::size_t top_level = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Containers at the top (Grouping and Location nest almost everything), any type below.
    int lvl = i < 10 ? 0 : static_cast<int>(rng.below(static_cast<std::size_t>(max_level) + 1));
    // Falls back to the top when the level above is still empty, so the draw of a parent below has
    // something to pick from.
    if (lvl > 0 && at_level[static_cast<std::size_t>(lvl - 1)].empty()) lvl = 0;
    const ElementType kind =
        lvl == 0 ? (rng.chance(2) ? ElementType::Grouping : ElementType::Location) : element_type_at(rng.below(kElementTypeCount));
    elements.push_back(make_element(rng, kind, i + 1, 0));
    Node node;
    node.element = elements.back().id;
    if (lvl == 0) {
      // Counts only top-level nodes, so nested ones leave no holes in the grid. Boxes of 600 by
      // 360 in cells of 700 by 420 stay 100 apart sideways and 60 apart downwards.
      const float x = static_cast<float>(top_level % kColumns) * kCellW;
      const float y = static_cast<float>(top_level / kColumns) * kCellH;
      ++top_level;
      node.rect = Rect{Point{x, y}, Point{x + 600, y + 360}};
    } else {
      const auto& parents = at_level[static_cast<std::size_t>(lvl - 1)];
      const std::size_t p = parents[rng.below(parents.size())];
      // The same position serves for `elements` and `view.nodes`, because each round adds one to
      // both.
      const Rect outer = view.nodes[p].rect;
      const float w = outer.width() * 0.4f;
      const float h = outer.height() * 0.4f;
      // A child is 40% of its parent in both directions and is placed at random with a margin of
      // 10. In a box 600 wide it is 240 wide and starts 10 to 350 from the left edge. Siblings are
      // not kept apart and may overlap.
      const float x = outer.min.x + 10 + rng.unit() * (outer.width() - w - 20);
      const float y = outer.min.y + 10 + rng.unit() * (outer.height() - h - 20);
      node.rect = Rect{Point{x, y}, Point{x + w, y + h}};
      node.parent = elements[p].id;
      const std::vector<RelationshipType> kinds = nesting_kinds(elements[p].kind, kind);
      if (!kinds.empty() && relationships.size() < static_cast<std::size_t>(size.connections)) {
        Relationship r;
        r.id = rng.id();
        r.kind = kinds.front();
        r.source = elements[p].id;
        r.target = node.element;
        node.nesting = r.id;
        view.connections.push_back(make_connection(rng, r.id, centre(outer), centre(node.rect)));
        relationships.push_back(std::move(r));
      }
    }
    at_level[static_cast<std::size_t>(lvl)].push_back(i);
    view.nodes.push_back(std::move(node));
  }
  // Tops up with relationships between random nodes, counting those already made for nesting. It
  // has to run before the shuffle below, while position a still means the same element in
  // `elements` and `view.nodes`.
  while (relationships.size() < static_cast<std::size_t>(std::max(0, size.connections))) {
    const std::size_t a = rng.below(n);
    const std::size_t b = rng.below(n);
    Relationship r = make_relationship(rng, elements[a], elements[b]);
    view.connections.push_back(make_connection(rng, r.id, centre(view.nodes[a].rect), centre(view.nodes[b].rect)));
    relationships.push_back(std::move(r));
  }
  // Parents were made before their children; shuffle so that the list is not in depth order.
  for (std::size_t i = n; i > 1; --i) std::swap(view.nodes[i - 1], view.nodes[rng.below(i)]);

  Document doc;
  doc.model = Model::from_parts("Grote view", std::move(elements), std::move(relationships));
  doc.diagrams.push_back(std::move(view));
  return doc;
}

}  // namespace korvane::bench
