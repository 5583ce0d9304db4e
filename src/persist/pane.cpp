/*
 * Gives each pane its settings name and its tab title, and finds the pane of a settings name, from
 * two tables indexed by the enumeration's value.
 */
#include "persist/pane.hpp"

namespace korvane {

namespace {

// Both tables must follow the order of `Pane`: Canvas has value 1, so its name and title stand at
// index 1.
constexpr std::array<std::string_view, kPaneCount> kNames = {"Repository", "Canvas", "Properties",
                                                             "Tools",      "Views",  "Relations"};
constexpr std::array<std::string_view, kPaneCount> kTitles = {"Repository",  "Tekencanvas", "Eigenschappen",
                                                              "Gereedschap", "Views",       "Relaties"};

}  // namespace

std::string_view pane_name(Pane pane) {
  auto index = static_cast<std::size_t>(pane);
  return index < kPaneCount ? kNames[index] : std::string_view{};
}

std::optional<Pane> pane_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kPaneCount; ++i) {
    if (kNames[i] == name) return static_cast<Pane>(i);
  }
  return std::nullopt;
}

std::string pane_title(Pane pane) {
  auto index = static_cast<std::size_t>(pane);
  return index < kPaneCount ? std::string(kTitles[index]) : std::string{};
}

}  // namespace korvane
