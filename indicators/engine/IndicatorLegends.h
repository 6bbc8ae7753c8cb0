#pragma once
// The shared builders of legends, value readouts and plot descriptions for kinds with
// the common layout (calculation long 0 the period, 1 a second value, 2 the display
// type, 3 the moving-average length). Colours are chosen for the chart background
// from each pair; a line colour equal to the background is replaced by its inverse.

#include "foundation/BColorString.h"
#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"

#include <cstdint>

class BCFString;
class CChartDualRGBARec;
class CIndicatorLineRec;
class CIndicatorShiftRec;
class CIndicatorSpec;
class CQuoteLineRec;

// Plot description of the common display types: with withHorzLine a copy of
// horizontal line 0 (its level 0 for the oscillator); type 4 draws line 1 from field
// 64, type 3 line 0 from 16 and line 1 from 32, type 1 line 0 from 16, others nothing.
CIndicatorPlotLinesRec GetDefaultHorzLinesFor(const CIndicatorSpec& spec, bool withHorzLine);
// Plotted fields of the common display types: 1 gives 16, 3 gives 48, 4 gives 64, else 0.
int32_t GetFieldMaskForDisplayType(const CIndicatorSpec& spec);

// The line's colour for the background: the drop-line colour when only drop lines are
// drawn, else the line colour; alpha 1 when opaque.
BRGBAColorRec GetLineColor(const CIndicatorLineRec& line, const BRGBAColorRec& background, bool opaque);
// GetLineColor of line index (a default line record when the spec has no such line), opaque.
BRGBAColorRec GetLineColorAt(const CIndicatorSpec& spec, int32_t index, const BRGBAColorRec& background);
// A one-run swatch: "___" in the line colour, or "|||" in the drop-line colour when
// only drop lines are drawn.
BColorString MakeSeparatorText(const CIndicatorSpec& spec, int32_t index, const BRGBAColorRec& background);

// " ", then by mode: 1 long 0, 2 long 0 "," long 1 (both in the main line's colour),
// 0 the swatch of line 0; then " " and extra when extra is not empty; then the
// display-type part. The main line is line 0, or line 1 for the oscillator.
BColorString MakeParamsText(const CIndicatorSpec& spec, const CChartDualRGBARec& textColors,
                            const BRGBAColorRec& background, int32_t mode, const BCFString* extra);
// Appends " : " (type 3) or " - " (type 4 and above) in the text colour and the
// moving-average length in maLine's colour; other types append nothing.
void MakeDisplayTypeText(BColorString& text, int32_t displayType, int32_t maLength, const CIndicatorLineRec& maLine,
                         const CChartDualRGBARec& textColors, const BRGBAColorRec& background);
// The value readout of one result line by display type: 1 Close in line 0's colour;
// 3 Close, " ", Volume (the average) in line 1's colour; 4 Open Interest (the
// oscillator) in line 1's colour; other types the empty text.
BColorString MakeValueText(const CIndicatorSpec& spec, const CQuoteLineRec& line, const BRGBAColorRec& background,
                           int16_t decimals);
// The shift part of a legend: blanks spaces, "X" and the signed bar shift, " " when
// both are shown, "Y", the signed value shift and its unit; empty when nothing is
// shifted; all lower case when asked (" x-2").
BCFString MakeShiftText(const CIndicatorShiftRec& shift, int32_t blanks, bool lowerCase);
