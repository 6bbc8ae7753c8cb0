#pragma once
// What the kinds that run a trading-system document share ('BWav', 'EqLn',
// 'TSPl'): display text 0 the system's name (its document's file name),
// calculation long 0 a revision counter, calculation prices 0..4 the values of
// the system's inputs, document long 0 the input count (0..5) and document
// texts 0..4 the input names.

#include "containers/BVector.h"
#include "foundation/BColorString.h"
#include "foundation/BPrice.h"

#include <cstdint>
#include <functional>

class BCFString;
class StHandle;
class BMPTask;
class CIndicatorPlotLinesRec;
class CIndicatorSpec;
class CTradingSystemRec;
struct BRGBAColorRec;

namespace vexil {

// Input slots a trading-system kind keeps.
inline constexpr int32_t kTradingSystemInputSlots = 5;

// Appends what the shared layout needs and spec lacks (a copy made from another
// kind's data must be indexable): one display text, one calculation long, at
// least priceCount calculation prices (five or more), one document long, five
// document texts.
void EnsureTradingSystemLayout(CIndicatorSpec& spec, int32_t priceCount);

// Document long 0 clamped into 0..5 (and to the input values held).
int32_t GetTradingSystemInputCount(const CIndicatorSpec& spec);
// The first GetTradingSystemInputCount input values.
BVector<BPrice> GetTradingSystemInputValues(const CIndicatorSpec& spec);
// Writes values (at most five) into calculation prices 0, 1, ...
void SetTradingSystemInputValues(CIndicatorSpec& spec, const BVector<BPrice>& values);
// Adds 1 to calculation long 0, so that a copy compares as changed in its
// calculation parameters and is calculated again.
void BumpTradingSystemRevision(CIndicatorSpec& spec);
// Display text 0.
BCFString GetTradingSystemName(const CIndicatorSpec& spec);

// Finds the document by name when the spec has no reference (the alias found,
// possibly none, becomes the reference); then, with a reference, collects the
// document's inputs: the name becomes the file's name, the count and names the
// document's, the values its defaults, or with keepValues the values held
// before for the inputs that were counted. An unreadable document gives no
// inputs (the count 0, the values held stay).
void LoadTradingSystemInputs(CIndicatorSpec& spec, bool keepValues);
// The document constructors' step: alias (copied) becomes the reference, the
// document's inputs are read with their defaults, then the first count (at
// most five) input values are set from values (none when values is null).
void TakeTradingSystemDocument(CIndicatorSpec& spec, const StHandle& alias, int32_t count, const BPrice* values);
// With a reference, the name becomes the referenced file's name ("" when the
// reference cannot be read).
void RefreshTradingSystemName(CIndicatorSpec& spec);
// The system of the spec's reference, read with errors thrown (BException).
CTradingSystemRec ReadTradingSystemOf(const CIndicatorSpec& spec);

// The name without our document extension, or "Trading System Not Found"
// (short) / "Trading System File Not Found" (long) while it is empty.
BCFString GetTradingSystemDisplayName(const CIndicatorSpec& spec, bool shortName);
// Without inputs the swatch of line 0; otherwise " " and the input values
// (thousands markers, trailing zeros dropped) separated by two blanks, all in
// line 0's colour: " 14  2.5".
BColorString MakeTradingSystemParamsText(const CIndicatorSpec& spec, const BRGBAColorRec& background);
// Line 0 drawing Close and one default grey horizontal line at 0.
CIndicatorPlotLinesRec MakeCloseLineWithZeroLine(const CIndicatorSpec& spec);
// Runs step, the part of a calculation that reads the document and runs the
// system: with a task, a task signal (quit, cancel, restart) passes on; every
// other failure ends the step, leaving what it had written.
void RunTradingSystemStep(BMPTask* task, const std::function<void()>& step);
// Takes over what a calculation on a private copy found in the document: the
// base's document data and calculated data, the name, the reference and the
// input values.
void ApplyTradingSystemValues(CIndicatorSpec& spec, const CIndicatorSpec& calculated);

} // namespace vexil
