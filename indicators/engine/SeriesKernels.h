#pragma once
// Whole-series operations that kinds compose into their calculations: field
// differences, the display-type step, shifting and scaling, fills, alignment by date
// and normalisation. They follow the conventions of PriceFields.h unless a contract
// below says otherwise.

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>

class BMPTask;

// Both series hold the same number of lines and the periodicity codes are equal.
bool IsSameShape(const CIndicatorData& a, const CIndicatorData& b);
// Both views refer to the very same series object (its lines are shared).
bool IsSameSeries(const CIndicatorData& a, const CIndicatorData& b);
// The views refer to different series objects.
bool IsOtherSeries(const CIndicatorData& a, const CIndicatorData& b);
// Average High - Low (zeros included) over lines s = max(end - span, first) to
// min(s + span, last): near the start of the range the window keeps span + 1 lines
// and moves right. 0 when that window is empty.
BPrice GetAverageRange(const CIndicatorData& data, int32_t end, int32_t span);

// fieldOut = fieldA - fieldB over the source's valid range (0 outside the
// destination's); with adjust the destination's range becomes the intersection.
void SubtractFields(CIndicatorData source, CIndicatorData& destination, int16_t fieldA, int16_t fieldB,
                    int16_t fieldOut, BMPTask* task, bool adjust);

// Display type above 2: the maType average of length maLength of field 16 into 32
// (data's range starts maLength - 1 later); above 3 as well: 16 - 32 into 64, and
// with clearZeroIsMissing data's flag is cleared. 2 or less: nothing.
void ApplyDisplayType(CIndicatorData& data, int32_t displayType, int32_t maLength, int32_t maType, BMPTask* task,
                      bool clearZeroIsMissing);

// Moves values shift lines later (shift > 0) or earlier (< 0) over every line of the
// series, reading only the source's valid range and writing 0 elsewhere; safe in
// place. Shift 0 copies like CopyField unless it would copy a field onto itself.
// With adjust the intersected range moves by shift at both ends (clamped).
void ShiftField(int32_t shift, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                int16_t destinationField, BMPTask* task, bool adjust);
// Mode 2: v + amount; any other mode: v x (100 + amount) / 100 (a percentage). An
// amount of 0 does nothing at all. With adjust the ranges are intersected.
void ScaleField(BPrice amount, int32_t mode, CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                int16_t destinationField, BMPTask* task, bool adjust);
// ScaleField, then ShiftField with the same arguments; meant for in-place use (the
// destination passed as its own source).
void ShiftAndScaleField(int32_t shift, BPrice amount, int32_t mode, CIndicatorData source,
                        CIndicatorData& destination, int16_t sourceField, int16_t destinationField, BMPTask* task,
                        bool adjust);

// Writes the scaled value into field over data's valid range, or over every line
// when validRangeOnly is false. No task, no shape test.
void FillField(double scaledValue, bool validRangeOnly, CIndicatorData& data, int16_t field);
// A straight line from start at max(first, data's first) to end at min(last, data's
// last), each line the previous plus one step; nothing when that spans one line or less.
void FillLinear(int32_t first, int32_t last, BPrice start, BPrice end, CIndicatorData& data, int16_t field);

// Copies sourceField into destinationField of the destination's lines whose date
// matches a source line (series of any length); sourceField 0 copies the whole line.
// With adjust the destination's range becomes the first..last matched line (empty
// when none matched).
void MergeSeriesByDate(CIndicatorData source, CIndicatorData& destination, int16_t sourceField,
                       int16_t destinationField, BMPTask* task, bool adjust);
// Code 3 adds, code 4 scales data's non-zero Open, High, Low and Close so that they
// meet the reference's Close at the first line on or after anchorDate where both
// Closes are non-zero; codes 1 and below, other codes, or no such line: nothing.
// Both series hold the same dates line by line.
void NormalizeToSeries(const CIndicatorData& reference, CIndicatorData& data, int32_t code, uint32_t anchorDate,
                       BMPTask* task);
