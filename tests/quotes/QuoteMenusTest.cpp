/*
 * Checks the menu models for security types, quote fields and quote file kinds, the two-way
 * mapping between a file kind item and its column bits, and the menus that list holiday and
 * mapping files. The fixed menus need just the plain test environment, while the files menus are
 * filled from two databases and so run on the database fixture. Expected rows are compared by
 * position, text and command, because callers act on a picked row through its index or its
 * command.
 */
#include "quotes/QuoteMenus.h"

#include "foundation/CommonStrings.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerMappingDB.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using QuoteMenusTest = vexil::test::TestEnvironment;

TEST_F(QuoteMenusTest, SecTypeMenuWithAllItem)
{
    const vexil::MenuModel menu = BuildSecTypeMenu(false, true, false, true, 100);
    ASSERT_EQ(menu.GetCount(), 9);
    // Each type's command is the base plus its one-based row: with base 100, row 0 gets 101 and
    // row 6 gets 107, which leaves 100 itself free for the All item in row 8.
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(menu.GetItem(i)->command, OSType(101 + i));
    EXPECT_EQ(menu.GetItem(0)->text, BCFString("Stocks"));
    EXPECT_TRUE(menu.GetItem(7)->separator);
    EXPECT_EQ(menu.GetItem(8)->text, GetCommonString(110017));
    EXPECT_EQ(menu.GetItem(8)->command, OSType(100));
    // With base 0 the seventh type carries command 0, not 7, so a zero base does not number the
    // rows from 1.
    EXPECT_EQ(BuildSecTypeMenu(false, false, false, false, 0).GetItem(6)->command, OSType(0));
    EXPECT_EQ(BuildQuoteFieldMenu(true).GetCount(), 7);
    EXPECT_EQ(BuildQuoteFileKindMenu(true).GetItem(4)->text, BCFString("OHLCVI"));
}

TEST_F(QuoteMenusTest, FileKindMapping)
{
    struct Case { int32_t item; bool withDefault; int16_t bits; };
    // Item numbers are one-based. The default entry shifts the kinds by two: 62 is item 2 without
    // it and item 4 with it. Numbers that name no kind, such as 0 or 6, fall back to 30.
    const Case toBits[] = {
        {1, true, 0}, {2, true, 30}, {3, true, 30}, {4, true, 62}, {5, true, 126}, {6, true, 30},
        {1, false, 30}, {2, false, 62}, {3, false, 126}, {4, false, 30}, {0, false, 30},
    };
    for (const Case& c : toBits)
        EXPECT_EQ(GetQuoteFileKindColumnBits(c.item, c.withDefault), c.bits) << c.item << c.withDefault;
    // Bits 14 equal no kind exactly and still choose item 3, the one for 30. Bits 0 choose the
    // default entry, or the first kind when there is none.
    const Case toItem[] = {
        {1, true, 0}, {3, true, 30}, {4, true, 62}, {5, true, 126}, {3, true, 14},
        {1, false, 0}, {1, false, 30}, {2, false, 62}, {3, false, 126},
    };
    for (const Case& c : toItem)
        EXPECT_EQ(GetQuoteFileKindMenuIndex(c.bits, c.withDefault), c.item) << c.bits << c.withDefault;
}

} // namespace

namespace {

class FilesMenusTest : public vexil::test::QuoteDatabaseTest
{
};

TEST_F(FilesMenusTest, TableOverOptionsAndContents)
{
    using V = std::vector<std::string>;
    // A menu with no files shows None even when withNone is false, so it is not left blank.
    // Separators stand just between groups that are present.
    struct Case
    {
        bool withFiles, withNone, withShow;
        V items;   // "Show" stands for the window item
    } cases[] = {
        {false, false, false, {"None"}},
        {false, true, false, {"None"}},
        {false, false, true, {"None", "-", "Show"}},
        {false, true, true, {"None", "-", "Show"}},
        {true, false, false, {"A&B", "b"}},
        {true, true, false, {"None", "-", "A&B", "b"}},
        {true, false, true, {"A&B", "b", "-", "Show"}},
        {true, true, true, {"None", "-", "A&B", "b", "-", "Show"}},
    };
    struct Menu
    {
        vexil::MenuModel (*build)(bool, bool);
        const char* show;
        OSType command;
    } menus[] = {
        {BuildHolidayFilesMenu, "Show Holidays Window", FourCharCode("HOLI")},
        {BuildMappingFilesMenu, "Show Mappings Window", FourCharCode("MAPS")},
    };
    for (const Case& c : cases) {
        CHolidaysDB& holidays = CHolidaysDB::GetHolidaysDB();
        CTickerMappingDB& mappings = CTickerMappingDB::GetTickerMappingDB();
        for (const char* name : {"A&B", "b"}) {
            // Four rows ask for files, but the names may be added just once. Nothing removes them
            // again, so the rows without files must stay first in the table.
            if (c.withFiles && !holidays.HasHolidayFile(name)) {
                holidays.AddHolidayFile(CHolidaysDBRec{BCFStringMut(name), {}}, false, nullptr, nullptr);
                mappings.AddMappingFile(CTickerMappingDBRec{BCFStringMut(name), {}}, false, nullptr, nullptr);
            }
        }
        for (const Menu& m : menus) {
            const vexil::MenuModel menu = m.build(c.withNone, c.withShow);
            V expected = c.items;
            for (std::string& text : expected)
                if (text == "Show")
                    text = m.show;
            V texts;
            for (int32_t i = 0; i < menu.GetCount(); ++i) {
                const vexil::MenuItem* item = menu.GetItem(i);
                texts.push_back(item->separator ? "-" : item->text.ToUTF8());
                if (!item->separator) {
                    EXPECT_TRUE(item->showLiterally);
                }
                // Only the window item carries a command; None, file names and separators have 0.
                EXPECT_EQ(item->command, texts.back() == m.show ? m.command : 0u) << texts.back();
            }
            EXPECT_EQ(texts, expected) << c.withFiles << c.withNone << c.withShow;
        }
    }
}

TEST_F(FilesMenusTest, ACommandItemNeverBecomesTheChoice)
{
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("NYSE"), {}}, false, nullptr, nullptr);
    const vexil::MenuModel menu = BuildHolidayFilesMenu(true, true);   // None, -, NYSE, -, Show
    // Arguments are the current and the picked row, both zero-based. Picking the window item (4),
    // a separator (3) or a row past the end (9) keeps the current choice 2.
    EXPECT_EQ(ResolveFilesMenuChoice(menu, 0, 2), 2);
    EXPECT_EQ(ResolveFilesMenuChoice(menu, 2, 4), 2);
    EXPECT_EQ(ResolveFilesMenuChoice(menu, 2, 3), 2);
    EXPECT_EQ(ResolveFilesMenuChoice(menu, 2, 9), 2);
}

} // namespace
