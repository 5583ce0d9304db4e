// The settings reader on arbitrary bytes: refuse or accept without crashing, leaking or hanging;
// an accepted value writes without error, and its text reads back to the same text; its template
// coordinates made usable are all finite and within bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "persist/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  auto settings = settings_from_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!settings.ok()) return 0;
  auto text = settings_to_text(*settings);
  if (!text.ok()) __builtin_trap();
  auto again = settings_from_text(*text);
  if (!again.ok()) __builtin_trap();
  auto text_again = settings_to_text(*again);
  if (!text_again.ok() || *text_again != *text) __builtin_trap();
  const auto usable = [](float v) { return std::isfinite(v) && std::fabs(v) <= kMaxTemplateCoordinate; };
  make_template_coordinates_usable(settings->templates);
  for (const Template& item : settings->templates) {
    for (const TemplateElement& element : item.elements) {
      for (const Point p : {element.rect.min, element.rect.max}) {
        if (!usable(p.x) || !usable(p.y)) __builtin_trap();
      }
    }
    for (const TemplateRelationship& relationship : item.relationships) {
      for (const Point p : relationship.bendpoints) {
        if (!usable(p.x) || !usable(p.y)) __builtin_trap();
      }
    }
  }
  return 0;
}
