// The search bar's hits of a view, kept between frames.
#include "shell/search_matches.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analysis/search_replace.hpp"
#include "model/document_ops.hpp"
#include "model/model_ops.hpp"

namespace korvane {
namespace {

// After each change the hits are those the whole search of the view gives, in its paint order;
// they are made again only where the change can alter them, not for nodes that only moved.
TEST(SearchMatches, HitsFollowTheViewAndAreKeptWhileNodesOnlyMove) {
  Document document = new_document();
  Model& model = document.model;
  const RecordId north = add_element(model, ElementType::BusinessActor, "Klant Noord");
  const RecordId supplier = add_element(model, ElementType::BusinessActor, "Leverancier");
  const RecordId middle = add_element(model, ElementType::Grouping, "Klanten");
  const RecordId south = add_element(model, ElementType::Role, "Klant Zuid");
  Diagram& view = document.diagrams.front();
  for (const RecordId& id : {north, supplier, middle, south}) view.add_node(id, Point{100, 100});
  SearchState search;
  search.query = "klant";
  SearchMatches matches;

  struct Step {
    const char* change;
    std::function<void()> make;
    bool made_again;
  };
  const Step steps[] = {
      {"first look", [] {}, true},
      {"nothing", [] {}, false},
      {"a node dragged", [&] { view.node_mut(north)->rect.min.x += 40; }, false},
      {"a node nested into another", [&] { view.node_mut(north)->parent = middle; }, true},
      {"nested ones dragged", [&] { view.node_mut(middle)->rect.max.y += 20; view.node_mut(north)->rect.min.y += 20; }, false},
      {"a name that now matches", [&] { model.element_mut(supplier)->name = "Klantleverancier"; }, true},
      {"a node removed", [&] { view.remove_node(south); }, true},
      {"another element in a node's place", [&] { view.nodes[0].element = south; }, true},
  };
  for (const Step& step : steps) {
    step.make();
    const std::size_t builds = matches.hits_builds();
    (void)matches.of(model, search);
    EXPECT_EQ(matches.hits_in(view, model), search_hits(view, model, search)) << step.change;
    EXPECT_EQ(matches.hits_builds(), builds + (step.made_again ? 1 : 0)) << step.change;
  }
}

}  // namespace
}  // namespace korvane
