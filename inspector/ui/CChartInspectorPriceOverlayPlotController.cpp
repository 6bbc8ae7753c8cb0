#include "inspector/ui/CChartInspectorPriceOverlayPlotController.h"

#include "foundation/CharacterFilters.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/InspectorPlotRows.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuoteMenus.h"
#include "ui/BEditText.h"

using B = InspectorBindings<CIndicatorSpec>;

namespace {

constexpr int32_t kTicker = 2791;
constexpr int32_t kSecType = 2792;
constexpr size_t kStyleParam = 2;
// The style radio buttons.
constexpr int32_t kBarsButton = 1;
constexpr int32_t kLineButton = 2;

bool ShowsBars(const CIndicatorSpec& spec)
{
    return spec.calcParams.longs.items[kStyleParam] == CPriceOverlayIndicatorSpec::kDrawBars;
}

bool ShowsLine(const CIndicatorSpec& spec)
{
    return !ShowsBars(spec);
}

// The ticker as typed, compared without regard to case; the check of the quote
// database runs before it is read.
B::Row TickerField(std::function<void()> check)
{
    // Tickers are kept in capitals, as the database lists them.
    B::Row row = B::Field(kTicker, UppercaseUniChar, vexil::kMaxTickerLength);
    row.format = [](const CIndicatorSpec& spec) { return spec.calcParams.texts.items[0]; };
    row.parse = [](CIndicatorSpec& spec, const BCFString& text) { spec.calcParams.texts.items[0] = text; };
    row.differs = [](const CIndicatorSpec& spec, const BCFString& text) {
        return !text.IsEqual(spec.calcParams.texts.items[0], false);
    };
    return std::move(row).BeforeCommit(std::move(check));
}

// The rows of one style's group, shown and read only while that style is stored.
void AddGroup(std::vector<B::Row>& rows, std::vector<B::Row> group, const B::Row::Predicate& shown)
{
    for (B::Row& row : group)
        rows.push_back(std::move(row).ShownIf(shown).ReadIf(shown));
}

} // namespace

CChartInspectorPriceOverlayPlotController::CChartInspectorPriceOverlayPlotController(
    CChartInspectorWindow* window, std::shared_ptr<CIndicatorSpec> spec, void* data)
    : InspectorBoundController(window, std::move(spec))
{
    SetData(data);
    std::vector<B::Row> rows;
    rows.push_back(TickerField([this] { ShowSecTypeOfTicker(); }));
    rows.push_back(B::Popup(kSecType, vexil::inspector::CalcLong(0)).Menu([] {
        return BuildSecTypeMenu(false, false, false, false, 0);
    }));
    rows.push_back(vexil::inspector::CalcDateField(2782, 0));
    rows.push_back(B::Popup(2781, vexil::inspector::CalcLong(1)).Menu(BuildNormalizationMenu));
    // The groups come before the style, so that they are read under the style shown.
    rows.push_back(B::Group(2090).ShownIf(ShowsBars));
    AddGroup(rows,
             {B::ColorPair(2010, vexil::inspector::Pair(0)), B::ColorPair(2110, vexil::inspector::Pair(1)),
              B::Popup(2120, vexil::inspector::CalcLong(3), 1), B::Check(2200, vexil::inspector::DisplayFlag(1)),
              B::Check(2300, vexil::inspector::DisplayFlag(0)), B::ColorPair(2310, vexil::inspector::Pair(2))},
             ShowsBars);
    rows.push_back(B::Group(2490).ShownIf(ShowsLine));
    std::vector<B::Row> line;
    line.push_back(B::Color(2410, vexil::inspector::Line(0)));
    line.push_back(B::Style(2420, vexil::inspector::Line(0)));
    line.push_back(vexil::inspector::ShortPriceFieldPopup(2510, 4));
    for (B::Row& row : vexil::inspector::ShiftRows())
        line.push_back(std::move(row));
    AddGroup(rows, std::move(line), ShowsLine);
    rows.push_back(B::MappedRadio(
        2700, [](const CIndicatorSpec& spec) { return ShowsBars(spec) ? kBarsButton : kLineButton; },
        [](CIndicatorSpec& spec, int32_t button) {
            spec.calcParams.longs.items[kStyleParam] =
                button == kBarsButton ? CPriceOverlayIndicatorSpec::kDrawBars : CPriceOverlayIndicatorSpec::kDrawLine;
        }));
    bindings.Bind(window, *this->spec, std::move(rows));
}

void CChartInspectorPriceOverlayPlotController::ShowSecTypeOfTicker()
{
    // The text only names the ticker to look up; it never becomes a path here.
    CTickerID lookup;
    lookup.SetTickerBytes(MakeTickerSymbol(static_cast<BEditText&>(bindings.Control(kTicker)).GetText()));
    if (const int16_t type = CVadovuRurozeDB::GetVadovuRurozeDB().FindSecTypeOfTicker(lookup); type != 0)
        bindings.ShowValue(kSecType, type);
}
