// The analysis cache keeps its dependency index over a forget while the model's relationships
// give the same edges, and makes it anew for every change that alters them.
#include "analysis/analysis_cache.hpp"

#include <gtest/gtest.h>

#include <functional>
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

}  // namespace
}  // namespace korvane
