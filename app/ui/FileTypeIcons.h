#pragma once
// The icon a list shows beside a file: our own document icon for our document
// types, the desktop's icon (by the file's kind) for folders and other files.

#include "foundation/MacTypes.h"
#include "ui/BIconRegistry.h"

#include <filesystem>

namespace vexil {

// Our document icon for a non-zero fileType that has one; otherwise the desktop's
// icon for file (a folder when isFolder; a plain file for an empty path, a document
// not saved yet, whose kind nothing can be read from). Never null.
IconRef GetFileTypeIcon(const std::filesystem::path& file, OSType fileType, bool isFolder);

} // namespace vexil
