#pragma once
// What the analysis windows derive from the document, kept from frame to frame: the index of
// dependencies, the inherited criticalities under the impact window's options, the impact
// window's content and the validation findings. Each follows the document's change logs
// (model/record_list.hpp): the index reads again only the relationships that changed; the
// inherited criticalities follow the edges that came and went and the criticalities that
// elements gained or lost; the impact window's traces are made anew when an edge they can
// meet, the options or the element changed, and its rows filtered and summed anew when one of
// their elements changed; the findings come from the validation index (validation_index.hpp), which
// checks again only what a change can have touched. A frame in which nothing changed traces
// and validates nothing. A copy starts empty.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/dependency_index.hpp"
#include "analysis/impact_dialog.hpp"
#include "analysis/validation.hpp"
#include "analysis/validation_index.hpp"
#include "model/document.hpp"

namespace korvane {

class AnalysisCache {
 public:
  AnalysisCache();
  AnalysisCache(const AnalysisCache&);
  AnalysisCache& operator=(const AnalysisCache& other);
  AnalysisCache(AnalysisCache&&) noexcept;
  AnalysisCache& operator=(AnalysisCache&&) noexcept;
  ~AnalysisCache();

  // The impact window's content and the findings are made anew on their next use (the index
  // and the inherited criticalities follow the change logs whatever happens).
  void forget();

  const DependencyIndex& dependencies(const Model& model);
  // Whether `dependencies` would give its index without making or changing anything.
  bool dependencies_current(const Model& model) const;
  // Valid until the next call with other options.
  const InheritedCriticalities& inherited(const Model& model, const ImpactOptions& options);
  // The sections, summaries and the element's inherited criticality for the window's state.
  const ImpactContent& impact(const Model& model, const ImpactDialogState& dialog);
  const std::vector<Finding>& findings(const Document& document);
  // Changes whenever the list `findings` gives does (0 before the first).
  std::uint64_t findings_version() const;

  // How often each part was made or changed, for tests and benchmarks.
  struct Builds {
    std::size_t dependencies = 0;
    std::size_t inherited = 0;
    std::size_t impact = 0;
    std::size_t findings = 0;
  };
  const Builds& builds() const { return builds_; }

 private:
  // What an element is to the impact analysis: whether it exists, its criticality, owner and
  // cost.
  struct Facts {
    RecordId id;
    bool exists = false;
    std::optional<Criticality> criticality;
    std::string owner;
    std::optional<double> cost;
    friend bool operator==(const Facts&, const Facts&) = default;
  };
  struct Impact {
    ImpactDialogState dialog;
    std::array<std::vector<ImpactRow>, 2> traces;  // unfiltered
    std::unordered_set<RecordId, RecordIdHash> listed;  // the traces' elements
    ImpactContent content;
  };

  // Follows the index and the elements; what changed is recorded for the parts.
  void catch_up(const Model& model);
  // The rows filtered anew when `filter` (else they stay) and summed anew.
  void filter_and_sum(const Model& model, Impact& impact, bool filter);
  // Whether an edge that came or went can change the traces: one of a kind they follow, at an
  // element they reach.
  bool reaches_traces(const Impact& impact, const DependencyIndex::EdgeChange& edge) const;

  // Behind pointers, so that the inherited criticalities keep pointing at their index when the
  // cache moves.
  std::unique_ptr<DependencyIndex> index_;
  std::unique_ptr<InheritedCriticalities> inherited_;
  ImpactOptions inherited_options_;
  std::optional<Impact> impact_;
  std::unique_ptr<ValidationIndex> validation_;

  // The elements' facts, following the elements' log.
  ListCursor elements_cursor_;
  std::vector<Facts> facts_;
  // What changed since the inherited criticalities and since the impact content were made:
  // everything (the index made anew, the elements' log said nothing precise), or the edges
  // that went and came, the ids whose element's criticality may have changed, and those whose
  // element's facts may have.
  struct Pending {
    bool all = false;
    std::vector<DependencyIndex::EdgeChange> edges;
    std::vector<RecordId> criticalities;
    std::unordered_set<RecordId, RecordIdHash> facts;
    void everything() {
      *this = Pending{};
      all = true;
    }
  };
  Pending for_inherited_;
  Pending for_impact_;
  Builds builds_;
};

}  // namespace korvane
