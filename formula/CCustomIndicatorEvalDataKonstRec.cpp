/*
 * Numbers a formula's constants by count and finds them by id.
 */
#include "formula/CCustomIndicatorEvalDataKonstRec.h"

int32_t AddConstant(CCustomIndicatorEvalKonstStore& store, BPrice value)
{
    // Removing a constant would make a later id repeat.
    const int32_t id = vexil::kFirstConstantId + store.GetCount();
    store.Insert(CCustomIndicatorEvalDataKonstRec{id, value});
    return id;
}

BPrice GetConstantValue(const CCustomIndicatorEvalKonstStore& store, int32_t id)
{
    // Records compare by id alone, so the key's value is ignored.
    const int32_t i = store.FindItem(CCustomIndicatorEvalDataKonstRec{id, BPrice()});
    return i < 0 ? BPrice() : store[i].value;
}
