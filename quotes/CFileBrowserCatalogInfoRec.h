#pragma once
// One item of a document database folder, the listing of such a folder and the
// search for a document in a folder tree. The file browser, the database menus
// and other subsystems share them; listings never follow symbolic links.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <filesystem>

struct CFileBrowserCatalogInfoRec
{
    BCFString name;              // the full file name, extension included
    uint8_t isFolder = 0;        // 1 for a real folder (a symbolic link never is one)
    OSType fileType = 0;         // by our extension, else our header's type; 0 for folders and foreign files
    uint32_t date = 0;           // content modification time, local seconds since 1904-01-01
    std::filesystem::path fileRef;

    // Records are told apart by name alone, case ignored, so that a sorted list is in
    // name order and a selection survives a new listing.
    bool operator==(const CFileBrowserCatalogInfoRec& other) const { return name == other.name; }
    bool operator<(const CFileBrowserCatalogInfoRec& other) const { return name < other.name; }
};

// Empties items, then adds every entry of folder through items' own Insert (a sorted
// vector without duplicates ends in name order). A folder that cannot be opened gives
// nothing; an error while reading it throws BException after the entries read so far.
void ListFolderCatalog(const std::filesystem::path& folder, BVector<CFileBrowserCatalogInfoRec>& items);

// The first document of documentType named name (case ignored) in folder's tree:
// the documents of a folder before its subfolders, subfolders depth first, all in name
// order. A folder that cannot be listed counts as empty. True with ref set when found.
bool FindFileInFolderTree(const std::filesystem::path& folder, const BCFString& name, OSType documentType,
                          std::filesystem::path& ref);
