#pragma once
// Translation between GLFW key codes and the program's `Key`. GLFW codes name key positions
// on a US layout; the widget toolkit's key state is indexed by them.
#include "platform/input_frame.hpp"

namespace korvane {

// The key at a GLFW key position, by its US-layout meaning; Unknown for others.
Key key_from_glfw(int glfw_key);
// The GLFW key code of a key's US-layout position; -1 for Unknown.
int glfw_key_of(Key key);
// Whether the GLFW key is a Ctrl, Shift, Alt or Super key.
bool is_glfw_modifier_key(int glfw_key);
// The GLFW modifier bit (GLFW_MOD_CONTROL and so on) a modifier key sets; 0 for other keys.
int glfw_modifier_bit(int glfw_key);
// The modifiers after a GLFW key event: `glfw_mods` as reported, with the event's own
// modifier key set on a press and cleared on a release.
Modifiers modifiers_after_glfw_key(int glfw_key, bool pressed, int glfw_mods);
Modifiers modifiers_from_glfw(int glfw_mods);

}  // namespace korvane
