// A paste of 5,000 mappings and of 5,000 holidays into an open editor window
// (offscreen): the paste action reads the clipboard text, adds the items through
// the database (one file write) and the window rebuilds its lists once. Each is
// set beside the database's own AddMappings / AddHolidays of the same items into
// an equally empty file; the "rebuilds" and "itemRebuilds" counters show the file
// and item list rebuilds per paste.

#include "bench/OffscreenBench.h"
#include "foundation/ClipboardSeam.h"
#include "foundation/ProcessContext.h"
#include "quotes/QuotesDatabase.h"
#include "quotes/ui/CHolidaysWindow.h"
#include "quotes/ui/CMappingsWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace vexil;

namespace {

// Compares adding 5,000 items straight through the database with pasting the same items into an
// editor window, for mappings and for holidays. Two templates do the work, and a kind type
// supplies the parsing and file calls, so both editors run the same steps. Every timed add starts
// from an empty file named Bench: the database run replaces the file with timing paused, while the
// window run undoes its paste. The environment must exist before the clipboard is filled or a
// window is made, since it installs the in-memory clipboard and registers the windows.
constexpr int32_t kItems = 5000;

// A data home of its own with a process context over it, gone at the end.
struct BenchEnvironment
{
    bench::OffscreenDataHome data{"pastebench"};
    MemoryClipboard clipboard;

    BenchEnvironment()
    {
        SetClipboard(&clipboard);
        CHolidaysWindow::Register();
        CMappingsWindow::Register();
    }
    // The order matters: windows are closed first and their deferred deletes delivered by hand, as
    // no event loop runs here to do it. Only then are the clipboard and the database they use
    // taken away, and the members, with the data folder, go last.
    ~BenchEnvironment()
    {
        BWindowController::CloseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetClipboard(nullptr);
        DisposeQuotesDatabase();
    }
};

// Rows run from S100000, T100000 to S104999, T104999. Starting at 100000 keeps every row the same
// length and every symbol different, so no item repeats another.
BCFString MappingLines()
{
    std::string text;
    for (int32_t i = 0; i < kItems; ++i)
        text += "S" + std::to_string(100000 + i) + "\tT" + std::to_string(100000 + i) + "\tS\r";
    return BCFString(text.c_str());
}

// One row per day from 1 January 1990 to 9 September 2003, so all 5,000 dates differ.
BCFString HolidayLines()
{
    std::string text;
    BDate day;
    day.SetDate(1990, 1, 1);
    for (int32_t i = 0; i < kItems; ++i, day.Add(int32_t(BDate::kSecondsPerDay)))
        text += day.Format(false, true, false, false, '/').ToUTF8() + "\tDay " + std::to_string(i) + "\r";
    return BCFString(text.c_str());
}

// Leaves exactly one empty file of this name. The names are gathered in a vector of their own
// first, so removing a file does not disturb the loop.
template <class Kind>
void NewEmptyFile(const char* name)
{
    BVector<BCFStringMut> names;
    Kind::GetFileNames(names);
    for (const BCFStringMut& existing : names)
        if (existing.IsEqual(BCFString(name), false))
            Kind::RemoveFile(existing);
    typename Kind::File file;
    file.name = BCFString(name);
    Kind::AddFile(file, false, nullptr, nullptr);
}

template <class Kind>
void DatabaseAdd(benchmark::State& state, const BCFString& text)
{
    BenchEnvironment environment;
    // Parsed once outside the loop, so the database rows time the add alone, whereas a paste also
    // has to read its text.
    const auto items = Kind::ParseText(text);
    for (auto _ : state)
    {
        state.PauseTiming();
        NewEmptyFile<Kind>("Bench");
        state.ResumeTiming();
        Kind::AddItems("Bench", items, true, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

template <class Window>
void WindowPaste(benchmark::State& state, const BCFString& text)
{
    using Kind = typename Window::KindType;
    BenchEnvironment environment;
    PutScrapText(text);
    NewEmptyFile<Kind>("Bench");
    // Not deleted here: the environment's destructor closes the window and delivers its deferred
    // delete.
    Window& window = *new Window();
    BVector<BCFStringMut> names(1);
    names.push_back(BCFStringMut("Bench"));
    // The file must be selected and the item list focused before the loop, because the paste
    // command acts on the window's current state.
    window.SelectFiles(names, false);
    window.RebuildItemList();
    window.FocusItemList();
    int64_t rebuilds = 0;
    int64_t itemRebuilds = 0;
    for (auto _ : state)
    {
        const int32_t before = window.GetRebuildCount();
        const int32_t itemsBefore = window.GetItemRebuildCount();
        HICommand paste;
        paste.commandID = FourCharCode("past");
        window.ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), paste);
        // The differences are taken before the undo below, so rebuilds caused by the undo are not
        // counted as the paste's.
        rebuilds += window.GetRebuildCount() - before;
        itemRebuilds += window.GetItemRebuildCount() - itemsBefore;
        state.PauseTiming();
        // Guards the timing: a paste that added nothing, or only some of the 5,000 items, would
        // otherwise look fast.
        if (window.GetItems().GetItemCount() != kItems)
            state.SkipWithError("the paste did not show every item");
        // Undo takes the pasted items out again for the next iteration. The recorded actions are
        // dropped after it, since the undo needs them, and so do not pile up from paste to paste.
        window.Undo(false);
        window.DeleteActionsFrom(0);
        state.ResumeTiming();
    }
    // The totals are divided by the iterations: 10 rebuilds over 10 pastes show as 1.
    state.counters["rebuilds"] = benchmark::Counter(double(rebuilds), benchmark::Counter::kAvgIterations);
    state.counters["itemRebuilds"] = benchmark::Counter(double(itemRebuilds), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kItems);
}

// Each pair gets the same generated text, so its two rows differ only in the path the items take.
void BM_DatabaseAddMappings(benchmark::State& state) { DatabaseAdd<MappingEditorKind>(state, MappingLines()); }
void BM_WindowPasteMappings(benchmark::State& state) { WindowPaste<CMappingsWindow>(state, MappingLines()); }
void BM_DatabaseAddHolidays(benchmark::State& state) { DatabaseAdd<HolidayEditorKind>(state, HolidayLines()); }
void BM_WindowPasteHolidays(benchmark::State& state) { WindowPaste<CHolidaysWindow>(state, HolidayLines()); }

BENCHMARK(BM_DatabaseAddMappings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowPasteMappings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseAddHolidays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowPasteHolidays)->Unit(benchmark::kMillisecond);

} // namespace
