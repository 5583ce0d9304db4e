#pragma once
// The units the snapshot maker cuts the whole-document text into: a record with the comma before
// it, or the punctuation and short members between the lists. Each unit has a fingerprint made
// from the fields its text is written from, and its text is written by the same record writers as
// document_to_json, so joined in order the units are that text byte for byte. Internal to the
// snapshot maker.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/document.hpp"

namespace korvane::snapshot {

// What a unit stands for; the text of each is written by write_unit.
enum class Unit : std::uint8_t {
  Head,           // {"format":"plessary","version":2,"model":{"name":N,"elements":[
  Element,        // ,{...}  (no comma for the first of its list)
  Relationships,  // ],"relationships":[
  Relationship,
  Diagrams,  // ]},"diagrams":[
  ViewHead,  // ,{"id":I,"name":N,"nodes":[
  Node,
  Connections,  // ],"connections":[
  Connection,
  ViewRefs,  // ],"view_refs":[
  ViewRef,
  ViewTail,  // ],"folder":F,"notation":"N"  then ,"notes":[  or  }
  Note,
  NotesEnd,  // ]}
  Folders,   // ],"folders":[
  Folder,
  End,  // ]}
};

// A record's fingerprint, about the length of its text, and the bits of its id that decide
// whether a piece ends after it.
struct Print {
  std::uint64_t hash = 0;
  std::uint32_t size = 0;
  std::uint32_t boundary = 0;

  friend bool operator==(const Print&, const Print&) = default;
};

// One unit to write: its kind, whether it is the first of its list, and the record (the model for
// Head, the view for ViewHead and ViewTail, nothing for punctuation).
struct PendingUnit {
  Unit unit;
  bool first;
  const void* record;
};

void write_unit(std::string& out, const PendingUnit& unit);

// The prints of `count` records from `records` on, into `out`.
void print_elements(const Element* records, std::size_t count, Print* out);
void print_relationships(const Relationship* records, std::size_t count, Print* out);
void print_nodes(const Node* records, std::size_t count, Print* out);
void print_connections(const Connection* records, std::size_t count, Print* out);
void print_view_refs(const ViewRef* records, std::size_t count, Print* out);
void print_notes(const Note* records, std::size_t count, Print* out);
void print_folders(const Folder* records, std::size_t count, Print* out);

// The prints of the units that are no record of a list.
Print head_print(const Model& model);
Print view_head_print(const Diagram& view);
Print view_tail_print(const Diagram& view);
Print glue_print();

// Whether a piece ends after a unit with this boundary when the piece holds about `bytes` of text
// in `units` units.
bool ends_piece(std::uint32_t boundary, std::size_t bytes, std::size_t units);

// The key of a piece from its units' kinds (with the first flag) and prints, in order.
class PieceKey {
 public:
  PieceKey();
  void add(Unit unit, bool first, std::uint64_t print) {
    const std::uint64_t tag = static_cast<std::uint64_t>(unit) * 2 + (first ? 1 : 0);
    state_ = (state_ ^ print ^ (tag << 56)) * 0x9E3779B97F4A7C15ULL;
    state_ ^= state_ >> 29;
  }
  // Never 0.
  std::uint64_t finish(std::size_t units) const;

 private:
  std::uint64_t state_;
};

}  // namespace korvane::snapshot
