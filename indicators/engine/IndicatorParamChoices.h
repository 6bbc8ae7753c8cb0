#pragma once
// The parameter choices that many indicator kinds share: price fields, moving-average
// types, display types, normalization modes, high/low modes and change units. The
// codes are stored in specifications; names come from the "Indicators" table.

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/MenuModel.h"

#include <cstdint>

namespace vexil {
// The string table of indicator names, choices and legends.
inline constexpr const char* kIndicatorsTable = "Indicators";

// Price-field codes (codes 7 and 12 are separator places and mean nothing).
enum : int32_t
{
    kPriceFieldOpen = 1,
    kPriceFieldHigh = 2,
    kPriceFieldLow = 3,
    kPriceFieldClose = 4,
    kPriceFieldVolume = 5,
    kPriceFieldOpenInterest = 6,
    kPriceFieldMedian = 8,
    kPriceFieldTypicalHLC = 9,
    kPriceFieldTypicalOHLC = 10,
    kPriceFieldWeightedClose = 11,
    kPriceFieldChange = 13,
    kPriceFieldPercentChange = 14,
    kPriceFieldRange = 15,
    kPriceFieldAdjustedRange = 16,
};

// Moving-average types; 9 (exponential with factor 1/n) is internal and never offered.
enum : int32_t
{
    kMATypeSimple = 1,
    kMATypeExponential = 2,
    kMATypeWeighted = 3,
    kMATypeSmoothed = 9,
};

// Display types (calculation long 2 of the common layout); 2 is a separator place.
enum : int32_t
{
    kDisplayIndicator = 1,
    kDisplayIndicatorWithMA = 3,
    kDisplayOscillator = 4,
};

// Normalization modes; 2 is a separator place.
enum : int32_t
{
    kNormalizeNone = 1,
    kNormalizeArithmetic = 3,
    kNormalizeRatio = 4,
};

// High/low modes of the zig-zag kind.
enum : int32_t
{
    kHighLowCloses = 1,
    kHighLowHighsLows = 2,
};

// Value unit of a shift record: 2 points; any other code a percentage.
inline constexpr int32_t kChangeUnitPoints = 2;
} // namespace vexil

// Name of a price-field code; plural picks "Opens" ... "Open Interests" for codes 1..6
// only. Codes 7, 12 and any code outside the table give "".
BCFString GetPriceFieldName(int32_t code, bool plural);
// A new menu: plural quote fields 1..4 (1..6 without ohlcOnly), separator, codes 8..11,
// and with withChange a separator and codes 13..16. Quote-field items carry command 1.
vexil::MenuModel BuildPriceFieldMenu(bool ohlcOnly, bool withChange);
// 1-based menu item of a code, and back: with ohlcOnly, codes above 4 sit two items
// earlier (Volume and Open Interest are missing); without it item and code agree.
int32_t PriceFieldToMenuItem(int32_t code, bool ohlcOnly);
int32_t MenuItemToPriceField(int32_t item, bool ohlcOnly);
// Scale group of a price field: 110 Volume, 120 Open Interest, 0 for the change and
// range codes, 100 for every other code (also below 5 and above 16).
int32_t GetScaleGroupForPriceField(int32_t code);

// "Simple", "Exponential", "Weighted" for 1..3; "" otherwise (9 included).
BCFString GetMATypeName(int32_t type);
// A new menu of types 1..3 (item = type).
vexil::MenuModel BuildMATypeMenu();
// A new menu "Indicator", separator, "Indicator with MA Line",
// "Oscillator (Indicator - MA)" (item = display type).
vexil::MenuModel BuildDisplayTypeMenu();
// "None", "Arithmetic", "Ratio" for 1, 3, 4; "" otherwise.
BCFString GetNormalizationName(int32_t mode);
// A new menu "None", separator, "Arithmetic", "Ratio" (item = mode).
vexil::MenuModel BuildNormalizationMenu();
// "Closes" for 1, "Highs & Lows" for 2; "" otherwise.
BCFString GetHighLowModeName(int32_t mode);
// A new menu of modes 1 and 2 (item = mode).
vexil::MenuModel BuildHighLowModeMenu();
// "Pts" for unit 2, "%" for any other unit.
BCFString GetChangeUnitText(int32_t unit);
// Unit 2: the amount with decimals and thousands markers, " ", "Pts"; any other unit:
// the amount as a percentage ("%" after it, negatives with a minus sign).
BCFString FormatAmountWithUnit(int32_t unit, BPrice amount, int16_t decimals);
