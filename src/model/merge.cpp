/*
 * Folds one element into another across the model and its diagrams. merge_elements first fills A's
 * gaps from B, then re-ends B's relationships, which yields pairs of a removed id and the id kept
 * in its place. Each view is then changed with those pairs, so nestings and connections that named
 * a dropped duplicate follow the kept one. Element B is erased only after its fields have been
 * read, and normalize_document runs last, over the finished result.
 */
#include "model/merge.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/model_ops.hpp"
#include "model/normalize.hpp"
#include "text/unicode.hpp"

namespace korvane {

namespace {

// What makes two relationships duplicates of each other: the kind (with the access kind or
// directed flag where the kind has one) and the two ends.
struct DuplicateKey {
  std::uint8_t code = 0;
  std::uint8_t payload = 0;
  RecordId source;
  RecordId target;

  DuplicateKey(RelationshipType kind, const RecordId& s, const RecordId& t)
      : code(kind.code),
        payload(kind == RelationshipType::Access || kind == RelationshipType::Association ? kind.payload : 0),
        source(s),
        target(t) {}

  friend bool operator==(const DuplicateKey&, const DuplicateKey&) = default;
};

struct DuplicateKeyHash {
  // The shifts and the addition make the mix depend on which end is which, so a relationship and
  // its reverse normally hash differently. Only fields that the equality compares may enter here,
  // or equal keys could land in different buckets.
  std::size_t operator()(const DuplicateKey& k) const {
    const RecordIdHash h;
    std::size_t seed = h(k.source);
    seed ^= h(k.target) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed ^ (static_cast<std::size_t>(k.code) << 8 | k.payload);
  }
};

// Trimming only decides whether A's text counts as blank; B's text is copied as it stands.
void complete_fields(Element& a, const Element& b) {
  if (trim(a.documentation).empty()) a.documentation = b.documentation;
  if (trim(a.owner).empty()) a.owner = b.owner;
  if (!a.criticality) a.criticality = b.criticality;
  if (!a.cost) a.cost = b.cost;
}

// Re-ends B's relationships at A; gives the (removed duplicate, kept relationship) pairs.
std::vector<std::pair<RecordId, RecordId>> re_end_relationships(Model& model, const RecordId& a,
                                                                 const RecordId& b) {
  RecordList<Relationship>& list = model.relationships;
  const RecordList<Relationship>& seen = list;  // read without reaching for writing
  std::vector<std::size_t> of_b;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (seen[i].source == b || seen[i].target == b) of_b.push_back(i);
  }
  std::vector<std::pair<RecordId, RecordId>> replacements;
  if (of_b.empty()) return replacements;

  // A re-ended relationship has A at one end and B at neither, so only relationships like that
  // can be its duplicates: those of A now, and those re-ended before it. Positions ascend.
  std::unordered_map<DuplicateKey, std::vector<std::size_t>, DuplicateKeyHash> with_a;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const Relationship& r = seen[i];
    if ((r.source == a || r.target == a) && r.source != b && r.target != b) {
      with_a[DuplicateKey(r.kind, r.source, r.target)].push_back(i);
    }
  }

  // Removals are only marked during the loop, because erasing at once would shift the positions
  // held in of_b and with_a.
  std::vector<bool> removed(list.size(), false);
  for (const std::size_t i : of_b) {
    const Relationship& r = seen[i];
    const RecordId source = r.source == b ? a : r.source;
    const RecordId target = r.target == b ? a : r.target;
    // A relationship between A and B, or from B to itself, ends up here. It leaves no pair, since
    // no other relationship takes its place.
    if (source == target) {
      removed[i] = true;
      continue;
    }
    const DuplicateKey key(r.kind, source, target);
    std::vector<std::size_t>& same = with_a[key];
    // A record with the same id does not count as a duplicate, so a pair never maps an id to
    // itself. The positions ascend, so the first hit is also the first in model order.
    const auto kept = std::find_if(same.begin(), same.end(),
                                   [&](std::size_t j) { return !removed[j] && seen[j].id != r.id; });
    if (kept != same.end()) {
      removed[i] = true;
      replacements.emplace_back(r.id, seen[*kept].id);
      continue;
    }
    Relationship& re_ended = list[i];
    re_ended.source = source;
    re_ended.target = target;
    // Registering the re-ended relationship lets B's later ones be found as duplicates of it; the
    // sorted insert keeps the search above in model order.
    same.insert(std::lower_bound(same.begin(), same.end(), i), i);
  }

  std::vector<std::uint32_t> gone;
  for (std::uint32_t i = 0; i < removed.size(); ++i) {
    if (removed[i]) gone.push_back(i);
  }
  list.erase_positions(gone);
  return replacements;
}

void merge_view(Diagram& view, const RecordId& a, const RecordId& b,
                const std::unordered_map<RecordId, RecordId, RecordIdHash>& replaced) {
  if (view.has_node(b)) {
    if (view.has_node(a)) {
      view.remove_node(b);
    } else {
      // A has no node here, so B's node takes over A's id. Children that name B as their parent
      // must change with it, or they would point at a node that is no longer in the view.
      for (Node& n : view.nodes) {
        if (n.element == b) n.element = a;
        if (n.parent == b) n.parent = a;
      }
    }
  }
  if (!replaced.empty()) {
    for (Node& n : view.nodes) {
      if (!n.nesting) continue;
      if (const auto it = replaced.find(*n.nesting); it != replaced.end()) n.nesting = it->second;
    }
    for (Connection& c : view.connections) {
      if (const auto it = replaced.find(c.relationship); it != replaced.end()) c.relationship = it->second;
    }
  }
  // This has to follow the re-pointing above, which can leave two connections naming one
  // relationship. The insert fails for a repeated id, and that connection goes.
  IdSet seen;
  seen.reserve(view.connections.size());
  erase_if(view.connections, [&](const Connection& c) { return !seen.insert(c.relationship).second; });
}

}  // namespace

void merge_elements(Document& document, const RecordId& a, const RecordId& b) {
  if (a == b) return;
  Model& model = document.model;
  const auto pa = model.element_index.position(model.elements, a);
  if (!pa) return;
  // A missing B skips only the filling of fields; relationships, views and columns that still name
  // B are moved to A all the same.
  if (const auto pb = model.element_index.position(model.elements, b)) {
    complete_fields(model.elements[*pa], model.elements[*pb]);
  }

  const auto pairs = re_end_relationships(model, a, b);
  // The first pair of a removed id is the one that applies.
  std::unordered_map<RecordId, RecordId, RecordIdHash> replaced;
  replaced.reserve(pairs.size());
  // emplace leaves an existing entry alone, which matters when two removed relationships carried
  // the same id.
  for (const auto& [removed, kept] : pairs) replaced.emplace(removed, kept);
  for (Diagram& view : document.diagrams) merge_view(view, a, b, replaced);

  erase_if(model.elements, [&](const Element& e) { return e.id == b; });
  for (Element& e : model.elements) {
    for (Column& c : e.columns) {
      if (c.references == b) c.references = a;
    }
  }
  remove_relationships_of(model, b);
  normalize_document(document);
}

}  // namespace korvane
