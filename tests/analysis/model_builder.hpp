#pragma once
// Small models for the analysis tests, built record by record: relationships of any kind
// between any two ids (the rules of the relationship table play no part in the analyses).
#include <cstdint>
#include <optional>
#include <string>

#include "model/records.hpp"
#include "model/types.hpp"

namespace korvane::testing {

// The id with the number in its last two bytes.
inline RecordId numbered_id(std::uint32_t n) {
  RecordId id;
  id.bytes[12] = static_cast<std::uint8_t>(n >> 24);
  id.bytes[13] = static_cast<std::uint8_t>(n >> 16);
  id.bytes[14] = static_cast<std::uint8_t>(n >> 8);
  id.bytes[15] = static_cast<std::uint8_t>(n);
  id.bytes[0] = 0x5A;
  return id;
}

class ModelBuilder {
 public:
  RecordId element(std::string name, ElementType kind = ElementType::ApplicationComponent,
                   std::optional<Criticality> criticality = std::nullopt, std::string owner = {},
                   std::optional<double> cost = std::nullopt) {
    Element e;
    e.id = numbered_id(++next_);
    e.kind = kind;
    e.name = std::move(name);
    e.criticality = criticality;
    e.owner = std::move(owner);
    e.cost = cost;
    model.elements.push_back(e);
    return e.id;
  }
  // An id that no element has.
  RecordId missing() { return numbered_id(++next_); }

  RecordId relate(RelationshipType kind, const RecordId& source, const RecordId& target) {
    Relationship r;
    r.id = numbered_id(100000 + ++next_);
    r.kind = kind;
    r.source = source;
    r.target = target;
    model.relationships.push_back(r);
    return r.id;
  }

  Element& at(const RecordId& id) { return *model.element_mut(id); }

  Model model;

 private:
  std::uint32_t next_ = 0;
};

}  // namespace korvane::testing
