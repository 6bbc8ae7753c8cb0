#pragma once
// Finding a formula document by the name a user or a formula gave: the name is
// matched against listed file names, never joined into a path.

#include "foundation/MacTypes.h"
#include "foundation/StHandle.h"

#include <filesystem>

class BCFString;

namespace vexil {

// An alias of the first document of type named name (full file name, case
// ignored) in folder's tree, a folder's files before its subfolders, all in the
// file browser's order; empty for an empty name or when there is none. Never throws.
StHandle FindDocumentAliasInTree(const std::filesystem::path& folder, const BCFString& name, OSType type);

// fileName without its extension when that is the extension of our documents
// of type; otherwise fileName itself.
BCFString WithoutDocumentExtension(const BCFString& fileName, OSType type);

} // namespace vexil
