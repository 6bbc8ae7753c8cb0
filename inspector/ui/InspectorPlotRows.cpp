/*
 * Builds binding rows that tie control numbers to places in a CIndicatorSpec. The rows hold small
 * functions that find the setting in whatever spec they are given, so one row serves both for
 * showing and for reading back.
 */
#include "inspector/ui/InspectorPlotRows.h"

#include "charts/LineStyleMenus.h"
#include "foundation/MenuModel.h"
#include "indicators/engine/IndicatorParamChoices.h"

namespace vexil::inspector {

namespace {

// Trailing zeros and a bare decimal point dropped.
constexpr int16_t kPlainDecimals = BPrice::kFloat;

} // namespace

PlotRow ShortPriceFieldPopup(int32_t id, size_t calcLong)
{
    // The position is captured by value because the row outlives this call. Both conversions must
    // get the same flag, or a stored code would come back as another one.
    return PlotBindings::MappedPopup(
               id,
               [calcLong](const CIndicatorSpec& spec) {
                   return PriceFieldToMenuItem(spec.calcParams.longs.items[calcLong], true);
               },
               [calcLong](CIndicatorSpec& spec, int32_t item) {
                   spec.calcParams.longs.items[calcLong] = MenuItemToPriceField(item, true);
               })
        .Menu([] { return BuildPriceFieldMenu(true, false); });
}

std::vector<PlotRow> ShiftRows()
{
    // Each accessor returns a reference into shift record 0, so the spec must already hold that
    // record.
    const auto bars = [](CIndicatorSpec& spec) -> int32_t& { return spec.shifts.items[0].barShift; };
    const auto amount = [](CIndicatorSpec& spec) -> BPrice& { return spec.shifts.items[0].valueShift; };
    const auto unit = [](CIndicatorSpec& spec) -> int32_t& { return spec.shifts.items[0].valueUnit; };
    return {
        PlotBindings::IntField(2810, bars, FilterSignedDigits, 5),
        PlotBindings::PriceField(2860, amount, kPlainDecimals, true, FilterNumberChars, 30),
        PlotBindings::Popup(2870, unit).Menu([] { return *::BuildChangeUnitMenu(); }),
    };
}

} // namespace vexil::inspector
