#pragma once
// How a custom indicator reaches its document: an installed loader that the
// custom-indicator documents' owner provides. The default loader knows only what
// the formula document reader gives (the formula text of a document found by
// name), which is enough for a custom indicator to calculate.

#include "foundation/Handles.h"
#include "foundation/StHandle.h"

class BCFString;
class CCustomIndicatorSpec;

namespace vexil {

class CustomIndicatorDocumentLoader
{
public:
    virtual ~CustomIndicatorDocumentLoader() = default;
    // Finds the document through alias, or by spec's document name when alias is
    // null, and loads the indicator settings stored in it into spec; sets the document
    // name to the file's name and the identity's reference to a copy of alias.
    // False, with spec as it was, when anything fails. May throw.
    virtual bool ReadIndicatorFile(Handle alias, CCustomIndicatorSpec& spec) = 0;
    // An alias of the document of that name, so that a spec found by name can
    // keep it; empty when there is none or the loader finds only by name.
    virtual StHandle FindDocumentByName(const BCFString& /*name*/) { return StHandle(); }
};

// The installed loader; the default reads formula texts through the installed
// formula document reader. Any thread.
CustomIndicatorDocumentLoader& GetCustomIndicatorDocumentLoader();
// Installs a loader the caller keeps alive until it is replaced; nullptr restores
// the default.
void SetCustomIndicatorDocumentLoader(CustomIndicatorDocumentLoader* loader);

// ReadIndicatorFile of the installed loader with every failure swallowed.
bool ReadIndicatorFile(Handle alias, CCustomIndicatorSpec& spec);
// Finds spec's document again (its reference, else its name) and takes over only
// its name and formula, and the alias of the document found when spec had no
// reference. Failures change nothing.
void RefreshIndicatorSpec(CCustomIndicatorSpec& spec);
// The name formulas use for a document file name: without our custom-indicator
// extension when it has one.
BCFString CustomIndicatorReferenceName(const BCFString& fileName);

} // namespace vexil
