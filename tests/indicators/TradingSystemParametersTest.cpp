// Formula parameters of a trading system: collection over the rules and the
// values each formula receives.
#include "indicators/TradingSystemParameters.h"

#include "indicators/CTradingSystemRec.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how the constants declared in a system's rule formulas become its shared inputs, and how
// each formula then gets its values back by name. Collection walks the rules in order and fills
// parallel lists of names and values; the lookup matches those names against one formula's own
// constants.
std::vector<std::string> Names(const BVector<BCFString>& names)
{
    std::vector<std::string> out;
    for (const BCFString& n : names)
        out.push_back(n.ToUTF8());
    return out;
}

std::vector<double> Values(const BVector<BPrice>& values)
{
    std::vector<double> out;
    for (const BPrice& v : values)
        out.push_back(v.GetDouble());
    return out;
}

class TradingSystemParametersTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        vexil::test::TestEnvironment::SetUp();
        vexil::RegisterFormulaIndicatorKinds();
    }
};

// Gamma is also declared, as 3, by the Enter Long formula below, so the value collected shows
// which rule supplied it.
const BCFString kExitLong("Gamma : 30; Delta : 4; Eps : 5; Zeta : 6; C + Gamma + Delta + Eps + Zeta");

TEST_F(TradingSystemParametersTest, CollectsFirstDefaultsUpToFive)
{
    CTradingSystemRec rec;
    rec.EnterLongFormula = BCFString("Alpha : 1; Beta : 2; Gamma : 3; C + Alpha + Beta + Gamma");
    rec.ExitLongFormula = kExitLong;
    rec.EnterShortType = 13;
    rec.EnterShortFormula = BCFString("Omega : 9; C + Omega");
    BVector<BCFString> names(uint8_t(1));
    BVector<BPrice> values(uint8_t(1));
    // A leftover entry, to show that collecting replaces the lists instead of adding to them.
    names.push_back(BCFString("stale"));
    CollectRuleParameters(rec, names, values);
    // Gamma keeps the 3 from Enter Long, the first rule to declare it. Delta and Eps fill the last
    // two of five places, so Zeta is left out.
    EXPECT_EQ(Names(names), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Delta", "Eps"}));
    EXPECT_EQ(Values(values), (std::vector<double>{1, 2, 3, 4, 5}));

    // Only custom-formula rules count, in rule order.
    rec.EnterLongType = 13;
    // With Enter Long out, Gamma now comes from Exit Long as 30. Only four names precede Omega, so
    // it takes the fifth place.
    rec.EnterShortType = 1;
    CollectRuleParameters(rec, names, values);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"Gamma", "Delta", "Eps", "Zeta", "Omega"}));
    EXPECT_EQ(Values(values), (std::vector<double>{30, 4, 5, 6, 9}));
}

TEST_F(TradingSystemParametersTest, ValuesMatchNamesIgnoringCase)
{
    BVector<BCFString> names(uint8_t(1));
    BVector<BPrice> values(uint8_t(1));
    names.push_back(BCFString("GAMMA"));
    values.push_back(BPrice::FromDouble(33));
    names.push_back(BCFString("delta"));
    values.push_back(BPrice::FromDouble(44));
    // The values come back in the formula's order; Eps and Zeta have no match and keep 5 and 6.
    EXPECT_EQ(Values(GetFormulaParameterValues(kExitLong, names, values)), (std::vector<double>{33, 44, 5, 6}));
    // A names list longer than its values gives the formula's own default.
    names.push_back(BCFString("Eps"));
    EXPECT_EQ(Values(GetFormulaParameterValues(kExitLong, names, values)), (std::vector<double>{33, 44, 5, 6}));
}

TEST_F(TradingSystemParametersTest, UnreadableDocumentGivesTheDefaultSystem)
{
    BVector<BCFString> names(uint8_t(1));
    BVector<BPrice> values(uint8_t(1));
    names.push_back(BCFString("stale"));
    values.push_back(BPrice::FromDouble(1));
    // A null alias yields no system to read, and the old entries must go all the same.
    CollectTradingSystemParameters(StHandle(), names, values);
    EXPECT_EQ(names.GetCount(), 0);
    EXPECT_EQ(values.GetCount(), 0);
}

} // namespace
