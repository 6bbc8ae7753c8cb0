#include "portfolio/ui/CPortfolioPasteAction.h"

#include "foundation/BException.h"
#include "foundation/BTextParserDelimitted.h"
#include "foundation/CommonStrings.h"
#include "foundation/Scrap.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "quotes/CSecurityType.h"
#include "quotes/CVadovuRurozeDB.h"

CPortfolioPasteAction::CPortfolioPasteAction(CPortfolioWindow* window) : CPortfolioAction(window) {}

BCFString CPortfolioPasteAction::GetName() const
{
    return GetCommonString(110010);
}

std::vector<CTickerID> CPortfolioPasteAction::ParseTickers(const BCFString& text)
{
    std::vector<CTickerID> tickers;
    CVadovuRurozeDB& known = CVadovuRurozeDB::GetVadovuRurozeDB();
    BTextParserDelimitted parser(text, nullptr, 0, true, true);
    while (parser.NextRecord(true)) {
        if (parser.fieldCount < 1)
            continue;
        CTickerID ticker;
        ticker.SetTickerFromPString(parser.fields[1]);
        if (ticker.IsEmpty())
            continue;
        const bool typed = parser.fieldCount >= 2 && parser.fields[2][0] == 1;
        ticker.SetSecType(typed ? CSecurityType::GetSecTypeFromPString(parser.fields[2])
                                : known.FindSecTypeOfTicker(ticker));
        if (known.ContainsTicker(ticker))
            tickers.push_back(ticker);
    }
    return tickers;
}

void CPortfolioPasteAction::DoChange()
{
    if (IsFirstTime()) {
        mSelectionBefore = mWindow->GetBrowser().GetSelectionState();
        const OSType rows = kPortfolioRowsFlavor;
        const int32_t byteCount = ScrapHasFlavor(rows) ? GetScrapFlavorByteCount(rows) : 0;
        if (byteCount > 0) {
            BVector<char> bytes(1);
            bytes.items.resize(size_t(byteCount));
            int32_t read = byteCount;
            BException::ThrowIfOSErr(GetScrapFlavor(rows, &read, bytes.data()));
            bytes.items.resize(size_t(std::clamp(read, 0, byteCount)));
            mRows.SetData(bytes);
        } else if (ScrapHasText()) {
            mFromText = true;
            mTickers = ParseTickers(GetScrapText());
        } else {
            BException::Throw(vexil::kNothingToDoError);
        }
    }
    if (mFromText) {
        BException::ThrowIfTrue(mTickers.empty(), vexil::kNothingToDoError);
        mRowIds = mWindow->AddRowsToWindow(mTickers);
        return;
    }
    mRows.SetPosition(0);
    mWindow->RestoreRowsToWindow(mRowIds, mRows);
}

void CPortfolioPasteAction::UndoChange()
{
    mWindow->RemoveRowsFromWindow(mRowIds, &mSelectionBefore);
}
