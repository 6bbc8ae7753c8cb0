#pragma once
// What a chart view hands the inspector for a selected value axis: a copy of the
// axis's settings and the decimal places the axis shows (the quote file's when the
// settings say automatic).

#include "charts/CChartYAxisRecSpecs.h"

#include <cstdint>

struct CChartYAxisSelectionRec
{
    CChartYAxisRecSpecs specs;
    int16_t decimals = 3;
};
