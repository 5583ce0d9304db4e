#pragma once
// The bodies of the two template windows: "Nieuwe view uit sjabloon" (toolkit id
// "sjablonen") and "View als sjabloon bewaren" ("sjabloon-bewaren"). They edit the window's
// texts and choice and report what the user asked for; the frame carries it out
// (shell/template_commands.hpp).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/templates.hpp"
#include "paint/template_preview.hpp"

namespace korvane {

// What the picker reported in one frame: a user template to delete (its position among the
// user's templates), "Maken" (or Enter in the name field), "Annuleren".
struct TemplatePickerAnswer {
  std::optional<std::size_t> delete_user_template;
  bool create = false;
  bool cancel = false;
};

enum class SaveTemplateAnswer : std::uint8_t { None, Cancel, Save };

// The name a click on the template at `position` gives the new view: the proposed name for
// the first template ("Lege view"), else the template's own name.
std::string picked_view_name(std::size_t position, const Template& chosen, const std::string& proposed);

// The picker's body: the heading, the list of the built-in templates and (after a separator
// and "Eigen sjablonen") the user's, the chosen template's description and preview (and
// "Dit sjabloon verwijderen" for a user template), the name field and "Maken" and
// "Annuleren". `chosen` must name a template of the two lists.
void template_picker_window(std::span<const Template> builtins, std::span<const Template> user, std::string& name,
                            std::size_t& chosen, const std::string& proposed, TemplatePreview& preview,
                            TemplatePickerAnswer& answer);

// The preview of a template: 340 × 240 points at the cursor.
void template_preview(const Template& tmpl, TemplatePreview& preview);

// The save dialog's body: the heading, the explanation, "Naam" (which takes the keyboard
// focus when nothing has it), "Beschrijving" (four rows), "Bewaren" (only with a name that is
// not blank) and "Annuleren". While the name is that of one of the `user` templates, a line
// under the field says that template will be replaced and "Bewaren" reads "Vervangen".
void save_template_window(std::span<const Template> user, std::string& name, std::string& description,
                          SaveTemplateAnswer& answer);

}  // namespace korvane
