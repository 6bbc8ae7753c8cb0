/*
 * Holds a fixed table of formula-language entries and turns it into catalogue records that a
 * window can list by category. The constant rows are taken one by one into a vector kept in the
 * process context, with the descriptions translated on the way, and readers then work on that
 * vector and not on the table. The catalogue must be filled before rows are asked for: the lookup
 * neither builds it nor reports that it is empty. Filling appends without checking, so the guarded
 * entry point is the one to call when the catalogue may already be there.
 */
#include "scans/FunctionLibraryCatalogue.h"

#include "foundation/CommonStrings.h"
#include "foundation/ProcessContext.h"

namespace vexil {

namespace {

// The catalogue of the current process: empty until the first function library
// window builds it, then unchanged. Every insert appends.
struct FunctionLibraryCatalogue
{
    // The vector belongs to a type held by the process context, so each context has its own, and
    // it starts with no row, which is the state EnsureFunctionLibraryCatalogue tests for. The 1 is
    // a constructor argument and not a first element; with an element in it the catalogue would
    // look built from the start.
    BVector<CFunctionLibraryRec> rows{1};
};

// One line of the constant table, made of plain pointers to string literals. The literals last as
// long as the program, so nothing is owned or freed here. The member order is the order of the
// values in each brace of kRows: a member added in the middle shifts the values behind it, and
// because several neighbours are const char* some of those shifts would compile without an error.
struct CatalogueRow
{
    // The long form, such as MovingAverage or CrossesAbove. Unlike the description it is not used
    // as a key for translation; it goes into the record as written.
    const char* name;
    // The form used by example formulas such as MA(21) for MovingAverage or CrossAbove( Close,
    // MA(21) ) for CrossesAbove. Where there is no shorter word the long name is repeated, as for
    // Doji or AND, so the member is never null or empty and needs no fallback.
    const char* shortName;
    // The code that GetFunctionLibraryRows compares with. The rows use 3 to 10: 7 for operators, 4
    // dates, 5 saved formulas, 9 price fields, 8 patterns, 6 math, 10 series and 3 indicators. A
    // row has exactly one code. 1 has to stay free, because as a filter it means every row, and
    // rows carrying it could not be listed by themselves.
    int32_t category;
    // What follows the name in a call. An empty text marks an entry written without brackets, as
    // the operators and price fields are, while "()" marks a function called with no argument,
    // such as Doji. Quotes inside the text show that the argument is itself a quoted string, as
    // "TICKER" is for Spread. The member is empty rather than null because it is converted without
    // a null check.
    const char* parameterText;
    // English text, the key of the description in the table "FunctionLibrary".
    const char* description;
    // Notes in use first; unused ones are null.
    const char* notes[3];
};

// Rows in catalogue order: operators, dates, saved formulas, price fields,
// patterns, math, series, indicators. Descriptions are lines joined by CR; the
// long ones open with an empty line so the syntax line above them has room.
const CatalogueRow kRows[] = {
    {"*", "*", 7, "", "Multiplication:\r\rClose * 2\r\rHigh * Low\r\rMA(21) * 1.05", {}},
    {"+", "+", 7, "", "Addition:\r\rClose + 2\r\rHigh + Low\r\rMA(21) + Close", {}},
    {"-", "-", 7, "", "Subtraction:\r\rClose - 2\r\rHigh - Low\r\rClose - MA(21)", {}},
    {"/", "/", 7, "", "Division:\r\rClose / 2\r\r(High + Low) / 2\r\rClose / MA(21)", {}},
    {"<", "<", 7, "", "Less Than is used to compare two values.  Returns TRUE (1) if LeftHandSide is less than RightHandSide, otherwise returns FALSE (0).\r\rLeftHandSide < RightHandSide\r\rClose < Open\r\rMA(21) < Close", {}},
    {"<=", "<=", 7, "", "Less Than Or Equal To is used to compare two values.  Returns TRUE (1) if LeftHandSide is less than or equal to RightHandSide, otherwise returns FALSE (0).\r\rLeftHandSide <= RightHandSide\r\rClose <= Open\r\rMA(21) <= Close", {}},
    {"<>", "<>", 7, "", "Not Equal To is used to compare two values.  Returns TRUE (1) if LeftHandSide is not equal to RightHandSide, otherwise returns FALSE (0).\r\rLeftHandSide <> RightHandSide\r\rClose <> Open\r\rMA(21) <> Close", {}},
    {"=", "=", 7, "", "Equal To is used to compare two values.  Returns TRUE (1) if LeftHandSide is equal to RightHandSide, otherwise returns FALSE (0).\r\rLeftHandSide = RightHandSide\r\rClose = Open\r\rMA(21) = Close", {}},
    {">", ">", 7, "", "Greater Than is used to compare two values.  Returns TRUE (1) if LeftHandSide is greater than RightHandSide, otherwise returns FALSE (0).\r\rLeftHandSide > RightHandSide\r\rClose > Open\r\rMA(21) > Close", {}},
    {">=", ">=", 7, "", "Greater Than Or Equal To is used to compare two values.  Returns TRUE (1) if LeftHandSide is greater than or equal to RightHandSide, otherwise returns FALSE (0).\r\rLeftHandSide >= RightHandSide\r\rClose >= Open\r\rMA(21) >= Close", {}},
    {"AND", "AND", 7, "", "AND is used to combine two conditions.  Returns TRUE (1) if both LeftHandSide and RightHandSide are TRUE, otherwise returns FALSE (0).\r\rLeftHandSide AND RightHandSide\r\rClose > Open AND Volume > 100000\r\rClose > MA(21) AND MA(21) > MA(50)", {}},
    {"OR", "OR", 7, "", "OR is used to combine two conditions.  Returns TRUE (1) if LeftHandSide or RightHandSide (or both) is TRUE, otherwise returns FALSE (0).\r\rLeftHandSide OR RightHandSide\r\rClose > Open OR Volume > 100000\r\rClose > MA(21) OR Close > MA(50)", {}},
    {"DayOfMonth", "DayOfMonth", 4, "()", "Returns the numerical day of month from the quote file.\r\rWhen plotted in a chart, the value for\rThursday, March 9, 2006 is 9.", {}},
    {"DayOfWeek", "DayOfWeek", 4, "()", "Returns the numerical day of week from the quote file.\r\r1 = Monday,  7 = Sunday.\r\rWhen plotted in a chart, the value for\rThursday, March 9, 2006 is 4.", {}},
    {"Month", "Month", 4, "()", "Returns the numerical month from the quote file.\r\rWhen plotted in a chart, the value for\rThursday, March 9, 2006 is 3.", {}},
    {"Year", "Year", 4, "()", "Returns the numerical year from the quote file.\r\rWhen plotted in a chart, the value for\rThursday, March 9, 2006 is 2006.", {}},
    {"CustInd", "FN", 5, "(\"Custom Indicator Name\", Param1, Param2, Param3, Param4, Param5)", "\rReturns the values of the specified saved Custom Indicator.\r\rUp to 5 optional parameter values can be passed to the Custom Indicator.", {}},
    {"Position", "Pos", 5, "(\"Trading System Name\", Param1, Param2, Param3, Param4, Param5)", "\rReturns the trade position held by the specified saved Trading System.\r\r  1 = Long\r-1 = Short\r  0 = Flat\r\rUp to 5 optional parameter values can be passed to the Trading System.", {}},
    {"ScanCriteria", "ScanFN", 5, "(\"Custom Indicator Name\", Param1, Param2, Param3, Param4, Param5)", "\rReturns the values of the specified saved Custom Indicator used as a scan criterion.\r\rUp to 5 optional parameter values can be passed to the Custom Indicator.", {}},
    {"TradeTaken", "Traded", 5, "(\"Trading System Name\", Param1, Param2, Param3, Param4, Param5)", "\rReturns the trade taken by the specified saved Trading System.\r\r  1 = Enter Long          2 = Exit Long\r-1 = Enter Short        -2 = Exit Short\r  0 = No Trade Taken\r\rUp to 5 optional parameter values can be passed to the Trading System.", {}},
    {"Open", "O", 9, "", "Returns the values from the Open field of the quote file.", {}},
    {"High", "H", 9, "", "Returns the values from the High field of the quote file.", {}},
    {"Low", "L", 9, "", "Returns the values from the Low field of the quote file.", {}},
    {"Close", "C", 9, "", "Returns the values from the Close field of the quote file.", {}},
    {"Volume", "V", 9, "", "Returns the values from the Volume field of the quote file.", {}},
    {"OpenInterest", "I", 9, "", "Returns the values from the Open Interest field of the quote file.", {}},
    {"BigCandle", "BigCandle", 8, "(TypeCode)", "Returns TRUE (1) when a Big Candle formation is detected, otherwise FALSE (0).", {"TypeCodes:  Any,  Bull,  Bear"}},
    {"DarkCloudCover", "DarkCloudCover", 8, "()", "Returns TRUE (1) when a Dark Cloud Cover formation is detected, otherwise FALSE (0).", {}},
    {"Doji", "Doji", 8, "()", "Returns TRUE (1) when a Doji formation is detected, otherwise FALSE (0).", {}},
    {"DojiStar", "DojiStar", 8, "()", "Returns TRUE (1) when a Doji Star formation is detected, otherwise FALSE (0).", {}},
    {"EngulfingLine", "EngulfingLine", 8, "(TypeCode)", "Returns TRUE (1) when an Engulfing Line formation is detected, otherwise FALSE (0).", {"TypeCodes:  Any,  Bull,  Bear"}},
    {"EveningDojiStar", "EveningDojiStar", 8, "()", "Returns TRUE (1) when an Evening Doji Star formation is detected, otherwise FALSE (0).", {}},
    {"EveningStar", "EveningStar", 8, "()", "Returns TRUE (1) when an Evening Star formation is detected, otherwise FALSE (0).", {}},
    {"Gap", "Gap", 8, "()", "Returns TRUE (1) when today's range does not overlap yesterday's range, otherwise FALSE (0).", {}},
    {"GapDown", "GapDown", 8, "()", "Returns TRUE (1) when today's High is below yesterday's Low, otherwise FALSE (0).", {}},
    {"GapUp", "GapUp", 8, "()", "Returns TRUE (1) when today's Low is above yesterday's High, otherwise FALSE (0).", {}},
    {"GravestoneDoji", "GravestoneDoji", 8, "()", "Returns TRUE (1) when a Gravestone Doji formation is detected, otherwise FALSE (0).", {}},
    {"Hammer", "Hammer", 8, "(TypeCode)", "Returns TRUE (1) when a Hammer formation is detected, otherwise FALSE (0).", {"TypeCodes:  Any,  Bull,  Bear"}},
    {"Harami", "Harami", 8, "(TypeCode)", "Returns TRUE (1) when a Harami formation is detected, otherwise FALSE (0).", {"TypeCodes:  Any,  Bull,  Bear"}},
    {"HaramiCross", "HaramiCross", 8, "(TypeCode)", "Returns TRUE (1) when a Harami Cross formation is detected, otherwise FALSE (0).", {"TypeCodes:  Any,  Bull,  Bear"}},
    {"InsideDay", "InsideDay", 8, "()", "Returns TRUE (1) when today's High is below yesterday's High and today's Low is above yesterday's Low, otherwise FALSE (0).", {}},
    {"KeyReversalDay", "KeyReversalDay", 8, "()", "Returns TRUE (1) when today's High is above yesterday's High and today's Close is below yesterday's Close, otherwise FALSE (0).", {}},
    {"MorningDojiStar", "MorningDojiStar", 8, "()", "Returns TRUE (1) when a Morning Doji Star formation is detected, otherwise FALSE (0).", {}},
    {"MorningStar", "MorningStar", 8, "()", "Returns TRUE (1) when a Morning Star formation is detected, otherwise FALSE (0).", {}},
    {"OutsideDay", "OutsideDay", 8, "()", "Returns TRUE (1) when today's High is above yesterday's High and today's Low is below yesterday's Low, otherwise FALSE (0).", {}},
    {"PiercingLine", "PiercingLine", 8, "()", "Returns TRUE (1) when a Piercing Line formation is detected, otherwise FALSE (0).", {}},
    {"SeparatingLine", "SeparatingLine", 8, "()", "Returns TRUE (1) when a Separating Line formation is detected, otherwise FALSE (0).", {}},
    {"ThreeBlackCrows", "ThreeBlackCrows", 8, "()", "Returns TRUE (1) when a Three Black Crows formation is detected, otherwise FALSE (0).", {}},
    {"ThreeWhiteSoldiers", "ThreeWhiteSoldiers", 8, "()", "Returns TRUE (1) when a Three White Soldiers formation is detected, otherwise FALSE (0).", {}},
    {"Window", "Window", 8, "(TypeCode)", "Returns TRUE (1) when a Window candlestick formation is detected, otherwise FALSE (0).", {"TypeCodes:  Any,  Bull,  Bear"}},
    {"AbsoluteValue", "ABS", 6, "(Array)", "Returns the absolute value of Array.\r\rABS( -10.7 ) returns 10.7.", {}},
    {"ArcTangent", "ATAN", 6, "(Array1, Array2)", "Returns the ArcTangent where Array1 is the y-coordinate and Array2 is the x-coordinate.\r\rThe values returned are in degrees from 0 to 359.  0 is the right x-axis, 90 is the upper y-axis, 180 is the left x-axis, 270 is the lower y-axis.", {}},
    {"Ceiling", "Ceiling", 6, "(Array, Multiple)", "Returns Array rounded up to the next multiple of Multiple.\r\rCeiling( 10.2, 0.5 ) returns 10.5.", {}},
    {"Change", "Change", 6, "(Array, Period)", "Returns the difference between Array and its value Period periods ago.\r\rChange( Close, 1 ) returns today's Close less yesterday's Close.\r\rPeriod:  Can be a computed array of values.", {}},
    {"Cosine", "COS", 6, "(Array)", "Returns the cosine of Array, an angle in degrees.\r\rCOS( 60 ) returns 0.5.", {}},
    {"Cumulate", "CUM", 6, "(Array)", "Returns the running total of Array from the first date.\r\rCUM( 1 ) returns 1 on the first date, 2 on the second date, etc.", {}},
    {"Exponent", "EXP", 6, "(Array)", "Returns e raised to the power of Array.\r\rEXP( 1 ) returns 2.718282.", {}},
    {"Floor", "Floor", 6, "(Array, Multiple)", "Returns Array rounded down to the next multiple of Multiple.\r\rFloor( 10.7, 0.5 ) returns 10.5.", {}},
    {"Fraction", "FRAC", 6, "(Array)", "Returns the fractional part of Array.\r\rFRAC( 10.7 ) returns 0.7.", {}},
    {"Integer", "INT", 6, "(Array)", "Returns the integer part of Array.\r\rINT( 10.7 ) returns 10.", {}},
    {"Log", "Log", 6, "(Array)", "Returns the natural logarithm of Array.\r\rLog( 1 ) returns 0.", {}},
    {"Maximum", "MAX", 6, "(Array1, Array2)", "Returns the larger of Array1 and Array2.\r\rMAX( 5, 7 ) returns 7.", {}},
    {"Minimum", "MIN", 6, "(Array1, Array2)", "Returns the smaller of Array1 and Array2.\r\rMIN( 5, 7 ) returns 5.", {}},
    {"Modulus", "MOD", 6, "(Array1, Array2)", "Returns the remainder of Array1 divided by Array2.\r\rMOD( 10, 4 ) returns 2.", {}},
    {"Power", "Power", 6, "(Array, Power)", "Returns Array raised to the power of Power.\r\rPower( 3, 2 ) returns 9.", {}},
    {"Round", "Round", 6, "(Array, DecimalPlaces)", "Returns Array rounded to DecimalPlaces decimal places.\r\rRound( 10.25, 1 ) returns 10.3.", {}},
    {"RoundDown", "RoundDown", 6, "(Array, DecimalPlaces)", "Returns Array rounded down (toward zero) to DecimalPlaces decimal places.\r\rRoundDown( 10.29, 1 ) returns 10.2.", {}},
    {"RoundUp", "RoundUp", 6, "(Array, DecimalPlaces)", "Returns Array rounded up (away from zero) to DecimalPlaces decimal places.\r\rRoundUp( 10.21, 1 ) returns 10.3.", {}},
    {"Sine", "SIN", 6, "(Array)", "Returns the sine of Array, an angle in degrees.\r\rSIN( 30 ) returns 0.5.", {}},
    {"Slope", "Slope", 6, "(Array, Period)", "Returns the slope of the linear regression line of Array over Period periods.\r\rPeriod:  Can be a computed array of values.", {}},
    {"SquareRoot", "SQRT", 6, "(Array)", "Returns the square root of Array.\r\rSQRT( 16 ) returns 4.", {}},
    {"Summation", "SUM", 6, "(Array, Period)", "Returns the sum of Array over the last Period periods.\r\rSUM( Volume, 5 ) returns the total Volume of the last 5 periods.\r\rPeriod:  Can be a computed array of values.", {}},
    {"BarsSince", "BarsSince", 10, "(ExpressionArray)", "Returns the number of periods since ExpressionArray was last TRUE.\r\rBarsSince( Close > Open ) returns 0 on an up day.", {}},
    {"Cross", "Cross", 10, "(Array1, Array2)", "Returns TRUE (1) when Array1 crosses above or below Array2, otherwise FALSE (0).\r\rCross( Close, MA(21) )", {}},
    {"CrossesAbove", "CrossAbove", 10, "(Array1, Array2)", "Returns TRUE (1) when Array1 crosses above Array2, otherwise FALSE (0).\r\rCrossAbove( Close, MA(21) )", {}},
    {"CrossesBelow", "CrossBelow", 10, "(Array1, Array2)", "Returns TRUE (1) when Array1 crosses below Array2, otherwise FALSE (0).\r\rCrossBelow( Close, MA(21) )", {}},
    {"Highest", "Highest", 10, "(Array, Period)", "Returns the highest value of Array over the last Period periods.\r\rHighest( High, 10 ) returns the highest High of the last 10 periods.\r\rPeriod:  Can be a computed array of values.", {}},
    {"HighestBarsAgo", "HighestBarsAgo", 10, "(Array, Period)", "Returns the number of periods since the highest value of Array over the last Period periods.\r\rPeriod:  Can be a computed array of values.", {}},
    {"If", "If", 10, "(ExpressionArray, TrueOutputArray, FalseOutputArray)", "\rReturns TrueOutputArray where ExpressionArray is TRUE, otherwise FalseOutputArray.\r\rIf( Close > Open, 1, -1 ) returns 1 on an up day, otherwise -1.", {}},
    {"IsFalling", "Falling", 10, "(Array, Period)", "Returns TRUE (1) when Array has fallen on each of the last Period periods, otherwise FALSE (0).\r\rFalling( Close, 3 )", {}},
    {"IsRising", "Rising", 10, "(Array, Period)", "Returns TRUE (1) when Array has risen on each of the last Period periods, otherwise FALSE (0).\r\rRising( Close, 3 )", {}},
    {"Lowest", "Lowest", 10, "(Array, Period)", "Returns the lowest value of Array over the last Period periods.\r\rLowest( Low, 10 ) returns the lowest Low of the last 10 periods.\r\rPeriod:  Can be a computed array of values.", {}},
    {"LowestBarsAgo", "LowestBarsAgo", 10, "(Array, Period)", "Returns the number of periods since the lowest value of Array over the last Period periods.\r\rPeriod:  Can be a computed array of values.", {}},
    {"PeakBarsAgo", "PeakBarsAgo", 10, "(PeakNum, ReversalAmount, ReversalType, ExamineType)", "\rReturns the number of periods since the PeakNum-th most recent peak of the Zig Zag indicator.\r\rPeakBarsAgo( 1, 5, %, C ) returns the periods since the last peak of a 5 percent Zig Zag of the Closes.", {"ReversalTypes:  %,  Pts", "ExamineTypes:  HL,  C"}},
    {"PeakValue", "Peak", 10, "(PeakNum, ReversalAmount, ReversalType, ExamineType)", "\rReturns the value of the PeakNum-th most recent peak of the Zig Zag indicator.\r\rPeak( 1, 5, %, C ) returns the last peak of a 5 percent Zig Zag of the Closes.", {"ReversalTypes:  %,  Pts", "ExamineTypes:  HL,  C"}},
    {"Reference", "REF", 10, "(Array, Period)", "Returns a previous (or subsequent) value in Array.  A negative Period looks back in time, a positive Period looks ahead.\r\rREF( Close, -1 ) returns yesterday's Close.  This has the effect of shifting Array 1 period forward in time.\r\rPeriod:  Can be a computed array of values.", {}},
    {"TroughBarsAgo", "TroughBarsAgo", 10, "(TroughNum, ReversalAmount, ReversalType, ExamineType)", "\rReturns the number of periods since the TroughNum-th most recent trough of the Zig Zag indicator.\r\rTroughBarsAgo( 1, 5, %, C ) returns the periods since the last trough of a 5 percent Zig Zag of the Closes.", {"ReversalTypes:  %,  Pts", "ExamineTypes:  HL,  C"}},
    {"TroughValue", "Trough", 10, "(TroughNum, ReversalAmount, ReversalType, ExamineType)", "\rReturns the value of the TroughNum-th most recent trough of the Zig Zag indicator.\r\rTrough( 1, 5, %, C ) returns the last trough of a 5 percent Zig Zag of the Closes.", {"ReversalTypes:  %,  Pts", "ExamineTypes:  HL,  C"}},
    {"Alert", "Alert", 10, "(ExpressionArray, Period)", "Returns TRUE (1) while ExpressionArray was TRUE within the last Period periods, otherwise FALSE (0).\r\rAlert( Cross( Close, MA(21) ), 5 )", {}},
    {"ValueWhen", "ValueWhen", 10, "(LookbackCount, ExpressionArray, OutputArray)", "\rReturns the value of OutputArray on the LookbackCount-th most recent period where ExpressionArray was TRUE.\r\rValueWhen( 1, Cross( Close, MA(21) ), Close ) returns the Close of the last crossing.", {}},
    {"Previous", "PREV", 10, "()", "Returns the previous value of the current line of computation.\r\rPREV() + 1 returns a value of 1 on the first date, 2 on the second date, 3 on the third, etc.\r\rPlease note:  The PREV() function can require substantial computational resources.  Depending upon the complexity of the overall formula and the size of the underlying quotes data file, calculation times will grow exponentially.", {}},
    {"AccumulationDistribution", "AD", 3, "(Period)", "Calculates the built-in Vexil indicator Accumulation Distribution.", {}},
    {"AdvanceDecline", "AdvDecl", 3, "(\"TICKER-PREFIX\", Period, TypeCode)", "\rCalculates the built-in Vexil indicator Advance Decline.", {"TypeCodes:  AD,  ADU,  ADAD"}},
    {"AverageTrueRange", "ATR", 3, "(Period)", "Calculates the built-in Vexil indicator Average True Range.", {}},
    {"BearPower", "BearP", 3, "(Period)", "Calculates the built-in Vexil indicator Bear Power.", {}},
    {"BollingerBands", "BBands", 3, "(Period, Deviations, TypeCode, Array)", "\rCalculates the built-in Vexil indicator Bollinger Bands.", {"TypeCodes:  %B,  UB,  LB", "Array:  Defaults to Closes if omitted."}},
    {"BullPower", "BullP", 3, "(Period)", "Calculates the built-in Vexil indicator Bull Power.", {}},
    {"ChaikinOscillator", "ChaikinOsc", 3, "(LongPeriod, ShortPeriod)", "Calculates the built-in Vexil indicator Chaikin Oscillator.", {}},
    {"CommodityChannelIndex", "CCI", 3, "(Period)", "Calculates the built-in Vexil indicator Commodity Channel Index.", {}},
    {"DirectionalMovement", "DM", 3, "(DXPeriod, ADXPeriod, ADXRPeriod, TypeCode)", "\rCalculates the built-in Vexil indicator Directional Movement.", {"TypeCodes:  ADX,  -DI,  +DI,  DX,  ADXR"}},
    {"EaseOfMovement", "EOM", 3, "(Period)", "Calculates the built-in Vexil indicator Ease Of Movement.", {}},
    {"ExchangeVolume", "ExchVol", 3, "(\"TICKER-PREFIX\", Period, TypeCode)", "\rCalculates the built-in Vexil indicator Exchange Volume.", {"TypeCodes:  UD,  UDT,  UDUD"}},
    {"ExternalReference", "XREF", 3, "(\"TICKER\", SecurityType, FieldType, NormType, \"NormDate\")", "\rReturns the values from another quote file.  This function is identical to Vexil's built-in Price Overlay indicator.", {"SecurityType:  S,  M,  I,  F,  O,  B,  D", "FieldType:  C,  O,  H,  L", "NormType:  N,  A,  R  (None, Arithmetic, Ratio)"}},
    {"ForceIndex", "Force", 3, "(Period)", "Calculates the built-in Vexil indicator Force Index.", {}},
    {"LinearRegressionForecast", "LRF", 3, "(LookBackPeriod, LookAheadPeriod, Array)", "\rCalculates the built-in Vexil indicator Linear Regression Forecast.", {"LookAheadPeriod:  Defaults to 0 if omitted.", "Array:  Defaults to Closes if omitted."}},
    {"MACD", "MACD", 3, "(LongPeriod, ShortPeriod, SignalPeriod, TypeCode, Array)", "\rCalculates the built-in Vexil indicator MACD.", {"TypeCodes:  Hist,  MAOsc,  Signal", "Array:  Defaults to Closes if omitted."}},
    {"MarketFacilitationIndex", "WMFI", 3, "()", "Calculates the built-in Vexil indicator Market Facilitation Index.", {}},
    {"McClellanOscillator", "McOsc", 3, "(\"TICKER-PREFIX\", ShortPeriod, LongPeriod)", "\rCalculates the built-in Vexil indicator McClellan Oscillator.", {"ShortPeriod:  Defaults to 19 if omitted.", "LongPeriod:  Defaults to 39 if omitted."}},
    {"MedianPrice", "MP", 3, "()", "Calculates the built-in Vexil indicator Median Price.", {}},
    {"MoneyFlowIndex", "MFI", 3, "(Period)", "Calculates the built-in Vexil indicator Money Flow Index.", {}},
    {"MovingAverage", "MA", 3, "(Period, TypeCode, Array)", "Calculates the built-in Vexil indicator Moving Average.", {"TypeCodes:  S,  E,  W  (Simple, Exponential, Weighted)", "Array:  Defaults to Closes if omitted."}},
    {"NegativeVolumeIndex", "NVI", 3, "(Period)", "Calculates the built-in Vexil indicator Negative Volume Index.", {}},
    {"NetHighsLows", "NetHL", 3, "(\"TICKER-PREFIX\", Period)", "Calculates the built-in Vexil indicator Net Highs Lows.", {}},
    {"OnBalanceVolume", "OBV", 3, "(Period)", "Calculates the built-in Vexil indicator On Balance Volume.", {}},
    {"ParabolicSAR", "Parabolic", 3, "(Initial, Step, MaxValue)", "Calculates the built-in Vexil indicator Parabolic SAR.", {}},
    {"Performance", "Perf", 3, "(\"Date\", TypeCode, Array)", "Calculates the built-in Vexil indicator Performance.", {"TypeCodes:  %,  Pts", "Array:  Defaults to Closes if omitted."}},
    {"PositiveVolumeIndex", "PVI", 3, "(Period)", "Calculates the built-in Vexil indicator Positive Volume Index.", {}},
    {"PriceVolumeTrend", "PVT", 3, "(Period)", "Calculates the built-in Vexil indicator Price Volume Trend.", {}},
    {"PutCallRatio", "PutCall", 3, "(Period)", "Calculates the built-in Vexil indicator Put Call Ratio.", {}},
    {"PutVolumeIndicator", "BPVI", 3, "(Period)", "Calculates the built-in Vexil indicator Put Volume Indicator.", {}},
    {"RateOfChange", "ROC", 3, "(Period, Array)", "Calculates the built-in Vexil indicator Rate Of Change.\r\r\rArray:  Defaults to Closes if omitted.", {}},
    {"RelativePerformance", "RelPerf", 3, "(\"TICKER\", SecurityType, FieldType, NormType, \"NormDate\")", "\rReturns the values of this quote file divided by those of another quote file.  This function is identical to Vexil's built-in Relative Performance indicator.", {"SecurityType:  S,  M,  I,  F,  O,  B,  D", "FieldType:  C,  O,  H,  L", "NormType:  N,  A,  R  (None, Arithmetic, Ratio)"}},
    {"RelativeStrengthIndex", "RSI", 3, "(Period, Array)", "Calculates the built-in Vexil indicator Relative Strength Index.\r\r\rArray:  Defaults to Closes if omitted.", {}},
    {"Spread", "Spread", 3, "(\"TICKER\", SecurityType, FieldType, NormType, \"NormDate\")", "\rReturns the values of this quote file less those of another quote file.  This function is identical to Vexil's built-in Spread indicator.", {"SecurityType:  S,  M,  I,  F,  O,  B,  D", "FieldType:  C,  O,  H,  L", "NormType:  N,  A,  R  (None, Arithmetic, Ratio)"}},
    {"StandardDeviation", "StdDev", 3, "(Period, Array)", "Calculates the built-in Vexil indicator Standard Deviation.\r\r\rArray:  Defaults to Closes if omitted.", {}},
    {"Stochastics", "Stoch", 3, "(KPeriod, KSlowingPeriod, DPeriod, TypeCode)", "\rCalculates the built-in Vexil indicator Stochastics.", {"TypeCodes:  %D,  %K,  Osc"}},
    {"TRIN", "TRIN", 3, "(\"TICKER-PREFIX\", Period)", "Calculates the built-in Vexil indicator TRIN.", {}},
    {"TRIX", "TRIX", 3, "(Period, Array)", "Calculates the built-in Vexil indicator TRIX.\r\r\rArray:  Defaults to Closes if omitted.", {}},
    {"TypicalPrice", "TP", 3, "()", "Calculates the built-in Vexil indicator Typical Price.", {}},
    {"Volatility", "Volatility", 3, "(EMAPeriod, ROCPeriod)", "Calculates the built-in Vexil indicator Volatility.", {}},
    {"WeightedClose", "WC", 3, "()", "Calculates the built-in Vexil indicator Weighted Close.", {}},
    {"WilliamsAccumDist", "WAD", 3, "()", "Calculates the built-in Vexil indicator Williams Accumulation Distribution.", {}},
    {"WilliamsPercentR", "PercentR", 3, "(Period)", "Calculates the built-in Vexil indicator Williams Percent R.", {}},
    {"ZigZag", "ZigZag", 3, "(ReversalAmount, ReversalType, ExamineType)", "\rCalculates the built-in Vexil indicator Zig Zag.", {"ReversalTypes:  %,  Pts", "ExamineTypes:  HL,  C"}},
};

} // namespace

// Gives the live vector and not a copy, so an insert through the result changes what later callers
// in the same context see. Asking for it builds nothing: before the first build the count is
// simply 0.
BVector<CFunctionLibraryRec>& GetFunctionLibraryCatalogue()
{
    // The context is looked up on each call instead of being remembered in a static, so the result
    // follows whichever context is current at that moment. A reference fetched earlier does not
    // move along with a change of context; fetch it again when it is needed.
    return ProcessContext::Current().Get<FunctionLibraryCatalogue>().rows;
}

// Walks the table from top to bottom and inserts one record per row, so a row's place in the table
// is its place in a freshly built catalogue: the operators take 0 to 11, the dates 12 to 15, the
// saved formulas 16 to 19 and the price fields 20 to 25. A second call replaces nothing; it leaves
// 268 rows, with each entry present twice.
void BuildFunctionLibraryCatalogue()
{
    // Fetched once for the whole loop. The inserts go straight into the context's vector, so there
    // is no working copy to store back at the end.
    BVector<CFunctionLibraryRec>& catalogue = GetFunctionLibraryCatalogue();
    // The loop takes its length from the array itself, so a row added to kRows is picked up with
    // no count to adjust here. The figure 134 in the header's comments is the one that then has to
    // be changed by hand.
    for (const CatalogueRow& row : kRows) {
        // The two names and the parameter text are converted as they stand and are not looked up
        // in a string table, so they read the same in each language, in step with the formulas
        // quoted in the descriptions.
        const BCFString name = BCFString::FromUTF8(row.name);
        const BCFString shortName = BCFString::FromUTF8(row.shortName);
        // For an operator or a price field this becomes an empty string. It is still passed on, so
        // the argument order of the record calls below is the same for entries with and without
        // parameters.
        const BCFString parameters = BCFString::FromUTF8(row.parameterText);
        // The English text itself is the key, so a description reworded in kRows, even by one
        // space or CR, no longer matches its old entry in the string table; the two have to be
        // changed together. The lookup happens once per row and build, and the record is given the
        // text found at that time.
        const BCFString description = LocalizedString(kFunctionLibraryTable, row.description);
        // Points at the first of the row's three notes. They are passed on without a lookup in the
        // string table; several of them list codes to be typed in a formula, such as Any, Bull and
        // Bear.
        const char* const* note = row.notes;
        int32_t noteCount = 0;
        // Counts the leading notes that are set. The bound is tested before the element, so a full
        // row stops at 3 without reading note[3], which lies outside the array. Spread has three
        // texts and ends at the bound with 3; MovingAverage ends at its null note[2] with 2; Doji,
        // whose empty braces set the three pointers to null, ends at once with 0. A text placed
        // behind a null would not be counted and would never reach the catalogue.
        while (noteCount < 3 && note[noteCount])
            ++noteCount;
        // The count decides how many note arguments the record gets, so FromUTF8 is called only
        // for note pointers the loop found to be set. The four calls differ in nothing else: a
        // change to the first five arguments has to be made in each of them.
        switch (noteCount) {
        // Three notes: ExternalReference, RelativePerformance and Spread, which use them to list
        // the values of SecurityType, FieldType and NormType.
        case 3:
            catalogue.Insert(CFunctionLibraryRec(name, shortName, row.category, parameters, description,
                                                 BCFString::FromUTF8(note[0]), BCFString::FromUTF8(note[1]),
                                                 BCFString::FromUTF8(note[2])));
            break;
        // Two notes, as for MACD, where the first lists the type codes and the second tells what
        // an omitted Array means. They are passed in table order, so their order in kRows is the
        // order the record receives.
        case 2:
            catalogue.Insert(CFunctionLibraryRec(name, shortName, row.category, parameters, description,
                                                 BCFString::FromUTF8(note[0]), BCFString::FromUTF8(note[1])));
            break;
        // One note, as for BigCandle with its type codes. Here note[1] is null and must not be
        // converted.
        case 1:
            catalogue.Insert(CFunctionLibraryRec(name, shortName, row.category, parameters, description,
                                                 BCFString::FromUTF8(note[0])));
            break;
        // The loop yields 0 to 3, so this case means no note at all, which holds for 110 of the
        // 134 rows. RateOfChange, RelativeStrengthIndex, StandardDeviation and TRIX land here
        // although they do explain a default: their line about Array stands at the end of the
        // description, so it is translated with the description and is part of its key.
        default:
            catalogue.Insert(CFunctionLibraryRec(name, shortName, row.category, parameters, description));
            break;
        }
    }
}

// The call to make before rows are read. Once the catalogue is there it costs no more than reading
// the count, so it can be repeated freely, where a direct call of the builder would double the
// rows.
void EnsureFunctionLibraryCatalogue()
{
    // Emptiness is the whole test. A catalogue holding even one row counts as built and is left as
    // it is, so nothing may be inserted ahead of the first build, or the table's rows would never
    // follow. No lock covers the test and the build together, which is why both have to stay on
    // one thread.
    if (GetFunctionLibraryCatalogue().GetCount() == 0)
        BuildFunctionLibraryCatalogue();
}

// Filters in a single pass, which keeps the order without a sort. The result has its own
// numbering: for category 4 the entries at 12 to 15 of the catalogue come out at 0 to 3, so an
// index into the result must not be used on the catalogue. An empty result can mean a code that no
// row carries or a catalogue that has not been built, and the caller cannot tell which.
BVector<CFunctionLibraryRec> GetFunctionLibraryRows(int32_t category)
{
    // Starts without rows; the 1 is the same constructor argument the catalogue's own vector gets,
    // not a count of entries.
    BVector<CFunctionLibraryRec> shown(1);
    // Taken by const reference, so the scan neither copies the full catalogue first nor can alter
    // the rows that other callers share.
    const BVector<CFunctionLibraryRec>& catalogue = GetFunctionLibraryCatalogue();
    // For an unbuilt catalogue the count is 0 and the body never runs. Otherwise the first half of
    // the condition lets each row through when the filter is 1, whatever its own code, and the
    // second half wants equal codes. With one build done, 1 gives 134 rows, 9 gives the six price
    // fields and 2 gives none.
    for (int32_t i = 0; i < catalogue.GetCount(); ++i)
        if (category == static_cast<int32_t>(FunctionCategory::All) || catalogue[i].Category == category)
            shown.Insert(catalogue[i]);
    // Returned by value, so the caller may reorder or empty its list without touching the
    // catalogue, and rows appended to the catalogue later do not appear in it.
    return shown;
}

} // namespace vexil
