#pragma once
// The shell's menus and windows log their widgets with the panels' item log.
#include "panels/item_log.hpp"
