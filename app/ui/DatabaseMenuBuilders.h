#pragma once
// Menus of each document database: the document menu (to choose a document, e.g. a
// template to apply or a portfolio to replace) and the folder menu (to choose where
// to save). Each database is one folder of the data tree holding documents of one
// file type, shown by one file-browser mode and announced by one change event.
// Every menu returned is new and owned by the caller. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>
#include <filesystem>

namespace vexil {

enum class DocumentDatabase : uint8_t
{
    kCharts,
    kCustomIndicators,
    kPortfolios,
    kSystemTests,
    kTemplates,
    kTradingSystems,
    kViews,
    kScans,
};

struct DocumentDatabaseInfo
{
    OSType mode;              // the file-browser mode that shows the database
    OSType code;              // the database code, also the kind of its 'CRVN' change event
    OSType fileType;          // the type of its documents
    const char* showKey;      // localised key of the item that shows it in the file browser
    const char* table;        // string table of showKey
};

// The fixed facts of database.
const DocumentDatabaseInfo& GetDocumentDatabaseInfo(DocumentDatabase database);
// The database's folder in the current data tree (workspace or root, as it belongs).
std::filesystem::path GetDocumentDatabaseFolder(DocumentDatabase database);

// The items the templates and views document menus may add to the tree.
struct DocumentMenuExtras
{
    bool saveCurrent = false;   // "Save Current ..." and a separator at the top
    bool header = false;        // a disabled "Apply Template:" / "Change View To:" heading
    bool revert = false;        // "Revert to Factory Default" ('BrNo', refCon = command) and a separator
};

// The document tree of database: label and a separator when label is given, the
// show-database item ('Shfb', refCon = command) and a separator when showDatabase,
// then documents (carrying command and their file) before subfolders at every level.
// Extras are honoured for templates and views only.
MenuRef MakeDatabaseDocumentMenu(DocumentDatabase database, OSType command, const BCFString* label,
                                 bool showDatabase, bool smallFont, const DocumentMenuExtras& extras = {});
// The folder tree of database with the same headers; disableFolder (nullptr: none)
// is disabled.
MenuRef MakeDatabaseFolderMenu(DocumentDatabase database, const std::filesystem::path* disableFolder,
                               OSType command, const BCFString* label, bool showDatabase, bool smallFont);

} // namespace vexil

// Document menus of each database: (command, label or nullptr, show-database item,
// small font); templates and views also take save-current, header and revert flags.
MenuRef MakeChartsDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool smallFont);
MenuRef MakeCustomIndicatorsDatabaseMenu(OSType command, const BCFString* label, bool showDatabase,
                                         bool smallFont);
MenuRef MakePortfoliosDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool smallFont);
MenuRef MakeSystemTestsDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool smallFont);
MenuRef MakeTradingSystemsDatabaseMenu(OSType command, const BCFString* label, bool showDatabase,
                                       bool smallFont);
MenuRef MakeTemplatesDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool saveCurrent,
                                  bool header, bool smallFont, bool revert);
MenuRef MakeViewsDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool saveCurrent,
                              bool header, bool smallFont, bool revert);
MenuRef MakeScansDatabaseMenu(OSType command, const BCFString* label, bool showDatabase, bool smallFont);

// Folder menus of each database: (folder to disable or nullptr, command, label or
// nullptr, show-database item, small font).
MenuRef MakeChartsFolderMenu(const std::filesystem::path* disableFolder, OSType command, const BCFString* label,
                             bool showDatabase, bool smallFont);
MenuRef MakeCustomIndicatorsFolderMenu(const std::filesystem::path* disableFolder, OSType command,
                                       const BCFString* label, bool showDatabase, bool smallFont);
MenuRef MakePortfoliosFolderMenu(const std::filesystem::path* disableFolder, OSType command,
                                 const BCFString* label, bool showDatabase, bool smallFont);
MenuRef MakeSystemTestsFolderMenu(const std::filesystem::path* disableFolder, OSType command,
                                  const BCFString* label, bool showDatabase, bool smallFont);
MenuRef MakeTemplatesFolderMenu(const std::filesystem::path* disableFolder, OSType command,
                                const BCFString* label, bool showDatabase, bool smallFont);
MenuRef MakeTradingSystemsFolderMenu(const std::filesystem::path* disableFolder, OSType command,
                                     const BCFString* label, bool showDatabase, bool smallFont);
MenuRef MakeViewsFolderMenu(const std::filesystem::path* disableFolder, OSType command, const BCFString* label,
                            bool showDatabase, bool smallFont);
MenuRef MakeScansFolderMenu(const std::filesystem::path* disableFolder, OSType command, const BCFString* label,
                            bool showDatabase, bool smallFont);
