// The snapshot maker: the whole-document text cut into units (snapshot_units.hpp), each
// fingerprinted from its record's fields; runs of units make the pieces. The fingerprints and
// the cut are kept from one snapshot to the next and follow the record lists' change logs, so
// only what a list reports as changed is fingerprinted again, and only the pieces around it are
// cut and written anew. The joined pieces are document_to_json byte for byte (the tests compare
// both on random edit sequences).
#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/list_follow.hpp"
#include "model/record_list.hpp"
#include "persist/document_snapshot.hpp"
#include "persist/parallel_tasks.hpp"
#include "persist/snapshot_units.hpp"

namespace korvane {

using snapshot::PendingUnit;
using snapshot::PieceKey;
using snapshot::Print;
using snapshot::Unit;

namespace {

// One list's fingerprints, in step with the list through its change log.
struct ListPrints {
  ListCursor cursor;
  std::vector<Print> prints;
  // Of the last snapshot: whether the list was looked at, whether records came or went (or
  // everything was fingerprinted anew), and the positions whose print changed, ascending.
  bool seen = false;
  bool moved = false;
  std::vector<std::uint32_t> changed;
};

// One piece of a group's cut: its key, how many units it holds from which unit on, and its text
// once written.
struct CutPiece {
  std::uint64_t key = 0;
  std::uint32_t units = 0;
  std::size_t start = 0;
  SnapshotPiecePtr piece;
};

// A chunk of a group's new cut: one of the old cut, or pieces to be made into a chunk once
// their texts are written.
struct Draft {
  SnapshotChunkPtr chunk;
  std::vector<CutPiece> pieces;
};

// A run of units cut on its own: the model's name and elements, the relationships, a view, the
// folders.
struct Group {
  std::uint64_t fields = 0;  // the prints of the group's own units, combined
  bool cut = false;
  bool seen = false;
  bool recut = false;                    // cut anew since the flag was last taken
  std::vector<SnapshotChunkPtr> chunks;  // the pieces of its cut
  std::vector<Draft> drafts;             // of the snapshot being made, while it is cut anew
};

// Old pieces by key, to be found again by the pieces cut anew.
using PiecesByKey = std::unordered_map<std::uint64_t, SnapshotPiecePtr>;

// A part of a group's units: one unit of its own, or the records of one list.
struct Segment {
  Unit unit;
  const void* records;  // the record of a single unit; the first record of a list
  std::size_t stride;   // a list's record size; 0 for a single unit
  const Print* prints;
  std::uint32_t count;
  bool first;  // a single unit's first flag; a list's first record is always first
};

class GroupUnits {
 public:
  void single(Unit unit, const void* record, const Print* print, bool first = true) {
    segments_.push_back(Segment{unit, record, 0, print, 1, first});
    size_ += 1;
  }
  template <class T>
  void list(Unit unit, const RecordList<T>& records, const ListPrints& prints) {
    if (records.empty()) return;
    segments_.push_back(
        Segment{unit, records.data(), sizeof(T), prints.prints.data(), static_cast<std::uint32_t>(records.size()), true});
    size_ += records.size();
  }
  std::size_t size() const { return size_; }

  // Walks the units in order from a position.
  class Walk {
   public:
    Walk(const GroupUnits& units, std::size_t at) : units_(units) {
      while (segment_ < units_.segments_.size() && at >= units_.segments_[segment_].count) {
        at -= units_.segments_[segment_].count;
        ++segment_;
      }
      offset_ = at;
    }
    const Print& print() const { return units_.segments_[segment_].prints[offset_]; }
    Unit unit() const { return units_.segments_[segment_].unit; }
    bool first() const {
      const Segment& s = units_.segments_[segment_];
      return s.stride == 0 ? s.first : offset_ == 0;
    }
    PendingUnit pending() const {
      const Segment& s = units_.segments_[segment_];
      return PendingUnit{s.unit, first(), static_cast<const char*>(s.records) + s.stride * offset_};
    }
    void next() {
      if (++offset_ == units_.segments_[segment_].count) {
        offset_ = 0;
        ++segment_;
      }
    }

   private:
    const GroupUnits& units_;
    std::size_t segment_ = 0;
    std::size_t offset_ = 0;
  };

 private:
  std::vector<Segment> segments_;
  std::size_t size_ = 0;
};

// Cuts the units [from, ...) into pieces, appended to `out`, until the end, or until a cut falls
// at a position `stop` accepts (then the position of that cut is returned).
template <class Stop>
std::size_t cut_from(const GroupUnits& units, std::size_t from, std::vector<CutPiece>& out, Stop stop) {
  GroupUnits::Walk walk(units, from);
  PieceKey key;
  std::size_t bytes = 0;
  std::uint32_t count = 0;
  std::size_t start = from;
  for (std::size_t at = from; at < units.size(); walk.next()) {
    const Print& print = walk.print();
    key.add(walk.unit(), walk.first(), print.hash);
    bytes += print.size;
    ++count;
    ++at;
    if (at == units.size() || snapshot::ends_piece(print.boundary, bytes, count)) {
      out.push_back(CutPiece{key.finish(count), count, start, nullptr});
      if (at < units.size() && stop(at)) return at;
      start = at;
      key = PieceKey();
      bytes = 0;
      count = 0;
    }
  }
  return units.size();
}

void cut_all(const GroupUnits& units, std::vector<CutPiece>& out) {
  cut_from(units, 0, out, [](std::size_t) { return false; });
}

// Pending pieces as drafts of about the same number of pieces each, none over kChunkPieces.
void flush_drafts(std::vector<CutPiece>& pending, std::vector<Draft>& drafts) {
  if (pending.empty()) return;
  const std::size_t count = (pending.size() + kChunkPieces - 1) / kChunkPieces;
  std::size_t from = 0;
  for (std::size_t c = 0; c < count; ++c) {
    const std::size_t to = pending.size() * (c + 1) / count;
    drafts.push_back(Draft{nullptr, std::vector<CutPiece>(std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(from)),
                                                          std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(to)))});
    from = to;
  }
  pending.clear();
}

// Walks the pieces of a group's old cut, knowing where each starts.
struct OldWalk {
  const std::vector<SnapshotChunkPtr>& chunks;
  std::size_t chunk = 0;
  std::size_t piece = 0;
  std::size_t start = 0;  // the unit the piece at hand starts at

  bool done() const { return chunk == chunks.size(); }
  const SnapshotPiecePtr& at() const { return chunks[chunk]->pieces[piece]; }
  std::size_t end() const { return start + at()->units; }
  void next() {
    start = end();
    if (++piece == chunks[chunk]->pieces.size()) {
      ++chunk;
      piece = 0;
    }
  }
  CutPiece kept() const { return CutPiece{at()->key, at()->units, start, at()}; }
};

// The cut of a group whose units only changed at `changed` (ascending; no unit came or went),
// as drafts: the old chunks before the one holding a changed unit stay, and in it the old pieces
// before that unit; the units from there are cut anew until a cut falls where an old piece ended,
// and the old pieces from there stay again. The old pieces cut anew go to `dropped`.
void cut_around(const GroupUnits& units, const std::vector<SnapshotChunkPtr>& old,
                std::span<const std::uint32_t> changed, std::vector<Draft>& drafts, PiecesByKey& dropped) {
  OldWalk walk{old};
  std::vector<CutPiece> pending;
  std::size_t c = 0;
  while (c < changed.size() && !walk.done()) {
    const SnapshotChunk& chunk = *old[walk.chunk];
    if (walk.piece == 0 && walk.start + chunk.units <= changed[c]) {
      flush_drafts(pending, drafts);
      drafts.push_back(Draft{old[walk.chunk], {}});
      walk.start += chunk.units;
      ++walk.chunk;
      continue;
    }
    if (walk.end() <= changed[c]) {
      pending.push_back(walk.kept());
      walk.next();
      continue;
    }
    const std::size_t ended = cut_from(units, walk.start, pending, [&](std::size_t at) {
      while (!walk.done() && walk.end() <= at) {
        dropped.emplace(walk.at()->key, walk.at());
        walk.next();
      }
      return walk.start == at;
    });
    if (ended == units.size()) {
      for (; !walk.done(); walk.next()) dropped.emplace(walk.at()->key, walk.at());
      break;
    }
    while (c < changed.size() && changed[c] < ended) ++c;
  }
  while (!walk.done()) {
    if (walk.piece == 0) {
      flush_drafts(pending, drafts);
      drafts.push_back(Draft{old[walk.chunk], {}});
      ++walk.chunk;
    } else {
      pending.push_back(walk.kept());
      walk.next();
    }
  }
  flush_drafts(pending, drafts);
}

// A fresh piece to write: where it goes and its units.
struct FreshPiece {
  CutPiece* slot;
  std::vector<PendingUnit> units;
};

SnapshotPiecePtr write_piece(const FreshPiece& fresh) {
  thread_local std::string scratch;
  scratch.clear();
  for (const PendingUnit& unit : fresh.units) snapshot::write_unit(scratch, unit);
  SnapshotPiece written = SnapshotPiece::packed(scratch, fresh.slot->key);
  written.units = fresh.slot->units;
  written.first_unit = static_cast<std::uint8_t>(fresh.units.front().unit);
  SnapshotPiecePtr piece = std::make_shared<const SnapshotPiece>(std::move(written));
  if (scratch.capacity() > (1u << 20)) std::string().swap(scratch);  // after a record of many megabytes
  return piece;
}

// A list whose every print is made anew, on a task of its own on a large document.
struct PrintJob {
  void (*run)(const void* records, std::size_t count, Print* out);
  const void* records;
  std::size_t count;
  Print* out;
};

template <class T, void (*Fn)(const T*, std::size_t, Print*)>
void print_erased(const void* records, std::size_t count, Print* out) {
  Fn(static_cast<const T*>(records), count, out);
}

constexpr std::size_t kPrintJobRecords = 4096;
// Below this many records the threads would cost more than they save.
constexpr std::size_t kParallelRecords = 20'000;

std::uint64_t combine(std::uint64_t a, std::uint64_t b) {
  std::uint64_t h = (a ^ (b + 0x9E3779B97F4A7C15ULL + (a << 6) + (a >> 2))) * 0xBF58476D1CE4E5B9ULL;
  return h ^ (h >> 31);
}

// Drops the entries not looked at since the last call; the others are unmarked for the next.
template <class Map>
void forget_unseen(Map& map) {
  for (auto it = map.begin(); it != map.end();) {
    if (std::exchange(it->second.seen, false)) {
      ++it;
    } else {
      it = map.erase(it);
    }
  }
}

}  // namespace

struct DocumentSnapshotMaker::State {
  std::unordered_map<std::uint64_t, ListPrints> lists;  // by the list's identity
  std::unordered_map<std::uint64_t, Group> groups;      // by the identity of the group's first list
  // The snapshot adopted since the last one made, and its pieces by key.
  std::vector<SnapshotChunkPtr> adopted;
  std::unordered_map<std::uint64_t, SnapshotPiecePtr> adopted_index;
  bool adopting = false;
  // Pieces offered for the next snapshot made, by key.
  std::unordered_map<std::uint64_t, SnapshotPiecePtr> offered;
  // The chunks of the last snapshot made: adopting it changes nothing.
  std::vector<SnapshotChunkPtr> made;
  Work work;

  // Work of one snapshot.
  std::vector<PrintJob> jobs;
  std::vector<FreshPiece> fresh;
  std::vector<Group*> drafted;  // the groups cut anew
  std::size_t job_records = 0;

  // The views as last looked at, in step with the document's list of views through its change
  // log: a view the log does not report, whose own lists report nothing either, is not looked at.
  struct ViewSlot {
    ListPrints* nodes = nullptr;
    ListPrints* connections = nullptr;
    ListPrints* refs = nullptr;
    ListPrints* notes = nullptr;
    Group* group = nullptr;
    friend bool operator==(const ViewSlot&, const ViewSlot&) = default;
  };
  ListCursor views_cursor;
  std::vector<ViewSlot> views;
  bool views_known = false;
  // The identities of the model's lists and the folders as last looked at.
  std::array<std::uint64_t, 3> model_lists{};
  // Runs of consecutive views of about kChunkPieces pieces together, each giving the snapshot
  // its chunks, so that the many small views of a large model cost a chunk per run, not per view.
  struct Band {
    std::size_t first = 0;
    std::size_t count = 0;
    bool dirty = true;
    std::vector<SnapshotChunkPtr> chunks;
  };
  std::vector<Band> bands;
  std::vector<std::uint32_t> band_of;  // by view

  bool quiet(const ViewSlot& slot, const Diagram& view) const;
  void band_views();
  void join_bands();
  void unmark(const ViewSlot& slot);

  template <class T, void (*Fn)(const T*, std::size_t, Print*)>
  ListPrints& follow(const RecordList<T>& list);
  void print_all();
  Group& group(std::uint64_t identity);
  void recut(Group& g, const GroupUnits& units, std::span<const std::uint32_t> changed, bool whole);
  // A group of one unit of its own and one list after it: cut anew around the list's changed
  // records (and the first unit when `first_changed`), or whole when records moved.
  void recut_list(Group& g, const GroupUnits& units, const ListPrints& list, bool first_changed = false);
  void resolve(Group& g, const GroupUnits& units, const PiecesByKey& old);
  void write_fresh();
  void take_adopted(Group& g);

  struct ModelLists {
    ListPrints* elements;
    ListPrints* relationships;
  };
  struct ViewLists {
    ListPrints* nodes;
    ListPrints* connections;
    ListPrints* refs;
    ListPrints* notes;
  };
  ModelLists follow_model(const Model& model);
  ViewLists follow_view(const Diagram& view);
  void model_groups(const Model& model, const ModelLists& lists, std::vector<Group*>& order);

  void view_group(const Diagram& view, bool first, const ViewLists& lists, std::vector<Group*>& order);
  void folders_group(const Document& document, const ListPrints& folders, std::vector<Group*>& order);
};

// Brings a list's prints up to date: the records its log reports as changed are fingerprinted
// anew; a list to be read whole gets a job of its own.
template <class T, void (*Fn)(const T*, std::size_t, Print*)>
ListPrints& DocumentSnapshotMaker::State::follow(const RecordList<T>& list) {
  ListPrints& lp = lists[list.changes().identity()];
  lp.seen = true;
  lp.moved = false;
  lp.changed.clear();
  const ListChanges changes = list.changes().read(lp.cursor);
  const auto whole = [&]() -> ListPrints& {
    lp.moved = true;
    lp.changed.clear();
    lp.prints.resize(list.size());
    for (std::size_t at = 0; at < list.size(); at += kPrintJobRecords) {
      const std::size_t count = std::min(kPrintJobRecords, list.size() - at);
      jobs.push_back(PrintJob{&print_erased<T, Fn>, list.data() + at, count, lp.prints.data() + at});
    }
    job_records += list.size();
    return lp;
  };
  if (changes.all) return whole();

  std::vector<std::uint32_t>& dirty = lp.changed;  // positions to fingerprint
  std::vector<Print>& prints = lp.prints;
  if (!follow_changes(changes, prints, dirty) || prints.size() != list.size()) return whole();
  lp.moved = moves_records(changes);
  // Of the positions reached, those whose print differs now.
  std::size_t kept = 0;
  for (const std::uint32_t d : dirty) {
    if (d >= list.size()) continue;
    Print fresh;
    Fn(&list[d], 1, &fresh);
    ++work.printed;
    if (lp.moved || !(fresh == prints[d])) dirty[kept++] = d;
    prints[d] = fresh;
  }
  dirty.resize(kept);
  return lp;
}

void DocumentSnapshotMaker::State::print_all() {
  work.printed += job_records;
  run_tasks(
      jobs.size(), [&](std::size_t i) { jobs[i].run(jobs[i].records, jobs[i].count, jobs[i].out); },
      job_records < kParallelRecords ? 1u : std::min(task_threads(), 4u));
  jobs.clear();
  job_records = 0;
}

Group& DocumentSnapshotMaker::State::group(std::uint64_t identity) {
  Group& g = groups[identity];
  g.seen = true;
  return g;
}

// The group cut anew: whole, or around the changed units; the pieces found again keep their
// text, the others are written.
void DocumentSnapshotMaker::State::recut(Group& g, const GroupUnits& units, std::span<const std::uint32_t> changed,
                                         bool whole) {
  g.drafts.clear();
  std::size_t old_units = 0;
  for (const SnapshotChunkPtr& chunk : g.chunks) old_units += chunk->units;
  PiecesByKey old;
  if (whole || !g.cut || old_units != units.size()) {
    for (const SnapshotChunkPtr& chunk : g.chunks) {
      for (const SnapshotPiecePtr& piece : chunk->pieces) old.emplace(piece->key, piece);
    }
    std::vector<CutPiece> cut;
    cut_all(units, cut);
    flush_drafts(cut, g.drafts);
  } else {
    cut_around(units, g.chunks, changed, g.drafts, old);
  }
  g.cut = true;
  g.recut = true;
  drafted.push_back(&g);
  resolve(g, units, old);
}

void DocumentSnapshotMaker::State::recut_list(Group& g, const GroupUnits& units, const ListPrints& list,
                                              bool first_changed) {
  std::vector<std::uint32_t> changed;
  if (first_changed || !g.cut) changed.push_back(0);
  for (const std::uint32_t d : list.changed) changed.push_back(d + 1);
  if (list.moved || !changed.empty()) recut(g, units, changed, list.moved);
}

// Pieces of the new cut without text take it from an old piece or an adopted one with their key;
// the rest are to be written.
void DocumentSnapshotMaker::State::resolve(Group& g, const GroupUnits& units, const PiecesByKey& old) {
  for (Draft& draft : g.drafts) {
    for (CutPiece& piece : draft.pieces) {
      if (piece.piece) continue;
      if (auto found = old.find(piece.key); found != old.end()) {
        piece.piece = found->second;
        continue;
      }
      if (auto found = adopted_index.find(piece.key); found != adopted_index.end()) {
        piece.piece = found->second;
        continue;
      }
      if (auto found = offered.find(piece.key); found != offered.end()) {
        piece.piece = found->second;
        continue;
      }
      FreshPiece f{&piece, {}};
      f.units.reserve(piece.units);
      GroupUnits::Walk walk(units, piece.start);
      for (std::uint32_t i = 0; i < piece.units; ++i, walk.next()) f.units.push_back(walk.pending());
      fresh.push_back(std::move(f));
    }
  }
}

// Writes the fresh pieces (side by side when there are many: the first snapshot of a document
// that was just opened) and joins the groups' pieces.
void DocumentSnapshotMaker::State::write_fresh() {
  work.written += fresh.size();
  run_tasks(
      fresh.size(), [&](std::size_t i) { fresh[i].slot->piece = write_piece(fresh[i]); },
      fresh.size() < 16 ? 1u : task_threads());
  fresh.clear();
  for (Group* g : drafted) {
    g->chunks.clear();
    for (Draft& draft : g->drafts) {
      if (draft.chunk) {
        g->chunks.push_back(std::move(draft.chunk));
        continue;
      }
      std::vector<SnapshotPiecePtr> pieces;
      pieces.reserve(draft.pieces.size());
      for (CutPiece& piece : draft.pieces) pieces.push_back(std::move(piece.piece));
      g->chunks.push_back(std::make_shared<const SnapshotChunk>(std::move(pieces)));
    }
    g->drafts.clear();
  }
  drafted.clear();
}

// Unchanged pieces become the adopted snapshot's, where it has them.
void DocumentSnapshotMaker::State::take_adopted(Group& g) {
  for (SnapshotChunkPtr& chunk : g.chunks) {
    std::vector<SnapshotPiecePtr> pieces;
    bool taken = false;
    for (const SnapshotPiecePtr& piece : chunk->pieces) {
      auto found = adopted_index.find(piece->key);
      taken = taken || (found != adopted_index.end() && found->second != piece);
      pieces.push_back(found != adopted_index.end() ? found->second : piece);
    }
    if (taken) chunk = std::make_shared<const SnapshotChunk>(std::move(pieces));
  }
}

DocumentSnapshotMaker::State::ModelLists DocumentSnapshotMaker::State::follow_model(const Model& model) {
  return ModelLists{&follow<Element, &snapshot::print_elements>(model.elements),
                    &follow<Relationship, &snapshot::print_relationships>(model.relationships)};
}

DocumentSnapshotMaker::State::ViewLists DocumentSnapshotMaker::State::follow_view(const Diagram& view) {
  return ViewLists{&follow<Node, &snapshot::print_nodes>(view.nodes),
                   &follow<Connection, &snapshot::print_connections>(view.connections),
                   &follow<ViewRef, &snapshot::print_view_refs>(view.view_refs),
                   &follow<Note, &snapshot::print_notes>(view.notes)};
}

void DocumentSnapshotMaker::State::model_groups(const Model& model, const ModelLists& lists,
                                                std::vector<Group*>& order) {
  const ListPrints& elements = *lists.elements;
  const ListPrints& relationships = *lists.relationships;
  static const Print glue = snapshot::glue_print();
  const Print head = snapshot::head_print(model);
  {
    GroupUnits units;
    units.single(Unit::Head, &model, &head);
    units.list(Unit::Element, model.elements, elements);
    Group& g = group(model.elements.changes().identity());
    const bool head_changed = g.fields != head.hash;
    g.fields = head.hash;
    recut_list(g, units, elements, head_changed);
    order.push_back(&g);
  }
  {
    GroupUnits units;
    units.single(Unit::Relationships, nullptr, &glue);
    units.list(Unit::Relationship, model.relationships, relationships);
    units.single(Unit::Diagrams, nullptr, &glue);
    Group& g = group(model.relationships.changes().identity());
    recut_list(g, units, relationships);
    order.push_back(&g);
  }
}

void DocumentSnapshotMaker::State::view_group(const Diagram& view, bool first, const ViewLists& lists,
                                              std::vector<Group*>& order) {
  static const Print glue = snapshot::glue_print();
  const ListPrints& nodes = *lists.nodes;
  const ListPrints& connections = *lists.connections;
  const ListPrints& refs = *lists.refs;
  const ListPrints& notes = *lists.notes;
  const Print head = snapshot::view_head_print(view);
  const Print tail = snapshot::view_tail_print(view);
  GroupUnits units;
  units.single(Unit::ViewHead, &view, &head, first);
  units.list(Unit::Node, view.nodes, nodes);
  units.single(Unit::Connections, nullptr, &glue);
  units.list(Unit::Connection, view.connections, connections);
  units.single(Unit::ViewRefs, nullptr, &glue);
  units.list(Unit::ViewRef, view.view_refs, refs);
  units.single(Unit::ViewTail, &view, &tail);
  if (!view.notes.empty()) {
    units.list(Unit::Note, view.notes, notes);
    units.single(Unit::NotesEnd, nullptr, &glue);
  }
  Group& g = group(view.nodes.changes().identity());
  const std::uint64_t fields = combine(combine(head.hash, tail.hash), first ? 1 : 2);
  const bool same = g.cut && g.fields == fields;
  g.fields = fields;
  const auto untouched = [](const ListPrints& lp) { return !lp.moved && lp.changed.empty(); };
  if (!same || !untouched(nodes) || !untouched(connections) || !untouched(refs) || !untouched(notes)) {
    recut(g, units, {}, true);
  }
  order.push_back(&g);
}

void DocumentSnapshotMaker::State::folders_group(const Document& document, const ListPrints& folders,
                                                 std::vector<Group*>& order) {
  static const Print glue = snapshot::glue_print();
  GroupUnits units;
  units.single(Unit::Folders, nullptr, &glue);
  units.list(Unit::Folder, document.folders, folders);
  units.single(Unit::End, nullptr, &glue);
  Group& g = group(document.folders.changes().identity());
  recut_list(g, units, folders);
  order.push_back(&g);
}

// Whether a view is as last looked at, going by its lists' logs (its own fields are only
// reached through the list of views, whose log tells).
bool DocumentSnapshotMaker::State::quiet(const ViewSlot& slot, const Diagram& view) const {
  const auto still = [](const ListPrints* lp, const auto& list) {
    return lp && list.changes().quiet_since(lp->cursor);
  };
  return slot.group && still(slot.nodes, view.nodes) && still(slot.connections, view.connections) &&
         still(slot.refs, view.view_refs) && still(slot.notes, view.notes);
}

// The views cut into bands anew.
void DocumentSnapshotMaker::State::band_views() {
  bands.clear();
  band_of.assign(views.size(), 0);
  std::size_t pieces = 0;
  for (std::size_t v = 0; v < views.size(); ++v) {
    if (bands.empty() || pieces >= kChunkPieces) {
      bands.push_back(Band{v, 0, true, {}});
      pieces = 0;
    }
    ++bands.back().count;
    band_of[v] = static_cast<std::uint32_t>(bands.size() - 1);
    for (const SnapshotChunkPtr& chunk : views[v].group->chunks) pieces += chunk->pieces.size();
  }
}

// The chunks of the bands whose views changed, made anew from the views' pieces.
void DocumentSnapshotMaker::State::join_bands() {
  for (Band& band : bands) {
    if (!band.dirty) continue;
    std::vector<SnapshotPiecePtr> pieces;
    for (std::size_t v = band.first; v < band.first + band.count; ++v) {
      for (const SnapshotChunkPtr& chunk : views[v].group->chunks) {
        pieces.insert(pieces.end(), chunk->pieces.begin(), chunk->pieces.end());
      }
    }
    band.chunks.clear();
    append_chunks(std::move(pieces), band.chunks);
    band.dirty = false;
  }
}

void DocumentSnapshotMaker::State::unmark(const ViewSlot& slot) {
  for (ListPrints* lp : {slot.nodes, slot.connections, slot.refs, slot.notes}) lp->seen = false;
  slot.group->seen = false;
}

DocumentSnapshotMaker::DocumentSnapshotMaker() : state_(std::make_unique<State>()) {}
DocumentSnapshotMaker::DocumentSnapshotMaker(const DocumentSnapshotMaker&) : DocumentSnapshotMaker() {}
DocumentSnapshotMaker& DocumentSnapshotMaker::operator=(const DocumentSnapshotMaker& other) {
  if (this != &other) clear();
  return *this;
}
DocumentSnapshotMaker::DocumentSnapshotMaker(DocumentSnapshotMaker&&) noexcept = default;
DocumentSnapshotMaker& DocumentSnapshotMaker::operator=(DocumentSnapshotMaker&&) noexcept = default;
DocumentSnapshotMaker::~DocumentSnapshotMaker() = default;

const DocumentSnapshotMaker::Work& DocumentSnapshotMaker::last_work() const { return state_->work; }

DocumentSnapshot DocumentSnapshotMaker::make(const Document& document) {
  if (!state_) state_ = std::make_unique<State>();
  State& st = *state_;
  st.work = Work{};
  if (st.adopting && st.adopted_index.empty()) {
    for (const SnapshotChunkPtr& chunk : st.adopted) {
      for (const SnapshotPiecePtr& piece : chunk->pieces) {
        if (piece->key != 0) st.adopted_index.emplace(piece->key, piece);
      }
    }
  }
  const std::size_t view_count = document.diagrams.size();
  // The views the list of views reports as reached; every view when views came, went or moved.
  const ListChanges view_changes = document.diagrams.changes().read(st.views_cursor);
  std::vector<std::uint32_t> reached;
  const bool whole = !st.views_known || st.adopting || view_changes.all || moves_records(view_changes) ||
                     st.views.size() != view_count || !follow_changes(view_changes, st.views, reached);
  const std::array<std::uint64_t, 3> ids{document.model.elements.changes().identity(),
                                         document.model.relationships.changes().identity(),
                                         document.folders.changes().identity()};

  // Every list's prints first, those to be made whole side by side; then the groups.
  const State::ModelLists model_lists = st.follow_model(document.model);
  const ListPrints& folders = st.follow<Folder, &snapshot::print_folders>(document.folders);
  std::vector<std::uint32_t> look;  // the views looked at
  std::size_t r = 0;
  for (std::uint32_t v = 0; v < view_count; ++v) {
    const bool touched = r < reached.size() && reached[r] == v;
    if (touched) ++r;
    if (whole || touched || !st.quiet(st.views[v], document.diagrams[v])) look.push_back(v);
  }
  std::vector<State::ViewLists> view_lists;
  view_lists.reserve(look.size());
  for (const std::uint32_t v : look) view_lists.push_back(st.follow_view(document.diagrams[v]));
  st.print_all();

  std::vector<Group*> order;
  st.model_groups(document.model, model_lists, order);
  if (whole) st.views.assign(view_count, State::ViewSlot{});
  // A list that is a list of its own now: what it replaced is forgotten below.
  bool renewed = whole || ids != st.model_lists;
  std::vector<Group*> cut;
  std::vector<std::uint32_t> redone;  // the views looked at whose pieces changed
  for (std::size_t i = 0; i < look.size(); ++i) {
    st.view_group(document.diagrams[look[i]], look[i] == 0, view_lists[i], cut);
    const State::ViewLists& l = view_lists[i];
    const State::ViewSlot slot{l.nodes, l.connections, l.refs, l.notes, cut.back()};
    const bool other = !(slot == st.views[look[i]]);
    if (std::exchange(cut.back()->recut, false) || other) redone.push_back(look[i]);
    renewed = renewed || other;
    st.views[look[i]] = slot;
  }
  st.folders_group(document, folders, order);
  st.write_fresh();
  if (st.adopting) {
    for (Group* g : order) st.take_adopted(*g);
    for (const State::ViewSlot& slot : st.views) st.take_adopted(*slot.group);
  }
  if (whole) {
    st.band_views();
  } else {
    for (const std::uint32_t v : redone) st.bands[st.band_of[v]].dirty = true;
  }
  st.join_bands();

  // The model's groups, the views' bands, the folders.
  std::vector<SnapshotChunkPtr> chunks;
  const auto take = [&](const std::vector<SnapshotChunkPtr>& from) { chunks.insert(chunks.end(), from.begin(), from.end()); };
  take(order[0]->chunks);
  take(order[1]->chunks);
  for (const State::Band& band : st.bands) take(band.chunks);
  take(order[2]->chunks);
  st.adopting = false;
  st.adopted.clear();
  st.adopted_index.clear();
  st.offered.clear();

  if (renewed) {
    // What the document no longer has is forgotten.
    for (const State::ViewSlot& slot : st.views) {
      for (ListPrints* lp : {slot.nodes, slot.connections, slot.refs, slot.notes}) lp->seen = true;
      slot.group->seen = true;
    }
    forget_unseen(st.lists);
    forget_unseen(st.groups);
  } else {
    for (ListPrints* lp : {model_lists.elements, model_lists.relationships}) lp->seen = false;
    st.lists[ids[2]].seen = false;
    for (Group* g : order) g->seen = false;
    for (const std::uint32_t v : look) st.unmark(st.views[v]);
  }
  st.model_lists = ids;
  st.views_known = true;
  st.made = chunks;
  return DocumentSnapshot(std::move(chunks));
}

void DocumentSnapshotMaker::prepare(const Model& model) {
  if (!state_) state_ = std::make_unique<State>();
  State& st = *state_;
  const State::ModelLists lists = st.follow_model(model);
  st.print_all();
  std::vector<Group*> order;
  st.model_groups(model, lists, order);
  st.write_fresh();
  // Only what the model's groups hold is kept: the next make looks at the rest.
  for (auto& [identity, lp] : st.lists) lp.seen = false;
  for (auto& [identity, g] : st.groups) g.seen = false;
}

void DocumentSnapshotMaker::adopt(const DocumentSnapshot& snapshot) {
  if (!state_) state_ = std::make_unique<State>();
  if (snapshot.chunks() == state_->made) {
    state_->adopting = false;
    state_->adopted.clear();
    state_->adopted_index.clear();
    return;
  }
  state_->adopted = snapshot.chunks();
  state_->adopted_index.clear();
  state_->adopting = true;
}

void DocumentSnapshotMaker::offer(std::vector<SnapshotPiecePtr> pieces) {
  if (!state_) state_ = std::make_unique<State>();
  for (SnapshotPiecePtr& piece : pieces) {
    if (piece->key != 0) state_->offered.emplace(piece->key, std::move(piece));
  }
}

void DocumentSnapshotMaker::clear() { state_ = std::make_unique<State>(); }

}  // namespace korvane
