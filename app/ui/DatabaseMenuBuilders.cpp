/*
 * Builds the pop-up menus that list a database's documents or its folders. Two general builders do
 * the work: they take the file type and texts from one table and the path from the data folders,
 * then call the tree menu makers. Document menus for templates and views also pass through
 * AddExtras, which inserts further items at positions counted from the front of the finished menu.
 * The global functions at the end only fix the database and pass their arguments on.
 */
#include "app/ui/DatabaseMenuBuilders.h"

#include "app/ui/CFileBrowserPopupMenu.h"
#include "app/ui/DatabaseMenus.h"
#include "foundation/CommonStrings.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/BMenu.h"

namespace fs = std::filesystem;

namespace vexil {

namespace {

// GetDocumentDatabaseInfo uses the enum value as the index, so the rows must stay in the order of
// DocumentDatabase. The last two texts of a row are the key and the string table for the item that
// shows the database; databases may share a table, as charts and templates do.
constexpr DocumentDatabaseInfo kDatabases[] = {
    {FourCharCode("FBCM"), FourCharCode("ChDB"), FourCharCode("VXLc"), "Show Charts Database", "Charts"},
    {FourCharCode("FBIM"), FourCharCode("InDB"), FourCharCode("VXLf"), "Show Custom Indicators Database", "CustInds"},
    {FourCharCode("FBPM"), FourCharCode("PtDB"), FourCharCode("VXLp"), "Show Portfolios Database", "Portfolios"},
    {FourCharCode("FBTM"), FourCharCode("TsDB"), FourCharCode("VXLr"), "Show System Tests Database",
     "SystemTesting"},
    {FourCharCode("FBtM"), FourCharCode("TpDB"), FourCharCode("VXLe"), "Show Templates Database", "Charts"},
    {FourCharCode("FBSY"), FourCharCode("SyDB"), FourCharCode("VXLs"), "Show Trading Systems Database",
     "SystemTesting"},
    {FourCharCode("FBvM"), FourCharCode("VwDB"), FourCharCode("VXLv"), "Show Views Database", "Portfolios"},
    {FourCharCode("FBSM"), FourCharCode("ScDB"), FourCharCode("VXLd"), "Show Scans Database", "Scans"},
};

// The texts and commands by which the templates and views menus differ.
struct ExtraTexts
{
    // Each key is looked up in the table named after it, so the two must be changed together.
    const char* headerKey;
    const char* headerTable;
    const char* saveKey;
    const char* saveTable;
    OSType saveCommand;
    // When true, the header goes below the revert item and its separator, if there is a revert
    // item; otherwise it goes above them.
    bool headerAfterRevert;
};

constexpr ExtraTexts kTemplateExtras{"Apply Template:", "Charts", "Save Current Chart Settings as a Template...",
                                     "Charts", FourCharCode("SvTm"), true};
constexpr ExtraTexts kViewExtras{"Change View To:", "Portfolios", "Save Current View As...", "Portfolios",
                                 FourCharCode("SvVw"), false};

// Inserts the optional items into a menu that already has its leading items and documents. With
// label, database item and all extras, the templates menu ends up as: save 1, separator 2, label
// and database parts 3 to 6, revert 7, separator 8, header 9. In the views menu the header is 7,
// revert 8 and its separator 9.
void AddExtras(MenuRef menu, const ExtraTexts& texts, OSType command, bool hasLabel, bool showDatabase,
               const DocumentMenuExtras& extras)
{
    BMenu target(menu);
    // The label and the database item count as two places each, so both together give 4. The flags
    // must match what the menu was built with, or the extras land in the wrong place.
    const uint16_t headers = uint16_t((hasLabel ? 2 : 0) + (showDatabase ? 2 : 0));
    if (extras.revert)
    {
        target.InsertItem(LocalizedString("Charts", "Revert to Factory Default"), headers, kChooseNoFileCommand,
                          kMenuItemAttrIgnoreMeta);
        // The item's command is the shared kChooseNoFileCommand, so its refCon carries the menu's
        // own command. Inserted after place headers, the item itself is number headers + 1.
        target.SetItemRefCon(uint16_t(headers + 1), command);
        target.InsertSeparator(uint16_t(headers + 1));
    }
    if (extras.header)
    {
        // Skips the revert item and its separator: with headers 4, the header goes in after place
        // 6 and becomes item 7.
        const uint16_t after = texts.headerAfterRevert && extras.revert ? uint16_t(headers + 2) : headers;
        target.InsertItem(LocalizedString(texts.headerTable, texts.headerKey), after, 0,
                          kMenuItemAttrIgnoreMeta | kMenuItemAttrDisabled);
    }
    if (extras.saveCurrent)
    {
        // Comes last because it goes in at the top and shifts everything by two; done earlier, it
        // would make the positions counted from headers wrong.
        target.InsertItem(LocalizedString(texts.saveTable, texts.saveKey), 0, texts.saveCommand,
                          kMenuItemAttrIgnoreMeta);
        target.InsertSeparator(1);
    }
}

} // namespace

const DocumentDatabaseInfo& GetDocumentDatabaseInfo(DocumentDatabase database)
{
    // The value is used as an index as it stands, so it must have a row in kDatabases. The
    // reference points into a constant table and stays valid.
    return kDatabases[size_t(database)];
}

fs::path GetDocumentDatabaseFolder(DocumentDatabase database)
{
    const CDataFoldersRec& folders = GetDataFolders();
    // With no default case, a compiler that warns about unhandled enum values can point out a new
    // database. A value outside the cases falls through to an empty path.
    switch (database)
    {
    case DocumentDatabase::kCharts: return folders.charts;
    case DocumentDatabase::kCustomIndicators: return folders.customIndicators;
    case DocumentDatabase::kPortfolios: return folders.portfolios;
    case DocumentDatabase::kSystemTests: return folders.systemTests;
    case DocumentDatabase::kTemplates: return folders.templates;
    case DocumentDatabase::kTradingSystems: return folders.tradingSystems;
    case DocumentDatabase::kViews: return folders.views;
    case DocumentDatabase::kScans: return folders.scans;
    }
    return fs::path();
}

// Builds the tree menu first and then adds the extras. A null label means no label, and extras are
// ignored for databases other than templates and views.
MenuRef MakeDatabaseDocumentMenu(DocumentDatabase database, OSType command, const BCFString* label,
                                 bool showDatabase, bool smallFont, const DocumentMenuExtras& extras)
{
    const DocumentDatabaseInfo& info = GetDocumentDatabaseInfo(database);
    // The text is looked up in either case; passing a null pointer instead of it is what leaves
    // the item out.
    const BCFString show = LocalizedString(info.table, info.showKey);
    MenuRef menu = MakeDocumentTreeMenu(GetDocumentDatabaseFolder(database), info.fileType, command, label,
                                        showDatabase ? &show : nullptr, smallFont);
    // Label and showDatabase are passed on exactly as the tree menu got them, since AddExtras
    // works out its positions from them.
    if (database == DocumentDatabase::kTemplates || database == DocumentDatabase::kViews)
        AddExtras(menu, database == DocumentDatabase::kTemplates ? kTemplateExtras : kViewExtras, command,
                  label != nullptr, showDatabase, extras);
    // Runs after AddExtras, so the extra items are already in the menu when the font is set.
    if (smallFont)
        BMenu(menu).SetSmallSystemFont();
    return menu;
}

MenuRef MakeDatabaseFolderMenu(DocumentDatabase database, const fs::path* disableFolder, OSType command,
                               const BCFString* label, bool showDatabase, bool smallFont)
{
    // Only the text of the database item comes from the table here, as a folder menu takes no file
    // type.
    const DocumentDatabaseInfo& info = GetDocumentDatabaseInfo(database);
    const BCFString show = LocalizedString(info.table, info.showKey);
    // A null disableFolder is passed on as an empty path.
    return MakeFolderTreeMenu(GetDocumentDatabaseFolder(database), disableFolder != nullptr ? *disableFolder : fs::path(),
                              command, label, showDatabase ? &show : nullptr, smallFont);
}

} // namespace vexil

using vexil::DocumentDatabase;

// Gives no extras, so the default of MakeDatabaseDocumentMenu applies; the other wrappers without
// extra flags do the same.
MenuRef MakeChartsDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseDocumentMenu(DocumentDatabase::kCharts, command, label, showDatabase, smallFont);
}

MenuRef MakeCustomIndicatorsDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseDocumentMenu(DocumentDatabase::kCustomIndicators, command, label, showDatabase,
                                           smallFont);
}

MenuRef MakePortfoliosDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseDocumentMenu(DocumentDatabase::kPortfolios, command, label, showDatabase, smallFont);
}

MenuRef MakeSystemTestsDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseDocumentMenu(DocumentDatabase::kSystemTests, command, label, showDatabase, smallFont);
}

MenuRef MakeTradingSystemsDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseDocumentMenu(DocumentDatabase::kTradingSystems, command, label, showDatabase,
                                           smallFont);
}

MenuRef MakeTemplatesDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool saveCurrent,
                                  bool header, bool smallFont, bool revert)
{
    // The braces fill DocumentMenuExtras by position, and all three values are bool, so a swapped
    // pair would compile unnoticed. Note that smallFont stands between header and revert in the
    // parameters but travels separately.
    return vexil::MakeDatabaseDocumentMenu(DocumentDatabase::kTemplates, command, label, showDatabase, smallFont,
                                           {saveCurrent, header, revert});
}

MenuRef MakeViewsDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool saveCurrent,
                              bool header, bool smallFont, bool revert)
{
    // Takes the same flags as the templates menu; the different texts, save command and header
    // place come from kViewExtras.
    return vexil::MakeDatabaseDocumentMenu(DocumentDatabase::kViews, command, label, showDatabase, smallFont,
                                           {saveCurrent, header, revert});
}

MenuRef MakeScansDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseDocumentMenu(DocumentDatabase::kScans, command, label, showDatabase, smallFont);
}

// The folder wrappers take the folder to disable as their first argument, ahead of the command,
// unlike the document wrappers above.
MenuRef MakeChartsFolderMenu(const fs::path* disableFolder, OSType command, const BCFString* label,
                             bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseFolderMenu(DocumentDatabase::kCharts, disableFolder, command, label, showDatabase,
                                         smallFont);
}

MenuRef MakeCustomIndicatorsFolderMenu(const fs::path* disableFolder, OSType command, const BCFString* label,
                                       bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseFolderMenu(DocumentDatabase::kCustomIndicators, disableFolder, command, label,
                                         showDatabase, smallFont);
}

MenuRef MakePortfoliosFolderMenu(const fs::path* disableFolder, OSType command, const BCFString* label,
                                 bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseFolderMenu(DocumentDatabase::kPortfolios, disableFolder, command, label,
                                         showDatabase, smallFont);
}

MenuRef MakeSystemTestsFolderMenu(const fs::path* disableFolder, OSType command, const BCFString* label,
                                  bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseFolderMenu(DocumentDatabase::kSystemTests, disableFolder, command, label,
                                         showDatabase, smallFont);
}

// Has no save, header or revert flags, because AddExtras runs only for document menus.
MenuRef MakeTemplatesFolderMenu(const fs::path* disableFolder, OSType command, const BCFString* label,
                                bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseFolderMenu(DocumentDatabase::kTemplates, disableFolder, command, label,
                                         showDatabase, smallFont);
}

MenuRef MakeTradingSystemsFolderMenu(const fs::path* disableFolder, OSType command, const BCFString* label,
                                     bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseFolderMenu(DocumentDatabase::kTradingSystems, disableFolder, command, label,
                                         showDatabase, smallFont);
}

MenuRef MakeViewsFolderMenu(const fs::path* disableFolder, OSType command, const BCFString* label,
                            bool showDatabase, bool smallFont)
{
    return vexil::MakeDatabaseFolderMenu(DocumentDatabase::kViews, disableFolder, command, label, showDatabase,
                                         smallFont);
}

// A further database needs a wrapper pair like the ones for scans if callers are to reach it this
// way, besides its row in kDatabases and its case in GetDocumentDatabaseFolder.
MenuRef MakeScansFolderMenu(const fs::path* disableFolder, OSType command, const BCFString* label, bool showDatabase,
                            bool smallFont)
{
    return vexil::MakeDatabaseFolderMenu(DocumentDatabase::kScans, disableFolder, command, label, showDatabase,
                                         smallFont);
}
