#pragma once
// The application's interface files: "Main" (the menu bar "MenuBar" and the window
// "Welcome") and "Preferences" (the preferences window and its seven panel layouts).

#include "foundation/MenuModel.h"

#include <memory>

namespace vexil {
// The menu bar "MenuBar" of "Main": every command the application or a window
// handles from the menu bar, with its key equivalents.
std::shared_ptr<MenuModel> MakeMainMenuBar();

// Registers the openers of both files with the interface-file registry.
void RegisterMainNib();
} // namespace vexil
