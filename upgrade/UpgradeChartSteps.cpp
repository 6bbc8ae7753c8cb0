/*
 * Converts one old chart, template or suite per call. Each callback hands UpgradeOneFile a body
 * that parses the old file completely, converts its charts and picks the target, and writes only
 * as its last act. Saved charts and suites meet in MakeWindowDocument, which builds the window
 * document from the converted charts; a template skips that and is saved as a bare chart image.
 */
#include "upgrade/UpgradeChartSteps.h"

#include "charts/CChartFile.h"
#include "charts/CChartSuiteDocRec.h"
#include "charts/ChartWindowLayouts.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/StSafeSave.h"
#include "quotes/CDataFoldersRec.h"
#include "upgrade/CUpgradeThread.h"
#include "upgrade/ClassicChartConversion.h"
#include "upgrade/ClassicFolders.h"
#include "upgrade/ClassicSuiteLayout.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// A chart image as the chart window keeps it: the image, then no selected item.
void WriteImage(BStream& out, const CChartFile& chart, OSType type, bool withoutDrawings)
{
    chart.StreamOut(out, type, withoutDrawings);
    out.WriteLong(0);
    out.WriteLong(0);
}

// How a converted window document differs between a saved chart and a suite.
struct WindowDocument
{
    // When true, the first chart also supplies the document's security type, synchronized x axis
    // and sync template, and each record carries its own x axis. A suite leaves these at their
    // defaults, with security type 0.
    bool savedChart = false;
    uint32_t layoutCode = vexil::kLayoutSingle;
    // May be smaller than the number of charts; the surplus charts are still stored as contents
    // but get no view.
    int32_t cellCount = 1;
    Rect window{};
};

// The chart window document of the converted charts, in content order.
CChartSuiteDocRec MakeWindowDocument(const std::vector<std::unique_ptr<CChartFile>>& charts,
                                     const WindowDocument& form)
{
    // A saved chart needs at least one entry here, because charts.front() is read without a check.
    const int32_t n = int32_t(charts.size());
    const bool more = form.cellCount < n;
    CChartSuiteDocRec doc;
    doc.navigatorVisible = more ? 1 : 0;
    doc.navigatorMode = 3;
    doc.navigatorSecType = form.savedChart ? charts.front()->ticker.GetSecType() : int16_t(0);
    doc.fileRecs.allowDuplicates = 0;
    for (const auto& chart : charts)
    {
        // The content's id ties the parts together: the file record is created with it, and the
        // navigator's view list below refers to it. Contents, names and file records are therefore
        // all taken from this one object.
        const CChartWindowContentRec content(chart->ticker);
        doc.contents.items.push_back(content);
        doc.contentNames.items.push_back(content.name);
        CChartWindowFileRec rec(content.id);
        WriteImage(*rec.image, *chart, vexil::kChartFileType, false);
        if (form.savedChart)
            *rec.xAxis = chart->xAxis;
        rec.hasImage = 1;
        // The image above is written with its drawings, and this flag tells whether there are line
        // studies or text items among them.
        rec.hasDrawings = chart->HasLineStudiesOrTextItems() ? 1 : 0;
        rec.hasXAxis = form.savedChart ? 1 : 0;
        doc.fileRecs.Insert(rec);
    }
    doc.layoutCode = form.layoutCode;
    doc.zoomSavedLayout = form.layoutCode;
    doc.viewsPadding = 20;
    if (form.savedChart)
    {
        // The sync template is the same first chart written as a template without drawings, unlike
        // its own image, which keeps them.
        doc.syncXAxis = charts.front()->xAxis;
        WriteImage(doc.syncTemplateStream, *charts.front(), vexil::kChartTemplateFileType, true);
    }
    doc.toolbarEverHidden = 1;
    doc.toolbarTextShown = 0;
    doc.toolValue = 1;
    doc.lineStudyKind = 5;
    CChartWindowNavigatorRec& navigator = doc.navigatorRec;
    navigator.windowBounds = vexil::ClassicWindowToChartWindow(form.window);
    navigator.splitterLeft = more ? vexil::kUpgradedNavigatorMore : vexil::kUpgradedNavigatorAllShown;
    navigator.layoutCode = form.layoutCode;
    // Views are filled from the front of the contents. With 4 cells and 6 charts the first 4 get
    // views and the navigator is made visible; with 4 cells and 3 charts there are 3 views and it
    // stays hidden.
    for (int32_t i = 0; i < std::min(form.cellCount, n); ++i)
    {
        navigator.viewContentIds.items.push_back(doc.contents.items[size_t(i)].id);
        navigator.viewTickers.items.push_back(doc.contents.items[size_t(i)].ticker);
    }
    return doc;
}

std::unique_ptr<CChartFile> Convert(const FB::ChartFile& old)
{
    auto chart = std::make_unique<CChartFile>();
    vexil::ConvertClassicChart(old, *chart);
    return chart;
}

FB::ChartFile ReadOldChart(const fs::path& file)
{
    FB::ChartFile old;
    vexil::ReadClassicFile(file, [&](BStream& s) { old.StreamIn(s); });
    return old;
}

} // namespace

int32_t UpgradeSavedChart(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        const FB::ChartFile old = ReadOldChart(file);
        BFile target = MakeUpgradeTarget(task, vexil::GetClassicSavedChartsFolder, GetDataFolders().charts, file,
                                         vexil::ClassicNameFromPath(file), vexil::kChartSuiteFileType);
        std::vector<std::unique_ptr<CChartFile>> charts;
        charts.push_back(Convert(old));
        // One chart in one cell, so the navigator stays hidden and the document takes the old
        // window's bounds.
        CChartSuiteDocRec doc = MakeWindowDocument(charts, {true, vexil::kLayoutSingle, 1, old.bounds});
        doc.WriteFile(target);
        return true;
    });
}

int32_t UpgradeChartTemplate(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        // Reading and conversion come before the target is made, so a template that fails in
        // either has not yet asked for one.
        const std::unique_ptr<CChartFile> chart = Convert(ReadOldChart(file));
        BFile target = MakeUpgradeTarget(task, vexil::GetClassicTemplatesFolder, GetDataFolders().templates, file,
                                         vexil::ClassicNameFromPath(file), vexil::kChartTemplateFileType);
        // A replaced template keeps its fingerprint, so references to it still find it.
        vexil::StSafeSave::Save(target,
                                [&](BStream& out) { WriteImage(out, *chart, vexil::kChartTemplateFileType, false); });
        return true;
    });
}

int32_t UpgradeChartSuite(const fs::path& file, CUpgradeThread& task)
{
    return UpgradeOneFile(file, task, [&] {
        FB::ChartSuiteFile old;
        vexil::ReadClassicFile(file, [&](BStream& s) { old.StreamIn(s); });
        // Checked before a target is made or a layout chosen, so an empty suite ends here with its
        // own error code.
        if (old.charts.empty())
            BException::Throw(vexil::kClassicEmptySuite);
        BFile target = MakeUpgradeTarget(task, vexil::GetClassicSavedChartsFolder, GetDataFolders().charts, file,
                                         vexil::ClassicNameFromPath(file), vexil::kChartSuiteFileType);
        // The layout decides the order as well as the grid. Charts are converted in the order of
        // layout.charts, since MakeWindowDocument gives the cells to the first cellCount entries;
        // converting in another order would put charts in the wrong cells.
        const vexil::ClassicSuiteLayout layout = vexil::ChooseClassicSuiteLayout(old.charts);
        std::vector<std::unique_ptr<CChartFile>> charts;
        for (const auto& chart : layout.charts)
            charts.push_back(Convert(*chart));
        CChartSuiteDocRec doc =
            MakeWindowDocument(charts, {false, layout.layoutCode, layout.cellCount, layout.bounds});
        doc.WriteFile(target);
        return true;
    });
}
