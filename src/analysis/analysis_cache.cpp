#include "analysis/analysis_cache.hpp"

#include "model/list_follow.hpp"

namespace korvane {

AnalysisCache::AnalysisCache() = default;
AnalysisCache::AnalysisCache(const AnalysisCache&) : AnalysisCache() {}
AnalysisCache& AnalysisCache::operator=(const AnalysisCache& other) {
  if (this != &other) *this = AnalysisCache();
  return *this;
}
AnalysisCache::AnalysisCache(AnalysisCache&&) noexcept = default;
AnalysisCache& AnalysisCache::operator=(AnalysisCache&&) noexcept = default;
AnalysisCache::~AnalysisCache() = default;

void AnalysisCache::forget() {
  impact_.reset();
  validation_.reset();
}

void AnalysisCache::catch_up(const Model& model) {
  if (!index_) {
    index_ = std::make_unique<DependencyIndex>(model);
    ++builds_.dependencies;
    for_inherited_.edges = true;
    for_impact_.edges = true;
  } else if (index_->follow(model)) {
    ++builds_.dependencies;
    for_inherited_.edges = true;
    for_impact_.edges = true;
  }

  const ListChanges changes = model.elements.changes().read(elements_cursor_);
  if (changes.none()) return;
  const auto facts_of = [](const Element& e) { return Facts{e.id, true, e.criticality, e.owner, e.cost}; };
  std::vector<std::uint32_t> reached;
  // Elements that come or go may uncover another of the same id: everything is looked at again.
  if (changes.all || moves_records(changes) || !follow_changes(changes, facts_, reached) ||
      facts_.size() != model.elements.size()) {
    facts_.clear();
    facts_.reserve(model.elements.size());
    for (const Element& e : model.elements) facts_.push_back(facts_of(e));
    for_inherited_.everything();
    for_impact_.everything();
    return;
  }
  for (const std::uint32_t r : reached) {
    Facts now = facts_of(model.elements[r]);
    Facts& was = facts_[r];
    if (now == was) continue;
    if (now.id != was.id) {
      for_inherited_.everything();
      for_impact_.everything();
    }
    for (Pending* pending : {&for_inherited_, &for_impact_}) {
      if (was.criticality != now.criticality) {
        if (was.criticality) pending->levels[static_cast<std::size_t>(*was.criticality)] = true;
        if (now.criticality) pending->levels[static_cast<std::size_t>(*now.criticality)] = true;
      }
      pending->facts.insert(was.id);
      pending->facts.insert(now.id);
    }
    was = std::move(now);
  }
}

const DependencyIndex& AnalysisCache::dependencies(const Model& model) {
  catch_up(model);
  return *index_;
}

const InheritedCriticalities& AnalysisCache::inherited(const Model& model, const ImpactOptions& options) {
  catch_up(model);
  Pending& pending = for_inherited_;
  if (!inherited_ || !(inherited_options_ == options) || pending.edges) {
    inherited_ = std::make_unique<InheritedCriticalities>(*index_, model, options);
    inherited_options_ = options;
    ++builds_.inherited;
  } else if (std::find(pending.levels.begin(), pending.levels.end(), true) != pending.levels.end()) {
    inherited_->recompute(model, pending.levels);
    ++builds_.inherited;
  }
  pending = Pending{};
  return *inherited_;
}

void AnalysisCache::filter_and_sum(const Model& model, Impact& impact) {
  for (std::size_t i = 0; i < impact.traces.size(); ++i) {
    ImpactSection& section = impact.content.sections[i];
    section.direction = static_cast<ImpactDirection>(i);
    section.rows.clear();
    for (const ImpactRow& row : impact.traces[i]) {
      if (min_criticality_filter(model, impact.dialog.min_criticality, row)) section.rows.push_back(row);
    }
    impact.content.summaries[i] = summarize_section(model, section.rows);
  }
  ++builds_.impact;
}

const ImpactContent& AnalysisCache::impact(const Model& model, const ImpactDialogState& dialog) {
  catch_up(model);
  Pending& pending = for_impact_;
  if (!impact_ || pending.edges || !(impact_->dialog.options == dialog.options) ||
      !(impact_->dialog.element == dialog.element)) {
    Impact made;
    made.dialog = dialog;
    for (const ImpactDirection direction : {ImpactDirection::Downstream, ImpactDirection::Upstream}) {
      std::vector<ImpactRow>& rows = made.traces[static_cast<std::size_t>(direction)];
      rows = index_->trace(dialog.element, direction, dialog.options);
      for (const ImpactRow& row : rows) made.listed.insert(row.element);
    }
    filter_and_sum(model, made);
    impact_ = std::move(made);
  } else {
    bool touched = pending.all_facts || !(impact_->dialog.min_criticality == dialog.min_criticality);
    for (auto it = pending.facts.begin(); !touched && it != pending.facts.end(); ++it) {
      touched = impact_->listed.contains(*it);
    }
    impact_->dialog = dialog;
    if (touched) filter_and_sum(model, *impact_);
  }
  pending = Pending{};
  impact_->content.element_inherited = inherited(model, dialog.options).criticality(model, dialog.element);
  return impact_->content;
}

const std::vector<Finding>& AnalysisCache::findings(const Document& document) {
  if (!validation_) validation_ = std::make_unique<ValidationIndex>();
  const std::size_t before = validation_->revisions();
  const std::vector<Finding>& findings = validation_->findings(document);
  if (validation_->revisions() != before) ++builds_.findings;
  return findings;
}

}  // namespace korvane
