// Feeds arbitrary bytes to the older product's readers and takes whatever they read
// through the upgrade's conversion step: charts and suites, custom indicators and
// scans, trading systems, portfolios and their sort keys. A conversion either
// makes its document or throws BException; a document it makes writes out and
// reads back as the current product's readers take it. The first byte picks the
// file kind, its high bit whether an old portfolio is read for its header only.

#include "charts/CChartFile.h"
#include "foundation/BBrowserSortKeys.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "fuzz/ChartRoundTrip.h"
#include "fuzz/FuzzDataFolder.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/TradingSystemDocument.h"
#include "portfolio/CPortfolioDocRec.h"
#include "upgrade/ClassicChartConversion.h"
#include "upgrade/ClassicFormulaConversion.h"
#include "upgrade/ClassicPortfolioConversion.h"
#include "upgrade/ClassicSuiteLayout.h"
#include "upgrade/FBClassicChartFile.h"
#include "upgrade/FBClassicFormulaFiles.h"
#include "upgrade/FBClassicPortfolioFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const BCFString kFileName("Fuzzed");

// The old readers may refuse the bytes (they are fuzzed on their own) and a
// conversion may throw BException; false then.
template <class Step>
bool Converts(Step&& step)
{
    try {
        step();
        return true;
    } catch (const BException&) {
        return false;
    }
}

void CheckCustomIndicator(const CCustomIndicatorSpec& spec)
{
    BVectorStream out;
    vexil::WriteCustomIndicatorDocument(out, spec, CCustomIndicatorWindowStateRec());
    out.Rewind();
    CCustomIndicatorSpec again;
    CCustomIndicatorWindowStateRec state;
    vexil::ReadCustomIndicatorDocument(out, again, state);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    vexil::RegisterAllIndicatorKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    BDataStream in;
    in.SetReadOnlyBuffer(data + 1, int32_t(size - 1));
    // What a conversion makes is written and read back outside any catch: the
    // current readers must take every document the upgrade writes.
    const int kind = (data[0] & 0x7F) % 6;
    switch (kind) {
    case 0: {
        FB::ChartFile old;
        CChartFile chart;
        if (Converts([&] {
                old.StreamIn(in);
                vexil::ConvertClassicChart(old, chart);
            }))
            vexil::fuzz::CheckChartRoundTrip(chart);
        break;
    }
    case 1: {
        FB::ChartSuiteFile old;
        if (!Converts([&] { old.StreamIn(in); }))
            break;
        const vexil::ClassicSuiteLayout layout = vexil::ChooseClassicSuiteLayout(old.charts);
        if (layout.charts.size() != old.charts.size())
            std::abort();
        for (const std::shared_ptr<FB::ChartFile>& each : layout.charts) {
            CChartFile chart;
            if (Converts([&] { vexil::ConvertClassicChart(*each, chart); }))
                vexil::fuzz::CheckChartRoundTrip(chart);
        }
        break;
    }
    case 2:
    case 3: {
        CCustomIndicatorSpec spec;
        Rect bounds{};
        const bool scan = kind == 3;
        if (Converts([&] {
                if (scan) {
                    FB::ScanFile old;
                    old.StreamIn(in);
                    vexil::ConvertClassicScan(old, kFileName, spec, bounds);
                } else {
                    FB::CustomIndicatorFile old;
                    old.StreamIn(in);
                    vexil::ConvertClassicCustomIndicator(old, kFileName, spec, bounds);
                }
            }))
            CheckCustomIndicator(spec);
        break;
    }
    case 4: {
        CTradingSystemRec system;
        CTradingSystemWindowStateRec state;
        if (!Converts([&] {
                FB::TradingSystemFile old;
                old.StreamIn(in);
                vexil::ConvertClassicTradingSystem(old, kFileName, system, state);
            }))
            break;
        BVectorStream out;
        vexil::WriteTradingSystemDocument(out, system, state);
        // This build makes its verifiers with fewer iterations than a stored one may
        // have, so only a document without a password reads back here.
        if (system.Password.IsEmpty()) {
            out.Rewind();
            CTradingSystemRec again;
            CTradingSystemWindowStateRec againState;
            vexil::ReadTradingSystemDocument(out, again, againState);
        }
        break;
    }
    default: {
        CPortfolioDocRec doc;
        BBrowserSortKeys keys;
        if (!Converts([&] {
                FB::PortfolioFile old;
                old.StreamIn(in, (data[0] & 0x80) != 0);
                vexil::ConvertClassicPortfolio(old, doc);
                vexil::ConvertClassicSortKeys(old, keys);
            }))
            break;
        BVectorStream out;
        doc.StreamOut(out, vexil::kPortfolioFileType);
        keys.StreamOut(out);
        out.Rewind();
        CPortfolioDocRec again;
        again.StreamIn(out);
        BBrowserSortKeys againKeys;
        againKeys.StreamIn(out);
        break;
    }
    }
    return 0;
}
