#pragma once
// The settings record: what the user chose beyond one model, stored as one text in the settings
// notation under the key "instellingen-v2" of the key-value store.
//
//   Settings settings;                       // the initial values (dock: see below)
//   Result<std::string> text = settings_to_text(settings);
//   Result<Settings> back = settings_from_text(*text);
//
// The text is one compact record with every field written in declared order:
//   (dock:(surfaces:[...]),show_type_names:false,snap_to_grid:true,default_routing:Straight,
//    templates:[],export_dir:None)
// Any fault while reading rejects the whole value; there is no partial use.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/geometry.hpp"
#include "model/templates.hpp"
#include "model/types.hpp"
#include "persist/dock_tree.hpp"
#include "text/result.hpp"

namespace korvane {

// The key of the settings text in the key-value store.
inline constexpr std::string_view kSettingsKey = "instellingen-v2";

struct Settings {
  // The layout of the dock. A fresh value holds an empty main surface: the shell sets its default
  // layout before it reads the stored settings.
  DockTree dock;
  bool show_type_names = false;  // the tool palette shows element type names
  bool snap_to_grid = true;
  Routing default_routing = Routing::Straight;  // given to the connections of new relationships
  std::vector<Template> templates;              // the user's own templates, built-in ones never
  std::optional<std::filesystem::path> export_dir;  // folder of the most recent export

  bool operator==(const Settings&) const = default;
};

// The compact text of the settings. An `export_dir` that is not valid Unicode is written as None
// (the rest is kept). Refused, so that the store keeps its previous text, when the dock layout
// fails `DockTree::validate` (it would not read back) or a template text is not valid UTF-8.
Result<std::string> settings_to_text(const Settings& settings);

// Reads a settings text: one `Settings` record with only white space around it. A malformed
// text, a missing required field, a declared field given twice, an unknown variant name or a
// dock layout that fails its check anywhere refuses the whole value. Coordinates read as they
// stand, `inf` and `NaN` included: the program's start makes them usable (below).
Result<Settings> settings_from_text(std::string_view text);

// The user's templates to store when another running program may have stored its own since
// this one last read or wrote the store. `synced` is the list as this program last read it from
// the store or wrote it there, `current` the list it holds now, `stored` the list in the store
// now. By name: what this program added, replaced or deleted since `synced` wins (it is the
// latest change: the shell stores every change of a template as it is made); a name it left as
// it was takes the stored version, and is gone when the store no longer has it; names only the
// store has are kept. The result keeps the order of `current`, with the names only the store
// has after it in the store's order. Names given twice in a list count as one entry of all of
// them.
std::vector<Template> merge_user_templates(const std::vector<Template>& synced, const std::vector<Template>& current,
                                           const std::vector<Template>& stored);

// Template coordinates beyond this magnitude are taken for damage, not for a drawing (the
// exchange import draws the same line for a view's coordinates).
inline constexpr float kMaxTemplateCoordinate = 1.0e6f;

// Sets every template coordinate (of a rectangle corner or a bendpoint) that is no finite
// number or lies beyond kMaxTemplateCoordinate to 0, as the exchange import does with a view's;
// gives how many were.
std::size_t make_template_coordinates_usable(std::vector<Template>& templates);

// The message about `count` template coordinates set to 0:
// "Sjablonen: {n} coördinaten waren geen bruikbaar getal (…) en zijn op 0 gezet".
std::string unusable_template_coordinates_text(std::size_t count);

}  // namespace korvane
