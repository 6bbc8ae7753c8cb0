#pragma once
// The progress of a running system test as the engine publishes it: how many
// items, which one runs, the fraction done and the P&L of the last, best and
// worst items so far. Copied whole between the engine and its window.

#include "foundation/BPrice.h"
#include "indicators/CSystemTestItemRec.h"

#include <cstdint>

class CSystemTestProgressRec
{
public:
    int32_t TotalCount = 0;
    int32_t CurrentIndex = 0;     // item index of the item under test (from 0)
    BPrice FractionDone;          // (CurrentIndex + 1) / TotalCount after each item
    CSystemTestItemRec CurrentItem;
    BPrice LastPL;                // all-trades P&L of the last item finished
    BPrice BestPL;
    BPrice WorstPL;
    BPrice AveragePL;             // SumPL over the tested items so far
    BPrice SumPL;                 // over every item finished, excluded ones included
    CSystemTestItemRec LastItem;
    CSystemTestItemRec BestItem;
    CSystemTestItemRec WorstItem;
};
