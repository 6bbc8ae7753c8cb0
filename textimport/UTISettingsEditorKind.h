#pragma once
// The import settings window's side of the file-database editor: its table and the
// calls into the saved import settings. The window lists files (saved settings) only,
// so its item side is an empty stand-in. The menu of saved names that other windows
// offer is built here too.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BCFStringMut.h"
#include "foundation/MenuModel.h"
#include "quotes/FileDBEditorKind.h"
#include "textimport/CUTISpecsDB.h"

namespace vexil {

// The settings window's own error codes.
inline constexpr int32_t kUTISettingsEditAbandoned = 892543;
inline constexpr int32_t kUTISettingsNoSingleFile = 49875;
inline constexpr int32_t kUTISettingsNoSingleDefault = 44875;
// The error title of a failed Set Default.
inline constexpr int32_t kUTISettingsDefaultFailed = 1001094;
// The command of the settings window.
inline constexpr OSType kShowUTISettingsWindow = FourCharCode("UTIS");

// The settings window has no item list.
struct UTISettingsNoItem
{
    BCFString GetText() const { return BCFString(); }
    friend bool operator==(const UTISettingsNoItem&, const UTISettingsNoItem&) { return true; }
    friend bool operator<(const UTISettingsNoItem&, const UTISettingsNoItem&) { return false; }
};

struct UTISettingsEditorKind
{
    using Item = UTISettingsNoItem;
    using File = CUTISpecsDBRec;

    static const FileDBEditorTable& Table();

    static void AddFile(const CUTISpecsDBRec& file, bool replace, CUTISpecsDBRec* old, bool* replaced)
    {
        CUTISpecsDB::GetDB().AddSettings(file, replace, old, replaced);
    }
    static void AddFiles(const BVector<CUTISpecsDBRec>& files, bool replace)
    {
        CUTISpecsDB::GetDB().AddRecords(files.items, replace);
    }
    static void GetFiles(const BVector<BCFStringMut>& names, BVector<CUTISpecsDBRec>& out);
    static void RemoveFile(const BCFString& name) { CUTISpecsDB::GetDB().RemoveSettings(name); }
    static void RemoveFiles(const BVector<BCFStringMut>& names);
    static void RenameFile(const BCFString& from, const BCFString& to, bool replace, CUTISpecsDBRec* old,
                           bool* replaced)
    {
        CUTISpecsDB::GetDB().RenameSettings(from, to, replace, old, replaced);
    }
    static void DuplicateFile(const BCFString& from, const BCFString& to)
    {
        CUTISpecsDB::GetDB().DuplicateSettings(from, to);
    }
    static void GetFileNames(BVector<BCFStringMut>& out);
};

} // namespace vexil

// The pop-up menu of saved settings: "Custom" (with withCustom, or while nothing is
// saved) and a separator when names follow, every saved name in the database's
// order (shown literally), then with withWindow a separator and "Show UTI Settings
// Window" with the command 'UTIS', which opens the window and is never a name.
vexil::MenuModel BuildUTISettingsFilesMenu(bool withCustom, bool withWindow);
