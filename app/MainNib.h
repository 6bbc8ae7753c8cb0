#pragma once
// The application's interface files: "Main" (the menu bar "MenuBar" and the window
// "Welcome") and "Preferences" (the preferences window and its seven panel layouts).

namespace vexil {
// Registers the openers of both files with the interface-file registry.
void RegisterMainNib();
} // namespace vexil
