#pragma once
// The sheet that chooses which market-data series to add as quote files: ten check
// boxes in the fixed order of the series. OK hands the choices to *result and the
// parent then learns of it under the kind 'Acct'. Main thread only.

#include "quotes/MarketDataQuoteFiles.h"
#include "ui/BCheckbox.h"
#include "ui/BDialog.h"

#include <array>
#include <optional>

class CAddMarketDataDialog : public BDialog
{
public:
    // Registers the interface file "VadovuRuroze": this sheet, the list window and
    // its two menus.
    static void Register();

    // Opens the sheet on parent with the boxes of choices checked.
    CAddMarketDataDialog(WindowRef parent, const vexil::MarketDataChoices& choices,
                         std::optional<vexil::MarketDataChoices>* result);

    OSType GetKind() override { return FourCharCode("Acct"); }
    BCFString GetNibName() override { return BCFString("VadovuRuroze"); }
    BCFString GetNibWindowName() override { return BCFString("Market Data Files"); }
    BCFString GetAutosaveName() override { return BCFString("AddMarketDataSheet"); }
    // A series is chosen exactly when its box is checked.
    vexil::MarketDataChoices MakeResult() const;
    int32_t GetResultData() override;

    BCheckbox& GetCheckBox(int32_t index) { return mChecks[size_t(index)]; }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    std::array<BCheckbox, vexil::kMarketDataSeriesCount> mChecks;
    vexil::MarketDataChoices mChoices;
    std::optional<vexil::MarketDataChoices>* mResult;
};
