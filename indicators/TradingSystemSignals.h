#pragma once
// The signal series of a trading system over a quote series: for each bar the
// position mark from the open (Open) and at the close (Close) — the signed entry
// price, 0 when flat — and at most two order events, their codes in the second
// word (first in bits 0-7, second in bits 8-15) and their signed prices in High
// and Open Interest (positive buys, negative sells).

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"

#include <array>
#include <cstdint>
#include <memory>

class BMPTask;
class CQuoteLineRec;
class CTradingSystemExecutionRec;
class CTradingSystemRec;

namespace vexil {
class ResultStorage;
}

// The rules evaluated and walked bar by bar through entries, exits, pending
// market and limit/stop orders and the stops. values replace the system's first
// parameter defaults (Collected in rule order). An exit leaves the bar flat for
// the entry rules again, whatever order then enters. A cancelled task's
// BException passes through.
// Every series made takes its lines from storage when one is given (a plot
// recalculating writes into memory it has already mapped), else fresh ones.
CIndicatorData MakeTradingSystemSignals(const CIndicatorData& input, const CTradingSystemRec& system,
                                        const BVector<BPrice>& values, BMPTask* task,
                                        const std::shared_ptr<vexil::ResultStorage>& storage = nullptr);
// The values each rule's formula receives, its own parameters in its order
// (empty for a rule without a formula), with values replacing the system's
// parameter defaults as above. A run over many tickers works them out once.
using RuleParameterValues = std::array<BVector<BPrice>, 4>;
RuleParameterValues GetRuleParameterValues(const CTradingSystemRec& system, const BVector<BPrice>& values);
// The same written into `into`, over the lines it holds alone (a run over many
// tickers writes each ticker's signals over the last one's), else fresh ones;
// the rules' formulas take ruleValues.
void MakeTradingSystemSignalsOver(CIndicatorData& into, const CIndicatorData& input,
                                  const CTradingSystemRec& system, const RuleParameterValues& ruleValues,
                                  BMPTask* task);
// Rule 1..4 of system as a run evaluates it: its formula's own values from
// ruleValues, the formula prepared once per thread and kept for the next call (a
// run over many tickers prepares it once). An empty series for a referring rule.
CIndicatorData EvaluateSystemRule(const CIndicatorData& input, const CTradingSystemRec& system, int32_t rule,
                                  const RuleParameterValues& ruleValues, BMPTask* task,
                                  const std::shared_ptr<vexil::ResultStorage>& storage = nullptr);
// The rule's series for a custom formula (its value in Volume) or an unused rule
// (all 0); an empty series without lines for a rule that refers to another.
CIndicatorData EvaluateRule(const CIndicatorData& input, int32_t type, const BCFString& formula,
                            const BVector<BCFString>& names, const BVector<BPrice>& values, BMPTask* task,
                            const std::shared_ptr<vexil::ResultStorage>& storage = nullptr);
// The series of a referring rule from its effective type: a copy of the rule it
// is the same as, the inverse (Volume 1 where 0, else 0) of the rule it is the
// opposite of, else all 0.
CIndicatorData DeriveRuleSignals(const CIndicatorData& input, int32_t effectiveType,
                                 const std::array<CIndicatorData, 4>& rules,
                                 const std::shared_ptr<vexil::ResultStorage>& storage = nullptr);
// A deep copy of data whose lines come from storage (reused when free), or fresh
// lines when storage is null.
CIndicatorData CopySeriesInto(const CIndicatorData& data, vexil::ResultStorage* storage);
// The pending-state bits of the limit and/or stop orders an execution record
// places from the signal bar (0: none), with the orders' prices, the countdown
// of bars they live and, for an exit, the position to return to on expiry.
int32_t PlaceLimitStopOrders(const CTradingSystemExecutionRec& execution, const CQuoteLineRec& bar, bool buy,
                             bool entry, int32_t& countdown, BPrice& limitPrice, BPrice& stopPrice,
                             int32_t& returnState);
// The basis price (Open, High, Low, else Close for basis 1, 2, 3) and the offset
// (type 1: that percent of the basis; else the amount itself).
void ComputeOrderOffset(const CQuoteLineRec& bar, BPrice amount, int32_t amountType, int32_t basis,
                        BPrice& basisPrice, BPrice& offset);
// The touched order's price; with both touched the one nearer the bar's Open,
// the limit on a tie.
BPrice ChooseFillPrice(const CQuoteLineRec& bar, bool limitTouched, bool stopTouched, BPrice limitPrice,
                       BPrice stopPrice);
// Logs an event on bar j of series: into High and the low byte when the bar has none yet,
// else into Open Interest and the second byte.
void LogSignalEvent(int32_t code, BPrice price, CIndicatorData& series, int32_t j);
