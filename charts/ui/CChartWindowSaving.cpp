// Saving a chart window: a portfolio suite lives beside its portfolio under a fixed
// name; other suites ask for a name in the charts folder the first time. The
// current chart is saved as a template through a safe save, which leaves the suite
// itself unchanged.
#include "charts/ui/CChartWindow.h"

#include "app/ui/CItemNameDialog.h"
#include "app/ui/CSaveAsDialog.h"
#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "app/ui/FileTypeIcons.h"
#include "charts/ui/ChartStringTable.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "charts/ui/CChartView.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/CommonStrings.h"
#include "foundation/StSafeSave.h"
#include "quotes/CDataFoldersRec.h"
#include "foundation/ErrorTexts.h"
#include "ui/BAlert.h"
#include "ui/BApplication.h"

namespace fs = std::filesystem;

namespace {

using vexil::kChartsTable;
constexpr int32_t kUnsavedPortfolioAlert = FourCharCode("UnPS");
constexpr int32_t kBadNameError = -37;

void ShowStopAlert(const BException& e, WindowRef window)
{
    BAlert alert(GetErrorTitle(e), GetErrorDetail(e), window);
    alert.alertType = kAlertStopAlert;
    alert.Run();
}

} // namespace

bool CChartWindow::IsAcceptableFileName(const BCFString& name)
{
    return vexil::IsAcceptableItemName(name);
}

uint8_t CChartWindow::TemplateOptionsFromFlags(uint8_t first, uint8_t second)
{
    return uint8_t((first != 0 ? 1 : 0) + (second != 0 ? 2 : 0));
}

fs::path CChartWindow::GetPortfolioFile() const
{
    const fs::path file = mSuite.doc.navigatorPortfolioRef.Locate(GetDataFolders().portfolios, 1);
    return !file.empty() && fs::is_regular_file(file) ? file : fs::path();
}

bool CChartWindow::WriteSuite(bool ask)
{
    if (mSuite.doc.navigatorMode != 4)
    {
        if (!WriteFile(ask))
            return false;
        if (const std::optional<fs::path> file = ResolveAlias())
            NoteSavedSuite(*file);
        return true;
    }
    const fs::path portfolio = GetPortfolioFile();
    if (portfolio.empty())
    {
        ShowAlertSheet(LocalizedString(kChartsTable, "Unsaved Portfolio Dizaz Evidu"),
                       LocalizedString(kChartsTable, "A portfolio dizaz evidu cannot be saved until the owning Portfolio "
                                               "Sheet has been saved to disk."),
                       kUnsavedPortfolioAlert, false);
        return false;
    }
    const BCFString name = BCFString::FromUTF8(portfolio.filename().string() + " - (Suite)");
    return SaveSuiteAs(name, portfolio.parent_path());
}

void CChartWindow::RunSaveAsDialog(const BCFString* name, const fs::path* location)
{
    if (mSuite.doc.navigatorMode == 4 && GetPortfolioFile().empty())
    {
        CancelCloseAfterSave();
        return;
    }
    // A proposed folder that is gone, or none, gives the charts folder.
    fs::path folder = location != nullptr ? *location : fs::path();
    std::error_code error;
    if (!folder.empty() && fs::is_regular_file(folder, error))
        folder = folder.parent_path();
    if (folder.empty() || !fs::is_directory(folder, error))
        folder = GetDataFolders().charts;
    CSaveAsDialogDataRec data;
    data.name = name != nullptr ? *name : GetTitleText();
    data.folder.Adopt(vexil::NewAliasRecordHandle(folder));
    data.icon = vexil::GetFileTypeIcon(fs::path(), vexil::kChartSuiteFileType, false);
    data.locationPopup = std::make_unique<CChartBrowserPopupMenu>();
    data.replaceMenu = MakeChartsDatabaseMenu(kSaveAsReplaceCommand, nullptr, false, false);
    data.kindText = std::make_unique<BCFString>(LocalizedString(kChartsTable, "Dizaz Evidu"));
    data.fileType = vexil::kChartSuiteFileType;
    // The review of unsaved documents at quit must not ask again while the sheet is up.
    NoteSaveAsShown();
    mSaveAsAnswer.reset();
    SetChildSheet(new CSaveAsDialog(GetWindowRef(), std::move(data), &mSaveAsAnswer));
}

OSStatus CChartWindow::ChildSheetCancel()
{
    // A close or quit that waited for this save is called off with it; the template
    // sheet leaves them alone.
    if (GetChildSheet() != nullptr && GetChildSheet()->GetKind() == FourCharCode("SvAs"))
        CancelCloseAfterSave();
    mSaveAsAnswer.reset();
    return BPrintableDocument::ChildSheetCancel();
}

void CChartWindow::DoSaveSheetResult()
{
    if (mSaveAsAnswer == nullptr)
        return;
    const std::unique_ptr<CSaveAsDialogDataRec> answer = std::move(mSaveAsAnswer);
    const fs::path folder = ResolveAliasToFSRef(answer->folder.Get());
    if (folder.empty())
    {
        vexil::Beep();
        return;
    }
    if (answer->fileType == vexil::kChartTemplateFileType)
    {
        SetTemplateOptions(answer->templateFlags[0], answer->templateFlags[1]);
        SaveTemplate(answer->name, folder);
        return;
    }
    SaveSuiteAs(answer->name, folder);
}

bool CChartWindow::SaveSuiteAs(const BCFString& name, const fs::path& folder)
{
    // The sheet's name field takes any text; a suite still lands inside the folder.
    try
    {
        if (!IsAcceptableFileName(name))
            BException::ThrowWithName(name, kBadNameError);
    }
    catch (const BException& e)
    {
        ShowStopAlert(e, GetWindowRef());
        return false;
    }
    if (!SaveAs(name, folder, true, false))
        return false;
    NoteSavedSuite(folder / name.ToUTF8());
    return true;
}

void CChartWindow::NoteSavedSuite(const fs::path& file)
{
    LastSavedSuite() = StHandle(vexil::NewAliasRecordHandle(file), false);
}

Handle CChartWindow::GetLastSavedAlias()
{
    return LastSavedSuite().Get();
}

StHandle& CChartWindow::LastSavedSuite()
{
    // Shared by every chart window for the whole run.
    static StHandle saved;
    return saved;
}

bool CChartWindow::SaveTemplate(const BCFString& name, const fs::path& folder)
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (view == nullptr)
        return false;
    try
    {
        // A name is one file in the folder, never a path out of it.
        if (!IsAcceptableFileName(name))
            BException::ThrowWithName(name, kBadNameError);
        const fs::path file = folder / name.ToUTF8();
        BFile target(folder, name, g_FrameworkSignature, vexil::kChartTemplateFileType);
        vexil::StSafeSave::Save(target, [view](BStream& stream) { view->StreamOutTemplate(stream); });
        mSuite.doc.templateRef.SetFromFSRef(file, GetDataFolders().templates);
        SendDocumentSavedEvent(file);
        return true;
    }
    catch (const BException& e)
    {
        ShowStopAlert(e, GetWindowRef());
        return false;
    }
}

void CChartWindow::SetTemplateOptions(uint8_t first, uint8_t second)
{
    if (CChartView* view = GetChartView(mSuite.doc.currentChart))
        view->GetChart().specs.templateOptions = TemplateOptionsFromFlags(first, second);
}
