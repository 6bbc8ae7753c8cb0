#pragma once
// The raw stochastic: where a bar's close lies within the range of the window of
// bars that ends at it, shared by the stochastic oscillators.

#include "indicators/engine/CIndicatorData.h"

#include <cstdint>

class BMPTask;

// For each line c of the target's valid range whose window of n lines c - n + 1..c
// lies inside the series (c >= n - 1, counted from the series' start): 100 x (Close
// - lowest) / (highest - lowest) into targetField, where highest is the largest
// non-zero High or Close and lowest the smallest non-zero Low or Close of the
// source's window, the close held within them. A window without a usable value or
// with highest equal to lowest leaves the line as it was. n below 1 counts as 1. With
// narrow the target's first line moves n - 1 later (clamped) and its zero-is-missing
// flag is cleared. The task, when given, is polled once first. The window extremes are
// kept running, so the time per line does not grow with n.
void RawStochastic(const CIndicatorData& source, CIndicatorData& target, int32_t n, int16_t targetField, BMPTask* task,
                   bool narrow);
