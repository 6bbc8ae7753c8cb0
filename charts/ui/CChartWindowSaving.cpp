// Saving a chart window: a portfolio suite lives beside its portfolio under a fixed
// name; other suites ask for a name in the charts folder the first time. The
// current chart is saved as a template through a safe save, which leaves the suite
// itself unchanged.
#include "charts/ui/CChartWindow.h"

#include "app/ui/CItemNameDialog.h"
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

constexpr const char* kTable = "Charts";
constexpr int32_t kUnsavedPortfolioAlert = FourCharCode("UnPS");
constexpr int32_t kBadNameError = -37;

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
        return WriteFile(ask);
    const fs::path portfolio = GetPortfolioFile();
    if (portfolio.empty())
    {
        ShowAlertSheet(LocalizedString(kTable, "Unsaved Portfolio Dizaz Evidu"),
                       LocalizedString(kTable, "A portfolio dizaz evidu cannot be saved until the owning Portfolio "
                                               "Sheet has been saved to disk."),
                       kUnsavedPortfolioAlert, false);
        return false;
    }
    const BCFString name = BCFString::FromUTF8(portfolio.filename().string() + " - (Suite)");
    return SaveAs(name, portfolio.parent_path(), true, false);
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
    BPrintableDocument::RunSaveAsDialog(name, &folder);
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
        BAlert alert(GetErrorTitle(e), GetErrorDetail(e), GetWindowRef());
        alert.alertType = kAlertStopAlert;
        alert.Run();
        return false;
    }
}

void CChartWindow::SetTemplateOptions(uint8_t first, uint8_t second)
{
    if (CChartView* view = GetChartView(mSuite.doc.currentChart))
        view->GetChart().specs.templateOptions = TemplateOptionsFromFlags(first, second);
}
