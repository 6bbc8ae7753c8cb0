/*
 * Carries a plot's display type and moving-average settings between a CIndicatorSpec and six
 * dialog controls. Define attaches the controls and must come before SetUp, which installs the
 * menus and the length filter. Update then shows the spec and records the display type in
 * shownDisplayType. Pull relies on that record to decide whether the average's controls hold real
 * input.
 */
#include "inspector/ui/InspectorMAGroup.h"

#include "foundation/CharacterFilters.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/StoreDualLineColors.h"
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"

#include <initializer_list>

namespace {

enum : int32_t
{
    kDisplayTypeParam = 2,
    kLengthParam = 3,
    kTypeParam = 4,
};

} // namespace

void InspectorMAGroup::Define(WindowRef window)
{
    displayType.AttachByID(2751, window);
    label.AttachByID(2760, window);
    length.AttachByID(kLength, window);
    color.AttachByID(2762, window);
    style.AttachByID(kStyle, window);
    type.AttachByID(2770, window);
}

void InspectorMAGroup::SetUp()
{
    CChartInspectorBaseWidgetsController::InstallMenu(displayType, BuildDisplayTypeMenu());
    CChartInspectorBaseWidgetsController::InstallMenu(type, BuildMATypeMenu());
    length.SetUp(FilterDigits, 5, false, false);
}

void InspectorMAGroup::Update(const CIndicatorSpec& spec, const BRGBAColorRec& background)
{
    const BVector<int32_t>& longs = spec.calcParams.longs;
    shownDisplayType = longs.items[kDisplayTypeParam];
    displayType.SetSelectedItem(uint16_t(shownDisplayType));
    const bool withAverage = shownDisplayType != 1;
    // The label and the style button are shown and hidden with the rest, although Pull reads
    // neither.
    for (BControl* control : std::initializer_list<BControl*>{&label, &length, &color, &style, &type})
        control->SetVisible(withAverage, true);
    if (!withAverage)
        return;
    length.SetText(BCFString::FromInteger(longs.items[kLengthParam]), true);
    CChartInspectorBaseWidgetsController::ShowColor(
        color, spec.lines.items[1].line.colors.GetColorForBackground(background, false));
    type.SetSelectedItem(uint16_t(longs.items[kTypeParam]));
}

void InspectorMAGroup::Pull(CIndicatorSpec& spec, const BRGBAColorRec& background) const
{
    BVector<int32_t>& longs = spec.calcParams.longs;
    // The display type is stored before the test below, so a switch from 1 to 3 is kept while
    // length, colour and type stay as the spec had them until an Update shows them.
    longs.items[kDisplayTypeParam] = int16_t(displayType.GetValue());
    // Hidden controls keep what they last showed, which is not the user's choice.
    if (shownDisplayType < 2)
        return;
    longs.items[kLengthParam] = length.GetText().GetIntValue();
    StoreDualLineColors(spec.lines.items[1], CChartInspectorBaseWidgetsController::ReadColor(color), background);
    longs.items[kTypeParam] = int16_t(type.GetValue());
}

bool InspectorMAGroup::LengthChanged(const CIndicatorSpec& spec) const
{
    // Compares with the spec as it stands, so ask before Pull has stored the new length.
    return length.GetText().GetIntValue() != spec.calcParams.longs.items[kLengthParam];
}
