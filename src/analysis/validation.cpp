/*
 * Checks a document and returns a list of findings, each with a Dutch message, a severity and the
 * record it is about. validate_model first builds a table from element id to position and marks
 * the elements shown in views; the relationship pass then marks related elements, which the
 * element pass reads, so that order matters. The passes share one scratch memory per thread and
 * leave the wording to the functions in the `validation` namespace. The result is sorted by
 * severity, and list_findings turns it into the filtered rows for display.
 */
#include "analysis/validation.hpp"

#include <algorithm>
#include <unordered_map>

#include "analysis/flat_table.hpp"
#include "analysis/validation_checks.hpp"
#include "model/rules.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// Where an element is in the model's list, and its type.
struct Place {
  // An index into `model.elements`, valid only while that list keeps its order and size.
  std::uint32_t position = 0;
  ElementType kind = ElementType::Resource;
};

// The place of every element id (the first of equal ids). Keeping the type beside the position
// spares a visit to the element for each relationship end.
class ElementPositions {
 public:
  void reset(const Model& model) {
    table_.reset(model.elements.size());
    for (std::size_t i = 0; i < model.elements.size(); ++i) {
      table_.at(model.elements[i].id, Place{static_cast<std::uint32_t>(i), model.elements[i].kind});
    }
  }
  // Null for an id that no element has. The pointer leads into the table, so it must not be kept
  // across a reset.
  const Place* of(const RecordId& id) const { return table_.find(id); }

 private:
  FlatTable<RecordId, Place, RecordIdHash> table_;
};

// Marks an end without an element. It is the highest 32-bit value, so a real position does not
// reach it in practice.
constexpr std::uint32_t kMissing = UINT32_MAX;

// The positions of a relationship's two ends, kMissing for an end that is no element.
struct Ends {
  std::uint32_t source = kMissing;
  std::uint32_t target = kMissing;
  bool complete() const { return source != kMissing && target != kMissing; }
};

// A name of one element type, as a piece of the run's text of lower-cased names.
struct NameKey {
  // The key owns no text: hashing and comparing read the string it points to, so that string must
  // stay alive and unchanged while keys are in use.
  const std::string* text = nullptr;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  ElementType kind = ElementType::Resource;
  std::string_view view() const { return std::string_view(*text).substr(offset, length); }
  // The type is part of the key, so the same name on elements of two different types is no
  // duplicate.
  friend bool operator==(const NameKey& a, const NameKey& b) { return a.kind == b.kind && a.view() == b.view(); }
};

struct NameKeyHash {
  std::size_t operator()(const NameKey& key) const {
    // Through the keyed hash, so that the table's spread is unpredictable.
    return RecordIdHash{}(RecordId::from_words(std::hash<std::string_view>{}(key.view()), index_of(key.kind)));
  }
};

// The working memory of a run, kept for the next one on the same thread: the program validates
// in every frame after a change, and fresh memory of a few megabytes costs more in page faults
// than the checks themselves.
struct Scratch {
  ElementPositions positions;
  // `related` and `shown` have one flag per element, `allowed` and `second` one per relationship.
  std::vector<bool> related, shown, allowed, second;
  std::vector<Ends> ends;
  std::vector<std::uint16_t> kinds;
  // For the counting sort by source: `begin` holds where each element's group starts in `order`,
  // `order` the relationship indices group by group, and `next` the next free slot of each group.
  std::vector<std::uint32_t> begin, order, next;
  // The lower-cased trimmed names, one after the other, and per type and name its count.
  std::string lowered;
  std::vector<std::uint32_t> name_ends;  // where each element's piece of `lowered` ends
  FlatTable<NameKey, std::uint32_t, NameKeyHash> names;
};

// One instance per thread, so threads do not disturb each other. Two runs nested on the same
// thread would overwrite each other's data, and the contents left by the previous run must be
// reset before use.
Scratch& scratch() {
  static thread_local Scratch kept;
  return kept;
}

// Which relationships are the second of their kind between the same two elements (in model
// order). The relationships are grouped by source with a counting sort and each group, a few
// relationships as a rule, is sorted by target and kind: memory is read in order, not hashed
// into at random.
// Fills `work.second`.
void second_duplicates(std::size_t elements, Scratch& work) {
  const std::vector<Ends>& ends = work.ends;
  const std::vector<std::uint16_t>& kinds = work.kinds;
  std::vector<std::uint32_t>& begin = work.begin;
  // One entry more than there are elements, so that the group of element n is begin[n] up to
  // begin[n + 1], also for the last element.
  begin.assign(elements + 1, 0);
  for (const Ends& e : ends) {
    if (e.complete()) ++begin[e.source + 1];
  }
  // Turns the counts into group starts. With three elements and sources 0, 2, 0 the counts 0, 2,
  // 0, 1 become 0, 2, 2, 3: element 0 owns slots 0 and 1, element 1 none and element 2 slot 2.
  for (std::size_t n = 0; n < elements; ++n) begin[n + 1] += begin[n];
  std::vector<std::uint32_t>& order = work.order;
  order.resize(begin.back());
  std::vector<std::uint32_t>& next = work.next;
  // A copy, because filling moves these cursors forward while `begin` is still needed to find the
  // groups.
  next.assign(begin.begin(), begin.end() - 1);
  for (std::uint32_t i = 0; i < ends.size(); ++i) {
    // Relationships with a missing end were not counted above, so they must be left out here too
    // or the groups would run into each other.
    if (ends[i].complete()) order[next[ends[i].source]++] = i;
  }

  struct Entry {
    std::uint32_t target;
    std::uint16_t kind;
    std::uint32_t index;
    bool same(const Entry& other) const { return target == other.target && kind == other.kind; }
  };
  std::vector<bool>& second = work.second;
  second.assign(ends.size(), false);
  std::vector<Entry> group;
  for (std::size_t n = 0; n < elements; ++n) {
    if (begin[n + 1] - begin[n] < 2) continue;
    group.clear();
    for (std::uint32_t k = begin[n]; k < begin[n + 1]; ++k) {
      const std::uint32_t i = order[k];
      group.push_back(Entry{ends[i].target, kinds[i], i});
    }
    std::sort(group.begin(), group.end(), [](const Entry& a, const Entry& b) {
      if (a.target != b.target) return a.target < b.target;
      if (a.kind != b.kind) return a.kind < b.kind;
      // std::sort does not keep equal entries in order. Comparing the index last puts duplicates
      // in model order, so the one marked below really is the second.
      return a.index < b.index;
    });
    for (std::size_t j = 1; j < group.size(); ++j) {
      // Marks only the second of a run of equals: if relationships 4, 7 and 9 are the same, 7
      // equals its neighbour and is marked, while 9 also equals the entry two back and is not. A
      // group of duplicates thus gives one finding.
      if (group[j].same(group[j - 1]) && (j < 2 || !group[j].same(group[j - 2]))) second[group[j].index] = true;
    }
  }
}

// Pass 1. Marks the elements that some relationship has as an end (`related`, by position).
void check_relationships(const Model& model, Scratch& work, std::vector<Finding>& findings) {
  const std::size_t count = model.relationships.size();
  const ElementPositions& positions = work.positions;
  std::vector<bool>& related = work.related;
  std::vector<Ends>& ends = work.ends;
  ends.assign(count, Ends{});
  std::vector<std::uint16_t>& kinds = work.kinds;
  // No clearing is needed, as the loop below writes every entry.
  kinds.resize(count);
  std::vector<bool>& allowed = work.allowed;
  // Starts as true because the rule can only be tested with both ends known; a relationship with a
  // missing end is caught by complete() instead.
  allowed.assign(count, true);
  for (std::size_t i = 0; i < count; ++i) {
    const Relationship& relationship = model.relationships[i];
    const Place* source = positions.of(relationship.source);
    const Place* target = positions.of(relationship.target);
    if (source != nullptr) {
      ends[i].source = source->position;
      // An end counts as related even when the other end does not exist. The flags were sized to
      // the element list by validate_model.
      related[source->position] = true;
    }
    if (target != nullptr) {
      ends[i].target = target->position;
      related[target->position] = true;
    }
    kinds[i] = validation::duplicate_kind(relationship.kind);
    if (source != nullptr && target != nullptr) allowed[i] = is_allowed(relationship.kind, source->kind, target->kind);
  }
  // Needs `ends` and `kinds` filled for the whole model, which is why the findings are made in a
  // second loop.
  second_duplicates(model.elements.size(), work);
  const std::vector<bool>& second = work.second;

  for (std::size_t i = 0; i < count; ++i) {
    // A relationship with nothing to report stops here, before its elements are visited.
    if (allowed[i] && !second[i] && ends[i].complete()) continue;
    const Element* source = ends[i].source != kMissing ? &model.elements[ends[i].source] : nullptr;
    const Element* target = ends[i].target != kMissing ? &model.elements[ends[i].target] : nullptr;
    validation::relationship_findings(model.relationships[i], source, target, second[i], findings);
  }
}

// Pass 2, given which elements are related and which are shown in a view (by position).
void check_elements(const Model& model, Scratch& work, std::vector<Finding>& findings) {
  const std::vector<bool>& related = work.related;
  const std::vector<bool>& shown = work.shown;
  // Names per type, lower-cased and trimmed.
  std::string& lowered = work.lowered;
  lowered.clear();
  work.name_ends.clear();
  // Joins the names into one string and notes where each ends. The names "Web", a blank one and
  // "DB" give "webdb" with ends 3, 3 and 5, so the pieces have lengths 3, 0 and 2.
  for (const Element& element : model.elements) {
    const std::string_view name = trim(element.name);
    if (!name.empty()) lowered += to_lower(name);
    // An empty piece marks an unnamed element.
    work.name_ends.push_back(static_cast<std::uint32_t>(lowered.size()));
  }
  auto& names = work.names;
  names.reset(model.elements.size());
  for (std::size_t i = 0; i < model.elements.size(); ++i) {
    const Element& element = model.elements[i];
    // A piece starts where the one before it ends; the first starts at 0.
    const std::uint32_t begin = i == 0 ? 0 : work.name_ends[i - 1];
    const bool named = work.name_ends[i] > begin;
    const NameKey key{&lowered, begin, work.name_ends[i] - begin, element.kind};
    // The count starts at 0 for a new key and is raised on each visit, so it equals 2 only at the
    // second element of that name and type. A third gives no further finding. Unnamed elements are
    // not counted, or they would be duplicates of each other.
    const bool second = named && ++names.at(key, 0) == 2;
    validation::element_findings(element, second, related[i], shown[i], findings);
  }
}

void check_views(const Document& document, const ElementPositions& positions, std::vector<Finding>& findings) {
  IdSet views;
  // Collected before the checks start, so that a view can refer to one that comes later in the
  // document.
  for (const Diagram& view : document.diagrams) views.insert(view.id);
  for (const Diagram& view : document.diagrams) {
    // The checks get their lookups as functions, which lets them use the position table already
    // built for this run.
    validation::view_findings(
        view,
        [&](const RecordId& id) -> const Element* {
          const Place* at = positions.of(id);
          return at != nullptr ? &document.model.elements[at->position] : nullptr;
        },
        [&](const RecordId& id) { return views.contains(id); }, findings);
  }
}

}  // namespace

std::string_view severity_label(Severity severity) {
  switch (severity) {
    case Severity::Error: return "Fouten";
    case Severity::Warning: return "Waarschuwingen";
    case Severity::Tip: return "Tips";
  }
  // Reached only for a value outside the listed severities.
  return "";
}

std::string element_label(const Document& document, const RecordId& element) {
  const Element* found = document.model.element(element);
  return found != nullptr ? validation::label_of(*found) : std::string("?");
}

std::vector<RecordId> elements_in_views(const Document& document) {
  std::vector<RecordId> ids;
  for (const Diagram& view : document.diagrams) {
    // An element shown by several nodes appears here once for each of them.
    for (const Node& node : view.nodes) ids.push_back(node.element);
  }
  return ids;
}

std::vector<Finding> validate_model(const Document& document) {
  const Model& model = document.model;
  Scratch& work = scratch();
  work.positions.reset(model);
  // assign clears the flags of the previous run as well as fitting the size to this model.
  work.related.assign(model.elements.size(), false);
  work.shown.assign(model.elements.size(), false);
  for (const Diagram& view : document.diagrams) {
    for (const Node& node : view.nodes) {
      // A node whose element does not exist has no flag to set and is passed over here.
      if (const Place* at = work.positions.of(node.element)) work.shown[at->position] = true;
    }
  }
  std::vector<Finding> findings;
  check_relationships(model, work, findings);
  check_elements(model, work, findings);
  check_views(document, work.positions, findings);
  // Orders by the numeric value of the severity. The sort is stable, so within one severity the
  // findings stay in the order relationships, elements, views.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
  return findings;
}

std::array<std::size_t, kSeverityCount> severity_counts(const std::vector<Finding>& findings) {
  std::array<std::size_t, kSeverityCount> counts{};
  // Uses the severity as an index, so its values must lie below kSeverityCount.
  for (const Finding& finding : findings) ++counts[static_cast<std::size_t>(finding.severity)];
  return counts;
}

std::string severity_toggle_label(Severity severity, std::size_t count) {
  return std::string(severity_label(severity)) + " (" + std::to_string(count) + ")";
}

void list_findings(const std::vector<Finding>& findings, std::uint64_t version, const ValidationFilter& filter,
                   ValidationRows& rows) {
  // Version 0 is never taken as unchanged and always rebuilds the rows. For other versions the
  // findings themselves are not compared, so the caller must pass a new version when they change.
  if (version != 0 && rows.version == version && rows.filter == filter) return;
  rows.version = version;
  rows.filter = filter;
  // Counted over all findings, so hiding a severity does not change its number.
  rows.counts = severity_counts(findings);
  rows.listed.clear();
  for (const Finding& finding : findings) {
    // The rows point into `findings` and own nothing. That vector must outlive them and must not
    // be changed while they are in use.
    if (filter.shows(finding.severity)) rows.listed.push_back(&finding);
  }
}

// Tells apart a model without findings from one whose findings are all hidden by the filter. No
// text is returned as soon as one finding passes.
std::optional<std::string_view> validation_empty_text(const std::vector<Finding>& findings,
                                                      const ValidationFilter& filter) {
  if (findings.empty()) return "Geen problemen gevonden.";
  const bool listed =
      std::any_of(findings.begin(), findings.end(), [&](const Finding& f) { return filter.shows(f.severity); });
  if (listed) return std::nullopt;
  return "Niets te melden in de gekozen soorten.";
}

namespace validation {

namespace {

// Puts the view's name in quotes between the two parts: "View ", a view named Intake and " is
// leeg" give: View "Intake" is leeg.
std::string view_text(std::string_view before, const Diagram& view, std::string_view after) {
  return std::string(before) + "\"" + view.name + "\"" + std::string(after);
}

void add(std::vector<Finding>& findings, std::string message, Severity severity, SubjectKind kind,
         const RecordId& subject, std::optional<RecordId> view = std::nullopt) {
  findings.push_back(Finding{std::move(message), severity, kind, subject, view});
}

}  // namespace

std::string label_of(const Element& element) {
  const std::string_view type = element_type_display_name(element.kind);
  // Trimming only decides whether there is a name; the label shows the name as it is stored, outer
  // blanks included.
  if (trim(element.name).empty()) return std::string(type) + " (zonder naam)";
  return std::string(type) + " \"" + element.name + "\"";
}

// next_code_point moves the index on, so the test goes by character and not by byte. Empty text
// counts as blank.
bool is_blank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!is_white_space(next_code_point(text, i))) return false;
  }
  return true;
}

// Folds a name as check_elements does for its joined text; a change to one must be made in the
// other, or they will disagree on what is a duplicate.
std::string name_key(const Element& element) {
  const std::string_view name = trim(element.name);
  return name.empty() ? std::string() : to_lower(name);
}

// Packs the code in the high byte and the payload in the low byte: code 3 with payload 2 gives 3 *
// 256 + 2 = 770. Where the payload does not count it becomes 0, so relationships that differ only
// there are the same kind.
std::uint16_t duplicate_kind(RelationshipType kind) {
  const bool payload_counts = kind == RelationshipType::Access || kind == RelationshipType::Association;
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(kind.code) << 8 | (payload_counts ? kind.payload : 0));
}

void relationship_findings(const Relationship& relationship, const Element* source, const Element* target,
                           bool second, std::vector<Finding>& out) {
  const std::string_view kind = relationship_type_name(relationship.kind);
  if (source == nullptr || target == nullptr) {
    add(out, std::string(kind) + " verwijst naar een element dat niet bestaat", Severity::Error,
        SubjectKind::Relationship, relationship.id);
    // The rule and the labels below read both elements, so nothing more can be said once one is
    // missing.
    return;
  }
  const bool allowed = is_allowed(relationship.kind, source->kind, target->kind);
  // Leaves before the route text is built. Past this point both findings can apply to the same
  // relationship.
  if (allowed && !second) return;
  const std::string route = " van " + label_of(*source) + " naar " + label_of(*target);
  if (!allowed) {
    add(out, std::string(kind) + route + " is in ArchiMate niet toegestaan", Severity::Error,
        SubjectKind::Relationship, relationship.id);
  }
  if (second) {
    add(out, std::string(kind) + route + " komt meer dan eens voor", Severity::Warning, SubjectKind::Relationship,
        relationship.id);
  }
}

void element_findings(const Element& element, bool second, bool related, bool shown, std::vector<Finding>& out) {
  const bool named = !trim(element.name).empty();
  if (!named) {
    add(out, std::string(element_type_display_name(element.kind)) + " heeft geen naam", Severity::Warning,
        SubjectKind::Element, element.id);
  }
  if (second) add(out, label_of(element) + " komt meer dan eens voor", Severity::Warning, SubjectKind::Element, element.id);
  if (!related) add(out, label_of(element) + " heeft geen relaties", Severity::Warning, SubjectKind::Element, element.id);
  if (!shown) add(out, label_of(element) + " staat in geen enkele view", Severity::Tip, SubjectKind::Element, element.id);
  // An unnamed element gets no remark on documentation; the missing name is reported first.
  if (named && is_blank(element.documentation)) {
    add(out, label_of(element) + " heeft geen documentatie", Severity::Tip, SubjectKind::Element, element.id);
  }
}

void empty_view_finding(const Diagram& view, std::vector<Finding>& out) {
  add(out, view_text("View ", view, " is leeg"), Severity::Tip, SubjectKind::View, view.id);
}

void missing_element_finding(const Diagram& view, std::vector<Finding>& out) {
  add(out, view_text("View ", view, " toont een element dat niet bestaat"), Severity::Error, SubjectKind::View,
      view.id);
}

// The subject is the element, but the view's id goes along because the nesting exists only in that
// view. Without an element the label is "?".
void nested_finding(const Diagram& view, const Node& node, const Element* element, std::vector<Finding>& out) {
  add(out, (element != nullptr ? label_of(*element) : std::string("?")) +
               view_text(" is in view ", view, " genest zonder relatie"),
      Severity::Error, SubjectKind::Element, node.element, view.id);
}

void missing_view_finding(const Diagram& view, std::vector<Finding>& out) {
  add(out, view_text("View ", view, " verwijst naar een view die niet bestaat"), Severity::Error, SubjectKind::View,
      view.id);
}

}  // namespace validation

}  // namespace korvane
