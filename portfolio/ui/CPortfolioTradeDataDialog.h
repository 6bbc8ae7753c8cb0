#pragma once
// The sheet in which the user enters one row's trade data: shares, multiplier,
// comment, the purchase and the sale, and in an expandable part the custom values
// and texts the portfolio's labels name. The total cost and sales value follow
// the typing and the price display settings. Ticker commands given while it is in
// front go to the application for the sheet's own ticker. The expanded state is
// kept when the sheet closes. Window kind 'TrdD'. Main thread only.

#include "portfolio/CPortfolioHeaderRec.h"
#include "portfolio/CPortfolioTradeDataRec.h"
#include "quotes/CTickerID.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"

#include <map>
#include <memory>

struct CPortfolioTradeDataDialogDataRec
{
    CTickerID ticker;
    CPortfolioTradeDataRec tradeData;
    CPortfolioTradeDataLabels labels;
};

class CPortfolioTradeDataDialog : public BDialog
{
public:
    // Opens the sheet on parent; an OK stores the trade data in *result (which must
    // outlive the sheet).
    CPortfolioTradeDataDialog(WindowRef parent, const CPortfolioTradeDataDialogDataRec& data,
                              std::unique_ptr<CPortfolioTradeDataRec>* result);
    ~CPortfolioTradeDataDialog() override;

    // The interface file "Portfolio Trade Data" with its custom-data part.
    static void Register();

    OSType GetKind() override { return FourCharCode("TrdD"); }
    BCFString GetNibName() override { return BCFString("Portfolio Trade Data"); }
    BCFString GetNibWindowName() override { return BCFString("Portfolio Trade Data"); }
    BCFString GetAutosaveName() override { return BCFString("PortfolioTradeData"); }
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void SetWidgets() override;
    // Listens to the price display settings.
    void DidCreateWindow() override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;
    // 'BPri' shows the totals again.
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    // A number of the totals changed: the totals follow.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // 'SHCD' toggles the custom part; ticker commands go out with the sheet's ticker.
    OSStatus DoOtherCommand(BCarbonEvent event, const HICommand& command) override;
    // A date field that holds no date the trade can keep is refused with an alert
    // naming it; the sheet stays open with the text as typed.
    OSStatus DoOK(BCarbonEvent event) override;
    int32_t GetResultData() override;

    bool IsExpanded() const { return mExpanded; }
    void ToggleExpandedPart();
    void UpdateTotals();

private:
    void EmbedCustomPart();
    void UpdateShowHideTitle();
    void PullTradeControls();
    // The field's wrapper (kept: its key filter lives in it); nullptr when absent.
    BEditText* Field(int32_t id);
    void AttachField(int32_t id, bool number, int32_t maximum);

    CTickerID mTicker;
    CPortfolioTradeDataRec mTrade;
    CPortfolioTradeDataLabels mLabels;
    bool mExpanded = false;
    std::map<int32_t, std::unique_ptr<BEditText>> mFields;
    std::unique_ptr<CPortfolioTradeDataRec>* mResult = nullptr;
};
