/*
 * Maps element types to fill colours through one table, which make_fill_table fills layer by layer
 * at the position of each type's enum value. ELEMENT_FILL_COLOURS offers that table for direct
 * indexing, while element_fill_colour reads the same entries behind a range check, so both agree
 * for a type within the table.
 */
#include "paint/element_colours.hpp"

namespace korvane {

namespace {

constexpr Rgba kStrategy{245, 222, 170, 255};
constexpr Rgba kCommon{232, 232, 232, 255};
constexpr Rgba kLocation{251, 184, 117, 255};
constexpr Rgba kBusiness{255, 255, 181, 255};
constexpr Rgba kApplication{181, 255, 255, 255};
constexpr Rgba kTechnology{201, 231, 183, 255};
constexpr Rgba kMotivation{204, 204, 255, 255};
constexpr Rgba kWork{255, 224, 224, 255};
constexpr Rgba kPlateau{224, 255, 224, 255};

constexpr std::array<Rgba, kElementTypeCount> make_fill_table() {
  // The braces value-initialise the whole table, so a type that no line below names keeps an empty
  // Rgba{}; a new ElementType needs its own line here.
  std::array<Rgba, kElementTypeCount> t{};
  using E = ElementType;
  auto set = [&t](E e, Rgba c) { t[static_cast<std::size_t>(e)] = c; };
  for (E e : {E::Resource, E::Capability, E::ValueStream, E::CourseOfAction}) set(e, kStrategy);
  for (E e : {E::Process, E::Function, E::Event, E::Service, E::Role, E::Collaboration, E::Path, E::Junction}) {
    set(e, kCommon);
  }
  set(E::Grouping, kTransparent);
  set(E::Location, kLocation);
  for (E e : {E::BusinessActor, E::BusinessInterface, E::BusinessObject, E::Product}) set(e, kBusiness);
  for (E e : {E::ApplicationComponent, E::ApplicationInterface, E::DataObject}) set(e, kApplication);
  for (E e : {E::Node, E::Device, E::SystemSoftware, E::TechnologyInterface, E::CommunicationNetwork,
              E::DistributionNetwork, E::Equipment, E::Facility, E::Artifact, E::Material}) {
    set(e, kTechnology);
  }
  for (E e : {E::Stakeholder, E::Driver, E::Assessment, E::Goal, E::Outcome, E::Principle, E::Requirement,
              E::Meaning, E::Value}) {
    set(e, kMotivation);
  }
  set(E::WorkPackage, kWork);
  set(E::Deliverable, kWork);
  set(E::Plateau, kPlateau);
  return t;
}

}  // namespace

const std::array<Rgba, kElementTypeCount> ELEMENT_FILL_COLOURS = make_fill_table();

// A value outside the table gets kCommon instead of a read past the end; the unsigned cast turns a
// negative value into a huge index, so one comparison covers both sides.
Rgba element_fill_colour(ElementType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < ELEMENT_FILL_COLOURS.size() ? ELEMENT_FILL_COLOURS[i] : kCommon;
}

}  // namespace korvane
