#include "app/CVexilVoskApp.h"

#include "foundation/BUPrefs.h"
#include "tests/app/AppTestSupport.h"

#include <algorithm>
#include <fstream>
#include <optional>

namespace vexil::test {

using Steps = std::vector<std::string>;

namespace {

// A file named `name` in folder with the given bytes.
std::filesystem::path MakeFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path file = folder / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// The short header of our files: creator 'VXLa', the type, version 1 (big-endian).
std::string Header(const char* type)
{
    return std::string("VXLa") + type + std::string("\0\0\0\1", 4);
}

Steps Repeat(const std::string& step, const char* stem, int count)
{
    Steps steps;
    for (int i = 1; i <= count; ++i)
        steps.push_back(step + " " + stem + std::to_string(i) + ".txt");
    return steps;
}

} // namespace

class OpenDocumentTest : public test::AppTest
{
protected:
    DocumentList TextFiles(int count)
    {
        DocumentList files;
        for (int i = 1; i <= count; ++i)
            files.push_back(MakeFile(Environment().Root(), "q" + std::to_string(i) + ".txt", "1/2/2001,1,2,3,4\n"));
        return files;
    }

    Steps Open(const DocumentList& files)
    {
        CVexilVoskApp& app = mApp ? *mApp : MakeApp();
        TakeSteps();
        app.HandleEventByNumber(kAEOpenDocuments, &files);
        return TakeSteps();
    }
};

TEST_F(OpenDocumentTest, ManyTextFilesAskOnceWhereToGo)
{
    struct Case
    {
        const char* name;
        int count;
        std::optional<int32_t> answer;   // absent: no question expected
        Steps steps;
    };
    Steps queued = Repeat("EnqueueTextImport", "q", 6);
    queued.insert(queued.begin() + 1, "ShowToolWindow:UTIQ");
    const Case cases[] = {
        {"five open windows", 5, std::nullopt, Repeat("OpenTextImportWindow", "q", 5)},
        {"six into the queue", 6, kAlertDefaultButton, queued},
        {"six separate windows", 6, kAlertOtherButton, Repeat("OpenTextImportWindow", "q", 6)},
        {"six cancelled", 6, kAlertCancelButton, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t alertsBefore = mAlerts.GetAlerts().size();
        if (c.answer)
            mAlerts.QueueAnswer(*c.answer);
        EXPECT_EQ(Open(TextFiles(c.count)), c.steps);
        ASSERT_EQ(mAlerts.GetAlerts().size(), alertsBefore + (c.answer ? 1 : 0));
        if (c.answer)
        {
            const AlertRequest& alert = mAlerts.GetAlerts().back();
            EXPECT_EQ(alert.message, BCFString("6 documents have been selected.  Open into:"));
            EXPECT_EQ(alert.defaultButton, BCFString("UTI Queue"));
            EXPECT_EQ(alert.otherButton, BCFString("Separate Windows"));
            EXPECT_TRUE(alert.cancelButton.has_value());
        }
    }
}

TEST_F(OpenDocumentTest, ActionTwoQueuesWithoutAsking)
{
    BUPrefs::SaveLong(BCFString("UTIManyTextDocsDraggedAction"), 2);
    const Steps steps = Open(TextFiles(10));
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [](const std::string& s) { return s.rfind("EnqueueTextImport", 0) == 0; }),
              10);
    EXPECT_TRUE(mAlerts.GetAlerts().empty());
}

TEST_F(OpenDocumentTest, SingleFilesOpenByKindOrAreRefusedWithTheirText)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        Steps steps;
        const char* message;       // nullptr: no alert
        const char* informative;
    };
    const Case cases[] = {
        {"chart", Header("VXLc"), {"OpenChartSuite chart"}, nullptr, nullptr},
        {"desk.portfolio", "", {"OpenPortfolio desk.portfolio"}, nullptr, nullptr},
        {"prices.DQ", "", {"OpenHQDQWindow prices.DQ"}, nullptr, nullptr},
        // Known by the tag at the start of its 370-byte header alone.
        {"daily", std::string("\x04vXLi", 5) + std::string(365, '\0'), {"OpenHQDQWindow daily"}, nullptr, nullptr},
        {"holidays", Header("VXLh"), {}, "holidays",
         "Vexil cannot directly open that file type.  Please access all database files from within the Vexil "
         "application."},
        {"mine.charttemplate", "", {}, "Vexil cannot directly open that file type.",
         "Please access all database files from within the Vexil application."},
        {"letter.rtf", "{\\rtf1}", {}, "letter.rtf", "Vexil cannot open that file type."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t alertsBefore = mAlerts.GetAlerts().size();
        EXPECT_EQ(Open({MakeFile(Environment().Root(), c.name, c.bytes)}), c.steps);
        ASSERT_EQ(mAlerts.GetAlerts().size(), alertsBefore + (c.message ? 1 : 0));
        if (c.message)
        {
            EXPECT_EQ(mAlerts.GetAlerts().back().message, BCFString(c.message));
            EXPECT_EQ(mAlerts.GetAlerts().back().informative, BCFString(c.informative));
        }
    }
}

// In a longer list a refused file is skipped quietly.
TEST_F(OpenDocumentTest, RefusedFileInAListIsSkippedSilently)
{
    const DocumentList files = {MakeFile(Environment().Root(), "view.portfolioview", ""), TextFiles(1).front()};
    EXPECT_EQ(Open(files), (Steps{"OpenTextImportWindow q1.txt"}));
    EXPECT_TRUE(mAlerts.GetAlerts().empty());
}

} // namespace vexil::test
