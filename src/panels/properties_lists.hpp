#pragma once
// What the Properties pane derives from the whole model and keeps from frame to frame: the
// owners used in the model and, per element type, the elements of that type sorted by name
// (the candidates of the shortcut rows and of the foreign-key choice). Each list is made on its
// first use and then follows the elements' change log (model/record_list.hpp): a changed
// element moves within the lists of its type, and the owners are sorted again only when an
// owner text came or went; elements that come or go make the lists anew on their next use. So
// a frame in which nothing changed walks nothing, and a keystroke in a name costs that name.
// A copy starts empty.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/record_list.hpp"
#include "model/records.hpp"
#include "model/types.hpp"
#include "panels/impact_properties.hpp"
#include "panels/option_lists.hpp"

namespace korvane {

class PropertiesLists {
 public:
  PropertiesLists() = default;
  PropertiesLists(const PropertiesLists&) {}
  PropertiesLists& operator=(const PropertiesLists& other) {
    if (this != &other) *this = PropertiesLists();
    return *this;
  }
  PropertiesLists(PropertiesLists&&) noexcept = default;
  PropertiesLists& operator=(PropertiesLists&&) noexcept = default;
  ~PropertiesLists() = default;

  // The model may have changed. Nothing to do beyond what the change log tells: kept for the
  // callers that change elements. References handed out before are no longer valid.
  void forget() {}

  // owner_names of the model.
  const OwnerList& owners(const Model& model);
  // elements_of_kind of the model, sorted with sort_candidates.
  std::span<const Candidate> candidates(const Model& model, ElementType kind);

  // How often a list was made whole, for tests and benchmarks.
  std::size_t builds() const { return builds_; }

 private:
  // What the lists know of an element.
  struct Seen {
    RecordId id;
    ElementType kind = ElementType::Resource;
    std::string name;
    std::string owner;  // trimmed
  };
  // A type's candidates with their lower-cased names and model positions, in list order.
  struct Kind {
    std::vector<Candidate> list;
    std::vector<std::string> lowered;
    std::vector<std::uint32_t> positions;
  };

  void catch_up(const Model& model);
  void sort_owners();

  ListCursor cursor_;
  bool seen_known_ = false;
  std::vector<Seen> seen_;  // in model order
  std::unordered_map<std::string, std::uint32_t> owner_counts_;
  bool owners_stale_ = true;
  // Some owners lower-case alike: their order is where they first occur, which any change of an
  // owner can move.
  bool owners_tied_ = false;
  std::optional<OwnerList> owners_;
  std::array<std::optional<Kind>, kElementTypeCount> candidates_;
  std::size_t builds_ = 0;
};

}  // namespace korvane
