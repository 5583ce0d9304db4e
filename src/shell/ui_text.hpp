#pragma once
// The shell's windows and bars write their texts with the panels' widget kit.
#include "panels/widget_text.hpp"
