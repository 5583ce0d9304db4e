// The search bar's hits of a view, kept between frames.
#include "shell/search_matches.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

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

// Against the whole search of the view after every step of a long mixed run over two views, with
// short change logs that fill up and drop their older part while the hits are not asked for: nodes
// dragged, nested, given another element, removed and added, names changed, and the view asked
// about switched.
TEST(SearchMatches, HitsAreThoseOfTheWholeSearchWhileTheyLagBehindFullLogs) {
  struct ShortLogs {
    ChangeLogLimits before = change_log_limits();
    ShortLogs() { set_change_log_limits(ChangeLogLimits{8, 2}); }
    ~ShortLogs() { set_change_log_limits(before); }
  } short_logs;
  Document document = new_document();
  Model& model = document.model;
  document.diagrams.emplace_back("Tweede");
  std::vector<RecordId> elements;
  for (int i = 0; i < 24; ++i) {
    const ElementType type = i % 3 == 0 ? ElementType::Grouping : ElementType::BusinessActor;
    elements.push_back(add_element(model, type, (i % 2 == 0 ? "Klant " : "Partner ") + std::to_string(i)));
  }
  for (Diagram& view : document.diagrams) {
    for (std::size_t i = 0; i < elements.size(); i += 2) view.add_node(elements[i], Point{100.0f * i, 100});
  }
  SearchState search;
  search.query = "klant";
  SearchMatches matches;
  std::mt19937 random(7);
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  std::size_t asked = 0;
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    if (step % 7 == 0) begin_change_epoch();
    Diagram& view = document.diagrams[pick(2)];
    const RecordId element = elements[pick(elements.size())];
    switch (pick(6)) {
      case 0:
        if (Node* node = view.node_mut(element)) node->rect.min.x += 10;
        break;
      case 1:
        if (Node* node = view.node_mut(element)) {
          const RecordId parent = elements[pick(elements.size())];
          node->parent = parent == element || !view.has_node(parent) ? std::nullopt : std::optional<RecordId>(parent);
        }
        break;
      case 2:
        if (!view.nodes.empty() && !view.has_node(element)) view.nodes[pick(view.nodes.size())].element = element;
        break;
      case 3: view.remove_node(element); break;
      case 4:
        if (!view.has_node(element)) view.add_node(element, Point{50, 50});
        break;
      default:
        model.element_mut(element)->name = pick(2) == 0 ? "Klant " + std::to_string(step) : "Ander " + std::to_string(step);
        break;
    }
    if (pick(4) != 0) continue;  // the hits lag behind
    const Diagram& asked_view = document.diagrams[pick(2)];
    (void)matches.of(model, search);
    ASSERT_EQ(matches.hits_in(asked_view, model), search_hits(asked_view, model, search));
    ++asked;
  }
  EXPECT_GT(asked, 100u);
}

}  // namespace
}  // namespace korvane
