// The current view's remembered position, against a search of the document's views for its id.
#include "shell/current_view.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/document.hpp"

namespace korvane {
namespace {

std::optional<std::size_t> searched(const Document& document, const std::optional<RecordId>& id) {
  if (!id) return std::nullopt;
  for (std::size_t i = 0; i < document.diagrams.size(); ++i) {
    if (document.diagrams[i].id == *id) return i;
  }
  return std::nullopt;
}

// Views added, removed (also the current one, which an undo may bring back) and reordered, with
// several steps between the questions now and then: each current view answers what a search for
// its id gives.
TEST(CurrentViewPosition, AgreesWithASearchForItsIdUnderRandomChangesOfTheViews) {
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    std::mt19937_64 rng(seed);
    Document document;
    for (int i = 0; i < 5; ++i) document.diagrams.emplace_back("v");
    std::vector<Diagram> gone;  // removed views, for an undo to put back
    std::vector<CurrentView> current(3);
    RecordList<Diagram>& views = document.diagrams;
    const auto below = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const auto at = [&](std::size_t i) { return views.begin() + static_cast<std::ptrdiff_t>(i); };
    const auto take = [&](std::size_t i) {
      gone.push_back(std::as_const(views)[i]);
      views.erase(at(i));
    };
    for (int step = 0; step < 2000; ++step) {
      switch (below(10)) {
        case 0: views.emplace_back("v"); break;
        case 1: views.insert(at(below(views.size() + 1)), Diagram("v")); break;
        case 2: if (!views.empty()) take(below(views.size())); break;
        case 3: if (!views.empty()) take(0); break;
        case 4:
          if (!gone.empty()) {
            views.insert(at(below(views.size() + 1)), gone.back());
            gone.pop_back();
          }
          break;
        case 5: if (views.size() > 1) std::swap(views[below(views.size())], views[below(views.size())]); break;
        case 6:
          if (views.size() > 1) {
            // A view dragged to another place.
            Diagram moved = std::as_const(views)[below(views.size())];
            views.erase(at(searched(document, moved.id).value()));
            views.insert(at(below(views.size() + 1)), std::move(moved));
          }
          break;
        case 7:
          // The list put back whole (an undo), in another order.
          if (views.size() > 1) {
            std::vector<Diagram> order(std::as_const(views).rbegin(), std::as_const(views).rend());
            views = std::move(order);
          }
          break;
        default: {
          CurrentView& view = current[below(current.size())];
          if (below(8) == 0) {
            view.reset();
          } else {
            view.set(document, below(views.size() + 1));  // past the end: none
          }
          break;
        }
      }
      if (below(4) != 0) continue;  // several changes before the next questions
      for (std::size_t k = 0; k < current.size(); ++k) {
        ASSERT_EQ(current[k].position(document), searched(document, current[k].id()))
            << "seed " << seed << " step " << step << " view " << k;
      }
    }
  }
}

}  // namespace
}  // namespace korvane
