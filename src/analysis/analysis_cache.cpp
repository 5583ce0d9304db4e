#include "analysis/analysis_cache.hpp"

namespace korvane {

void AnalysisCache::forget() {
  inherited_.reset();
  index_checked_ = false;
  impact_.reset();
  findings_.reset();
}

const DependencyIndex& AnalysisCache::dependencies(const Model& model) {
  if (!index_ || (!index_checked_ && !index_->reads(model))) {
    index_ = std::make_unique<DependencyIndex>(model);
    ++builds_.dependencies;
  }
  index_checked_ = true;
  return *index_;
}

const InheritedCriticalities& AnalysisCache::inherited(const Model& model, const ImpactOptions& options) {
  const DependencyIndex& index = dependencies(model);
  if (!inherited_ || !(inherited_options_ == options)) {
    inherited_ = std::make_unique<InheritedCriticalities>(index, model, options);
    inherited_options_ = options;
    ++builds_.inherited;
  }
  return *inherited_;
}

const ImpactContent& AnalysisCache::impact(const Model& model, const ImpactDialogState& dialog) {
  if (impact_ && impact_->first == dialog) return impact_->second;
  const DependencyIndex& index = dependencies(model);
  ImpactContent content;
  content.sections = impact_sections(index, model, dialog.element, dialog.options, dialog.min_criticality);
  for (std::size_t i = 0; i < content.sections.size(); ++i) {
    content.summaries[i] = summarize_section(model, content.sections[i].rows);
  }
  content.element_inherited = inherited(model, dialog.options).criticality(model, dialog.element);
  impact_.emplace(dialog, std::move(content));
  ++builds_.impact;
  return impact_->second;
}

const std::vector<Finding>& AnalysisCache::findings(const Document& document) {
  if (!findings_) {
    findings_ = validate_model(document);
    ++builds_.findings;
  }
  return *findings_;
}

}  // namespace korvane
