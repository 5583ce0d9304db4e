#pragma once
// What the Properties pane derives from the whole model and keeps from frame to frame: the
// owners used in the model and, per element type, the elements of that type sorted by name
// (the candidates of the shortcut rows and of the foreign-key choice). Each list is made on
// its first use after `forget` and then reused, so that a frame in which nothing changed does
// not walk and sort the model's elements.
//
// Whoever owns the lists forgets them whenever the document may have changed: the frame loop
// does so with its analysis cache (in each frame whose input may change the model, the frame
// after it, and when a document is installed or restored), and the pane forgets them after
// each change it makes to names, owners or elements. A copy starts empty.
#include <array>
#include <optional>
#include <span>
#include <vector>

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
    if (this != &other) forget();
    return *this;
  }
  PropertiesLists(PropertiesLists&&) noexcept = default;
  PropertiesLists& operator=(PropertiesLists&&) noexcept = default;
  ~PropertiesLists() = default;

  // The model may have changed: every list is made anew on its next use. References handed
  // out before are no longer valid.
  void forget();

  // owner_names of the model.
  const OwnerList& owners(const Model& model);
  // elements_of_kind of the model, sorted with sort_candidates.
  std::span<const Candidate> candidates(const Model& model, ElementType kind);

  // How often the lists were made, for tests and benchmarks.
  std::size_t builds() const { return builds_; }

 private:
  std::optional<OwnerList> owners_;
  std::array<std::optional<std::vector<Candidate>>, kElementTypeCount> candidates_;
  std::size_t builds_ = 0;
};

}  // namespace korvane
