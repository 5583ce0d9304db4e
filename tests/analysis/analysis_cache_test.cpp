// The analysis cache keeps its dependency index over a forget while the model's relationships
// give the same edges, and makes it anew for every change that alters them.
#include "analysis/analysis_cache.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/model_builder.hpp"

namespace korvane {
namespace {

using testing::ModelBuilder;

TEST(AnalysisCache, IndexKeptOverForgetOnlyWhileTheRelationshipsReadTheSame) {
  struct Case {
    std::string what;
    std::function<void(ModelBuilder&)> change;
    bool rebuilt;
  };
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
    c.change(b);
    cache.forget();
    const ImpactOptions options = default_impact_options();
    const auto fresh = inherited_criticality(b.model, a, options);
    EXPECT_EQ(inherited_criticality(cache.dependencies(b.model), b.model, a, options), fresh);
    EXPECT_EQ(cache.dependencies(b.model).trace(a, ImpactDirection::Downstream, options),
              DependencyIndex(b.model).trace(a, ImpactDirection::Downstream, options));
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
    const auto below = [&](std::size_t n) { return n == 0 ? std::size_t{0} : static_cast<std::size_t>(random() % n); };
    ModelBuilder b;
    for (int i = 0; i < 25; ++i) b.element("E" + std::to_string(i));
    const auto any_id = [&] { return b.model.elements[below(b.model.elements.size())].id; };
    for (int i = 0; i < 50; ++i) b.relate(kinds[below(std::size(kinds))], any_id(), any_id());
    AnalysisCache cache;
    ImpactDialogState dialog{default_impact_options(), b.model.elements[0].id, std::nullopt};
    for (int step = 0; step < 120; ++step) {
      Model& m = b.model;
      switch (below(10)) {
        case 0: b.relate(kinds[below(std::size(kinds))], any_id(), below(5) == 0 ? b.missing() : any_id()); break;
        case 1: if (!m.relationships.empty()) m.relationships.erase(m.relationships.begin() + static_cast<std::ptrdiff_t>(below(m.relationships.size()))); break;
        case 2: if (!m.relationships.empty()) m.relationships[below(m.relationships.size())].source = any_id(); break;
        case 3: if (!m.relationships.empty()) m.relationships[below(m.relationships.size())].kind = kinds[below(std::size(kinds))]; break;
        case 4: m.elements[below(m.elements.size())].criticality = below(3) == 0 ? std::nullopt : std::optional(static_cast<Criticality>(below(5))); break;
        case 5: m.elements[below(m.elements.size())].owner = below(2) == 0 ? "" : "Team " + std::to_string(below(3)); break;
        case 6: m.elements[below(m.elements.size())].cost = below(2) == 0 ? std::nullopt : std::optional(1.5 * static_cast<double>(below(9))); break;
        case 7: if (m.elements.size() > 2 && below(3) == 0) m.elements.erase(m.elements.begin() + 1); else b.element("N", ElementType::Process, Criticality::High); break;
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

}  // namespace
}  // namespace korvane
