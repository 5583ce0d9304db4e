#pragma once
// The six panes of the dock. Every tab of the dock is one `Pane`; each pane occurs at most once.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

enum class Pane : std::uint8_t { Repository, Canvas, Properties, Tools, Views, Relations };

inline constexpr std::size_t kPaneCount = 6;
inline constexpr std::array<Pane, kPaneCount> kAllPanes = {Pane::Repository, Pane::Canvas, Pane::Properties,
                                                            Pane::Tools,      Pane::Views,  Pane::Relations};

// The variant name, as the settings text writes a pane ("Repository", "Canvas", ...). Empty for
// a value outside the enumeration.
std::string_view pane_name(Pane pane);
// The pane of a variant name, compared exactly; nothing for any other text.
std::optional<Pane> pane_from_name(std::string_view name);

// The Dutch title shown on the pane's tab ("Repository", "Tekencanvas", "Eigenschappen",
// "Gereedschap", "Views", "Relaties").
std::string pane_title(Pane pane);

}  // namespace korvane
