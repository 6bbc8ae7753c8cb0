#pragma once
// The file browser under the name the rest of the system knows it by; the window
// class holds every operation.

#include "app/ui/CFileBrowserWindow.h"

using CFileBrowser = CFileBrowserWindow;
