// The check of a typed date: a date past the last one the program keeps is refused
// with the field's alert, never taken as that last date, while the last date itself
// (the default end of many ranges) passes however it is written.
#include "ui/DateFieldCheck.h"

#include "foundation/AlertSeam.h"
#include "foundation/BDateLimits.h"
#include "foundation/BDatePrefs.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/QtAlertSeam.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include <memory>
#include <string>

namespace {

class DateFieldCheckTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        vexil::SetAlertSeam(&mAlerts);
    }
    void TearDown() override
    {
        BDatePrefs::Get().SetDefaults();
        vexil::SetAlertSeam(nullptr);
        TestEnvironment::TearDown();
    }

    vexil::RecordingAlertSeam mAlerts;
};

TEST_F(DateFieldCheckTest, ADatePastTheLastKeptIsRefusedAndTheLastPasses)
{
    BDate june2030;
    june2030.SetDate(2030, 6, 15);
    const BDate held = june2030;
    struct Row
    {
        const char* text;
        bool taken;
        BDate read;
    };
    const Row rows[] = {
        {"6/15/2050", false, {}},
        {"1/1/2100", false, {}},
        {"1/1/2040", false, {}},
        {"20500615", false, {}},
        {"12/31/39", true, vexil::kLastTypableDate},
        {"12/31/2039", true, vexil::kLastTypableDate},
        {"6/15/2030", true, june2030},
        {"  ", true, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        const size_t before = mAlerts.GetAlerts().size();
        BDate date = held;
        EXPECT_EQ(vexil::ReadDateField(BCFString("Sale Date"), BCFString(row.text), date), row.taken);
        EXPECT_EQ(date, row.taken ? row.read : held);
        ASSERT_EQ(mAlerts.GetAlerts().size(), before + (row.taken ? 0 : 1));
        if (!row.taken)
        {
            const std::string message = mAlerts.GetAlerts().back().message.ToUTF8();
            EXPECT_NE(message.find("Sale Date"), std::string::npos) << message;
            EXPECT_NE(message.find(row.text), std::string::npos) << message;
        }
    }
}

// The alert names the range as two dates, in the order and with the separator the
// user reads dates in.
TEST_F(DateFieldCheckTest, TheAlertNamesTheRangeAsTwoDates)
{
    struct Row
    {
        bool international;
        bool yearFirst;
        char separator;
        const char* range;
    };
    const Row rows[] = {
        {false, false, '/', "between 1/2/1904 and 12/31/2039,"},
        {true, false, '.', "between 2.1.1904 and 31.12.2039,"},
        {false, true, '-', "between 1904-1-2 and 2039-12-31,"},
    };
    for (const Row& row : rows)
    {
        BDatePrefs::Get().intlDateOrdering = row.international;
        BDatePrefs::Get().yearComesFirst = row.yearFirst;
        BDatePrefs::Get().separator = row.separator;
        BDate date;
        EXPECT_FALSE(vexil::ReadDateField(BCFString("To date"), BCFString("1/1/2100"), date));
        ASSERT_FALSE(mAlerts.GetAlerts().empty());
        const std::string informative = mAlerts.GetAlerts().back().informative.ToUTF8();
        EXPECT_NE(informative.find(row.range), std::string::npos) << informative;
    }
}

// The alert as a user sees it: both texts whole (picture).
TEST_F(DateFieldCheckTest, PictureOfTheDateAlert)
{
    vexil::test::EnsureApplication();
    BDate date;
    EXPECT_FALSE(vexil::ReadDateField(BCFString("Sale Date"), BCFString("6/15/2050"), date));
    ASSERT_FALSE(mAlerts.GetAlerts().empty());
    const std::unique_ptr<QMessageBox> box = vexil::QtAlertSeam::NewAlertBox(mAlerts.GetAlerts().back(), nullptr);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    vexil::test::SaveWidgetPicture(box.get(), Environment().ArtefactFile("alert-date-past-the-last-kept.png"));
}

} // namespace
