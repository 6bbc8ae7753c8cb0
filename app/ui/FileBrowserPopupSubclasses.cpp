/*
 * Serves a database pop-up from its one stored value: the browser mode and the code come from the
 * database's info record, the two menus from shared builders. The revert item and the label are
 * the parts that vary by case, and both rest on the same test.
 */
#include "app/ui/FileBrowserPopupSubclasses.h"

#include "app/ui/DocumentOpeners.h"
#include "foundation/CommonStrings.h"

namespace vexil {

namespace {

constexpr int32_t kFactoryDefaultStringID = 200009;

bool HasFactoryDefault(DocumentDatabase database)
{
    return database == DocumentDatabase::kTemplates || database == DocumentDatabase::kViews;
}

} // namespace

void DatabaseBrowserPopupMenu::ShowDatabase()
{
    ShowFileBrowser(GetDocumentDatabaseInfo(mDatabase).mode);
}

OSType DatabaseBrowserPopupMenu::GetDatabaseCode()
{
    return GetDocumentDatabaseInfo(mDatabase).code;
}

MenuRef DatabaseBrowserPopupMenu::MakeMenu(const BCFString& shownName)
{
    DocumentMenuExtras extras;
    extras.revert = HasFactoryDefault(mDatabase);
    return MakeDatabaseDocumentMenu(mDatabase, GetCommand(), &shownName, true, false, extras);
}

MenuRef DatabaseBrowserPopupMenu::FillMenu(const BCFString& shownName, const std::filesystem::path* disableFolder)
{
    return MakeDatabaseFolderMenu(mDatabase, disableFolder, GetCommand(), &shownName, true, false);
}

BCFString DatabaseBrowserPopupMenu::GetLabel()
{
    // With kViews the label is the common string and MakeMenu adds the revert item; with kCharts
    // neither happens.
    return HasFactoryDefault(mDatabase) ? GetCommonString(kFactoryDefaultStringID)
                                        : CFileBrowserPopupMenu::GetLabel();
}

} // namespace vexil
