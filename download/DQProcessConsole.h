#pragma once
// The console lines of the maker's tools: standard output, flushed at once so a
// report survives a crash of the steps that follow.

#include <string>

namespace vexil {

// Writes text followed by one line end.
void DQConsoleLine(const std::string& text);
// Writes text as it stands (formatted lines bring their own line end).
void DQConsoleText(const std::string& text);

} // namespace vexil
