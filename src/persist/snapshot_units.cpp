// The units of the snapshot text: their fingerprints and their texts.
// The hash functions inlined: most records are a few dozen bytes, where a call costs more
// than the hashing.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "persist/snapshot_units.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <string_view>
#include <type_traits>

#include "persist/enum_text.hpp"
#include "persist/id_text.hpp"
#include "persist/json_key.hpp"
#include "persist/json_writer.hpp"
#include "persist/model_forms.hpp"
#include "persist/view_forms.hpp"
#include "persist/whole_document.hpp"

namespace korvane::snapshot {

namespace {

// The fields a record's text is written from: when one is added to these records the
// fingerprints below must hash it too (the sizes catch an addition on this platform).
static_assert(sizeof(Element) == 264 || sizeof(void*) != 8, "Element changed: update fingerprint(Element)");
static_assert(sizeof(Relationship) == 96 || sizeof(void*) != 8,
              "Relationship changed: update fingerprint(Relationship)");
static_assert(sizeof(Node) == 72 || sizeof(void*) != 8, "Node changed: update fingerprint(Node)");
static_assert(sizeof(Connection) == 48 || sizeof(void*) != 8, "Connection changed: update fingerprint(Connection)");
static_assert(sizeof(ViewRef) == 32 || sizeof(void*) != 8, "ViewRef changed: update fingerprint(ViewRef)");
static_assert(sizeof(Note) == 48 || sizeof(void*) != 8, "Note changed: update fingerprint(Note)");
static_assert(sizeof(Folder) == 72 || sizeof(void*) != 8, "Folder changed: update fingerprint(Folder)");
static_assert(sizeof(Column) == 88 || sizeof(void*) != 8, "Column changed: update fingerprint(Column)");

// The key every fingerprint starts from, and the secret long texts are hashed with: random per
// process, so no file can be made whose records collide on purpose.
struct ProcessKeys {
  std::uint64_t seed;
  alignas(64) unsigned char secret[XXH3_SECRET_DEFAULT_SIZE];
};

const ProcessKeys& process_keys() {
  static const ProcessKeys keys = [] {
    ProcessKeys k;
    std::random_device random;
    k.seed = (std::uint64_t{random()} << 32) ^ random();
    XXH3_generateSecret_fromSeed(k.secret, k.seed);
    return k;
  }();
  return keys;
}

std::uint64_t process_seed() { return process_keys().seed; }

// A 64-bit hash of a record's fields, fed field by field. Small fields gather in a buffer that
// is hashed in one go; long texts are hashed where they lie.
class Fingerprint {
 public:
  explicit Fingerprint(std::uint64_t start) : hash_(start) {}

  void bytes(const void* data, std::size_t size) {
    if (size > kBuffer - used_) {
      flush();
      if (size > kBuffer) {
        // Hashed with the process's secret: a seed alone would make the secret anew each call.
        const std::uint64_t h = XXH3_64bits_withSecret(data, size, process_keys().secret, sizeof process_keys().secret);
        total_ += size;
        std::memcpy(buffer_, &h, 8);
        used_ = 8;
        return;
      }
    }
    std::memcpy(buffer_ + used_, data, size);
    used_ += size;
  }
  void u8(std::uint8_t v) { bytes(&v, 1); }
  void u32(std::uint32_t v) { bytes(&v, 4); }
  void u64(std::uint64_t v) { bytes(&v, 8); }
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  void id(const RecordId& id) { bytes(id.bytes.data(), id.bytes.size()); }
  void id(const std::optional<RecordId>& id) {
    u8(id.has_value());
    if (id) this->id(*id);
  }
  template <class E>
    requires std::is_enum_v<E>
  void e(E v) {
    u8(static_cast<std::uint8_t>(v));
  }
  template <class E>
    requires std::is_enum_v<E>
  void e(const std::optional<E>& v) {
    u8(v ? static_cast<std::uint8_t>(static_cast<std::uint8_t>(v.value()) + 1) : 0);
  }
  void text(std::string_view s) {
    u64(s.size());
    bytes(s.data(), s.size());
  }
  void rect(const Rect& r) {
    f32(r.min.x);
    f32(r.min.y);
    f32(r.max.x);
    f32(r.max.y);
  }

  std::uint64_t finish() {
    flush();
    return hash_;
  }
  // About the length of the record's text.
  std::size_t size() const { return total_ + used_; }

 private:
  // At most 240 bytes: up to there a seeded hash needs no secret of its own.
  static constexpr std::size_t kBuffer = 240;
  void flush() {
    if (used_ == 0) return;
    hash_ = XXH3_64bits_withSeed(buffer_, used_, hash_);
    total_ += used_;
    used_ = 0;
  }

  unsigned char buffer_[kBuffer];
  std::size_t used_ = 0;
  std::size_t total_ = 0;
  std::uint64_t hash_;
};

void add(Fingerprint& f, const Clause& c) {
  f.text(c.label);
  f.text(c.type_ref);
  f.text(c.allowed);
}

void add(Fingerprint& f, const Element& e) {
  f.id(e.id);
  f.e(e.kind);
  f.text(e.name);
  f.text(e.documentation);
  f.e(e.criticality);
  f.text(e.owner);
  f.u8(e.cost.has_value());
  if (e.cost) f.u64(std::bit_cast<std::uint64_t>(*e.cost));
  f.u8(e.or_junction);
  f.u64(e.columns.size());
  for (const Column& c : e.columns) {
    f.text(c.name);
    f.text(c.data_type);
    f.u8(static_cast<std::uint8_t>(c.primary_key | c.not_null << 1 | c.unique << 2));
    f.id(c.references);
  }
  f.u8(e.decision_table.has_value());
  if (const auto& t = e.decision_table) {
    f.e(t->hit_policy);
    f.e(t->aggregation);
    f.u64(t->inputs.size());
    for (const Clause& c : t->inputs) add(f, c);
    f.u64(t->outputs.size());
    for (const Clause& c : t->outputs) add(f, c);
    f.u64(t->rules.size());
    for (const Rule& r : t->rules) {
      f.u64(r.inputs.size());
      for (const std::string& s : r.inputs) f.text(s);
      f.u64(r.outputs.size());
      for (const std::string& s : r.outputs) f.text(s);
      f.text(r.annotation);
    }
  }
}

void add(Fingerprint& f, const Relationship& r) {
  f.id(r.id);
  f.u8(r.kind.code);
  f.u8(r.kind.payload);
  f.id(r.source);
  f.id(r.target);
  f.text(r.name);
  f.e(r.raci);
  f.u8(r.cardinality.has_value());
  if (r.cardinality) {
    f.e(r.cardinality->source);
    f.e(r.cardinality->target);
  }
}

void add(Fingerprint& f, const Node& n) {
  f.id(n.element);
  f.rect(n.rect);
  f.id(n.parent);
  f.id(n.nesting);
  f.e(n.bpmn);
  f.e(n.dmn);
}

void add(Fingerprint& f, const Connection& c) {
  f.id(c.relationship);
  f.e(c.routing);
  f.u64(c.bendpoints.size());
  for (const Point& p : c.bendpoints) {
    f.f32(p.x);
    f.f32(p.y);
  }
}

void add(Fingerprint& f, const ViewRef& v) {
  f.id(v.view);
  f.rect(v.rect);
}

void add(Fingerprint& f, const Note& n) {
  f.rect(n.rect);
  f.text(n.text);
}

void add(Fingerprint& f, const Folder& folder) {
  f.id(folder.id);
  f.text(folder.name);
  f.id(folder.parent);
}

// Pieces end after records picked by their id, so that the same records end pieces whatever
// else changes and an insertion or removal moves no boundary but its own: about one record in
// 256 ends a piece; past 16 KB of text (or 512 units) one in 16, past 32 KB one in 2, and at
// 64 KB (or 2048 units) the piece ends anyway.
constexpr std::size_t kPieceStep = 16 * 1024;
constexpr std::size_t kPieceUnitStep = 512;

// What decides whether a piece may end after a record: bits of its id, or kNoBoundary.
constexpr std::uint32_t kNoBoundary = 0xFFFF'FFFF;

std::uint32_t boundary_bits(const RecordId* id) {
  if (id == nullptr) return kNoBoundary;
  std::uint64_t a, b;
  std::memcpy(&a, id->bytes.data(), 8);
  std::memcpy(&b, id->bytes.data() + 8, 8);
  return static_cast<std::uint32_t>(((a ^ (b * 0x9E3779B97F4A7C15ULL) ^ process_seed()) * 0xD6E8FEB86659FD93ULL) >> 40);
}

// The id after which a piece may end, per record kind.
const RecordId* boundary_of(const Element& e) { return &e.id; }
const RecordId* boundary_of(const Relationship& r) { return &r.id; }
const RecordId* boundary_of(const Node& n) { return &n.element; }
const RecordId* boundary_of(const Connection& c) { return &c.relationship; }
const RecordId* boundary_of(const ViewRef& v) { return &v.view; }
const RecordId* boundary_of(const Note&) { return nullptr; }
const RecordId* boundary_of(const Folder& f) { return &f.id; }

template <class T>
void print_records(const T* list, std::size_t count, Print* out) {
  const std::uint64_t seed = process_seed();
  for (std::size_t i = 0; i < count; ++i) {
    Fingerprint f(seed);
    add(f, list[i]);
    const std::size_t size = f.size();
    out[i] = Print{f.finish(), static_cast<std::uint32_t>(std::min<std::size_t>(size, 0xFFFF'FFFF)),
                   boundary_bits(boundary_of(list[i]))};
  }
}

template <class Fields>
Print unit_print(const RecordId* boundary, Fields fields) {
  Fingerprint f(process_seed());
  fields(f);
  const std::size_t size = f.size();
  return Print{f.finish(), static_cast<std::uint32_t>(std::min<std::size_t>(size, 0xFFFF'FFFF)),
               boundary_bits(boundary)};
}

template <class T>
void write_record(std::string& out, bool first, const T& record, void (*write)(JsonWriter&, const T&)) {
  if (!first) out.push_back(',');
  JsonWriter writer(out);
  write(writer, record);
}

}  // namespace

void write_unit(std::string& out, const PendingUnit& u) {
  switch (u.unit) {
    case Unit::Head: {
      const auto& model = *static_cast<const Model*>(u.record);
      JsonWriter w(out);
      w.begin_object();
      put_key<"format">(w);
      w.string(kModelFileFormat);
      put_key<"version">(w);
      w.u64(kModelFileVersion);
      put_key<"model">(w);
      w.begin_object();
      put_key<"name">(w);
      w.string(model.name);
      put_key<"elements">(w);
      w.begin_array();
      return;
    }
    case Unit::Element:
      return write_record(out, u.first, *static_cast<const Element*>(u.record), &write_element_json);
    case Unit::Relationships: out.append("],\"relationships\":["); return;
    case Unit::Relationship:
      return write_record(out, u.first, *static_cast<const Relationship*>(u.record), &write_relationship_json);
    case Unit::Diagrams: out.append("]},\"diagrams\":["); return;
    case Unit::ViewHead: {
      const auto& view = *static_cast<const Diagram*>(u.record);
      if (!u.first) out.push_back(',');
      JsonWriter w(out);
      w.begin_object();
      put_id_field<"id">(w, view.id);
      put_key<"name">(w);
      w.string(view.name);
      put_key<"nodes">(w);
      w.begin_array();
      return;
    }
    case Unit::Node: return write_record(out, u.first, *static_cast<const Node*>(u.record), &write_node_json);
    case Unit::Connections: out.append("],\"connections\":["); return;
    case Unit::Connection:
      return write_record(out, u.first, *static_cast<const Connection*>(u.record), &write_connection_json);
    case Unit::ViewRefs: out.append("],\"view_refs\":["); return;
    case Unit::ViewRef:
      return write_record(out, u.first, *static_cast<const ViewRef*>(u.record), &write_view_ref_json);
    case Unit::ViewTail: {
      const auto& view = *static_cast<const Diagram*>(u.record);
      out.append("],");
      JsonWriter w(out);
      put_optional_id_field<"folder">(w, view.folder);
      put_key<"notation">(w);
      write_enum_json(w, view.notation);
      if (view.notes.empty()) {
        w.end_object();
      } else {
        put_key<"notes">(w);
        w.begin_array();
      }
      return;
    }
    case Unit::Note: return write_record(out, u.first, *static_cast<const Note*>(u.record), &write_note_json);
    case Unit::NotesEnd: out.append("]}"); return;
    case Unit::Folders: out.append("],\"folders\":["); return;
    case Unit::Folder: return write_record(out, u.first, *static_cast<const Folder*>(u.record), &write_folder_json);
    case Unit::End: out.append("]}"); return;
  }
}

void print_elements(const Element* records, std::size_t count, Print* out) { print_records(records, count, out); }
void print_relationships(const Relationship* records, std::size_t count, Print* out) {
  print_records(records, count, out);
}
void print_nodes(const Node* records, std::size_t count, Print* out) { print_records(records, count, out); }
void print_connections(const Connection* records, std::size_t count, Print* out) {
  print_records(records, count, out);
}
void print_view_refs(const ViewRef* records, std::size_t count, Print* out) { print_records(records, count, out); }
void print_notes(const Note* records, std::size_t count, Print* out) { print_records(records, count, out); }
void print_folders(const Folder* records, std::size_t count, Print* out) { print_records(records, count, out); }

Print head_print(const Model& model) {
  return unit_print(nullptr, [&](Fingerprint& f) { f.text(model.name); });
}

Print view_head_print(const Diagram& view) {
  return unit_print(&view.id, [&](Fingerprint& f) {
    f.id(view.id);
    f.text(view.name);
  });
}

Print view_tail_print(const Diagram& view) {
  return unit_print(nullptr, [&](Fingerprint& f) {
    f.id(view.folder);
    f.e(view.notation);
    f.u8(!view.notes.empty());
  });
}

Print glue_print() {
  static const Print glue = unit_print(nullptr, [](Fingerprint&) {});
  return glue;
}

bool ends_piece(std::uint32_t boundary, std::size_t bytes, std::size_t units) {
  const std::size_t level = std::max(bytes / kPieceStep, units / kPieceUnitStep);
  if (level >= 4) return true;
  if (boundary == kNoBoundary) return false;
  static constexpr std::uint32_t kMasks[] = {255, 15, 1, 1};
  return (boundary & kMasks[level]) == 0;
}

PieceKey::PieceKey() : state_(process_seed()) {}

std::uint64_t PieceKey::finish(std::size_t units) const {
  std::uint64_t h = (state_ ^ units) * 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 31;
  h *= 0x94D049BB133111EBULL;
  return (h ^ (h >> 32)) | 1;
}

}  // namespace korvane::snapshot
