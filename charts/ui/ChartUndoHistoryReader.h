#pragma once
// How a chart view takes an undo list written by another chart: the suite's shared
// history, given to every chart of a window whose contents are kept in step. The
// undo actions bind themselves to the chart that reads them, so the reader comes
// with the actions and is installed with them. Main thread only.

#include <functional>

class BStream;
class CChartView;

namespace vexil {

using ChartUndoHistoryReader = std::function<void(CChartView& view, BStream& stream)>;

// Installs the reader (an empty one removes it); the process context keeps it.
void SetChartUndoHistoryReader(ChartUndoHistoryReader reader);
// Replaces the chart's undo list with the one in stream. Without a reader the list is
// only emptied: actions read without being bound to their chart could not be undone.
void ReadChartUndoHistory(CChartView& view, BStream& stream);

} // namespace vexil
