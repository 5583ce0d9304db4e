/*
 * Checks which elements a trace reaches, in which order, by which path and in how many ways, and
 * what follows from its rows: the sections with a minimum level, the inherited criticality and the
 * summary. Small hand-made models pin down the rules one at a time. The last test then compares
 * the indexed trace and the table of inherited criticalities with `literal_trace` and
 * `literal_inherited`, a plain breadth-first reading of the same rules, on random models. A change
 * of rule therefore has to be made in the literal functions as well.
 */
#include "analysis/impact_trace.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <unordered_map>

#include "analysis/dependency_index.hpp"
#include "model_builder.hpp"

namespace korvane {
namespace {

using testing::ModelBuilder;

// ---- The trace as literally described: the edge list of the enabled kinds, scanned whole for
// every expanded element, with maps keyed by id. The indexed trace must give the same rows. ----

std::vector<ImpactRow> literal_trace(const Model& model, const RecordId& start, ImpactDirection direction,
                                     const ImpactOptions& options) {
  // Filtered once but kept in the order of `dependency_edges`, since that order decides the order
  // of the rows.
  std::vector<DependencyEdge> edges;
  for (const DependencyEdge& edge : dependency_edges(model)) {
    if (kind_takes_part(options, edge.kind)) edges.push_back(edge);
  }
  std::vector<ImpactRow> rows;
  if (edges.empty()) return rows;
  // First in, first out: all elements at one depth are expanded before the next depth, so rows
  // come out by rising depth and the first path found to an element is a shortest one.
  std::deque<std::pair<RecordId, std::uint32_t>> queue{{start, 0}};
  std::unordered_map<RecordId, std::vector<RecordId>, RecordIdHash> paths{{start, {start}}};
  std::unordered_map<RecordId, std::size_t, RecordIdHash> row_of;
  while (!queue.empty()) {
    const auto [current, depth] = queue.front();
    queue.pop_front();
    // An element at the largest depth keeps its row but is not expanded, so edges leaving it add
    // neither rows nor ways. With a depth of 0 even the start is not expanded.
    if (depth >= options.max_depth) continue;
    for (const DependencyEdge& edge : edges) {
      const bool down = direction == ImpactDirection::Downstream;
      // An edge runs from the dependent element to the one it depends on. For a Serving
      // relationship from A to B the edge is from B to A, so downstream of A matches `to` and
      // steps to `from`, which is B.
      if ((down ? edge.to : edge.from) != current) continue;
      const RecordId neighbour = down ? edge.from : edge.to;
      // The start never gets a row, and an edge back to it counts nowhere.
      if (neighbour == start) continue;
      // A listed element met again only gains a way: its path, depth and via stay those of the
      // first meeting. A self-loop on a listed element counts here as well.
      if (const auto it = row_of.find(neighbour); it != row_of.end()) {
        ++rows[it->second].paths;
        continue;
      }
      // `at` finds an entry for every queued element: its path is stored before it enters the
      // queue, and the start has its own from the beginning.
      std::vector<RecordId> path = paths.at(current);
      path.push_back(neighbour);
      paths[neighbour] = path;
      row_of[neighbour] = rows.size();
      rows.push_back(ImpactRow{path, neighbour, depth + 1, current, edge.relationship, 1, edge.kind});
      queue.emplace_back(neighbour, depth + 1);
    }
  }
  return rows;
}

// Runs over the downstream rows and keeps the best level strictly above the element's own; an
// unset own level lets any set level through. Rows without an element or without a level are
// passed over.
std::optional<InheritedCriticality> literal_inherited(const Model& model, const RecordId& element,
                                                      const ImpactOptions& options) {
  const Element* found = model.element(element);
  if (found == nullptr) return std::nullopt;
  std::optional<InheritedCriticality> best;
  for (const ImpactRow& row : literal_trace(model, element, ImpactDirection::Downstream, options)) {
    const Element* reached = model.element(row.element);
    if (reached == nullptr || !reached->criticality) continue;
    if (found->criticality && !(*reached->criticality > *found->criticality)) continue;
    // A higher level wins at any depth. On an equal level `<=` lets a later row replace an earlier
    // one of the same path length, but never a shorter one: of High at depths 1, 1 and 2 the
    // second is kept.
    if (!best || *reached->criticality > best->criticality ||
        (*reached->criticality == best->criticality && row.path.size() <= best->path.size())) {
      best = InheritedCriticality{*reached->criticality, row.path};
    }
  }
  return best;
}

// Switches on the kinds that are off by default, such as Triggering and Association; without it
// those relationships lead nowhere.
ImpactOptions all_kinds(std::uint32_t depth = 3) {
  ImpactOptions options = default_impact_options();
  for (auto& pair : options.kinds) pair.second = true;
  options.max_depth = depth;
  return options;
}

// Reduces a trace to its element ids in row order, so a comparison checks both membership and
// order.
std::vector<RecordId> elements_of(const std::vector<ImpactRow>& rows) {
  std::vector<RecordId> ids;
  for (const ImpactRow& row : rows) ids.push_back(row.element);
  return ids;
}

std::vector<RecordId> down(const Model& m, const RecordId& id, const ImpactOptions& o = default_impact_options()) {
  return elements_of(trace_impact(m, id, ImpactDirection::Downstream, o));
}
std::vector<RecordId> up(const Model& m, const RecordId& id, const ImpactOptions& o = default_impact_options()) {
  return elements_of(trace_impact(m, id, ImpactDirection::Upstream, o));
}

using Ids = std::vector<RecordId>;

// Each model holds one relationship and is traced from its ends, so an unexpected direction shows
// up as a wrong or extra element.
TEST(ImpactTrace, DirectionOfEachRelationshipKind) {
  ModelBuilder b;
  const RecordId a = b.element("A"), bb = b.element("B");
  b.relate(RelationshipType::Serving, a, bb);
  EXPECT_EQ(down(b.model, a), Ids{bb});
  EXPECT_EQ(up(b.model, bb), Ids{a});
  EXPECT_TRUE(down(b.model, bb).empty());
  EXPECT_TRUE(up(b.model, a).empty());

  ModelBuilder c;
  const RecordId whole = c.element("W"), part = c.element("P");
  // A whole depends on its parts, so Composition runs the other way from Serving: from the part,
  // its target, downstream to the whole.
  c.relate(RelationshipType::Composition, whole, part);
  EXPECT_EQ(down(c.model, part), Ids{whole});
  EXPECT_EQ(up(c.model, whole), Ids{part});
  EXPECT_TRUE(down(c.model, whole).empty());

  // Access: a reader depends on the object; a writer is listed both ways; so is an Association.
  struct AccessCase {
    RelationshipType kind;
    bool process_downstream_of_object;
    bool object_downstream_of_process;
  };
  const AccessCase cases[] = {
      {RelationshipType::access(AccessKind::Read), true, false},
      {RelationshipType::access(AccessKind::Access), true, false},
      {RelationshipType::access(AccessKind::Write), true, true},
      {RelationshipType::access(AccessKind::ReadWrite), true, true},
      {RelationshipType::association(false), true, true},
      {RelationshipType::association(true), true, true},
  };
  for (const AccessCase& k : cases) {
    ModelBuilder m;
    const RecordId process = m.element("Proces", ElementType::Process);
    const RecordId object = m.element("Object", ElementType::DataObject);
    m.relate(k.kind, process, object);
    // Every kind is on because the table holds Association, which the defaults leave out.
    const ImpactOptions options = all_kinds();
    EXPECT_EQ(down(m.model, object, options) == Ids{process}, k.process_downstream_of_object);
    EXPECT_EQ(down(m.model, process, options) == Ids{object}, k.object_downstream_of_process);
  }

  // Specialization leads nowhere; Triggering, Flow, Influence and Association only once enabled.
  ModelBuilder s;
  const RecordId x = s.element("X"), y = s.element("Y");
  s.relate(RelationshipType::Specialization, x, y);
  EXPECT_TRUE(down(s.model, x, all_kinds()).empty());
  EXPECT_TRUE(down(s.model, y, all_kinds()).empty());
  for (const RelationshipType kind : {RelationshipType(RelationshipType::Triggering),
                                      RelationshipType(RelationshipType::Flow),
                                      RelationshipType(RelationshipType::Influence),
                                      RelationshipType::association(false)}) {
    ModelBuilder w;
    const RecordId p = w.element("P"), q = w.element("Q");
    w.relate(kind, p, q);
    EXPECT_TRUE(down(w.model, p).empty());
    EXPECT_TRUE(up(w.model, q).empty());
    EXPECT_EQ(down(w.model, p, all_kinds()), Ids{q});
  }
}

// Ways are counted per edge from an expanded element, not per distinct path through the model; the
// blocks below trace what that means for parallel relationships, cycles, the depth limit and
// second routes.
TEST(ImpactTrace, CountOfWaysCyclesAndDepth) {
  {
    // Two relationships from A to B: B once, two ways, via A with the first relationship.
    ModelBuilder b;
    const RecordId a = b.element("A"), bb = b.element("B");
    // Made first, so it is the one the row names; the Serving relationship only adds the second
    // way.
    const RecordId first = b.relate(RelationshipType::Realization, a, bb);
    b.relate(RelationshipType::Serving, a, bb);
    const std::vector<ImpactRow> rows = trace_impact(b.model, a, ImpactDirection::Downstream, default_impact_options());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].paths, 2u);
    EXPECT_EQ(rows[0].via, a);
    EXPECT_EQ(rows[0].relationship, first);
    EXPECT_EQ(rows[0].kind, DependencyKind::Realization);
    EXPECT_EQ(rows[0].path, (Ids{a, bb}));
  }
  {
    // A cycle A → B → C → A: from A, B at 1, C at 2, A never; depth 1: only B.
    ModelBuilder b;
    const RecordId a = b.element("A"), bb = b.element("B"), c = b.element("C");
    b.relate(RelationshipType::Serving, a, bb);
    b.relate(RelationshipType::Serving, bb, c);
    b.relate(RelationshipType::Serving, c, a);
    const std::vector<ImpactRow> rows = trace_impact(b.model, a, ImpactDirection::Downstream, default_impact_options());
    ASSERT_EQ(elements_of(rows), (Ids{bb, c}));
    EXPECT_EQ(rows[1].depth, 2u);
    EXPECT_EQ(rows[1].path, (Ids{a, bb, c}));
    EXPECT_EQ(rows[1].paths, 1u);  // the edge back to A is not counted
    ImpactOptions one = default_impact_options();
    one.max_depth = 1;
    EXPECT_EQ(down(b.model, a, one), Ids{bb});
    ImpactOptions none = default_impact_options();
    none.max_depth = 0;
    EXPECT_TRUE(down(b.model, a, none).empty());
  }
  {
    // A chain of five with depth 3: depths 1 to 3; the element at depth 3 is not expanded, so
    // its edge back to the element at depth 1 adds no way.
    ModelBuilder b;
    Ids chain;
    for (int i = 0; i < 5; ++i) chain.push_back(b.element("E" + std::to_string(i)));
    for (int i = 0; i + 1 < 5; ++i) b.relate(RelationshipType::Serving, chain[i], chain[i + 1]);
    b.relate(RelationshipType::Serving, chain[3], chain[1]);
    const std::vector<ImpactRow> rows =
        trace_impact(b.model, chain[0], ImpactDirection::Downstream, default_impact_options());
    ASSERT_EQ(elements_of(rows), (Ids{chain[1], chain[2], chain[3]}));
    EXPECT_EQ(rows[0].paths, 1u);
    EXPECT_EQ(rows[2].depth, 3u);
  }
  {
    // A hub with a second route: the element reached at 1 directly and at 2 through another
    // listed element counts both ways; order follows the via elements, then relationships.
    ModelBuilder b;
    const RecordId hub = b.element("Hub"), p = b.element("P"), q = b.element("Q"), r = b.element("R");
    b.relate(RelationshipType::Serving, hub, q);
    b.relate(RelationshipType::Serving, hub, p);
    b.relate(RelationshipType::Serving, p, r);
    b.relate(RelationshipType::Serving, q, p);
    const std::vector<ImpactRow> rows =
        trace_impact(b.model, hub, ImpactDirection::Downstream, default_impact_options());
    // The hub's relationships list Q before P, although P was made first. Expanding Q then finds P
    // again and raises it to 2 ways, and expanding P adds R at depth 2.
    ASSERT_EQ(elements_of(rows), (Ids{q, p, r}));
    EXPECT_EQ(rows[1].paths, 2u);
    EXPECT_EQ(rows[2].via, p);
    EXPECT_EQ(rows[2].depth, 2u);
  }
  {
    // Relationships to ids that name no element still lead on; unknown starts give nothing.
    ModelBuilder b;
    const RecordId a = b.element("A"), gone = b.missing(), c = b.element("C");
    b.relate(RelationshipType::Serving, a, gone);
    b.relate(RelationshipType::Serving, gone, c);
    EXPECT_EQ(down(b.model, a), (Ids{gone, c}));
    EXPECT_TRUE(down(b.model, b.missing()).empty());
    EXPECT_TRUE(down(Model{}, a).empty());
  }
}

TEST(ImpactTrace, MinimumCriticalityAndSections) {
  ModelBuilder b;
  const RecordId a = b.element("A");
  const RecordId none = b.element("Geen", ElementType::Node, Criticality::None);
  const RecordId unset = b.element("Onbekend");
  const RecordId high = b.element("Hoog", ElementType::Node, Criticality::High);
  const RecordId gone = b.missing();
  b.relate(RelationshipType::Serving, a, unset);
  b.relate(RelationshipType::Serving, unset, none);
  b.relate(RelationshipType::Serving, a, gone);
  b.relate(RelationshipType::Serving, a, high);
  b.relate(RelationshipType::Composition, a, high);  // upstream of A too

  const ImpactSections all = impact_sections(b.model, a, default_impact_options(), std::nullopt);
  EXPECT_EQ(all[0].direction, ImpactDirection::Downstream);
  EXPECT_EQ(all[1].direction, ImpactDirection::Upstream);
  // Depth goes before relationship order: `none` was related second but stands last, at depth 2
  // behind `unset`.
  EXPECT_EQ(elements_of(all[0].rows), (Ids{unset, gone, high, none}));
  EXPECT_EQ(elements_of(all[1].rows), (Ids{high}));

  // The minimum is applied to the finished trace, not during it: `none` stays although `unset`,
  // through which it is reached, is dropped.
  const ImpactSections geen = impact_sections(b.model, a, default_impact_options(), Criticality::None);
  // "geen" drops the rows without criticality and the missing element; the rest keeps the
  // depth and path of the unfiltered trace.
  ASSERT_EQ(elements_of(geen[0].rows), (Ids{high, none}));
  EXPECT_EQ(geen[0].rows[1].depth, 2u);
  EXPECT_EQ(geen[0].rows[1].via, unset);
  const ImpactSections hoog = impact_sections(b.model, a, default_impact_options(), Criticality::High);
  EXPECT_EQ(elements_of(hoog[0].rows), Ids{high});
  EXPECT_EQ(elements_of(hoog[1].rows), Ids{high});

  // rows_at_depth keeps list order.
  const std::vector<const ImpactRow*> first = rows_at_depth(all[0].rows, 1);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[2]->element, high);
  EXPECT_TRUE(rows_at_depth(all[0].rows, 7).empty());
}

// An element inherits a level only from downstream elements, and only one above its own; the
// blocks fix this rule and then the choice among candidates.
TEST(ImpactTrace, InheritedCriticality) {
  const ImpactOptions options = default_impact_options();
  {
    // Medium with nothing above Medium downstream: nothing.
    ModelBuilder b;
    const RecordId e = b.element("E", ElementType::Node, Criticality::Medium);
    const RecordId d = b.element("D", ElementType::Node, Criticality::Medium);
    const RecordId l = b.element("L", ElementType::Node, Criticality::Limited);
    b.relate(RelationshipType::Serving, e, d);
    b.relate(RelationshipType::Serving, e, l);
    EXPECT_FALSE(inherited_criticality(b.model, e, options));
  }
  {
    // High at depth 2 and High at depth 1: the depth-1 path.
    ModelBuilder b;
    const RecordId e = b.element("E", ElementType::Node, Criticality::Limited);
    const RecordId mid = b.element("M");
    const RecordId deep = b.element("Diep", ElementType::Node, Criticality::High);
    const RecordId near = b.element("Dichtbij", ElementType::Node, Criticality::High);
    b.relate(RelationshipType::Serving, e, mid);
    b.relate(RelationshipType::Serving, mid, deep);
    b.relate(RelationshipType::Serving, e, near);
    const auto inherited = inherited_criticality(b.model, e, options);
    ASSERT_TRUE(inherited);
    EXPECT_EQ(inherited->criticality, Criticality::High);
    // The trace order is mid, near, deep, so deep comes last; it is still not taken because its
    // path has three ids against two.
    EXPECT_EQ(inherited->path, (Ids{e, near}));
    EXPECT_EQ(path_names(b.model, inherited->path), (std::vector<std::string>{"E", "Dichtbij"}));
  }
  {
    // Two High at depth 1: the later in trace order. An unset own criticality inherits any set
    // one; Extreme never inherits; a higher one deeper beats a lower one nearer.
    ModelBuilder b;
    const RecordId e = b.element("E");
    const RecordId h1 = b.element("H1", ElementType::Node, Criticality::High);
    const RecordId h2 = b.element("H2", ElementType::Node, Criticality::High);
    b.relate(RelationshipType::Serving, e, h1);
    b.relate(RelationshipType::Serving, e, h2);
    const auto inherited = inherited_criticality(b.model, e, options);
    ASSERT_TRUE(inherited);
    EXPECT_EQ(inherited->path, (Ids{e, h2}));

    // X and Top are at first a separate pair in the same model: nothing stands above Extreme, so X
    // inherits nothing.
    const RecordId x = b.element("X", ElementType::Node, Criticality::Extreme);
    const RecordId top = b.element("Top", ElementType::Node, Criticality::Extreme);
    b.relate(RelationshipType::Serving, x, top);
    EXPECT_FALSE(inherited_criticality(b.model, x, options));
    b.relate(RelationshipType::Serving, h2, top);
    const auto deeper = inherited_criticality(b.model, e, options);
    ASSERT_TRUE(deeper);
    // Top is Extreme at depth 2 and beats both High elements at depth 1.
    EXPECT_EQ(deeper->criticality, Criticality::Extreme);
    EXPECT_EQ(deeper->path, (Ids{e, h2, top}));
    EXPECT_FALSE(inherited_criticality(b.model, b.missing(), options));
  }
}

// The rows are written by hand, so the summary is checked without a trace. The missing element in
// the middle counts nowhere.
TEST(ImpactTrace, Summary) {
  ModelBuilder b;
  const RecordId e = b.element("E");
  const RecordId r1 = b.element("R1", ElementType::Node, Criticality::High, "  Team A ", 100.5);
  const RecordId r2 = b.element("R2", ElementType::Node, std::nullopt, "Team A");
  const RecordId r3 = b.element("R3", ElementType::Node, Criticality::Limited, "   ");
  const RecordId r4 = b.element("R4", ElementType::Node, Criticality::High, "", 0.0);
  const RecordId r5 = b.element("R5", ElementType::Node, std::nullopt, "Beheer", -20.0);
  const RecordId r6 = b.element("R6", ElementType::Node, std::nullopt, "Alfa");
  const RecordId gone = b.missing();
  std::vector<ImpactRow> rows;
  for (const RecordId& id : {r1, r2, r3, gone, r4, r5, r6}) rows.push_back(ImpactRow{{e, id}, id, 1, e, {}, 1, {}});
  const ImpactSummary s = summarize_section(b.model, rows);
  using Count = std::pair<std::optional<Criticality>, std::size_t>;
  // Highest level first and unset last; the three unset are R2, R5 and R6.
  EXPECT_EQ(s.criticality_counts,
            (std::vector<Count>{{Criticality::High, 2}, {Criticality::Limited, 1}, {std::nullopt, 3}}));
  EXPECT_EQ(s.highest, Criticality::High);
  using Owner = std::pair<std::string, std::size_t>;
  // Owners are trimmed before counting, so R1 and R2 share Team A, and the blank of R3 joins the
  // empty owner of R4. Order is by count, then by name, with the nameless group last although it
  // counts 2.
  EXPECT_EQ(s.owners, (std::vector<Owner>{{"Team A", 2}, {"Alfa", 1}, {"Beheer", 1}, {"", 2}}));
  // 100.5 + 0 - 20: a cost of 0 or below 0 is still a cost, so only R2, R3 and R6 are without one.
  EXPECT_DOUBLE_EQ(s.total_cost, 80.5);
  EXPECT_EQ(s.without_cost, 3u);

  const ImpactSummary empty = summarize_section(b.model, {});
  EXPECT_TRUE(empty.criticality_counts.empty());
  EXPECT_FALSE(empty.highest);
  EXPECT_TRUE(empty.owners.empty());
  EXPECT_EQ(empty.total_cost, 0.0);
}

// ---- The index against the literal trace on random models ----

Model random_model(std::mt19937_64& rng) {
  ModelBuilder b;
  // `n` must be above 0. That holds for `ids.size()` because at least one element is made.
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const std::size_t count = 1 + below(12);
  std::vector<RecordId> ids;
  for (std::size_t i = 0; i < count; ++i) {
    std::optional<Criticality> criticality;
    if (below(3) != 0) criticality = static_cast<Criticality>(below(kCriticalityCount));
    ids.push_back(b.element("E" + std::to_string(i), ElementType::Node, criticality));
  }
  // Up to two ids without an element join the draw, as ends of relationships only.
  for (std::size_t i = 0, extra = below(3); i < extra; ++i) ids.push_back(b.missing());
  const std::size_t relationships = below(30);
  for (std::size_t i = 0; i < relationships; ++i) {
    // A plain Access or Association drawn here is replaced by one with a random access kind or
    // flag, so their variants occur too.
    RelationshipType kind(static_cast<RelationshipType::Kind>(below(RelationshipType::kCount)));
    if (kind == RelationshipType::Access) kind = RelationshipType::access(static_cast<AccessKind>(below(4)));
    if (kind == RelationshipType::Association) kind = RelationshipType::association(below(2) == 0);
    b.relate(kind, ids[below(ids.size())], ids[below(ids.size())]);  // self-loops included
  }
  return b.model;
}

// For every element of a random model both directions of the trace must equal `literal_trace`, and
// the inherited criticality found by index, by table with its path and by table as a bare level
// must equal `literal_inherited`.
TEST(ImpactTrace, IndexedTraceEqualsTheLiteralOne) {
  std::mt19937_64 rng(16);
  for (int round = 0; round < 3000; ++round) {
    const Model model = random_model(rng);
    ImpactOptions options = default_impact_options();
    for (auto& pair : options.kinds) pair.second = rng() % 2 == 0;
    // 0 to 5, so the trace that expands nothing is covered too.
    options.max_depth = static_cast<std::uint32_t>(rng() % 6);
    const DependencyIndex index(model);
    // One table serves the model and options of a round, whereas `literal_inherited` traces anew
    // for every element.
    const InheritedCriticalities table(index, model, options);
    for (const Element& element : model.elements) {
      for (const ImpactDirection direction : {ImpactDirection::Downstream, ImpactDirection::Upstream}) {
        ASSERT_EQ(index.trace(element.id, direction, options), literal_trace(model, element.id, direction, options))
            << "round " << round;
      }
      const std::optional<InheritedCriticality> expected = literal_inherited(model, element.id, options);
      ASSERT_EQ(inherited_criticality(index, model, element.id, options), expected) << "round " << round;
      ASSERT_EQ(table.with_path(model, element.id), expected) << "round " << round;
      ASSERT_EQ(table.criticality(model, element.id),
                expected ? std::optional<Criticality>(expected->criticality) : std::nullopt);
    }
  }
}

}  // namespace
}  // namespace korvane
