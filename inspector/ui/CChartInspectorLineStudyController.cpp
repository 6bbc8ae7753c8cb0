/*
 * Keeps a private copy of a chart line study and ties a table of pane controls to it. The
 * constructor builds two studies of the same kind, overwrites one with the selected study, pads
 * its lists from the other and then binds the rows to the copy. The static row builders make
 * accessors that index into the copy's lists, so the padding has to be in place before a row is
 * used.
 */
#include "inspector/ui/CChartInspectorLineStudyController.h"

#include "charts/LineStudyFactory.h"

namespace {

using StudyB = InspectorBindings<CLineStudy>;

// Adds only the defaults beyond the list's present end, so values already there keep their
// positions: a list of 1 against 3 defaults gains defaults 1 and 2. A list at least as long as the
// defaults is left alone.
template <class T>
void PadTo(BVector<T>& list, const BVector<T>& defaults)
{
    for (size_t i = list.items.size(); i < defaults.items.size(); ++i)
        list.items.push_back(defaults.items[i]);
}

} // namespace

CChartInspectorLineStudyController::CChartInspectorLineStudyController(CChartInspectorWindow* window,
                                                                       int32_t typeCode, void* data, const char* pane,
                                                                       std::vector<Row> table)
    : InspectorBoundController(window), study(CreateLineStudy(typeCode, nullptr, nullptr, nullptr, false)),
      defaults(CreateLineStudy(typeCode, nullptr, nullptr, nullptr, false)), pane(pane)
{
    SetData(data);
    // Bound after SetData, so the rows meet a filled and padded copy. SetData assigns into this
    // object instead of replacing it, which keeps the binding good if it is called again.
    bindings.Bind(window, *study, std::move(table));
}

CChartInspectorLineStudyController::~CChartInspectorLineStudyController() = default;

BCFString CChartInspectorLineStudyController::GetObjectTypeString()
{
    return study->GetName(false);
}

void CChartInspectorLineStudyController::SetData(void* data)
{
    if (data == nullptr)
        return;
    *study = *static_cast<const CLineStudy*>(data);
    // Cleared after the assignment, since copying the study may bring its target along.
    study->eventTarget = nullptr;
    PadTo(study->lines, defaults->lines);
    PadTo(study->integers, defaults->integers);
    PadTo(study->prices, defaults->prices);
    PadTo(study->flags, defaults->flags);
    PadTo(study->dates, defaults->dates);
}

// The index is captured by value and the entry looked up on each use, so no reference into the
// list is held while padding may reallocate it.
CChartInspectorLineStudyController::Row CChartInspectorLineStudyController::DateField(int32_t id, size_t index)
{
    return StudyB::DateField(id, [index](CLineStudy& s) -> uint32_t& { return s.dates.items[index]; });
}

CChartInspectorLineStudyController::Row CChartInspectorLineStudyController::PriceField(int32_t id, size_t index)
{
    return StudyB::StudyPriceField(id, [index](CLineStudy& s) -> BPrice& { return s.prices.items[index]; });
}

CChartInspectorLineStudyController::Row CChartInspectorLineStudyController::LineColor(int32_t id, size_t line)
{
    return StudyB::Color(id, [line](CLineStudy& s) -> CIndicatorLineRec& { return s.lines.items[line]; });
}

CChartInspectorLineStudyController::Row CChartInspectorLineStudyController::LineThickness(int32_t id, size_t line)
{
    return StudyB::Style(
        id, [line](CLineStudy& s) -> CIndicatorLineRec& { return s.lines.items[line]; }, false, true);
}

CChartInspectorLineStudyController::Row CChartInspectorLineStudyController::LineShown(int32_t id, size_t line)
{
    return StudyB::Check(id, [line](CLineStudy& s) -> uint8_t& { return s.lines.items[line].lineShown; });
}

CChartInspectorLineStudyController::Row CChartInspectorLineStudyController::OptionFlag(int32_t id)
{
    return StudyB::Check(id, [](CLineStudy& s) -> uint8_t& { return s.flags.items[0]; });
}
