// The HQ order window's rules: pasted rows, copied text, the file name, the
// remembered invoice and accounts, and the range column's order.
#include "download/HQOrderRules.h"
#include "tests/download/DQProcessFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vexil::test {
namespace {

using HQOrderRules = DQProcessTest;

TEST_F(HQOrderRules, PastedLinesBecomeRowsWithTheirTypes)
{
    // XYZ is held under type 3 with no lines, which is enough for a pasted line without a type to
    // find it.
    MakeQuotes(Ticker("XYZ", 3), {});
    // A known type letter wins: S gives type 1 although type 3 is on file. X is not known, so ABC
    // gets type 0.
    const std::vector<CCorvaneHQAdminRec> rows = ParseHQOrderText(BCFString("xyz\tS\rXYZ\rABC\tX\r"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].ticker, Ticker("XYZ", 1));
    EXPECT_EQ(rows[1].ticker, Ticker("XYZ", 3));   // the type the VadovuRuroze holds it under
    EXPECT_EQ(rows[2].ticker.GetTicker().ToUTF8(), "ABC");
    EXPECT_EQ(rows[2].ticker.GetSecType(), 0);
    EXPECT_EQ(rows[0].rangeCode, 4);

    // Copied rows end in LF, while the pasted ones ended in CR. Type 0 leaves the cell empty but
    // keeps the tab.
    EXPECT_EQ(GetHQOrderText({&rows[0], &rows[1], &rows[2]}).ToUTF8(), "XYZ\tS\nXYZ\tI\nABC\t\n");
    EXPECT_EQ(GetHQOrderText({}).ToUTF8(), "");
    EXPECT_EQ(GetHQCellText(rows[1], kHQTypeColumn, false).ToUTF8(), "I");
    EXPECT_EQ(GetHQCellText(rows[2], kHQTypeColumn, false).ToUTF8(), "");
}

TEST_F(HQOrderRules, TheFileNameNeverLeavesTheOutputFolder)
{
    struct Case
    {
        const char* account;
        const char* invoice;
        const char* name;   // nullptr: refused
    };
    // Only the first dash is taken out, so ABC-12-3 becomes ABC12-3. A leading dot has to be
    // refused after that step too, or -.AB would turn into .AB.
    const Case cases[] = {
        {"ABC-12-3", "12345", "ABC12-3_12345"},
        {"AB/C", "1", nullptr},
        {".AB", "1", nullptr},
        {"-.AB", "1", nullptr},
        {"ABC", "1/2", nullptr},
    };
    for (const Case& c : cases)
    {
        BCFString name("unchanged");
        const bool made = MakeHQFileName(BCFString(c.account), BCFString(c.invoice), name);
        EXPECT_EQ(made, c.name != nullptr) << c.account;
        EXPECT_EQ(name.ToUTF8(), c.name != nullptr ? c.name : "unchanged") << c.account;
    }
}

TEST_F(HQOrderRules, OnlyLargeInvoicesAndEveryAccountOnceAreRemembered)
{
    EXPECT_EQ(GetNextHQInvoiceText().ToUTF8(), "");
    // 10000 itself is not kept; 10001 is, and the next number offered is 10002.
    RememberHQInvoice(10000);
    EXPECT_EQ(GetNextHQInvoiceText().ToUTF8(), "");
    RememberHQInvoice(10001);
    EXPECT_EQ(GetNextHQInvoiceText().ToUTF8(), "10002");

    // Accounts are matched without regard to case: beta from the list and Beta, the second
    // argument, become one entry with the latter's spelling.
    RememberHQAccounts({BCFString("beta"), BCFString("ALPHA"), BCFString("Gamma")}, BCFString("Beta"));
    std::vector<std::string> accounts;
    for (const BCFString& account : GetHQAccounts().items)
        accounts.push_back(account.ToUTF8());
    EXPECT_EQ(accounts, (std::vector<std::string>{"ALPHA", "Beta", "Gamma"}));
}

TEST_F(HQOrderRules, TheRangeColumnOrdersCustomDatesWithTheRestOnTop)
{
    std::vector<CCorvaneHQAdminRec> rows(4);
    rows[0].customStart = MakeDate(2006, 3, 1);
    rows[0].customEnd = MakeDate(2006, 9, 1);
    rows[1].rangeCode = 8;
    rows[2].customStart = MakeDate(2006, 3, 1);
    rows[2].customEnd = MakeDate(2006, 6, 1);
    rows[3].customStart = MakeDate(2005, 1, 1);
    rows[3].customEnd = MakeDate(2007, 1, 1);
    // The ticker is the row's index, so the sorted order can be read as digits.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].ticker = Ticker(std::to_string(i).c_str(), 1);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return CompareHQRows(a, b, kHQRangeColumn, false) < 0;
    });
    std::string order;
    for (const auto& row : rows)
        order += row.ticker.GetTicker().ToUTF8();
    // Row 1 has a range code and goes on top. The custom rows follow by start date, 3 first; 2 and
    // 0 share 1 March 2006, so the earlier end puts 2 ahead.
    EXPECT_EQ(order, "1320");
}

} // namespace
} // namespace vexil::test
