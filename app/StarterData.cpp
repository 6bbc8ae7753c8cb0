/*
 * Resolves the starter document's path anew on each call, caching nothing.
 */
#include "app/StarterData.h"

#include "foundation/BCFString.h"
#include "foundation/FolderWalk.h"

std::filesystem::path GetStarterDataRef()
{
    return GetBundleResourceRef(BCFString("Starter Data"), BCFString());
}
