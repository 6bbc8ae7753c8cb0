// Chart templates of the chart window: the templates menu (on the toolbar and in the
// insert menu, rebuilt each time so it lists the files there now), applying a
// template to the current chart and the sheet that saves the current chart as one.
#include "charts/ui/CChartWindow.h"

#include "app/ui/CSaveAsDialog.h"
#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/DatabaseMenus.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "app/ui/FileTypeIcons.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartStringTable.h"
#include "foundation/AliasRecord.h"
#include "foundation/CommonStrings.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/BMenu.h"
#include "ui/BToolbarItemView.h"

namespace fs = std::filesystem;

namespace {

using vexil::kChartsTable;
constexpr int32_t kUntitledString = 110001;

} // namespace

std::shared_ptr<vexil::MenuModel> CChartWindow::BuildTemplatesMenu(bool smallFont)
{
    // With "Show Templates Database", whose 'Shfb' opens the file browser on them.
    MenuRef menu = MakeTemplatesDatabaseMenu(FourCharCode("FBFi"), nullptr, true, true, true, smallFont, false);
    if (menu == nullptr)
        return std::make_shared<vexil::MenuModel>();
    auto model = std::make_shared<vexil::MenuModel>(*menu);
    BMenu(menu).Release();
    return model;
}

void CChartWindow::ApplyTemplateFile(const fs::path& file)
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (view == nullptr)
        return;
    // The action reaches the window as a posted chart action, which marks the suite
    // changed and shares it with synchronised charts.
    view->ApplyTemplateFile(file);
    mSuite.doc.templateRef.SetFromFSRef(file, GetDataFolders().templates);
}

bool CChartWindow::DoTemplateCommand(const HICommand& command)
{
    if (command.commandID == FourCharCode("SvTm"))
    {
        RunSaveTemplateDialog();
        return true;
    }
    if (command.commandID != FourCharCode("FBFi"))
        return false;
    fs::path file;
    if (GetMenuItemFileRef(command, file))
        ApplyTemplateFile(file);
    return true;
}

void CChartWindow::RunSaveTemplateDialog()
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (view == nullptr)
        return;
    const fs::path& templates = GetDataFolders().templates;
    const fs::path current = mSuite.doc.templateRef.IsEmpty() ? fs::path() : mSuite.doc.templateRef.Locate(templates, 1);
    std::error_code error;
    const bool found = !current.empty() && fs::is_regular_file(current, error);
    CSaveAsDialogDataRec data;
    data.name = found ? BCFString::FromUTF8(current.filename().string()) : GetCommonString(kUntitledString);
    data.folder.Adopt(vexil::NewAliasRecordHandle(found ? current.parent_path() : templates));
    data.icon = vexil::GetFileTypeIcon(fs::path(), vexil::kChartTemplateFileType, false);
    data.locationPopup = std::make_unique<CTemplatesBrowserPopupMenu>();
    data.replaceMenu = MakeTemplatesDatabaseMenu(kSaveAsReplaceCommand, nullptr, false, false, false, false, false);
    data.kindText = std::make_unique<BCFString>(LocalizedString(kChartsTable, "Template"));
    data.fileType = vexil::kChartTemplateFileType;
    const uint8_t options = view->GetChart().specs.templateOptions;
    data.templateFlags = {uint8_t(options & 1), uint8_t((options >> 1) & 1)};
    mSaveAsAnswer.reset();
    SetChildSheet(new CSaveAsTemplateDialog(GetWindowRef(), std::move(data), &mSaveAsAnswer));
}

OSStatus CChartWindow::DoViewClick(BCarbonEvent, HIViewRef view, HIPoint, uint32_t, uint32_t, ControlPartCode)
{
    // The click goes on to the item, which pops the fresh menu up.
    if (view != nullptr && view == GetToolbarItem(kTemplatesToolbarItem).GetView())
        GetToolbarItem(kTemplatesToolbarItem).SetMenu(BuildTemplatesMenu(true));
    return vexil::kEventNotHandledErr;
}
