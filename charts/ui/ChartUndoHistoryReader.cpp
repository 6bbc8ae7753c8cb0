/*
 * Keeps the installed reader in a slot of the process context and hands it the view and stream on
 * request; while the slot holds an empty function, the chart's actions are deleted from index 0
 * and the stream is left unread.
 */
#include "charts/ui/ChartUndoHistoryReader.h"

#include "charts/ui/CChartView.h"
#include "foundation/ProcessContext.h"

#include <utility>

namespace vexil {
namespace {

struct ChartUndoHistoryReaderSlot
{
    ChartUndoHistoryReader reader;
};

ChartUndoHistoryReaderSlot& Slot()
{
    return ProcessContext::Current().Get<ChartUndoHistoryReaderSlot>();
}

} // namespace

void SetChartUndoHistoryReader(ChartUndoHistoryReader reader)
{
    Slot().reader = std::move(reader);
}

void ReadChartUndoHistory(CChartView& view, BStream& stream)
{
    if (const ChartUndoHistoryReader& reader = Slot().reader)
        reader(view, stream);
    else
        view.GetChart().DeleteActionsFrom(0);
}

} // namespace vexil
