/*
 * Writes a system test's results as one stream and reads them back. The parts go out in a fixed
 * order with nothing here to mark where one ends, so the reader must take them in that same order.
 * The forms without a root folder pass on the data folders' trading-systems folder, which the spec
 * and the summaries receive. Save and Load wrap these streams for a file, and Save also notes the
 * file in a process-wide record that GetLastSavedFile reads under the same lock.
 */
#include "systemtest/SystemTestResultsDocument.h"

#include "foundation/AliasRecord.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/BStream.h"
#include "foundation/ProcessContext.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"
#include "foundation/VectorStreamForms.h"
#include "quotes/CDataFoldersRec.h"

#include <cstdint>
#include <mutex>

namespace vexil {
namespace {

// About the bytes the summaries of list take: each at least its fixed part and 44
// bytes per trade (an item's document reference adds a little).
int64_t ExpectedSummaryBytes(const CSystemTestSummaryList& list)
{
    constexpr int64_t kTradeBytes = 44;
    // The 5 is one byte for the duplicates flag and four for the count, as StreamOutSummaries
    // writes them. Two summaries with 10 and 0 trades come to 5 + 440 + twice the fixed part.
    int64_t bytes = 5;
    for (const auto& summary : list.items)
        bytes += StreamMinSize<CSystemTestItemSummaryRec>::value + kTradeBytes * int64_t(summary->Trades.items.size());
    return bytes;
}

// Summaries write with the documents' root; the pointer-item form takes the
// item's own one-argument stream form, so the lists are written here.
void StreamOutSummaries(const CSystemTestSummaryList& list, BStream& stream, const std::filesystem::path& root)
{
    stream.WriteBytes(&list.allowDuplicates, 1);
    stream.WriteLong(StreamedCount(list.items.size()));
    for (const auto& summary : list.items)
        summary->StreamOut(stream, root);
}

void StreamInSummaries(CSystemTestSummaryList& list, BStream& stream, const std::filesystem::path& root)
{
    stream.ReadBytes(&list.allowDuplicates, 1);
    list.items.clear();
    const int32_t count = stream.ReadLong();
    if (count < 1)
        return;
    // Every summary takes at least its minimum size, so a count too large for the stream is caught
    // here, before the reserve below could ask for a huge block.
    stream.CheckCount(count, StreamMinSize<CSystemTestItemSummaryRec>::value);
    list.items.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto summary = std::make_shared<CSystemTestItemSummaryRec>();
        summary->StreamIn(stream, root);
        list.items.push_back(std::move(summary));
    }
}

// The process's last saved results file.
struct LastSavedResults
{
    std::mutex mutex;
    StHandle alias;
};

} // namespace

// Totals is created at once because StreamOutDocument follows the pointer unconditionally.
SystemTestResultsDocument::SystemTestResultsDocument() : Totals(std::make_shared<CSystemTestItemSummaryRec>())
{
    Totals->ItemIndex = CSystemTestItemSummaryRec::kTotalsIndex;
}

// The lists copy pointers, so a later change to a summary shows in the engine as well. WindowState
// and SettingsRecapText start at their defaults.
SystemTestResultsDocument::SystemTestResultsDocument(const CSystemTestEngine& engine)
    : Spec(engine.Spec), ParameterNames(engine.ParameterNames), TestedItems(engine.TestedItems),
      ExcludedItems(engine.ExcludedItems), Totals(engine.Totals), RunStart(engine.RunStart),
      RunFinish(engine.RunFinish), TradingSystem(engine.TradingSystem)
{
}

void SystemTestResultsDocument::StreamOutDocument(BStream& stream) const
{
    StreamOutDocument(stream, GetDataFolders().tradingSystems);
}

void SystemTestResultsDocument::StreamInDocument(BStream& stream)
{
    StreamInDocument(stream, GetDataFolders().tradingSystems);
}

void SystemTestResultsDocument::StreamOutDocument(BStream& stream, const std::filesystem::path& root) const
{
    stream.SetPosition(0);
    // Room for the whole document at once: a stream growing in memory from empty
    // would copy and first-touch its bytes step by step.
    constexpr int64_t kFixedBytes = 64 * 1024;
    stream.ReserveAhead(kFixedBytes + ExpectedSummaryBytes(TestedItems) + ExpectedSummaryBytes(ExcludedItems));
    BFileHeader::WriteKeepingFingerprint(stream, kSystemTestResultsFileType, kSystemTestResultsFileVersion);
    WindowState.StreamOut(stream);
    Spec.StreamOut(stream, root);
    stream.WriteBytes(&ParameterNames.allowDuplicates, 1);
    StreamOutItems(ParameterNames, stream);
    StreamOutSummaries(TestedItems, stream, root);
    StreamOutSummaries(ExcludedItems, stream, root);
    Totals->StreamOut(stream, root);
    RunStart.StreamOut(stream);
    RunFinish.StreamOut(stream);
    TradingSystem.StreamOut(stream);
    SettingsRecapText.StreamOut(stream);
}

void SystemTestResultsDocument::StreamInDocument(BStream& stream, const std::filesystem::path& root)
{
    BFileHeader::ReadChecked(stream, kSystemTestResultsFileType, kSystemTestResultsFileVersion);
    WindowState.StreamIn(stream);
    Spec.StreamIn(stream, root);
    stream.ReadBytes(&ParameterNames.allowDuplicates, 1);
    StreamInItems(ParameterNames, stream);
    StreamInSummaries(TestedItems, stream, root);
    // A document saved while its list was shown has the totals row in this list too. Three tested
    // entries then read as four, and dropping the last leaves three; the totals themselves come
    // from their own part below.
    if (!TestedItems.items.empty() && TestedItems.items.back()->ItemIndex < 0)
        TestedItems.items.pop_back();
    StreamInSummaries(ExcludedItems, stream, root);
    // A new object, since the old one may be shared with an engine or a shown list, which reading
    // in place would alter.
    Totals = std::make_shared<CSystemTestItemSummaryRec>();
    Totals->StreamIn(stream, root);
    RunStart.StreamIn(stream);
    RunFinish.StreamIn(stream);
    TradingSystem.StreamIn(stream);
    SettingsRecapText.StreamIn(stream);
}

void SystemTestResultsDocument::Save(BFile& file) const
{
    StSafeSave::Save(file, [&](BStream& out) { StreamOutDocument(out); });
    // Reached only when the save did not throw, so a failed save leaves the former alias in place.
    LastSavedResults& last = ProcessContext::Current().Get<LastSavedResults>();
    std::lock_guard lock(last.mutex);
    last.alias = StHandle(NewAliasRecordHandle(file.GetFSRefOrZero()), false);
}

StHandle SystemTestResultsDocument::GetLastSavedFile()
{
    LastSavedResults& last = ProcessContext::Current().Get<LastSavedResults>();
    std::lock_guard lock(last.mutex);
    // The returned copy is made before the lock is released.
    return last.alias;
}

void SystemTestResultsDocument::Load(BFile& file)
{
    StOpenForRead open(file);
    StreamInDocument(file);
}

} // namespace vexil
