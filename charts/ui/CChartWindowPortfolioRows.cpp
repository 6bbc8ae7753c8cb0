// Suites that follow a portfolio: their contents are its open window's rows, and
// they reload when that window announces new rows or closes.
#include "charts/ui/CChartWindow.h"

#include "charts/OpenPortfolioWindows.h"
#include "quotes/CDataFoldersRec.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtEventTarget.h"

#include <QObject>
#include <QTimer>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kPortfolioRowsChanged = FourCharCode("PBLC");
constexpr uint32_t kPortfolioWindowClosed = FourCharCode("PCld");

bool IsSameFile(const fs::path& one, const fs::path& other)
{
    std::error_code error;
    return !one.empty() && !other.empty() && fs::equivalent(one, other, error);
}

// Hears the portfolio windows' announcements for one chart window; every chart
// window hears them too, so none is ever claimed.
class PortfolioEvents : public QObject, public vexil::EventHandler
{
public:
    explicit PortfolioEvents(CChartWindow& window) : mWindow(window)
    {
        vexil::GetApplicationEventTarget().InstallHandler(this);
    }
    ~PortfolioEvents() override { vexil::GetApplicationEventTarget().RemoveHandler(this); }

    OSStatus HandleEvent(vexil::Event& event) override
    {
        if (event.GetClass() != kEventClassCRVN)
            return vexil::kEventNotHandledErr;
        if (event.GetKind() == kPortfolioRowsChanged)
            mWindow.PortfolioRowsChanged(BCarbonEvent(&event).GetPtrParam(kEventParamDirectObject));
        else if (event.GetKind() == kPortfolioWindowClosed)
            // A closing portfolio window announces itself while it is still listed:
            // look once it has gone.
            QTimer::singleShot(0, this, [this] { mWindow.PortfolioWindowClosed(); });
        return vexil::kEventNotHandledErr;
    }

private:
    CChartWindow& mWindow;
};

} // namespace

void CChartWindow::FollowPortfolioWindows()
{
    if (mPortfolioEvents == nullptr)
        mPortfolioEvents = std::make_unique<PortfolioEvents>(*this);
}

void CChartWindow::GetPortfolioTickers(const CChartSuiteDocRec& doc, std::vector<CTickerID>& tickers)
{
    const std::vector<vexil::OpenPortfolioWindow> open = vexil::GetOpenPortfolioWindows();
    if (doc.navigatorMode == 4 && mPortfolioWindow != nullptr)
        for (const vexil::OpenPortfolioWindow& window : open)
            if (window.window == mPortfolioWindow)
            {
                tickers = window.tickers;
                return;
            }
    const fs::path file = doc.navigatorPortfolioRef.Locate(GetDataFolders().portfolios, 1);
    for (const vexil::OpenPortfolioWindow& window : open)
        if (IsSameFile(window.file, file))
        {
            tickers = window.tickers;
            return;
        }
    ChartSuiteHost::GetPortfolioTickers(doc, tickers);
}

void CChartWindow::PortfolioRowsChanged(const void* portfolioWindow)
{
    const int32_t mode = mSuite.doc.navigatorMode;
    if (portfolioWindow == nullptr || (mode != 2 && mode != 4))
        return;
    for (const vexil::OpenPortfolioWindow& window : vexil::GetOpenPortfolioWindows())
    {
        if (window.window != portfolioWindow)
            continue;
        // Another untitled portfolio may take the same place once ours is gone: the
        // title tells them apart.
        const bool followed = window.window == mPortfolioWindow && window.title == mPortfolioWindowTitle;
        const fs::path file = mSuite.doc.navigatorPortfolioRef.Locate(GetDataFolders().portfolios, 1);
        if (followed || IsSameFile(window.file, file))
            ReloadContents();
        return;
    }
}

void CChartWindow::PortfolioWindowClosed()
{
    if (mPortfolioWindow == nullptr)
        return;
    for (const vexil::OpenPortfolioWindow& window : vexil::GetOpenPortfolioWindows())
        if (window.window == mPortfolioWindow)
            return;
    mPortfolioWindow = nullptr;
    mPortfolioWindowTitle = BCFString();
    ReloadContents();
}
