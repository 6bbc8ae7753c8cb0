/*
 * Checks the argument descriptions of the formula functions by writing each one as a short code
 * and comparing whole lists as strings. Describe encodes the kind, default and range of one
 * parameter, and DescribeList joins the codes in argument order. Sets of choices appear in the
 * codes by number only; a separate test compares the names that belong to such a number.
 * BuildKeywordParams is run for each id from 0 to 119 and also twice on a list already filled.
 */
#include "formula/KeywordParams.h"

#include "formula/VoskKeywordTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// One description as "W", "N", "S", "T" or "C<set>"; "?default" when optional;
// "[min..max]" when ranged.
std::string Describe(const CVoskKeywordParamRec& rec)
{
    std::string text;
    switch (rec.kind) {
    case vexil::kParamWhole:
        text = "W";
        break;
    case vexil::kParamNumber:
        text = "N";
        break;
    case vexil::kParamSeries:
        text = "S";
        break;
    case vexil::kParamText:
        text = "T";
        break;
    // Kinds not named above are sets of choices and keep their number, so kind 5 is written as
    // "C5".
    default:
        text = "C" + std::to_string(rec.kind);
        break;
    }
    // The default lies in a different member for each kind. Whole numbers and choices share
    // defaultInteger, which is why they meet in the last branch.
    if (rec.optional) {
        text += "?";
        if (rec.kind == vexil::kParamNumber) {
            char number[32];
            // %g keeps six significant digits, so an expectation such as 8.54396e+06 is a rounded
            // form of the default and not its exact value.
            std::snprintf(number, sizeof number, "%g", rec.defaultNumber.GetDouble());
            text += number;
        } else if (rec.kind == vexil::kParamSeries) {
            text += std::to_string(rec.defaultSeries);
        } else if (rec.kind == vexil::kParamText) {
            text += rec.defaultText.ToUTF8();
        } else {
            text += std::to_string(rec.defaultInteger);
        }
    }
    // The range follows the default, as in "W?0[0..32000]"; both bounds are whole numbers.
    if (rec.hasRange)
        text += "[" + std::to_string(rec.minimum) + ".." + std::to_string(rec.maximum) + "]";
    return text;
}

// A function without arguments gives the empty string, since blanks are put only between entries.
std::string DescribeList(const CVoskKeywordParamList& list)
{
    std::string text;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        text += (i ? " " : "") + Describe(list[i]);
    return text;
}

TEST(KeywordParamsTest, EveryFunctionsArgumentList)
{
    const std::string otherTicker = "T C12 C13?4 C14?1 T?12/31/04";
    const std::string peak = "W N C7?1 C8?2";
    const std::string document = "T N?8.54396e+06 N?8.54396e+06 N?8.54396e+06 N?8.54396e+06 N?8.54396e+06";
    const std::string decimals = "S W?0[-9..5]";
    // Index = function id, 0..119.
    const std::string expected[120] = {
        "",                                                                     // 0
        "W", "W", "W", "W", "W W", "W", "W W W C5?4", "W", "W", "",             // 1..10
        "", "W", "W", "W", "N N N", "W", "W", "W W W C6?2", "", "W W",          // 11..20
        "", "", "W", "N C7?1 C8?2", "W N C9?3 S?16", "W W?0[0..32000] S?16",    // 21..26
        "W W W C10?3 S?16", "W C11?1 S?16", "T C7?1 S?16", "W S?16",            // 27..30
        "W S?16", "W S?16", "W S?16", otherTicker, otherTicker, otherTicker,    // 31..36
        "T W C15?1", "T W C17?1", "T W?19 W?39", "T W",                         // 37..40
        "W", "W", "T W", "C16?3", "", "", "", "C16?3", "", "",                  // 41..50
        "", "C16?3", "C16?3", "C16?3", "", "", "", "", "", "",                  // 51..60
        "C16?3", "", "", "", "", "", "", "S", "S N?1", "S N?1",                 // 61..70
        "S", "S", "S S", "S W", "S S", "S S", "S N", decimals, decimals, "S",   // 71..80
        "S W", "S S", "S", "S", "S", "S", "", "", "", "",                       // 81..90
        "S", "S S", "S S S", "S S", peak, "S S", "S S", peak, "S", "S S",       // 91..100
        "S S", peak, peak, "S S", "S S", "S S", document, decimals, document, document, // 101..110
        document, "S S?-1", "S S?-1", "S S?-1", "S S?-1", "S S", "W S S", "",   // 111..118
        "",                                                                     // 119
    };
    for (int32_t id = 0; id < 120; ++id) {
        CVoskKeywordParamList list;
        BuildKeywordParams(list, id);
        EXPECT_EQ(DescribeList(list), expected[id]) << "function " << id;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            const int32_t kind = list[i].kind;
            // The value form follows from the kind alone: text has its own form, kinds from
            // kParamFirstChoice upwards are choices, and the remaining ones use the id form.
            const int32_t form = kind == vexil::kParamText ? vexil::kParamValueText
                                 : kind >= vexil::kParamFirstChoice ? vexil::kParamValueChoice
                                                                    : vexil::kParamValueId;
            EXPECT_EQ(list[i].valueForm, form) << "function " << id << " parameter " << i;
        }
    }
}

TEST(KeywordParamsTest, ReplacesWhatTheListHeld)
{
    CVoskKeywordParamList list;
    BuildKeywordParams(list, 93);
    // Both functions have three parameters, so a build that appended would leave six here.
    // Function 118 then has none and must leave the list empty.
    BuildKeywordParams(list, 28);
    EXPECT_EQ(DescribeList(list), "W C11?1 S?16");
    BuildKeywordParams(list, 118);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(KeywordParamsTest, ChoiceNames)
{
    BuildKeywordTable();
    struct Case
    {
        int32_t kind;
        const char* longForms;
        const char* aliases;
    };
    // Long forms and aliases run in step: in set 7 "%" belongs to PERCENT and "P" to PTS. A name
    // without a shorter form is repeated, as DX is in set 5. Kinds 4 and 18 have no choices and
    // give two empty lists.
    const Case cases[] = {
        {5, "PLUSDI MINUSDI DX ADX ADXR", "+DI -DI DX ADX ADXR"},
        {7, "PERCENT PTS", "% P"},
        {9, "UPPERBAND LOWERBAND %B", "UB LB %"},
        {12, "STOCK MUTUALFUND INDEX FUTURES OPTION BOND MARKETDATA", "S M I F O B D"},
        {14, "NONE ZELMORANT ARITHMETIC RATIO", "N ZELM A R"},
        {17, "UD UDT UDUD", "UD UDT UDUD"},
        {4, "", ""},
        {18, "", ""},
    };
    for (const Case& c : cases) {
        BVector<BCFString> longForms;
        BVector<BCFString> aliases;
        // The lists are new for each row, so names from an earlier kind cannot slip into the
        // comparison.
        GetKeywordChoiceNames(c.kind, longForms, aliases);
        std::string longText;
        std::string aliasText;
        for (int32_t i = 0; i < longForms.GetCount(); ++i)
            longText += (i ? " " : "") + longForms[i].ToUTF8();
        for (int32_t i = 0; i < aliases.GetCount(); ++i)
            aliasText += (i ? " " : "") + aliases[i].ToUTF8();
        EXPECT_EQ(longText, c.longForms) << c.kind;
        EXPECT_EQ(aliasText, c.aliases) << c.kind;
    }
}

} // namespace
