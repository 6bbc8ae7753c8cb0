/*
 * Checks the shared keyword tables: names by id, reserved words, sizes, order and lookup. The
 * fixture builds the tables before each test and reads them through one reference. The upper-case
 * function tables are sorted and searched by name, whereas the parameter, price field and operator
 * lists are read by position and so keep repeated entries. The last test builds again from several
 * threads and expects the sizes to stay as they were.
 */
#include "formula/VoskKeywordTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class KeywordTableTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildKeywordTable(); }
    // GoogleTest constructs the fixture before it calls SetUp, so this member is bound before the
    // build of its own test. It has to refer to the very object that BuildKeywordTable fills.
    const vexil::VoskKeywordTables& tables = vexil::GetVoskKeywordTables();
};

TEST_F(KeywordTableTest, NamesById)
{
    struct Case
    {
        int32_t id;
        const char* longName;
        const char* shortName;
    };
    // Valid ids run from 1 to 118; 0, 119 and -1 give empty names instead of failing. A function
    // whose alias adds nothing still returns it as its short name, as ZIGZAG does.
    const Case cases[] = {
        {28, "MOVINGAVERAGE", "MA"},
        {24, "ZIGZAG", "ZIGZAG"},         // alias equal to the long name
        {118, "PREVIOUS", "PREV"},
        {85, "LOG", "LOG"},               // the alias differs only in case
        {42, "PUTVOLUMEINDICTOR", "BPVI"},
        {108, "ROUNDDOWN", "ROUNDDOWN"},  // numbered among the document functions
        {1, "ACCUMULATIONDISTRIBUTION", "AD"},
        {0, "", ""},
        {119, "", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetKeywordLongName(c.id).ToUTF8(), c.longName) << c.id;
        EXPECT_EQ(GetKeywordShortName(c.id).ToUTF8(), c.shortName) << c.id;
    }
}

TEST_F(KeywordTableTest, ReservedNames)
{
    struct Case
    {
        const char* name;
        bool reserved;
    };
    // Function names, aliases, price fields, parameter words and word operators are all reserved,
    // in any case. The whole name has to match, so "Closes2" is free although it begins with a
    // reserved word.
    const Case cases[] = {
        {"Close", true},  {"close", true},     {"CLOSE", true},  {"C", true},
        {"A", true},      {"S", true},         {"true", true},   {"Prev", true},
        {"%b", true},     {"Zelm", true},      {"and", true},    {"OpenInterest", true},
        {"BPVI", true},   {"PutVolumeIndictor", true},           {"PutVolumeIndicator", false},
        {"X", false},     {"MA1", false},      {"Closes2", false}, {"", false},
        {"<=", false},    // operator symbols are not names
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsReservedName(BCFString(c.name)), c.reserved) << c.name;
}

TEST_F(KeywordTableTest, TableSizes)
{
    // "Open" (parameter keyword) and "OPEN" (price field) count once, as do the
    // repeated aliases and "AD" (function alias and parameter keyword).
    EXPECT_EQ(tables.reservedNames.GetCount(), 263);
    // Each function has one entry in all four tables, even where its alias equals its long name,
    // so the four counts must agree.
    EXPECT_EQ(tables.functionNames.GetCount(), 118);
    EXPECT_EQ(tables.aliases.GetCount(), 118);
    EXPECT_EQ(tables.upperFunctionNames.GetCount(), 118);
    EXPECT_EQ(tables.upperAliases.GetCount(), 118);
    // Repeated aliases are not merged here, so keyword and alias at the same position belong
    // together.
    EXPECT_EQ(tables.upperParamKeywords.GetCount(), 45);
    EXPECT_EQ(tables.upperParamAliases.GetCount(), 45);
    EXPECT_EQ(tables.priceFields.GetCount(), 6);
    EXPECT_EQ(tables.priceFieldAliases.GetCount(), 6);
    EXPECT_EQ(tables.operators.GetCount(), 12);
}

TEST_F(KeywordTableTest, UpperCaseTablesHoldEveryFunctionOnceAndSorted)
{
    for (const CVoskKeywordTable* table : {&tables.upperFunctionNames, &tables.upperAliases}) {
        std::set<int32_t> ids;
        for (int32_t p = 0; p < table->GetCount(); ++p) {
            const std::string name = (*table)[p].name.ToUTF8();
            for (char ch : name)
                EXPECT_FALSE(ch >= 'a' && ch <= 'z') << name;
            // A strict "less than" between neighbours proves two things at once: the table is
            // sorted, as a search by order needs, and no name occurs twice.
            if (p > 0) {
                EXPECT_TRUE((*table)[p - 1].name < (*table)[p].name) << name;
            }
            ids.insert((*table)[p].id);
        }
        // 118 different ids with 1 as the smallest and 118 as the largest leave no gap, so each
        // function is present once.
        EXPECT_EQ(ids.size(), 118u);
        EXPECT_EQ(*ids.begin(), 1);
        EXPECT_EQ(*ids.rbegin(), 118);
    }
}

TEST_F(KeywordTableTest, PositionalTables)
{
    struct Case
    {
        const CVoskKeywordList* list;
        int32_t position;
        int32_t id;
        const char* name;
    };
    // Parameter words have the id position + 1 and operators 2001 + position, so "=" at 7 is 2008.
    // The ids of price fields do not follow their positions: "O" at 0 is 1002 and "C" at 3 is
    // 1016. The alias "%" stands at both 8 and 14, which shows why these lists must not drop
    // repeats.
    const Case cases[] = {
        {&tables.upperParamKeywords, 0, 1, "PLUSDI"},
        {&tables.upperParamAliases, 0, 1, "+DI"},
        {&tables.upperParamKeywords, 14, 15, "%B"},
        {&tables.upperParamAliases, 14, 15, "%"},
        {&tables.upperParamAliases, 8, 9, "%"},     // repeated alias kept in place
        {&tables.upperParamAliases, 21, 22, "S"},
        {&tables.upperParamKeywords, 33, 34, "ZELMORANT"},
        {&tables.upperParamAliases, 44, 45, "UDUD"},
        {&tables.paramKeywords, 5, 6, "%K"},        // the source keeps its case
        {&tables.paramAliases, 15, 16, "MAOsc"},
        {&tables.priceFields, 5, 1064, "OPENINTEREST"},
        {&tables.priceFieldAliases, 0, 1002, "O"},
        {&tables.priceFieldAliases, 3, 1016, "C"},
        {&tables.operators, 0, 2001, "*"},
        {&tables.operators, 7, 2008, "="},
        {&tables.operators, 11, 2012, "OR"},
    };
    for (const Case& c : cases) {
        // Stops the test before an index past the end of the list is read.
        ASSERT_LT(c.position, c.list->GetCount());
        EXPECT_EQ((*c.list)[c.position].id, c.id) << c.name;
        EXPECT_EQ((*c.list)[c.position].name.ToUTF8(), c.name) << c.id;
    }
}

TEST_F(KeywordTableTest, FunctionNamesMatchInAnyCase)
{
    for (const char* written : {"movingaverage", "MOVINGAVERAGE", "MovingAverage", "mOvInGaVeRaGe"}) {
        // The id given here is 0 and the entry found has 28, so the search goes by name alone. The
        // result is a position in the table, or -1 when the name is absent.
        const int32_t at = tables.upperFunctionNames.FindItem({0, BCFString(written)});
        ASSERT_NE(at, -1) << written;
        EXPECT_EQ(tables.upperFunctionNames[at].id, 28) << written;
    }
}

TEST_F(KeywordTableTest, ConcurrentBuildsLeaveOneTable)
{
    std::vector<std::thread> threads;
    // SetUp has already built the tables, so the four threads repeat the build at the same time. A
    // build that added its entries again would raise the counts, for example the operators from 12
    // to 24.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] { BuildKeywordTable(); });
    // All threads must have ended before the tables are read below.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(tables.reservedNames.GetCount(), 263);
    EXPECT_EQ(tables.operators.GetCount(), 12);
}

} // namespace
