// The analysis cache keeps its dependency index over a forget while the model's relationships
// give the same edges, and makes it anew for every change that alters them.
#include "analysis/analysis_cache.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/model_builder.hpp"
#include "model/model_ops.hpp"

namespace korvane {
namespace {

using testing::ModelBuilder;

// Each case builds the small chain A, M, Z afresh, looks once so that the cache makes its index,
// applies one change, forgets and looks again. The build count then tells whether the index was
// kept (1) or made anew (2), while the answers must equal those worked out without the cache in
// both cases.
TEST(AnalysisCache, IndexKeptOverForgetOnlyWhileTheRelationshipsReadTheSame) {
  struct Case {
    std::string what;
    std::function<void(ModelBuilder&)> change;
    bool rebuilt;
  };
  // The changes address the chain by position: elements 0 and 2 are A and Z, relationships 0 and 1
  // are A to M and M to Z. Swapping those two leaves the same set of edges but another order, and
  // since a trace lists its rows in edge order, that counts as a change too.
  const std::vector<Case> cases{
      {"nothing", [](ModelBuilder&) {}, false},
      {"a name", [](ModelBuilder& b) { b.model.elements[0].name = "Anders"; }, false},
      {"a criticality", [](ModelBuilder& b) { b.model.elements[2].criticality = Criticality::Extreme; }, false},
      {"a new element", [](ModelBuilder& b) { b.element("Nieuw"); }, false},
      {"a relationship's name", [](ModelBuilder& b) { b.model.relationships[0].name = "via"; }, false},
      {"a new relationship",
       [](ModelBuilder& b) { b.relate(RelationshipType::Serving, b.model.elements[2].id, b.model.elements[0].id); },
       true},
      {"a removed relationship", [](ModelBuilder& b) { b.model.relationships.pop_back(); }, true},
      {"another target", [](ModelBuilder& b) { b.model.relationships[0].target = b.model.elements[0].id; }, true},
      {"another kind", [](ModelBuilder& b) { b.model.relationships[0].kind = RelationshipType::Realization; }, true},
      {"no longer a dependency",
       [](ModelBuilder& b) { b.model.relationships[0].kind = RelationshipType::Association; }, true},
      {"two relationships swapped",
       [](ModelBuilder& b) { std::swap(b.model.relationships[0], b.model.relationships[1]); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelBuilder b;
    const RecordId a = b.element("A");
    const RecordId m = b.element("M");
    const RecordId z = b.element("Z", ElementType::Process, Criticality::High);
    b.relate(RelationshipType::Serving, a, m);
    b.relate(RelationshipType::Serving, m, z);
    AnalysisCache cache;
    (void)cache.dependencies(b.model);
    // The change falls between the first look and the forget, so at the next look the cache has so
    // far only seen the model as it was.
    c.change(b);
    cache.forget();
    const ImpactOptions options = default_impact_options();
    const auto fresh = inherited_criticality(b.model, a, options);
    // The index is given next to the model because criticalities are read from the model: with Z
    // raised from High to Extreme the kept index must still lead to Extreme.
    EXPECT_EQ(inherited_criticality(cache.dependencies(b.model), b.model, a, options), fresh);
    EXPECT_EQ(cache.dependencies(b.model).trace(a, ImpactDirection::Downstream, options),
              DependencyIndex(b.model).trace(a, ImpactDirection::Downstream, options));
    // Two looks have followed the forget, yet at most one build may be added: the second look
    // reuses what the first one made.
    EXPECT_EQ(cache.builds().dependencies, c.rebuilt ? 2u : 1u);
  }
}


// The index, the inherited criticalities and the window's content follow any random sequence
// of changes to what a model made anew from scratch gives.
TEST(AnalysisCache, FollowsRandomChangesAsIfMadeAnew) {
  const RelationshipType kinds[] = {RelationshipType::Serving, RelationshipType::Composition,
                                    RelationshipType::access(AccessKind::Write), RelationshipType::Specialization,
                                    RelationshipType::Triggering, RelationshipType::association(true)};
  for (unsigned seed = 1; seed <= 25; ++seed) {
    std::mt19937 random(seed);
    // Zero for an empty range keeps the modulo defined; the cases that index the relationships
    // check for an empty list first.
    const auto below = [&](std::size_t n) { return n == 0 ? std::size_t{0} : static_cast<std::size_t>(random() % n); };
    ModelBuilder b;
    for (int i = 0; i < 25; ++i) b.element("E" + std::to_string(i));
    // Needs at least one element, which case 7 below guarantees by erasing only while more than
    // two are left.
    const auto any_id = [&] { return b.model.elements[below(b.model.elements.size())].id; };
    for (int i = 0; i < 50; ++i) b.relate(kinds[below(std::size(kinds))], any_id(), any_id());
    AnalysisCache cache;
    ImpactDialogState dialog{default_impact_options(), b.model.elements[0].id, std::nullopt};
    for (int step = 0; step < 120; ++step) {
      Model& m = b.model;
      switch (below(10)) {
        // One new relationship in five points at an id without an element, so dangling ends are
        // part of the sequence.
        case 0: b.relate(kinds[below(std::size(kinds))], any_id(), below(5) == 0 ? b.missing() : any_id()); break;
        case 1: if (!m.relationships.empty()) m.relationships.erase(m.relationships.begin() + static_cast<std::ptrdiff_t>(below(m.relationships.size()))); break;
        case 2: if (!m.relationships.empty()) m.relationships[below(m.relationships.size())].source = any_id(); break;
        case 3: if (!m.relationships.empty()) m.relationships[below(m.relationships.size())].kind = kinds[below(std::size(kinds))]; break;
        case 4: m.elements[below(m.elements.size())].criticality = below(3) == 0 ? std::nullopt : std::optional(static_cast<Criticality>(below(5))); break;
        case 5: m.elements[below(m.elements.size())].owner = below(2) == 0 ? "" : "Team " + std::to_string(below(3)); break;
        case 6: m.elements[below(m.elements.size())].cost = below(2) == 0 ? std::nullopt : std::optional(1.5 * static_cast<double>(below(9))); break;
        // The second element is erased, never the first, because the dialog keeps asking about the
        // id of element 0. Relationships of the erased element stay behind with an end that names
        // nothing.
        case 7: if (m.elements.size() > 2 && below(3) == 0) m.elements.erase(m.elements.begin() + 1); else b.element("N", ElementType::Process, Criticality::High); break;
        // The last two kinds of step change the question instead of the model: the content has to
        // follow the filter and the depth (1 to 5) as well.
        case 8: dialog.min_criticality = below(2) == 0 ? std::nullopt : std::optional(static_cast<Criticality>(below(5))); break;
        default: dialog.options.max_depth = 1 + static_cast<std::uint32_t>(below(5)); break;
      }
      if (step % 7 == 0) begin_change_epoch();
      ASSERT_TRUE(cache.dependencies(m).reads(m)) << "seed " << seed << " step " << step;
      const ImpactContent& content = cache.impact(m, dialog);
      const ImpactSections sections = impact_sections(m, dialog.element, dialog.options, dialog.min_criticality);
      ASSERT_EQ(content.sections, sections) << "seed " << seed << " step " << step;
      for (std::size_t i = 0; i < 2; ++i) ASSERT_EQ(content.summaries[i], summarize_section(m, sections[i].rows));
      const auto fresh = inherited_criticality(m, dialog.element, dialog.options);
      // The content holds the level alone, without the path, so the expected value is reduced to
      // it.
      ASSERT_EQ(content.element_inherited, fresh ? std::optional(fresh->criticality) : std::nullopt);
      const InheritedCriticalities& inherited = cache.inherited(m, dialog.options);
      for (const Element& e : std::as_const(m).elements) {
        const auto expected = inherited_criticality(m, e.id, dialog.options);
        ASSERT_EQ(inherited.criticality(m, e.id), expected ? std::optional(expected->criticality) : std::nullopt)
            << "seed " << seed << " step " << step;
      }
    }
  }
}

// The inherited criticalities that follow random changes (several at once between two looks, of
// every kind: edges that come, go (one or all of an element's at once) and change kind or end,
// criticalities gained and lost, elements that come and go) equal those made anew on a fresh index, under several options,
// for every element, path included. The changes the index reports, applied to the edges it
// held, give the edges it holds.
TEST(AnalysisCache, InheritedCriticalitiesFollowChangesAsIfMadeAnew) {
  const RelationshipType kinds[] = {RelationshipType::Serving, RelationshipType::Realization,
                                    RelationshipType::Composition, RelationshipType::access(AccessKind::Read),
                                    RelationshipType::Triggering, RelationshipType::Association};
  // Four sets, each with its own cache: the defaults, depth 1, depth 6 with every kind, and depth
  // 2 with only Serving and Association. A cache is asked with the same options every time, so
  // only the model's changes move it.
  std::vector<ImpactOptions> option_sets(4, default_impact_options());
  option_sets[1].max_depth = 1;
  option_sets[2].max_depth = 6;
  for (auto& [kind, on] : option_sets[2].kinds) on = true;
  option_sets[3].max_depth = 2;
  for (auto& [kind, on] : option_sets[3].kinds) on = kind == DependencyKind::Serving || kind == DependencyKind::Association;
  using Edges = std::multiset<std::tuple<RecordId, RecordId, DependencyKind>>;
  // Edges are named by record ids because node numbers may be dealt out again, and kept in a
  // multiset because two relationships can give the same from, to and kind.
  const auto edges_of = [](const DependencyIndex& index) {
    Edges edges;
    for (std::uint32_t n = 0; n < index.node_count(); ++n) {
      for (const std::uint32_t e : index.edges_from(n)) {
        const DependencyIndex::Edge& edge = index.edges()[e];
        edges.emplace(index.id_of(edge.from), index.id_of(edge.to), edge.kind);
      }
    }
    return edges;
  };
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    const auto below = [&](std::size_t n) { return n == 0 ? std::size_t{0} : static_cast<std::size_t>(random() % n); };
    ModelBuilder b;
    Model& m = b.model;
    const auto some_criticality = [&] {
      return below(3) == 0 ? std::nullopt : std::optional(static_cast<Criticality>(below(kCriticalityCount)));
    };
    for (int i = 0; i < 30; ++i) b.element("E" + std::to_string(i), ElementType::Process, some_criticality());
    // Two fixed ids without an element, so that several relationships can meet at the same one.
    std::vector<RecordId> missing{b.missing(), b.missing()};
    const auto any_id = [&] {
      return below(12) == 0 ? missing[below(missing.size())] : std::as_const(m).elements[below(m.elements.size())].id;
    };
    for (int i = 0; i < 45; ++i) b.relate(kinds[below(std::size(kinds))], any_id(), any_id());
    std::vector<AnalysisCache> caches(option_sets.size());
    DependencyIndex followed(m);
    Edges held = edges_of(followed);
    for (int step = 0; step < 150; ++step) {
      // Mostly one or two edits, in a quarter of the steps one to six, so that edits can also
      // cancel or overlap before the look.
      const std::size_t edits = 1 + below(below(4) == 0 ? 6 : 2);
      for (std::size_t edit = 0; edit < edits; ++edit) {
        // Often the newest relationship: one drawn and changed or removed again.
        const std::size_t r = below(2) == 0 && !m.relationships.empty() ? m.relationships.size() - 1 : below(m.relationships.size());
        // With no relationships left `r` is 0 and points at nothing, hence the check in each case
        // that uses it.
        switch (below(10)) {
          case 0:
          case 1: b.relate(kinds[below(std::size(kinds))], any_id(), any_id()); break;
          case 2: if (!m.relationships.empty()) m.relationships.erase(m.relationships.begin() + static_cast<std::ptrdiff_t>(r)); break;
          case 3: if (!m.relationships.empty()) m.relationships[r].kind = kinds[below(std::size(kinds))]; break;
          case 4: if (!m.relationships.empty()) (below(2) == 0 ? m.relationships[r].source : m.relationships[r].target) = any_id(); break;
          case 5:
          case 6: m.elements[below(m.elements.size())].criticality = some_criticality(); break;
          case 7: b.element("N", ElementType::Process, some_criticality()); break;
          case 8: remove_relationships_of(m, any_id()); break;
          // Unlike case 8, this leaves the element's relationships in place; stopping at ten
          // elements keeps `any_id` and the element cases from indexing an empty list.
          default: if (m.elements.size() > 10) m.elements.erase(m.elements.begin() + static_cast<std::ptrdiff_t>(below(m.elements.size()))); break;
        }
        // The index followed on its own in between: the changes gather until the next look.
        if (below(3) == 0) (void)caches[below(caches.size())].dependencies(m);
      }
      if (step % 5 == 0) begin_change_epoch();
      SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));

      const DependencyIndex::Followed changes = followed.follow(m);
      if (changes.renumbered) {
        // After a renumbering the held edges are read anew instead of being patched from the list
        // of changes.
        held = edges_of(followed);
      } else {
        for (const DependencyIndex::EdgeChange& change : changes.edges) {
          const auto edge = std::make_tuple(followed.id_of(change.from), followed.id_of(change.to), change.kind);
          if (change.added) {
            held.insert(edge);
          } else {
            ASSERT_TRUE(held.contains(edge));
            // Erasing through `find` takes out one occurrence; erasing by value would drop every
            // equal edge and lose the parallel ones.
            held.erase(held.find(edge));
          }
        }
      }
      ASSERT_EQ(held, edges_of(followed));
      // `changed` must be set exactly when there is something to act on.
      ASSERT_EQ(changes.changed, changes.renumbered || !changes.edges.empty());

      const DependencyIndex fresh_index(m);
      for (std::size_t o = 0; o < option_sets.size(); ++o) {
        const InheritedCriticalities& kept = caches[o].inherited(m, option_sets[o]);
        const InheritedCriticalities fresh(fresh_index, m, option_sets[o]);
        for (const Element& e : std::as_const(m).elements) {
          ASSERT_EQ(kept.criticality(m, e.id), fresh.criticality(m, e.id)) << "options " << o;
          // The path is compared too, since two routes can give the same level.
          ASSERT_EQ(kept.with_path(m, e.id), fresh.with_path(m, e.id)) << "options " << o;
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvane
