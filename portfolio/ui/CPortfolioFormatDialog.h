#pragma once
// The sheet that sets how a portfolio shows its numbers (decimals, negatives in
// parentheses or red, for prices, currency and percentages), its summary rows
// and, in an expandable part, the titles of its custom trade-data fields. The
// expanded state is kept when the sheet closes, confirmed or not. Window kind
// 'PrtF'. Main thread only.

#include "portfolio/CPortfolioHeaderRec.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"

#include <array>
#include <memory>

class CPortfolioFormatDialog : public BDialog
{
public:
    // Opens the sheet on parent over a copy of header; an OK stores the new header
    // in *result (which must outlive the sheet).
    CPortfolioFormatDialog(WindowRef parent, const CPortfolioHeaderRec& header,
                           std::unique_ptr<CPortfolioHeaderRec>* result);
    ~CPortfolioFormatDialog() override;

    // The interface file "Portfolio Format" with its expanded part.
    static void Register();

    OSType GetKind() override { return FourCharCode("PrtF"); }
    BCFString GetNibName() override { return BCFString("Portfolio Format"); }
    BCFString GetNibWindowName() override { return BCFString("Portfolio Format"); }
    BCFString GetAutosaveName() override { return BCFString("PortfolioFormat"); }
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void SetWidgets() override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;
    OSStatus DoOtherCommand(BCarbonEvent event, const HICommand& command) override;
    int32_t GetResultData() override;

    bool IsExpanded() const { return mExpanded; }
    // 'SHCD': shows or hides the custom-field titles.
    void ToggleExpandedPart();

private:
    void EmbedExpandedPart();
    void UpdateShowHideTitle();
    void PullFormatControls();

    CPortfolioHeaderRec mHeader;
    bool mExpanded = false;
    std::array<std::unique_ptr<BEditText>, 8> mTitles;
    std::unique_ptr<CPortfolioHeaderRec>* mResult = nullptr;
};
