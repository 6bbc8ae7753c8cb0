#include "indicators/DocumentSearch.h"

#include "foundation/BCFString.h"
#include "foundation/BFile.h"
#include "quotes/CFileBrowserCatalogInfoRec.h"

namespace vexil {

StHandle FindDocumentAliasInTree(const std::filesystem::path& folder, const BCFString& name, OSType type)
{
    try {
        std::filesystem::path found;
        if (name.GetLength() == 0 || !FindFileInFolderTree(folder, name, type, found))
            return StHandle();
        BFile file(found);
        return file.NewAliasHandle();
    } catch (...) {
        return StHandle();
    }
}

} // namespace vexil
