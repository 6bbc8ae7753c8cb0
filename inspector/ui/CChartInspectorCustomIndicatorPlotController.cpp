/*
 * Shows up to five lines of a custom indicator, each as a row with a label, a colour and a style.
 * The line count stored in the specification decides which rows are in use, and GetLineOfRow turns
 * a row into a line index for labels, accessors and clicks alike. Both are worked out again at
 * each use, so the rows follow whatever specification SetData last put in.
 */
#include "inspector/ui/CChartInspectorCustomIndicatorPlotController.h"

#include "foundation/BCFStringMut.h"
#include "indicators/CCustomIndicatorSpec.h"

#include <algorithm>

namespace {

using B = InspectorBindings<CIndicatorSpec>;
using C = CChartInspectorCustomIndicatorPlotController;

constexpr int32_t kFirstLabel = 2500;
constexpr int32_t kFirstColor = 2600;
constexpr int32_t kFirstStyle = 2700;

// Row r (1 to 5) is the (r - 1)-th of each kind of control.
int32_t RowOf(int32_t id, int32_t first)
{
    // With first 2700, id 2720 gives row 3, while 2725 and 2750 give 0, meaning no row.
    const int32_t offset = id - first;
    return offset >= 0 && offset < 10 * C::kLineRows && offset % 10 == 0 ? offset / 10 + 1 : 0;
}

bool HasLine(const CIndicatorSpec& spec, int32_t row)
{
    return C::GetLineOfRow(row, C::GetLineCount(spec)) >= 0;
}

// The name of line m, followed by ":"; line 0 without a name of its own takes the
// document's title.
BCFString LineLabel(const CIndicatorSpec& spec, int32_t row)
{
    const int32_t line = C::GetLineOfRow(row, C::GetLineCount(spec));
    if (line < 0)
        return BCFString();
    const BVector<BCFString>& texts = spec.docData.texts;
    const size_t index = size_t(5 + line);
    BCFString name = index < texts.items.size() ? texts.items[index] : BCFString();
    if (line == 0 && !name.IsNotEmpty())
        name = C::GetDocumentTitle(spec);
    BCFStringMut text(name);
    return BCFString(text.Append(BCFString(":")));
}

} // namespace

CChartInspectorCustomIndicatorPlotController::CChartInspectorCustomIndicatorPlotController(
    CChartInspectorWindow* window, void* data)
    : CChartInspectorFormulaPlotController(
          window, std::make_shared<CCustomIndicatorSpec>(),
          [](const CIndicatorSpec& spec) { return GetLineCount(spec) < kLineRows; }, LineRows(&noLine))
{
    SetData(data);
}

CChartInspectorCustomIndicatorPlotController::~CChartInspectorCustomIndicatorPlotController() = default;

std::vector<CChartInspectorCustomIndicatorPlotController::Row>
CChartInspectorCustomIndicatorPlotController::LineRows(CIndicatorLineRec* noLine)
{
    std::vector<Row> rows;
    for (int32_t r = 1; r <= kLineRows; ++r) {
        // The accessor has to return a reference even for a row without a line; noLine takes that
        // role so that no real line is touched. Capturing r by value gives each row its own
        // number.
        const auto line = [noLine, r](CIndicatorSpec& spec) -> CIndicatorLineRec& {
            const int32_t m = GetLineOfRow(r, GetLineCount(spec));
            return m >= 0 ? spec.lines.items[size_t(m)] : *noLine;
        };
        const auto shown = [r](const CIndicatorSpec& spec) { return HasLine(spec, r); };
        rows.push_back(B::Label(kFirstLabel + 10 * (r - 1), [r](const CIndicatorSpec& spec) {
                           return LineLabel(spec, r);
                       }).ShownIf(shown));
        // The colour is read back under the same condition as it is shown, so an unused row adds
        // nothing to the specification.
        rows.push_back(B::Color(kFirstColor + 10 * (r - 1), line).ReadIf(shown).ShownIf(shown));
        rows.push_back(B::Style(kFirstStyle + 10 * (r - 1), line).ShownIf(shown));
    }
    return rows;
}

// LineRows indexes lines.items by a count kept in docData.longs, so the lists are brought to the
// custom indicator's layout before being copied into spec.
void CChartInspectorCustomIndicatorPlotController::SetData(void* data)
{
    // A specification read from an older chart may hold fewer entries than the pane shows.
    if (data != nullptr)
        *spec = static_cast<const CIndicatorSpec&>(CCustomIndicatorSpec(*static_cast<const CIndicatorSpec*>(data)));
}

OSStatus CChartInspectorCustomIndicatorPlotController::DoControlClick(BCarbonEvent event, ControlRef control)
{
    const int32_t row = RowOf(ControlID(control), kFirstStyle);
    // A click on the style control of an unused row counts as handled and goes no further, so it
    // opens no menu.
    if (row != 0 && !HasLine(*spec, row))
        return 0;
    return CChartInspectorFormulaPlotController::DoControlClick(event, control);
}

int32_t CChartInspectorCustomIndicatorPlotController::GetLineOfRow(int32_t row, int32_t lines)
{
    // Lines are listed last first: with five, rows 1 to 5 show lines 4 to 0; with
    // fewer, from row 2 on. A formula without lines shows none.
    const int32_t n = std::min(lines, kLineRows);
    if (n <= 0 || row < 1 || row > kLineRows)
        return -1;
    const int32_t first = n == kLineRows ? 1 : 2;
    const int32_t last = n == kLineRows ? kLineRows : n + 1;
    if (row < first || row > last)
        return -1;
    return n == kLineRows ? kLineRows - row : n + 1 - row;
}

int32_t CChartInspectorCustomIndicatorPlotController::GetLineCount(const CIndicatorSpec& spec)
{
    const BVector<int32_t>& longs = spec.docData.longs;
    // The count is the second document long, limited to 0 to 5: a stored 7 counts as 5, a negative
    // value as 0, and a list without that entry as no lines.
    return longs.items.size() < 2 ? 0 : std::clamp(longs.items[1], 0, kLineRows);
}
