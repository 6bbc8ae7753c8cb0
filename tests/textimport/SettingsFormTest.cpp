/*
 * Checks the logic behind the settings form without a window. ApplyUTIFormControl takes a control
 * number with its new value and text and changes the settings record; UTIFormButtonTitles goes the
 * other way, from the record to the titles. RepairVanishedFile brings a stored file name back in
 * line with the files that still exist.
 */
#include "textimport/UTISettingsForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>


namespace vexil::test {
namespace {

TEST(SettingsForm, EachControlEditsItsOwnField)
{
    struct Case
    {
        int32_t control;
        int32_t value;
        std::function<bool(const CUTISettingsRec&)> changed;
    };
    // Pop-up values count from 1 and the record from 0, so delimiter 3 is stored as 2 and number
    // format 5 as 4. Check boxes send 0 or 1. Each value has to differ from the default, which is
    // why auto-detect is switched off and the existing-date action is set to its first item.
    const Case cases[] = {
        {kUTIFormAutoDetect, 0, [](const CUTISettingsRec& s) { return !s.autoDetect; }},
        {kUTIFormDelimiter, 3, [](const CUTISettingsRec& s) { return s.delimiter == 2; }},
        {kUTIFormFirstField + 11, 5, [](const CUTISettingsRec& s) { return s.fields[11] == 4; }},
        {kUTIFormErrorAction, 2, [](const CUTISettingsRec& s) { return s.errorAction == 1; }},
        {kUTIFormNewSymbolAction, 4, [](const CUTISettingsRec& s) { return s.newSymbolAction == 3; }},
        {kUTIFormExistingDateAction, 1, [](const CUTISettingsRec& s) { return s.existingDateAction == 0; }},
        {kUTIFormReplaceNames, 1, [](const CUTISettingsRec& s) { return s.replaceSecurityNames; }},
        {kUTIFormSkipLines, 1, [](const CUTISettingsRec& s) { return s.skipSpecificLines; }},
        {kUTIFormFilterWeekends, 1, [](const CUTISettingsRec& s) { return s.filterWeekends; }},
        {kUTIFormAdjustFields, 1, [](const CUTISettingsRec& s) { return s.adjustFields; }},
        {kUTIFormDateFormat, 2, [](const CUTISettingsRec& s) { return s.dateFormat == 1; }},
        {kUTIFormNumberFormat, 5, [](const CUTISettingsRec& s) { return s.numberFormat == 4; }},
    };
    for (const Case& c : cases)
    {
        const CUTISettingsRec before;
        CUTISettingsRec settings = before;
        EXPECT_TRUE(ApplyUTIFormControl(settings, c.control, UTIFormInput{c.value, BCFString()})) << c.control;
        EXPECT_TRUE(c.changed(settings)) << c.control;
        // Guards the table itself: a row that left the default record as it was would prove
        // nothing.
        EXPECT_NE(settings, before) << c.control;
    }
    CUTISettingsRec settings;
    // A control that only opens something holds no setting: the call returns false and the record
    // stays at its defaults.
    EXPECT_FALSE(ApplyUTIFormControl(settings, kUTIFormSkipLinesButton, UTIFormInput{1, BCFString()}));
    EXPECT_EQ(settings, CUTISettingsRec());
}

TEST(SettingsForm, TickingAFileBoxTakesThePopUpsFileInTheSameChange)
{
    CUTISettingsRec settings;
    // The text carries the file the pop-up shows at that moment. Were only the flag set, mapping
    // would be on with an empty file name until the user touched the pop-up.
    ASSERT_TRUE(ApplyUTIFormControl(settings, kUTIFormMapTickers, UTIFormInput{1, BCFString("Futures")}));
    EXPECT_TRUE(settings.mapTickers);
    EXPECT_EQ(settings.mappingFileName, BCFString("Futures"));
    ASSERT_TRUE(ApplyUTIFormControl(settings, kUTIFormFilterHolidays, UTIFormInput{1, BCFString("NYSE")}));
    EXPECT_TRUE(settings.filterHolidays);
    EXPECT_EQ(settings.holidayFileName, BCFString("NYSE"));
    // Choosing another file later takes the name from the text; the item number 3 is not what gets
    // stored.
    ASSERT_TRUE(ApplyUTIFormControl(settings, kUTIFormHolidayFile, UTIFormInput{3, BCFString("LSE")}));
    EXPECT_EQ(settings.holidayFileName, BCFString("LSE"));
}

TEST(SettingsForm, AutoDetectTitlesEveryButtonAuto)
{
    CUTISettingsRec settings;
    settings.autoDetect = true;
    const std::vector<BCFString> titles = UTIFormButtonTitles(settings);
    // 13 titles are the delimiter and then the 12 fields, so title 12 belongs to field 11.
    ASSERT_EQ(titles.size(), 13u);
    for (const BCFString& title : titles)
        EXPECT_EQ(title, BCFString("Auto"));
    settings.autoDetect = false;
    const std::vector<BCFString> manual = UTIFormButtonTitles(settings);
    ASSERT_EQ(manual.size(), 13u);
    EXPECT_EQ(manual[0], settings.GetDelimiterText());
    EXPECT_EQ(manual[12], settings.GetFieldText(11));
}

// Flag and file name are changed in place, and the index receives the pop-up item to select.
// "nyse" matches "NYSE" at index 1 and is left alone; "TSX" is not in the list, so the flag goes
// off, the name is emptied and the index falls back to 0. A gone name is cleared even when the
// filter was already off.
TEST(SettingsForm, AVanishedFileClearsTheFilter)
{
    struct Case
    {
        const char* name;
        bool flag;
        const char* file;
        bool repaired;
        int32_t index;
    };
    const std::vector<BCFString> items{BCFString("LSE"), BCFString("NYSE")};
    const Case cases[] = {
        {"kept, case ignored", true, "nyse", false, 1},
        {"off and no name: nothing to repair", false, "", false, 0},
        {"on with a gone file", true, "TSX", true, 0},
        {"off but a gone name kept", false, "TSX", true, 0},
    };
    for (const Case& c : cases)
    {
        bool flag = c.flag;
        BCFString file(c.file);
        // -1 is not an expected index, so a call that left it unset would fail.
        int32_t index = -1;
        EXPECT_EQ(RepairVanishedFile(flag, file, items, index), c.repaired) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        if (c.repaired)
        {
            EXPECT_FALSE(flag) << c.name;
            EXPECT_EQ(file.GetLength(), 0) << c.name;
        }
    }
}

} // namespace
} // namespace vexil::test
