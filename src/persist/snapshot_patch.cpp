// The snapshot patch: the two snapshots matched chunk by chunk and then piece by piece; each run of
// pieces between the matches (a gap) split into the groups its pieces belong to (the model's name
// and elements, the relationships, one view, the folders: no piece holds units of two groups);
// the units of the pieces stepped to read back and compared with the document's records at the
// same places; what differs planned as edits of the record lists, checked as the model check
// would, applied from the end of the document to its start (so that the places planned stay
// valid), and the views the changes can touch repaired.
#include "persist/snapshot_patch.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "persist/snapshot_patch_plan.hpp"
#include "persist/snapshot_tokens.hpp"
#include "persist/snapshot_units.hpp"

namespace korvane {

namespace {

using snapshot::Token;
using snapshot::Unit;

// Pieces of at least this many bytes together are read, whatever the size of the text.
constexpr std::size_t kPatchReadsAtLeast = std::size_t{1} << 20;

// ---- Matching ---------------------------------------------------------------------------------

struct Gap {
  std::uint32_t a0, a1, b0, b1;
};

// The runs of `a` and of `b` that lie between the items both share, in order. Items are equal by
// pointer; those that occur once in each are matched where they keep their order (the longest
// such run), and each match grows to the equal neighbours around it. What lies between two
// matches, before the first or after the last, is a gap; one side of a gap may be empty.
template <class P>
std::vector<Gap> gaps_between(std::span<const P> a, std::span<const P> b) {
  std::vector<Gap> gaps;
  const auto na = static_cast<std::uint32_t>(a.size());
  const auto nb = static_cast<std::uint32_t>(b.size());
  std::uint32_t pre = 0;
  while (pre < na && pre < nb && a[pre] == b[pre]) ++pre;
  std::uint32_t suf = 0;
  while (suf < na - pre && suf < nb - pre && a[na - 1 - suf] == b[nb - 1 - suf]) ++suf;
  const std::uint32_t a0 = pre, a1 = na - suf, b0 = pre, b1 = nb - suf;
  if (a0 == a1 || b0 == b1) {
    if (a0 != a1 || b0 != b1) gaps.push_back(Gap{a0, a1, b0, b1});
    return gaps;
  }
  // Items that occur once in each middle, in the order of `b`.
  constexpr std::uint32_t kTwice = UINT32_MAX;
  std::unordered_map<P, std::uint32_t> in_a;
  in_a.reserve(a1 - a0);
  for (std::uint32_t i = a0; i < a1; ++i) {
    const auto [at, fresh] = in_a.try_emplace(a[i], i);
    if (!fresh) at->second = kTwice;
  }
  std::unordered_map<P, std::uint32_t> in_b;
  in_b.reserve(b1 - b0);
  for (std::uint32_t j = b0; j < b1; ++j) {
    const auto [at, fresh] = in_b.try_emplace(b[j], j);
    if (!fresh) at->second = kTwice;
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> both;
  for (std::uint32_t j = b0; j < b1; ++j) {
    const auto found = in_a.find(b[j]);
    if (found == in_a.end() || found->second == kTwice || in_b[b[j]] != j) continue;
    both.emplace_back(found->second, j);
  }
  // The longest run of them increasing in `a` as well (patience sorting).
  std::vector<std::uint32_t> tails;
  std::vector<std::uint32_t> before(both.size(), kTwice);
  for (std::uint32_t k = 0; k < both.size(); ++k) {
    const auto place = std::lower_bound(tails.begin(), tails.end(), both[k].first,
                                        [&](std::uint32_t t, std::uint32_t value) { return both[t].first < value; });
    if (place != tails.begin()) before[k] = *(place - 1);
    if (place == tails.end()) {
      tails.push_back(k);
    } else {
      *place = k;
    }
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> anchors;
  for (std::uint32_t k = tails.empty() ? kTwice : tails.back(); k != kTwice; k = before[k]) anchors.push_back(both[k]);
  std::reverse(anchors.begin(), anchors.end());
  // Matches grown around the anchors, and the gaps between them.
  std::uint32_t free_a = a0, free_b = b0;
  for (const auto& [i, j] : anchors) {
    if (i < free_a || j < free_b) continue;
    std::uint32_t back = 0;
    while (i - back > free_a && j - back > free_b && a[i - back - 1] == b[j - back - 1]) ++back;
    if (i - back != free_a || j - back != free_b) gaps.push_back(Gap{free_a, i - back, free_b, j - back});
    std::uint32_t end_a = i + 1, end_b = j + 1;
    while (end_a < a1 && end_b < b1 && a[end_a] == b[end_b]) {
      ++end_a;
      ++end_b;
    }
    free_a = end_a;
    free_b = end_b;
  }
  if (free_a != a1 || free_b != b1) gaps.push_back(Gap{free_a, a1, free_b, b1});
  return gaps;
}

// ---- The document's groups --------------------------------------------------------------------

std::vector<Group> groups_of(const Document& d) {
  std::vector<Group> groups;
  groups.reserve(d.diagrams.size() + 3);
  std::uint64_t at = 0;
  const auto add = [&](GroupKind kind, std::uint32_t view) {
    const std::uint64_t size = slots_of(d, kind, view).units();
    groups.push_back(Group{kind, view, at, size});
    at += size;
  };
  add(GroupKind::Elements, 0);
  add(GroupKind::Relationships, 0);
  for (std::uint32_t v = 0; v < d.diagrams.size(); ++v) add(GroupKind::View, v);
  add(GroupKind::Folders, 0);
  return groups;
}

// The group that holds unit `at` (the last one for the end of the text).
std::size_t group_at(const std::vector<Group>& groups, std::uint64_t at) {
  const auto after = std::upper_bound(groups.begin(), groups.end(), at,
                                      [](std::uint64_t value, const Group& g) { return value < g.start; });
  return static_cast<std::size_t>(after - groups.begin()) - 1;
}

std::optional<GroupKind> kind_of_start(Unit unit) {
  switch (unit) {
    case Unit::Head: return GroupKind::Elements;
    case Unit::Relationships: return GroupKind::Relationships;
    case Unit::ViewHead: return GroupKind::View;
    case Unit::Folders: return GroupKind::Folders;
    default: return std::nullopt;
  }
}

// ---- Gaps -----------------------------------------------------------------------------------

// Some consecutive pieces of the snapshot stepped to that belong to one group.
struct Fragment {
  std::vector<const SnapshotPiece*> pieces;
  bool starts = false;  // with the group's first unit
  std::string text;
  std::vector<Token> tokens;

  Unit first() const { return static_cast<Unit>(pieces.front()->first_unit); }
  bool read() {
    text.clear();
    for (const SnapshotPiece* piece : pieces) piece->append_to(text);
    tokens.clear();
    return pieces.empty() || snapshot::split_units(text, first(), tokens);
  }
};

// Some units of one group of the document, numbered within the group.
struct Range {
  std::size_t group;
  std::uint32_t a, b;
};

class Patcher {
 public:
  Patcher(const Document& document, std::size_t budget)
      : doc_(document), groups_(groups_of(document)), budget_(budget), planner_(document, plan_) {}

  std::uint64_t total_units() const { return groups_.back().start + groups_.back().size; }
  Plan& plan() { return plan_; }

  // The gap of the pieces `from` (whose units start at `start` in the whole text) against the
  // pieces `to`.
  bool gap(std::span<const SnapshotPiece* const> from, std::uint64_t start, std::span<const SnapshotPiece* const> to);

 private:
  bool whole_groups(std::span<const Range> ranges, std::span<Fragment> fragments, std::uint64_t at);
  std::uint32_t views_before(std::uint64_t at) const {
    if (at >= total_units()) return static_cast<std::uint32_t>(doc_.diagrams.size());
    const std::size_t g = group_at(groups_, at);
    return static_cast<std::uint32_t>(std::clamp<std::size_t>(g, 2, doc_.diagrams.size() + 2) - 2);
  }

  const Document& doc_;
  std::vector<Group> groups_;
  std::size_t budget_;
  std::size_t read_ = 0;
  Plan plan_;
  Planner planner_;
};

bool Patcher::gap(std::span<const SnapshotPiece* const> from, std::uint64_t ua,
                  std::span<const SnapshotPiece* const> to) {
  std::uint64_t ub = ua;
  for (const SnapshotPiece* piece : from) ub += piece->units;
  const std::uint64_t total = total_units();
  if (ub > total || ua >= total) return false;
  std::vector<Fragment> fragments;
  for (const SnapshotPiece* piece : to) {
    if (piece->first_unit == SnapshotPiece::kNoUnit || piece->units == 0) return false;
    read_ += piece->size();
    const bool starts = snapshot::starts_group(static_cast<Unit>(piece->first_unit));
    if (starts || fragments.empty()) fragments.push_back(Fragment{{}, starts, {}, {}});
    fragments.back().pieces.push_back(piece);
  }
  if (read_ > budget_) return false;
  for (Fragment& f : fragments) {
    if (!f.read()) return false;
  }

  const std::size_t first_group = group_at(groups_, ua);
  const bool lead = groups_[first_group].start != ua;  // the gap starts inside a group
  const bool trail = ub < total && groups_[group_at(groups_, ub)].start != ub;
  std::vector<Range> ranges;
  if (ua < ub) {
    for (std::size_t g = first_group; g <= group_at(groups_, ub - 1); ++g) {
      const Group& group = groups_[g];
      const std::uint64_t a = std::max(ua, group.start) - group.start;
      const std::uint64_t b = std::min(ub, group.start + group.size) - group.start;
      ranges.push_back(Range{g, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)});
    }
  } else if (lead) {
    ranges.push_back(Range{first_group, static_cast<std::uint32_t>(ua - groups_[first_group].start),
                           static_cast<std::uint32_t>(ua - groups_[first_group].start)});
  }

  std::size_t rl = 0, rr = ranges.size(), fl = 0, fr = fragments.size();
  Fragment none;
  if (lead) {
    if (rl == rr) return false;
    Fragment* f = fl < fr && !fragments[fl].starts ? &fragments[fl++] : &none;
    const Range& r = ranges[rl++];
    if (!planner_.group(groups_[r.group], r.a, r.b, f->pieces.empty() ? std::span<const Token>() : f->tokens)) {
      return false;
    }
  } else if (fl < fr && !fragments[fl].starts) {
    // The gap starts where a group starts, and what comes first goes on with the group before it:
    // records added at the end of the elements.
    if (first_group == 0) return false;
    const Group& before = groups_[first_group - 1];
    const auto size = static_cast<std::uint32_t>(before.size);
    if (!planner_.group(before, size, size, fragments[fl++].tokens)) return false;
  }
  // Where the views that come after the whole groups go: before the group the gap ends in.
  std::uint64_t end = ub;
  if (trail && rl < rr) {
    // The gap ends in a group of its own, whose first units it holds.
    if (fl == fr) return false;
    const Range& r = ranges[--rr];
    Fragment& f = fragments[--fr];
    if (r.a != 0 || !f.starts) return false;
    if (!planner_.group(groups_[r.group], 0, r.b, f.tokens)) return false;
    end = groups_[r.group].start;
  } else if (trail && fl < fr) {
    return false;  // the gap begins and ends in one group: nothing can lie between
  }
  return whole_groups(std::span<const Range>(ranges).subspan(rl, rr - rl),
                      std::span<Fragment>(fragments).subspan(fl, fr - fl), end);
}

// Whole groups of the document against whole groups stepped to: the model's groups each with its
// own, views with the view of the same id where their order allows; the other views go or come.
bool Patcher::whole_groups(std::span<const Range> ranges, std::span<Fragment> fragments, std::uint64_t at) {
  std::vector<std::optional<RecordId>> ids(fragments.size());
  std::unordered_map<RecordId, std::size_t, RecordIdHash> later;  // the document's views by id
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const Group& g = groups_[ranges[i].group];
    if (ranges[i].a != 0 || ranges[i].b != g.size) return false;
    if (g.kind == GroupKind::View) later.emplace(doc_.diagrams[g.view].id, i);
  }
  for (std::size_t j = 0; j < fragments.size(); ++j) {
    if (!fragments[j].starts || fragments[j].tokens.empty()) return false;
    if (fragments[j].first() == Unit::ViewHead) {
      ids[j] = planner_.view_id(fragments[j].tokens.front().text);
      if (!ids[j]) return false;
    }
  }
  std::size_t i = 0, j = 0;
  const auto insert = [&](Fragment& f) {
    const std::uint64_t place = i < ranges.size() ? groups_[ranges[i].group].start : at;
    ++j;
    return planner_.insert_view(views_before(place), f.text);
  };
  while (i < ranges.size() || j < fragments.size()) {
    const Group* g = i < ranges.size() ? &groups_[ranges[i].group] : nullptr;
    Fragment* f = j < fragments.size() ? &fragments[j] : nullptr;
    const std::optional<GroupKind> kind = f ? kind_of_start(f->first()) : std::nullopt;
    if (g && f && g->kind == *kind && (g->kind != GroupKind::View || doc_.diagrams[g->view].id == *ids[j])) {
      if (!planner_.group(*g, 0, static_cast<std::uint32_t>(g->size), f->tokens)) return false;
      ++i;
      ++j;
      continue;
    }
    // A view stepped to that no view still to come has the id of comes; a view of the document
    // whose counterpart is not next goes.
    const bool comes = kind == GroupKind::View && (!later.contains(*ids[j]) || later.at(*ids[j]) < i);
    if (comes) {
      if (!insert(*f)) return false;
    } else if (g && g->kind == GroupKind::View) {
      planner_.remove_view(g->view);
      ++i;
    } else if (kind == GroupKind::View) {
      if (!insert(*f)) return false;
    } else {
      return false;  // a group of the model without its counterpart
    }
  }
  return true;
}

}  // namespace

SnapshotPatch patch_to_snapshot(Document& document, const DocumentSnapshot& from, const DocumentSnapshot& to,
                                std::vector<SnapshotPiecePtr>* read) {
  if (from.empty() || to.empty()) return SnapshotPatch::NotPatched;
  // Reading more than half the text in pieces costs more than reading it whole.
  Patcher patcher(document, std::max<std::size_t>(to.size() / 2, kPatchReadsAtLeast));
  const std::vector<SnapshotChunkPtr>& sc = from.chunks();
  const std::vector<SnapshotChunkPtr>& tc = to.chunks();
  std::vector<const SnapshotChunk*> a(sc.size()), b(tc.size());
  std::vector<std::uint64_t> starts(sc.size() + 1, 0);
  for (std::size_t i = 0; i < sc.size(); ++i) {
    a[i] = sc[i].get();
    starts[i + 1] = starts[i] + sc[i]->units;
  }
  for (std::size_t j = 0; j < tc.size(); ++j) b[j] = tc[j].get();
  if (starts.back() != patcher.total_units()) return SnapshotPatch::NotPatched;

  std::vector<SnapshotPiecePtr> taken;  // the pieces of `to` read, as the snapshot holds them
  std::unordered_set<const SnapshotPiece*> taken_once;
  for (const Gap& chunks : gaps_between<const SnapshotChunk*>(a, b)) {
    std::vector<const SnapshotPiece*> pa, pb;
    std::vector<const SnapshotPiecePtr*> pb_held;  // the same as pb, as the snapshot holds them
    for (std::uint32_t i = chunks.a0; i < chunks.a1; ++i) {
      for (const SnapshotPiecePtr& p : sc[i]->pieces) pa.push_back(p.get());
    }
    for (std::uint32_t j = chunks.b0; j < chunks.b1; ++j) {
      for (const SnapshotPiecePtr& p : tc[j]->pieces) {
        pb.push_back(p.get());
        pb_held.push_back(&p);
      }
    }
    std::vector<std::uint64_t> units(pa.size() + 1, starts[chunks.a0]);
    for (std::size_t i = 0; i < pa.size(); ++i) units[i + 1] = units[i] + pa[i]->units;
    for (const Gap& pieces : gaps_between<const SnapshotPiece*>(pa, pb)) {
      const std::span<const SnapshotPiece* const> sa(pa.data() + pieces.a0, pieces.a1 - pieces.a0);
      const std::span<const SnapshotPiece* const> sb(pb.data() + pieces.b0, pieces.b1 - pieces.b0);
      if (!patcher.gap(sa, units[pieces.a0], sb)) return SnapshotPatch::NotPatched;
      if (read == nullptr) continue;
      for (std::uint32_t j = pieces.b0; j < pieces.b1; ++j) {
        if (taken_once.insert(pb[j]).second) taken.push_back(*pb_held[j]);
      }
    }
  }
  if (!model_check_passes(document, patcher.plan())) return SnapshotPatch::NotPatched;
  apply_plan(document, patcher.plan());
  if (read != nullptr) *read = std::move(taken);
  return SnapshotPatch::Patched;
}

}  // namespace korvane
