#pragma once
// The run core of a back-test: the signal series of a trading system turned
// into money. Every entry is sized by the accounting settings, charged its
// commission and slippage, marked to each close; idle equity earns interest.
// The result is the equity series (equity in Close; with statistics, 1 in Open
// on the last bar of each run of new equity highs and 1 in High on the last
// bar of each run of new closing-price highs), the statistics and the trades.

#include "containers/BVector.h"
#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "indicators/TradingSystemSignals.h"
#include "indicators/engine/CIndicatorData.h"

class BMPTask;
class CSystemTestAcctgRec;
class CSystemTestStatsRec;
class CSystemTestTradeListRec;
class CTradingSystemRec;

// The signals of system over quotes (values replace its parameter defaults),
// then their simulation. Each output is filled when given; stats and trades go
// together. begin 0 means 1960-01-01, end 0 the last typable date. A cancelled
// task's BException passes through.
void RunTradingSystem(const CIndicatorData& quotes, const CTradingSystemRec& system, const BVector<BPrice>& values,
                      const CSystemTestAcctgRec& accounting, BDate begin, BDate end, CIndicatorData* signalsOut,
                      CIndicatorData* equityOut, CSystemTestStatsRec* stats,
                      BVector<CSystemTestTradeListRec>* trades, BMPTask* task);
// The same with the values its rules' formulas receive worked out already: a
// run over many tickers works them out once for all.
void RunTradingSystemWith(const CIndicatorData& quotes, const CTradingSystemRec& system,
                          const RuleParameterValues& ruleValues, const CSystemTestAcctgRec& accounting, BDate begin,
                          BDate end, CIndicatorData* signalsOut, CIndicatorData* equityOut,
                          CSystemTestStatsRec* stats, BVector<CSystemTestTradeListRec>* trades, BMPTask* task);

// The equity series of a signal series over quotes between begin and end (0:
// the defaults above). With stats, they are filled and trades (which must be
// given too) replaced by the trades in the order they closed; a position still
// open on the last bar is counted as a trade closed there at the last close
// (exit reason -1). A range without bars leaves stats and trades unchanged.
CIndicatorData SimulateSystemTrades(const CIndicatorData& quotes, const CIndicatorData& signals,
                                    const CSystemTestAcctgRec& accounting, BDate begin, BDate end,
                                    CSystemTestStatsRec* stats, BVector<CSystemTestTradeListRec>* trades,
                                    BMPTask* task);

