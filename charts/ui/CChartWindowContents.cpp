// The chart window's commands for the current chart's other windows and for its
// content list.
#include "charts/ui/CChartWindow.h"

#include "app/ui/TickerCommands.h"
#include "charts/ui/CChartView.h"

void CChartWindow::ShowQuotesFile()
{
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    if (view == nullptr)
        return;
    const CTickerID ticker = view->GetChart().ticker;
    if (ticker.GetSecType() == 0 || ticker.IsEmpty())
        return;
    (void)view->TakeContextBarDate();
    PostTickerCommand(ticker, FourCharCode("QutT"));
}
