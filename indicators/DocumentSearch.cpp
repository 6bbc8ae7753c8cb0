/*
 * Turns a document name into an alias by searching a folder tree, and strips a file name's
 * extension when it belongs to the wanted document type.
 */
#include "indicators/DocumentSearch.h"

#include "foundation/BCFString.h"
#include "foundation/BFile.h"
#include "foundation/FolderWalk.h"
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

BCFString WithoutDocumentExtension(const BCFString& fileName, OSType type)
{
    const std::u16string_view v = fileName.View();
    const size_t dot = v.rfind(u'.');
    // Only the last dot counts: "Trend.v2.custind" becomes "Trend.v2" for 'VXLf'. A name whose
    // only dot comes first, such as ".custind", is returned whole instead of becoming empty.
    if (dot == std::u16string_view::npos || dot == 0 ||
        FileTypeForExtension(fileName.Mid(int32_t(dot + 1), int32_t(v.size() - dot - 1))) != type)
        return fileName;
    return fileName.Left(int32_t(dot));
}

} // namespace vexil
