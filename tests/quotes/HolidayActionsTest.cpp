/*
 * Tests what is particular to holidays in the editor actions: the dates given to new ones, the
 * reading of pasted lines, two holidays on one date, and the stored form of a selected date.
 * Actions run on the fixture's undo stack against the fake window, and results are read back from
 * the calendar. A date conflict takes two actions, one that asks and a second that replaces.
 */
#include "tests/quotes/EditorActionsFixture.h"

#include "foundation/BDatePrefs.h"
#include "tests/foundation/CalendarDay.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Naming the kind here makes the base an ordinary class, so these tests can use its members
// without this->.
class HolidayActionsTest : public EditorActionsTest<HolidayEditorKind>
{
};

// The clock stands at 14:00 on 7 March. The first holiday gets that day and the second gets 8
// March, the day that is an hour short.
TEST_F(HolidayActionsTest, TwoNewHolidaysAreTodayAndTomorrowAcrossADaylightSavingChange)
{
    // Clocks in most of North America move forward on 2026-03-08.
    mClock.SetNowSeconds(CalendarDay(2026, 3, 7).GetSeconds() + 14 * 3600);
    MakeFile("NYSE");
    Add(new CAddNewHolidayAction(&mHost, "NYSE"));
    mHost.editing = false;
    Add(new CAddNewHolidayAction(&mHost, "NYSE"));
    const BVector<CHoliday> holidays = S::Items("NYSE");
    ASSERT_EQ(holidays.GetCount(), 2);
    EXPECT_EQ(holidays[0].date, CalendarDay(2026, 3, 7));
    EXPECT_EQ(holidays[1].date, CalendarDay(2026, 3, 8));
    // An hour gained or lost over the clock change would show here as a time of day other than 0.
    EXPECT_EQ(holidays[1].date.GetTimeOfDay(), 0u);
    EXPECT_EQ(holidays[1].name.ToUTF8(), "Untitled");
    EXPECT_EQ(mUndoer.GetUndoMenuText().ToUTF8(), "Undo Add Holiday");

    // Undo removes only the second and gives back the selection before it.
    mUndoer.Undo(false);
    EXPECT_EQ(S::Items("NYSE").GetCount(), 1);
    EXPECT_EQ(mHost.selectedItems[0].date, CalendarDay(2026, 3, 7));
}

TEST_F(HolidayActionsTest, PastedLines)
{
    // The fields after the text are the holidays added, the beeps heard and the undo entries left
    // by that one paste.
    struct Case
    {
        const char* text;
        int32_t added;
        int32_t beeps;
        int32_t stack;
    } cases[] = {
        {"7/4/2008\tIndependence\rnot a date\tBad", 1, 0, 1},   // the undated line is skipped
        {"12/25/2008,Christmas\n1/1/2009,", 2, 0, 1},          // comma lines; an empty name is Untitled
        {"7/4/2008\r12/25/2008\tChristmas", 0, 1, 0},          // the first record has one field
    };
    for (const Case& c : cases) {
        // MakeFile adds without replacing, and a taken name is refused, so the F of the previous
        // case has to go first.
        if (CHolidaysDB::GetHolidaysDB().HasHolidayFile("F"))
            CHolidaysDB::GetHolidaysDB().RemoveHolidayFile("F");
        mUndoer.DeleteActionsFrom(0);
        // The beep count runs on through the cases, so each case checks only its own increase.
        const int32_t beepsBefore = mAlerts.GetBeepCount();
        MakeFile("F");
        PutScrapText(c.text);
        Add(new CPasteHolidayAction(&mHost, "F"));
        EXPECT_EQ(S::Items("F").GetCount(), c.added) << c.text;
        EXPECT_EQ(mAlerts.GetBeepCount() - beepsBefore, c.beeps) << c.text;
        EXPECT_EQ(StackSize(), c.stack) << c.text;
    }
    // Even the refused paste answers with a beep alone and shows no error sheet.
    EXPECT_TRUE(mHost.errors.empty());
}

TEST_F(HolidayActionsTest, PasteOverADateReplacesAndUndoRestores)
{
    MakeFile("F", {CHoliday(CalendarDay(2008, 7, 4), "Independence")});
    const BCFString dropped("7/4/2008\tFourth");
    // Text handed over by pointer is a drop: it is used in place of the scrap, and the menu text
    // becomes Undo Drag.
    Add(new CPasteHolidayAction(&mHost, "F", &dropped));
    EXPECT_EQ(mUndoer.GetUndoMenuText().ToUTF8(), "Undo Drag");
    ASSERT_EQ(S::Items("F").GetCount(), 1);
    EXPECT_EQ(S::Items("F")[0].name.ToUTF8(), "Fourth");
    mUndoer.Undo(false);
    ASSERT_EQ(S::Items("F").GetCount(), 1);
    EXPECT_EQ(S::Items("F")[0].name.ToUTF8(), "Independence");

    // An empty drop fails before anything, quietly.
    const BCFString empty;
    Add(new CPasteHolidayAction(&mHost, "F", &empty));
    EXPECT_EQ(mAlerts.GetBeepCount(), 0);
    EXPECT_TRUE(mHost.errors.empty());
}

TEST_F(HolidayActionsTest, EditingADateOntoAnotherHolidayAsksThenReplacesInOneStep)
{
    const CHoliday newYear(CalendarDay(2008, 1, 1), "New Year");
    const CHoliday fourth(CalendarDay(2008, 7, 4), "Independence");
    MakeFile("F", {newYear, fourth});
    const CHoliday moved(CalendarDay(2008, 1, 1), "Independence");
    // Independence moves from 4 July to 1 January, which New Year already holds. With replacing
    // off the file stays as it is and the window is asked.
    Add(new CEditHolidayAction(&mHost, "F", fourth, moved, false));
    EXPECT_EQ(StackSize(), 0);
    ASSERT_EQ(mHost.questions.size(), 1u);
    EXPECT_EQ(mHost.questions[0], BCFString("A holiday for ") + CalendarDay(2008, 1, 1).Format() +
                                      BCFString(" already exists.  Replace it?"));
    EXPECT_TRUE(mHost.selectedItems[0] == fourth);

    Add(new CEditHolidayAction(&mHost, "F", mHost.replaceFrom, mHost.replaceTo, true));
    // The move and the loss of New Year form one entry, so the single undo below brings back both
    // holidays and the old selection.
    EXPECT_EQ(StackSize(), 1);
    ASSERT_EQ(S::Items("F").GetCount(), 1);
    EXPECT_EQ(S::Items("F")[0].name.ToUTF8(), "Independence");

    mUndoer.Undo(false);
    const BVector<CHoliday> back = S::Items("F");
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back[0].name.ToUTF8(), "New Year");
    EXPECT_EQ(back[1].name.ToUTF8(), "Independence");
    EXPECT_TRUE(mHost.selectedItems[0] == fourth);
}

// The date is formatted under one set of preferences and parsed under another, so the text has to
// be month/day/year both ways: 4 July 2008 is 7/4/2008 whatever the settings.
TEST_F(HolidayActionsTest, StoredSelectionDateIgnoresTheDisplayPreferences)
{
    const BDate fourth = CalendarDay(2008, 7, 4);
    BDatePrefs& prefs = BDatePrefs::Get();
    prefs.intlDateOrdering = true;
    prefs.zeroPadding = true;
    prefs.separator = '.';
    const BCFString stored = FormatHolidaySelectionDate(fourth);
    EXPECT_EQ(stored.ToUTF8(), "7/4/2008");
    prefs.SetDefaults();
    prefs.yearComesFirst = true;
    EXPECT_EQ(ParseHolidaySelectionDate(stored), fourth);
    // The preferences object is shared, so the defaults are put back for the tests that run later.
    prefs.SetDefaults();
}

} // namespace
} // namespace vexil::test
