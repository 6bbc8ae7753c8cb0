#include "charts/ChartWindowOpeners.h"

#include "charts/ChartStrings.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/ProcessContext.h"

#include <string>
#include <system_error>
#include <utility>

namespace vexil {
namespace {

constexpr int32_t kUntitledStringID = 110001;

struct ChartWindowOpenerSlots
{
    ChartForTickerOpener forTicker;
    PortfolioSuiteOpener portfolioSuite;
    int32_t untitledCount = 1;
};

ChartWindowOpenerSlots& Slots()
{
    return ProcessContext::Current().Get<ChartWindowOpenerSlots>();
}

// An opener's failure is the caller's "no window", never an exception through a
// window that only asked.
template <class Call>
bool Guarded(Call call)
{
    try
    {
        return call();
    }
    catch (const BException&)
    {
        return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

} // namespace

void SetChartForTickerOpener(ChartForTickerOpener opener)
{
    Slots().forTicker = std::move(opener);
}

bool OpenChartForTicker(const CTickerID& ticker, int16_t typeFilter)
{
    const ChartForTickerOpener& opener = Slots().forTicker;
    return opener && Guarded([&] { return opener(ticker, typeFilter); });
}

void SetPortfolioSuiteOpener(PortfolioSuiteOpener opener)
{
    Slots().portfolioSuite = std::move(opener);
}

std::filesystem::path PortfolioSuitePath(const std::filesystem::path& portfolioFile)
{
    return portfolioFile.parent_path() / (portfolioFile.filename().string() + " - (Suite)");
}

bool OpenPortfolioSuite(const CTickerID& ticker, int32_t row, const std::filesystem::path* portfolioFile,
                        const void* portfolioWindow, const BCFString* portfolioTitle)
{
    const PortfolioSuiteOpener& opener = Slots().portfolioSuite;
    if (!opener)
        return false;
    PortfolioSuiteRequest request;
    request.ticker = ticker;
    request.row = row;
    request.portfolioWindow = portfolioWindow;
    if (portfolioTitle != nullptr)
        request.portfolioTitle = *portfolioTitle;
    std::error_code error;
    if (portfolioFile != nullptr && std::filesystem::is_regular_file(*portfolioFile, error))
    {
        request.portfolioFile = *portfolioFile;
        const std::filesystem::path suite = PortfolioSuitePath(*portfolioFile);
        if (std::filesystem::is_regular_file(suite, error))
            request.suiteFile = suite;
    }
    return Guarded([&] { return opener(request); });
}

BCFString MakeUntitledSuiteTitle()
{
    int32_t& count = Slots().untitledCount;
    BCFString title = LocalizedString(vexil::kChartsTable, "Dizaz Evidu");
    if (count > 1)
        title = title + BCFString(" ") + BCFString(std::to_string(count).c_str());
    ++count;
    return title;
}

BCFString MakePortfolioSuiteTitle(const BCFString& portfolioName)
{
    const BCFString name = portfolioName.GetLength() == 0 ? GetCommonString(kUntitledStringID) : portfolioName;
    BCFStringMut title(LocalizedString(vexil::kChartsTable, "Portfolio Suite: xx"));
    title.Replace(BCFString("xx"), name);
    return title;
}

} // namespace vexil
