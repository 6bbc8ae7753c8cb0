#pragma once
// The text import's steps of start-up, quit and document opening: the import queue,
// its preferences and the saved import settings, and the files handed to the import.

namespace vexil {

// Fills the named hooks of the text import (main thread, once per process context).
void RegisterTextImportHooks();

} // namespace vexil
