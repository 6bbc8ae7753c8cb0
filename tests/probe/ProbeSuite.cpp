// `suite dump FILE`: the fields of a chart suite, one group per line; chart images
// and undo histories as their byte counts.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"

#include "charts/CChartSuiteDocRec.h"
#include "foundation/BFile.h"

#include <ostream>

namespace vexil::probe {
namespace {

// Ticker and security type joined by a colon, such as ABC:1.
std::string SuiteTicker(const CTickerID& ticker)
{
    return std::string(ticker.GetTickerView()) + ":" + std::to_string(ticker.GetSecType());
}

// A name is quoted and the dash is not, so a file named "-" still differs from an empty reference.
std::string Ref(const BFingerprintedFileRef& ref)
{
    return ref.IsEmpty() ? "-" : "\"" + ref.fileName.ToUTF8() + "\"";
}

} // namespace

// The document is read in full before the first line is printed, so a read that throws leaves no
// partial dump.
int RunSuite(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() != 2 || args[0] != "dump")
        throw UsageError("suite dump FILE");
    BFile file{std::filesystem::path(args[1])};
    CChartSuiteDocRec doc;
    doc.ReadFile(file);

    // Flags are cast to int throughout, because a one-byte field sent to the stream directly would
    // print as a character.
    out << "navigator visible=" << int(doc.navigatorVisible) << " mode=" << doc.navigatorMode
        << " type=" << doc.navigatorSecType << " portfolio=" << Ref(doc.navigatorPortfolioRef) << "\n";
    out << "contents " << doc.contents.size() << " flag=" << int(doc.contents.allowDuplicates) << "\n";
    for (const CChartWindowContentRec& c : doc.contents.items)
        out << " content id=" << c.id << " " << SuiteTicker(c.ticker) << " \"" << c.name.ToUTF8()
            << "\" flag=" << int(c.flag) << " value=" << c.value << "\n";
    // The names themselves are not printed, only how many there are.
    out << "rows " << doc.contentNames.size() << "\n";
    out << "stored " << doc.fileRecs.size() << " flag=" << int(doc.fileRecs.allowDuplicates) << "\n";
    // The image, undo and axis objects are dereferenced for every record, even where hasImage or
    // hasXAxis is 0, so ReadFile must leave all three set. The flag and the byte count are printed
    // separately and need not agree.
    for (const CChartWindowFileRec& r : doc.fileRecs.items)
        out << " state id=" << r.contentId << " image=" << int(r.hasImage) << ":" << r.image->GetLength()
            << " undo=" << r.undo->GetLength() << " drawings=" << int(r.hasDrawings) << " axis=" << int(r.hasXAxis)
            << " spacing=" << r.xAxis->barSpacing << "\n";
    out << "layout " << FourChars(doc.layoutCode) << " current=" << doc.currentChart << " padding=" << doc.viewsPadding
        << "\n";
    // The saved content ids appear as a count only.
    out << "zoom on=" << int(doc.zoomedToOne) << " layout=" << FourChars(doc.zoomSavedLayout)
        << " current=" << doc.zoomSavedCurrent << " ids=" << doc.zoomSavedContentIds.size() << "\n";
    out << "sync axes=" << int(doc.syncTimeScales) << " contents=" << int(doc.syncContents)
        << " undo=" << doc.syncUndoStream.GetLength() << " template=" << doc.syncTemplateStream.GetLength()
        << " selection=" << doc.syncSelectionKind << ":" << doc.syncSelectionId << "\n";
    out << "toolbar ever-hidden=" << int(doc.toolbarEverHidden) << " labels=" << int(doc.toolbarTextShown)
        << " tool=" << doc.toolValue << " study=" << doc.lineStudyKind << "\n";
    // The handle is tested for null before its size is taken, so a document without a page format
    // prints "none".
    out << "template " << Ref(doc.templateRef) << " ticker-check=" << doc.lastTickerChangeCheck << " page-format="
        << (doc.pageFormat.IsNull() ? std::string("none") : std::to_string(GetHandleSize(doc.pageFormat.Get())))
        << "\n";
    const CChartWindowNavigatorRec& n = doc.navigatorRec;
    out << "window " << n.windowBounds.top << "," << n.windowBounds.left << "," << n.windowBounds.bottom << ","
        << n.windowBounds.right << " zoomed=" << int(n.windowZoomed) << " scroll=" << n.navigatorScrollTop
        << " splitter=" << n.splitterLeft << " toolbar-hidden=" << int(n.toolbarHidden)
        << " layout=" << FourChars(n.layoutCode) << "\n";
    out << "cells";
    // Ids and tickers are paired by position and the ids set the number of cells. Ids 7 and 9 with
    // the single ticker ABC of type 1 print " 7=ABC:1 9=?"; tickers beyond the last id are not
    // shown.
    for (size_t i = 0; i < n.viewContentIds.items.size(); ++i)
        out << " " << n.viewContentIds.items[i] << "="
            << (i < n.viewTickers.items.size() ? SuiteTicker(n.viewTickers.items[i]) : std::string("?"));
    out << "\n";
    return 0;
}

} // namespace vexil::probe
