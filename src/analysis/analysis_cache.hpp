#pragma once
// What the analysis windows derive from the document, kept from frame to frame: the index of
// dependencies, the inherited criticalities under the impact window's options, the impact
// window's content and the validation findings. Each is made on first use after `forget` (or
// when what it depends on besides the document changed: the options, the element, the
// minimum) and then reused, so a frame in which nothing changed traces and validates nothing.
//
// Whoever owns the cache calls `forget` whenever the document may have changed: the frame loop
// does so in each frame whose input may have changed the model and in the frame after it, and
// when a document is installed or restored. The dependency index outlives a `forget` while it
// still reads the model's relationships (checked on its next use: typing a name costs no new
// index). A copy starts empty.
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/dependency_index.hpp"
#include "analysis/impact_dialog.hpp"
#include "analysis/validation.hpp"
#include "model/document.hpp"

namespace korvane {

class AnalysisCache {
 public:
  AnalysisCache() = default;
  AnalysisCache(const AnalysisCache&) {}
  AnalysisCache& operator=(const AnalysisCache& other) {
    if (this != &other) forget();
    return *this;
  }
  AnalysisCache(AnalysisCache&&) noexcept = default;
  AnalysisCache& operator=(AnalysisCache&&) noexcept = default;
  ~AnalysisCache() = default;

  // The document may have changed: everything is made anew on its next use, the index only
  // when the relationships changed.
  void forget();

  const DependencyIndex& dependencies(const Model& model);
  // Valid until the next call with other options, or `forget`.
  const InheritedCriticalities& inherited(const Model& model, const ImpactOptions& options);
  // The sections, summaries and the element's inherited criticality for the window's state.
  const ImpactContent& impact(const Model& model, const ImpactDialogState& dialog);
  const std::vector<Finding>& findings(const Document& document);

  // How often each part was made, for tests and benchmarks.
  struct Builds {
    std::size_t dependencies = 0;
    std::size_t inherited = 0;
    std::size_t impact = 0;
    std::size_t findings = 0;
  };
  const Builds& builds() const { return builds_; }

 private:
  // Behind pointers, so that the inherited criticalities keep pointing at their index when the
  // cache moves.
  std::unique_ptr<DependencyIndex> index_;
  bool index_checked_ = false;  // index_ is known to read the model since the last forget
  std::unique_ptr<InheritedCriticalities> inherited_;
  ImpactOptions inherited_options_;
  std::optional<std::pair<ImpactDialogState, ImpactContent>> impact_;
  std::optional<std::vector<Finding>> findings_;
  Builds builds_;
};

}  // namespace korvane
