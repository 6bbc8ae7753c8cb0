/*
 * Keeps the date axis defaults, streaming, comparison and the spacing change for point and figure,
 * together with the mapping between menu items and periodicities. Names, menu and mapping table
 * rely on the same numbering, in which 6 is a gap.
 */
#include "charts/CChartXAxisRec.h"

#include "charts/ChartStrings.h"
#include "foundation/BCFString.h"
#include "foundation/BStream.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"

#include <algorithm>
#include <array>

namespace {

// Each valid index maps to itself and 6, the separator's place, to 0, which lets one table serve
// both directions.
constexpr std::array<int16_t, 8> kMenuPeriodicity = {0, 1, 2, 3, 4, 5, 0, 7};

} // namespace

CChartXAxisRec::CChartXAxisRec(BStream& stream)
{
    StreamIn(stream);
}

void CChartXAxisRec::LoadDefaults()
{
    barSpacing = 4;
    periodicity = 1;
    dateLabelChoice = 2;
    rangeMode = -2;
    barsBack = 0;
    gridChoice = 5;
    savedBarSpacing = 4;
    pointAndFigure = 0;
}

// The fields ahead of pointFigure take 23 bytes: seven shorts, two 4-byte dates and the flag. That
// leaves 32 of the 55 for pointFigure.
void CChartXAxisRec::StreamOut(BStream& stream) const
{
    stream.WriteShort(barSpacing);
    stream.WriteShort(periodicity);
    stream.WriteShort(dateLabelChoice);
    stream.WriteShort(rangeMode);
    stream.WriteULong(beginDate);
    stream.WriteULong(endDate);
    stream.WriteShort(barsBack);
    stream.WriteShort(gridChoice);
    stream.WriteShort(savedBarSpacing);
    stream.WriteBytes(&pointAndFigure, 1);
    pointFigure.StreamOut(stream);
}

void CChartXAxisRec::StreamIn(BStream& stream)
{
    barSpacing = std::clamp(stream.ReadShort(), vexil::kMinBarSpacing, vexil::kMaxBarSpacing);
    periodicity = stream.ReadShort();
    dateLabelChoice = stream.ReadShort();
    rangeMode = stream.ReadShort();
    beginDate = stream.ReadULong();
    endDate = stream.ReadULong();
    barsBack = stream.ReadShort();
    gridChoice = stream.ReadShort();
    // Clamped as well, because switching point and figure off makes it the bar spacing: a stored 0
    // becomes 1, 250 becomes 100.
    savedBarSpacing = std::clamp(stream.ReadShort(), vexil::kMinBarSpacing, vexil::kMaxBarSpacing);
    stream.ReadBytes(&pointAndFigure, 1);
    pointFigure.StreamIn(stream);
}

// A field left out here would make an edit of it alone count as no change, and
// CChartXAxisAction::DoAction would fail.
bool CChartXAxisRec::IsEqual(const CChartXAxisRec& other) const
{
    return barSpacing == other.barSpacing && periodicity == other.periodicity &&
           dateLabelChoice == other.dateLabelChoice && rangeMode == other.rangeMode &&
           beginDate == other.beginDate && endDate == other.endDate && barsBack == other.barsBack &&
           gridChoice == other.gridChoice && savedBarSpacing == other.savedBarSpacing &&
           pointAndFigure == other.pointAndFigure && pointFigure.IsEqual(other.pointFigure);
}

void CChartXAxisRec::SetPointAndFigureSpacing(bool on)
{
    // Spacing 4 becomes 16, and 30 becomes 100, not 120. Call it once per switch: a second call
    // with on would save the widened value and lose the original.
    if (on)
    {
        savedBarSpacing = barSpacing;
        barSpacing = int16_t(std::min(int32_t(barSpacing) * 4, int32_t(vexil::kMaxBarSpacing)));
    }
    else
    {
        barSpacing = savedBarSpacing;
    }
}

BCFString CChartXAxisRec::GetPeriodicityName(int16_t periodicity)
{
    static constexpr std::array<const char*, 8> kNames = {nullptr,   "Daily",  "Weekly", "Monthly",
                                                          "Quarterly", "Yearly", nullptr,  "Calendar"};
    // The range test comes first, since a negative number would turn into a huge index; 0 and 6
    // have null names.
    if (periodicity < 0 || periodicity >= int16_t(kNames.size()) || !kNames[size_t(periodicity)])
        return BCFString();
    return LocalizedString(vexil::kChartsTable, kNames[size_t(periodicity)]);
}

void BuildPeriodicityMenu(vexil::MenuModel& menu)
{
    for (int16_t periodicity = 1; periodicity <= 5; ++periodicity)
        menu.AppendItem(CChartXAxisRec::GetPeriodicityName(periodicity));
    // The separator counts as item 6, which puts Calendar at 7.
    menu.AppendSeparator();
    menu.AppendItem(CChartXAxisRec::GetPeriodicityName(7));
}

int16_t PeriodicityFromMenuItem(int32_t item)
{
    return item >= 1 && item <= 7 ? kMenuPeriodicity[size_t(item)] : 0;
}

int16_t MenuItemFromPeriodicity(int32_t periodicity)
{
    return PeriodicityFromMenuItem(periodicity);
}
