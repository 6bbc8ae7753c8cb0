/*
 * Turns a suite record into bytes and back, in memory or through a file. The body is a fixed
 * sequence without field tags, so the writing and reading halves have to name the same fields in
 * the same order; lists carry a flag byte before their items. A header comes first in both
 * directions, and reading fills a separate record that replaces this one at the end. Saving to a
 * file takes the fingerprint from the target, while plain stream output uses the record's own.
 */
#include "charts/CChartSuiteDocRec.h"

#include "charts/ChartWindowLayouts.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/FileDamage.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"
#include "foundation/VectorStreamForms.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// A list as suites store it: its duplicates flag byte, then the item form.
template <class T>
void WriteList(const BVector<T>& list, BStream& stream)
{
    stream.WriteBytes(&list.allowDuplicates, 1);
    StreamOutItems(list, stream);
}

template <class T>
void ReadList(BVector<T>& list, BStream& stream)
{
    stream.ReadBytes(&list.allowDuplicates, 1);
    StreamInItems(list, stream);
}

void WriteHeader(BStream& stream, uint64_t fingerprint)
{
    BFileHeader header;
    header.creator = vexil::kApplicationCreator;
    header.fileType = vexil::kChartSuiteFileType;
    header.version = vexil::kChartSuiteVersion;
    header.fingerprint = fingerprint;
    header.StreamOut(stream);
}

} // namespace

// Being const, it cannot keep a fingerprint made here: a record holding 0 asks for a new one at
// each call. WriteFile instead stores the one it used.
void CChartSuiteDocRec::StreamOut(BStream& stream) const
{
    WriteHeader(stream, fingerprint != 0 ? fingerprint : BFileHeader::NewFingerprint());
    StreamOutBody(stream);
}

void CChartSuiteDocRec::StreamOutBody(BStream& stream) const
{
    // The stored charts' blocks are nearly all of a suite's bytes: room for the whole
    // body at once, where a stream growing in memory from empty would copy and
    // first-touch its bytes step by step.
    constexpr int64_t kFixedBytes = 64 * 1024;
    // Only an estimate: image and undo lengths count in full, list items at their minimum size,
    // and the fixed part leaves room for the rest. A missing image or undo adds nothing.
    int64_t expected = kFixedBytes + int64_t(contents.size()) * vexil::kStreamMinSize<CChartWindowContentRec> +
                       int64_t(fileRecs.size()) * vexil::kStreamMinSize<CChartWindowFileRec>;
    for (const CChartWindowFileRec& rec : fileRecs.items)
        expected += (rec.image ? rec.image->GetLength() : 0) + (rec.undo ? rec.undo->GetLength() : 0);
    stream.ReserveAhead(expected);
    stream.WriteBytes(&navigatorVisible, 1);
    stream.WriteLong(navigatorMode);
    stream.WriteShort(navigatorSecType);
    navigatorPortfolioRef.StreamOut(stream);
    WriteList(contents, stream);
    WriteList(contentNames, stream);
    WriteList(fileRecs, stream);
    stream.WriteULong(layoutCode);
    stream.WriteLong(currentChart);
    stream.WriteBytes(&zoomedToOne, 1);
    stream.WriteULong(zoomSavedLayout);
    stream.WriteLong(zoomSavedCurrent);
    stream.WriteBytes(&zoomSavedContentIds.allowDuplicates, 1);
    StreamOutFlipped(zoomSavedContentIds, stream);
    stream.WriteLong(viewsPadding);
    stream.WriteBytes(&syncTimeScales, 1);
    stream.WriteBytes(&syncContents, 1);
    syncXAxis.StreamOut(stream);
    syncUndoStream.StreamOut(stream);
    syncTemplateStream.StreamOut(stream);
    stream.WriteLong(syncSelectionKind);
    stream.WriteLong(syncSelectionId);
    stream.WriteBytes(&toolbarEverHidden, 1);
    stream.WriteBytes(&toolbarTextShown, 1);
    stream.WriteShort(toolValue);
    stream.WriteShort(lineStudyKind);
    templateRef.StreamOut(stream);
    stream.WriteULong(lastTickerChangeCheck);
    pageFormat.StreamOut(stream);
    navigatorRec.StreamOut(stream);
}

void CChartSuiteDocRec::StreamIn(BStream& stream)
{
    const uint64_t storedFingerprint =
        BFileHeader::ReadChecked(stream, vexil::kChartSuiteFileType, vexil::kChartSuiteVersion);
    CChartSuiteDocRec scratch;
    scratch.StreamInBody(stream);
    // The body holds no fingerprint, so the one from the header is put in before the move, which
    // would otherwise bring 0.
    scratch.fingerprint = storedFingerprint;
    *this = std::move(scratch);
    // Without this, a new content could get the id of a kept record and find that record's state.
    for (const CChartWindowFileRec& rec : fileRecs.items)
        vexil::RaiseContentIdCounter(rec.contentId);
    // The window opens with the stored layout's cells; a current chart outside
    // them (and outside the stored cells) would point at no chart.
    const int32_t cells = std::max(int32_t(navigatorRec.viewContentIds.size()),
                                   vexil::GetLayoutCellCount(navigatorRec.layoutCode));
    if (currentChart < 0 || currentChart >= cells)
        currentChart = 0;
}

void CChartSuiteDocRec::StreamInBody(BStream& stream)
{
    stream.ReadBytes(&navigatorVisible, 1);
    navigatorMode = stream.ReadLong();
    navigatorSecType = stream.ReadShort();
    navigatorPortfolioRef.StreamIn(stream);
    ReadList(contents, stream);
    ReadList(contentNames, stream);
    ReadList(fileRecs, stream);
    // Lookups bisect by content id: a list stored out of order is put in order.
    if (!std::is_sorted(fileRecs.items.begin(), fileRecs.items.end()))
        fileRecs.StableSort();
    layoutCode = stream.ReadULong();
    currentChart = stream.ReadLong();
    stream.ReadBytes(&zoomedToOne, 1);
    zoomSavedLayout = stream.ReadULong();
    zoomSavedCurrent = stream.ReadLong();
    stream.ReadBytes(&zoomSavedContentIds.allowDuplicates, 1);
    StreamInFlipped(zoomSavedContentIds, stream);
    viewsPadding = stream.ReadLong();
    stream.ReadBytes(&syncTimeScales, 1);
    stream.ReadBytes(&syncContents, 1);
    syncXAxis.StreamIn(stream);
    syncUndoStream.StreamIn(stream);
    syncTemplateStream.StreamIn(stream);
    syncSelectionKind = stream.ReadLong();
    syncSelectionId = stream.ReadLong();
    stream.ReadBytes(&toolbarEverHidden, 1);
    stream.ReadBytes(&toolbarTextShown, 1);
    toolValue = stream.ReadShort();
    lineStudyKind = stream.ReadShort();
    templateRef.StreamIn(stream);
    lastTickerChangeCheck = stream.ReadULong();
    pageFormat.StreamIn(stream);
    navigatorRec.StreamIn(stream);
}

void CChartSuiteDocRec::WriteFile(BFile& target)
{
    uint64_t written = 0;
    vexil::StSafeSave::Save(target, [&](BStream& out) {
        // The fingerprint has to be asked for before the new header is written to the same stream.
        out.SetPosition(0);
        written = BFileHeader::PeekFingerprint(out);
        WriteHeader(out, written);
        StreamOutBody(out);
    });
    // Reached once Save has returned; if it throws, the record keeps its former fingerprint.
    fingerprint = written;
}

// Takes the whole file into memory, and the inner scope ends the open before any parsing. Failures
// of the read and of the parsing are both stamped with the file.
void CChartSuiteDocRec::ReadFile(BFile& source)
{
    BVector<char> bytes(uint8_t(1));
    {
        StOpenForRead open(source);
        if (const OSStatus status = source.ReadAll(bytes); status != 0)
        {
            BException e(status);
            vexil::StampReadError(e, source);
            throw e;
        }
    }
    BVectorStream stream;
    stream.SetData(bytes);
    try
    {
        StreamIn(stream);
    }
    catch (BException& e)
    {
        vexil::StampReadError(e, source);
        // Rethrows the caught object itself, so it carries the stamp; exceptions of other types
        // pass by unstamped.
        throw;
    }
}

int32_t CChartSuiteDocRec::GetFirstContentId() const
{
    const auto& ids = navigatorRec.viewContentIds.items;
    // The current chart may lie past the stored ids, as StreamIn also accepts cells of the stored
    // layout: with 2 ids and a current chart of 3, the first content is used.
    if (currentChart >= 0 && size_t(currentChart) < ids.size())
        return ids[size_t(currentChart)];
    if (!contents.items.empty())
        return contents.items.front().id;
    return 0;
}
