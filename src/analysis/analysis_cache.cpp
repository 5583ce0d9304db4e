/*
 * Keeps analysis results between calls and brings them up to date on demand. The dependency,
 * inheritance and impact queries start with catch_up, which updates the index and the element
 * facts and notes each change in two separate pending sets. The inherited criticalities and the
 * impact content each use up their own set, so either can be asked for first, or rarely, without
 * losing changes for the other. The findings take a separate path through the validation index.
 */
#include "analysis/analysis_cache.hpp"

#include <algorithm>

#include "model/list_follow.hpp"

namespace korvane {

AnalysisCache::AnalysisCache() = default;
AnalysisCache::AnalysisCache(const AnalysisCache&) : AnalysisCache() {}
// Drops what was derived for the old document instead of copying. The temporary selects the move
// assignment, so this does not call itself; assigning a cache to itself keeps its contents.
AnalysisCache& AnalysisCache::operator=(const AnalysisCache& other) {
  if (this != &other) *this = AnalysisCache();
  return *this;
}
AnalysisCache::AnalysisCache(AnalysisCache&&) noexcept = default;
AnalysisCache& AnalysisCache::operator=(AnalysisCache&&) noexcept = default;
AnalysisCache::~AnalysisCache() = default;

// The pending sets can stay: without impact_ the next impact call traces anew and then clears its
// set.
void AnalysisCache::forget() {
  impact_.reset();
  validation_.reset();
}

namespace {

// Past this many edges or criticalities changed, the parts are made anew rather than followed
// (a cache whose part is not asked for keeps no longer list).
constexpr std::size_t kMostFollowed = 1 << 16;

}  // namespace

// Updates the index first, then the facts, and adds to the pending sets without clearing them, so
// changes add up over several calls until a part uses them.
void AnalysisCache::catch_up(const Model& model) {
  if (!index_) {
    index_ = std::make_unique<DependencyIndex>(model);
    ++builds_.dependencies;
    for_inherited_.everything();
    for_impact_.everything();
  } else if (const DependencyIndex::Followed followed = index_->follow(model); followed.changed) {
    ++builds_.dependencies;
    for (Pending* pending : {&for_inherited_, &for_impact_}) {
      if (pending->all) continue;
      // Edge changes name their ends by index number, so after a renumbering the ones already
      // waiting would point at other elements. The limit is tested on the sum: 65,000 waiting and
      // 600 new edges exceed 65,536, and the list gives way to a full rebuild.
      if (followed.renumbered || pending->edges.size() + followed.edges.size() > kMostFollowed) {
        pending->everything();
      } else {
        pending->edges.insert(pending->edges.end(), followed.edges.begin(), followed.edges.end());
      }
    }
  }

  const ListChanges changes = model.elements.changes().read(elements_cursor_);
  if (changes.none()) return;
  const auto facts_of = [](const Element& e) { return Facts{e.id, true, e.criticality, e.owner, e.cost}; };
  std::vector<std::uint32_t> reached;
  std::vector<RecordId> gone;
  // facts_ has to stay parallel to model.elements, position by position, because the loop below
  // uses one index for both. When the changes cannot be followed or the sizes differ, it is
  // refilled and both parts are rebuilt.
  if (changes.all || !follow_changes(changes, facts_, reached, [&](const Facts& was) { gone.push_back(was.id); }) ||
      facts_.size() != model.elements.size()) {
    facts_.clear();
    facts_.reserve(model.elements.size());
    for (const Element& e : model.elements) facts_.push_back(facts_of(e));
    for_inherited_.everything();
    for_impact_.everything();
    return;
  }
  // The parts look each id up in the model again, so an element that came, went or took
  // another id is noted by its ids: whichever element of an id counts now (one that went may
  // uncover another of its id) is what they see.
  const auto note = [&](const RecordId& id, bool criticality) {
    for (Pending* pending : {&for_inherited_, &for_impact_}) {
      if (pending->criticalities.size() > kMostFollowed) pending->everything();
      if (pending->all) continue;
      if (criticality) pending->criticalities.push_back(id);
      pending->facts.insert(id);
    }
  };
  for (const RecordId& id : gone) note(id, true);
  for (const std::uint32_t r : reached) {
    Facts now = facts_of(model.elements[r]);
    Facts& was = facts_[r];
    if (now == was) continue;
    // A default Facts has exists false and so no earlier id to note. Where an id was replaced,
    // both the old and the new one are noted.
    if (now.id != was.id) {
      if (was.exists) note(was.id, true);
      note(now.id, true);
    } else {
      // A changed owner or cost alone goes only into the facts: a cost going from 100 to 120
      // leaves the inherited criticalities alone but can change the impact sums.
      note(now.id, was.criticality != now.criticality);
    }
    was = std::move(now);
  }
}

// Asks about the elements too, since catch_up would otherwise still have facts to update.
bool AnalysisCache::dependencies_current(const Model& model) const {
  return index_ && index_->current(model) && model.elements.changes().quiet_since(elements_cursor_);
}

const DependencyIndex& AnalysisCache::dependencies(const Model& model) {
  catch_up(model);
  return *index_;
}

const InheritedCriticalities& AnalysisCache::inherited(const Model& model, const ImpactOptions& options) {
  catch_up(model);
  Pending& pending = for_inherited_;
  // Other options or an unspecific change need a new build; otherwise the noted edges and
  // criticalities are enough for an update. pending.facts plays no part here.
  if (!inherited_ || !(inherited_options_ == options) || pending.all) {
    inherited_ = std::make_unique<InheritedCriticalities>(*index_, model, options);
    inherited_options_ = options;
    ++builds_.inherited;
  } else if (!pending.edges.empty() || !pending.criticalities.empty()) {
    inherited_->update(model, pending.edges, pending.criticalities);
    ++builds_.inherited;
  }
  pending = Pending{};
  return *inherited_;
}

// Position i stands for the same direction in traces, sections and summaries. Without filtering,
// the rows stay and only their sums are taken again from the model.
void AnalysisCache::filter_and_sum(const Model& model, Impact& impact, bool filter) {
  for (std::size_t i = 0; i < impact.traces.size(); ++i) {
    ImpactSection& section = impact.content.sections[i];
    if (filter) {
      section.direction = static_cast<ImpactDirection>(i);
      section.rows.clear();
      for (const ImpactRow& row : impact.traces[i]) {
        if (min_criticality_filter(model, impact.dialog.min_criticality, row)) section.rows.push_back(row);
      }
    }
    impact.content.summaries[i] = summarize_section(model, section.rows);
  }
  ++builds_.impact;
}

bool AnalysisCache::reaches_traces(const Impact& impact, const DependencyIndex::EdgeChange& edge) const {
  // A trace looks only at the edges of the elements it expands, all of them the start or
  // listed; an edge no trace looked at leaves them as they were.
  const bool followed = std::any_of(impact.dialog.options.kinds.begin(), impact.dialog.options.kinds.end(),
                                    [&](const auto& kind) { return kind.first == edge.kind && kind.second; });
  if (!followed) return false;
  // The node numbers fit the current index because a renumbering sets pending.all, which impact
  // tests first. listed comes from the unfiltered traces, so an element hidden by the minimum
  // criticality still counts.
  for (const std::uint32_t node : {edge.from, edge.to}) {
    const RecordId& id = index_->id_of(node);
    if (id == impact.dialog.element || impact.listed.contains(id)) return true;
  }
  return false;
}

const ImpactContent& AnalysisCache::impact(const Model& model, const ImpactDialogState& dialog) {
  catch_up(model);
  Pending& pending = for_impact_;
  // The order of the tests matters: impact_ must exist before its dialog is read, and the edges
  // are looked up only when pending is not all.
  const bool retrace = !impact_ || pending.all || !(impact_->dialog.options == dialog.options) ||
                       !(impact_->dialog.element == dialog.element) ||
                       std::any_of(pending.edges.begin(), pending.edges.end(),
                                   [&](const auto& edge) { return reaches_traces(*impact_, edge); });
  if (retrace) {
    Impact made;
    made.dialog = dialog;
    for (const ImpactDirection direction : {ImpactDirection::Downstream, ImpactDirection::Upstream}) {
      std::vector<ImpactRow>& rows = made.traces[static_cast<std::size_t>(direction)];
      rows = index_->trace(dialog.element, direction, dialog.options);
      for (const ImpactRow& row : rows) made.listed.insert(row.element);
    }
    filter_and_sum(model, made, true);
    impact_ = std::move(made);
  } else {
    // Without a minimum before and now every row is listed: only the sums can have changed.
    const bool filter = impact_->dialog.min_criticality || dialog.min_criticality;
    bool touched = !(impact_->dialog.min_criticality == dialog.min_criticality);
    for (auto it = pending.facts.begin(); !touched && it != pending.facts.end(); ++it) {
      touched = impact_->listed.contains(*it);
    }
    // Replaced only after filter and touched were worked out from the previous dialog, and before
    // filter_and_sum, which reads the new minimum from it.
    impact_->dialog = dialog;
    if (touched) filter_and_sum(model, *impact_, filter);
  }
  pending = Pending{};
  // Asked for on each call, even when the rows stayed as they were, because inherited keeps its
  // own pending set and may have changes that did not touch the traces.
  impact_->content.element_inherited = inherited(model, dialog.options).criticality(model, dialog.element);
  return impact_->content;
}

const std::vector<Finding>& AnalysisCache::findings(const Document& document) {
  if (!validation_) validation_ = std::make_unique<ValidationIndex>();
  // Comparing the revision count around the call lets the build counter rise only when the
  // validation index did work.
  const std::size_t before = validation_->revisions();
  const std::vector<Finding>& findings = validation_->findings(document);
  if (validation_->revisions() != before) ++builds_.findings;
  return findings;
}

std::uint64_t AnalysisCache::findings_version() const { return validation_ ? validation_->version() : 0; }

}  // namespace korvane
