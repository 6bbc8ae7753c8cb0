/*
 * Shows one check box per market-data series and turns the boxes back into a set of choices. The
 * choices, the boxes and the series table share one index, so entry i means the same series in all
 * three. Choices go from the constructor's copy into the boxes, and on OK from the boxes through
 * MakeResult into the caller's optional.
 */
#include "quotes/ui/CAddMarketDataDialog.h"

#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "app/ui/FormWindows.h"
#include "quotes/ui/CVadovuRurozeWindow.h"

#include "ui_MarketDataFiles.h"
#include "ui_VadovuRuroze.h"

namespace {

constexpr int32_t kOKButton = 2000;
constexpr int32_t kCancelButton = 2001;

} // namespace

void CAddMarketDataDialog::Register()
{
    vexil::RegisterNibFile(BCFString("VadovuRuroze"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("Market Data Files"), &vexil::MakeFormWindow<Ui::MarketDataFiles>);
        file.windows.emplace_back(BCFString("VadovuRuroze"), &vexil::MakeFormWindow<Ui::VadovuRuroze>);
        file.menus.emplace_back(BCFString("VadovuRuroze Action"), &vexil::MakeVadovuRurozeActionMenu);
        file.menus.emplace_back(BCFString("VadovuRuroze CM"), &vexil::MakeVadovuRurozeContextMenu);
        return file;
    });
}

CAddMarketDataDialog::CAddMarketDataDialog(WindowRef parent, const vexil::MarketDataChoices& choices,
                                           std::optional<vexil::MarketDataChoices>* result)
    : mChoices(choices), mResult(result)
{
    // The parent is set and mChoices is filled before Open, since SetWidgets takes the first state
    // of the boxes from it.
    SetParentWindow(parent);
    Open();
}

void CAddMarketDataDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    const auto& series = vexil::GetMarketDataSeries();
    for (size_t i = 0; i < mChecks.size(); ++i)
        mChecks[i].AttachByID(series[i].checkBoxId, window);
    ConnectCommandButton(kOKButton, kHICommandOK);
    ConnectCommandButton(kCancelButton, kHICommandCancel);
}

void CAddMarketDataDialog::SetWidgets()
{
    for (size_t i = 0; i < mChecks.size(); ++i)
        mChecks[i].SetValue(mChoices[i] ? 1 : 0, true);
}

vexil::MarketDataChoices CAddMarketDataDialog::MakeResult() const
{
    vexil::MarketDataChoices result{};
    // Only the value 1 counts as chosen; any other value of a box leaves the series out.
    for (size_t i = 0; i < mChecks.size(); ++i)
        result[i] = mChecks[i].GetValue() == 1;
    return result;
}

int32_t CAddMarketDataDialog::GetResultData()
{
    // The optional belongs to the caller and must outlive the sheet; it stays as it was unless
    // this runs, so an empty one tells that nothing was confirmed.
    if (mResult != nullptr)
        *mResult = MakeResult();
    return 1;
}
