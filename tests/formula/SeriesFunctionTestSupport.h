#pragma once
// Hand-built arguments for driving the series built-ins directly: series entered
// into a store, constants, parsed descriptions, and the check of an output record
// at whole scaled units.

#include "formula/BuiltinFamilies.h"
#include "formula/SeriesFunctionSupport.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vexil::test {

// A series argument in plain values with its valid range; `absent` stands for an
// id the store does not hold.
struct SeriesArg
{
    std::vector<double> values;
    int32_t first = 0;
    int32_t last = -1;
    bool absent = false;
};

// The whole range of the values valid.
inline SeriesArg Whole(std::vector<double> values)
{
    const int32_t last = int32_t(values.size()) - 1;
    return SeriesArg{std::move(values), 0, last, false};
}
inline SeriesArg Ranged(std::vector<double> values, int32_t first, int32_t last)
{
    return SeriesArg{std::move(values), first, last, false};
}
inline const SeriesArg kAbsent{{}, 0, 0, true};

// An expected output: plain values and the valid range.
struct SeriesOut
{
    std::vector<double> values;
    int32_t first = 0;
    int32_t last = 0;
};

// The stores of one evaluation and the description list of one call.
struct BuiltinCall
{
    SeriesStore store;
    KonstStore konst;
    ParamList params;

    void AddSeries(const SeriesArg& arg)
    {
        CVoskKeywordParamRec rec;
        rec.kind = kParamSeries;
        if (!arg.absent) {
            CCustomIndicatorEvalDataArrayRec series;
            for (double v : arg.values)
                series.values->push_back(BPrice::FromDouble(v));
            series.first = arg.first;
            series.last = arg.last;
            rec.valueId = ::AddSeries(store, series);
        }
        params.push_back(rec);
    }
    void AddConstant(double plain)
    {
        CVoskKeywordParamRec rec;
        rec.kind = kParamNumber;
        rec.valueId = ::AddConstant(konst, BPrice::FromDouble(plain));
        params.push_back(rec);
    }
    void AddChoice(int32_t kind, int32_t choice)
    {
        CVoskKeywordParamRec rec;
        rec.kind = kind;
        rec.valueForm = kParamValueChoice;
        rec.choice = choice;
        params.push_back(rec);
    }
};

inline void ExpectSeries(const OutRec& out, const SeriesOut& expected)
{
    std::vector<double> units;
    for (int32_t i = 0; i < out.GetCount(); ++i)
        units.push_back(out[i].Nearest());
    EXPECT_EQ(units, Units(expected.values));
    EXPECT_EQ(out.first, expected.first);
    EXPECT_EQ(out.last, expected.last);
}

} // namespace vexil::test
