/*
 * Checks what the application does with a list of documents to open: which windows or queue
 * entries follow, and which alerts name the files it can't open. Tests make real files under the
 * environment's root, send the list as an open-documents event, and compare the recorded step
 * strings. One test sends its lists through an InstanceServer instead, which ends in the same
 * event. Steps are taken away as they are read, while the alert list grows through a whole test,
 * so tables of cases compare it with the size noted before each case.
 */
#include "app/CVexilVoskApp.h"

#include "app/InstanceServer.h"
#include "foundation/BUPrefs.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/SecondStartSupport.h"

#include <sys/stat.h>
#include <unistd.h>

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
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a caller can open or chmod it.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// The short header of our files: creator 'VXLa', the type, version 1 (big-endian).
std::string Header(const char* type)
{
    // The length 4 is needed: the literal starts with a zero byte and would otherwise give an
    // empty string. Header("VXLc") is 4 + 4 + 4 = 12 bytes.
    return std::string("VXLa") + type + std::string("\0\0\0\1", 4);
}

// Numbers run from 1 to match the names TextFiles gives: Repeat("EnqueueTextImport", "q", 2) is
// "EnqueueTextImport q1.txt", "EnqueueTextImport q2.txt".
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
    // A second call in the same test rewrites the same names, q1.txt onwards, so cases can share
    // the folder.
    DocumentList TextFiles(int count)
    {
        DocumentList files;
        for (int i = 1; i <= count; ++i)
            files.push_back(MakeFile(Environment().Root(), "q" + std::to_string(i) + ".txt", "1/2/2001,1,2,3,4\n"));
        return files;
    }

    // Returns the steps of this one event, using the test's running application if there is one
    // and making it otherwise.
    Steps Open(const DocumentList& files)
    {
        CVexilVoskApp& app = mApp ? *mApp : MakeApp();
        // Drops steps left by start-up or earlier actions, which would otherwise be returned with
        // those of this event.
        TakeSteps();
        app.HandleEventByNumber(kAEOpenDocuments, &files);
        return TakeSteps();
    }
};

// The limit lies between five and six files: five open their windows at once, six raise the
// question, and its answer decides for the whole list.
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
    // The queue window is expected right after the first file is queued, so the order is q1,
    // ShowToolWindow, q2 up to q6.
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
        // The answer has to be waiting before Open, because the question is asked while the event
        // is being handled.
        if (c.answer)
            mAlerts.QueueAnswer(*c.answer);
        EXPECT_EQ(Open(TextFiles(c.count)), c.steps);
        // Stops the test on a wrong count, so that back() below is the alert of this case and not
        // an older one.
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

// Ten files are well over the limit that raises the question, so the absence of alerts comes from
// the saved preference.
TEST_F(OpenDocumentTest, ActionTwoQueuesWithoutAsking)
{
    BUPrefs::SaveLong(BCFString("UTIManyTextDocsDraggedAction"), 2);
    const Steps steps = Open(TextFiles(10));
    // Counts the steps that begin with the word; rfind from position 0 can match only at the
    // start. The step that shows the queue window may be there without changing the count.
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
    // "chart" and "holidays" have no extension, so their header decides; "desk.portfolio" and
    // "prices.DQ" are empty, so their name does. For "daily", 5 tag bytes and 365 zeros make the
    // 370.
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

// The two texts of an alert as plain strings, so that a case's whole list of alerts can be
// compared at once, order included.
struct Alerted
{
    std::string message;
    std::string informative;
    bool operator==(const Alerted&) const = default;
};

// As a file manager starts the program while it runs: a second start hands its files to
// the running instance, which opens them as one request.
TEST_F(OpenDocumentTest, FilesFromASecondStartOpenOrAreNamedWithTheirReason)
{
    CVexilVoskApp& app = MakeApp();
    // The lambda holds a reference to the application and sends received files through the same
    // event as Open.
    InstanceServer server([&app](const DocumentList& files) { app.HandleEventByNumber(kAEOpenDocuments, &files); });
    const QString name = QString::fromStdString((Environment().Root() / "instance").native());
    ASSERT_TRUE(server.Listen(name));
    const std::filesystem::path root = Environment().Root();
    // Only the path is made, not the file, which gives the "File not found" case.
    const std::filesystem::path moved = root / "Moved.portfolio";
    MakeFile(root, "My Prices.csv", "1/2/2001,1,2,3,4\n");
    // The space is written as %20, yet the expected step names "My Prices.csv": the address must
    // be decoded to a local path.
    const std::filesystem::path address = "file://" + root.native() + "/My%20Prices.csv";
    // Charts are saved without an extension; the link is what a user puts on the desktop.
    const std::filesystem::path link = root / "Desktop link";
    // The expected step names the target, "Chart 1", and not the link.
    std::filesystem::create_symlink(MakeFile(root, "Chart 1", Header("VXLc")), link);
    const std::filesystem::path folder = root / "Folder";
    std::filesystem::create_directory(folder);

    struct Case
    {
        const char* name;
        DocumentList files;
        Steps steps;
        std::vector<Alerted> alerts;
    };
    // One failing file gives its reason as the informative text; in a list the reason joins the
    // message after a colon and the informative text is empty. The folder, refused with an alert
    // when alone, adds none in the list.
    const Case cases[] = {
        {"missing", {moved}, {}, {{"An error occurred opening the file Moved.portfolio.", "File not found"}}},
        {"file address", {address}, {"OpenTextImportWindow My Prices.csv"}, {}},
        {"link", {link}, {"OpenChartSuite Chart 1"}, {}},
        {"folder", {folder}, {}, {{"Folder", "Vexil cannot open that file type."}}},
        {"together",
         {moved, address, link, folder},
         {"OpenTextImportWindow My Prices.csv", "OpenChartSuite Chart 1"},
         {{"An error occurred opening the file Moved.portfolio: File not found.", ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t alertsBefore = mAlerts.GetAlerts().size();
        TakeSteps();
        EXPECT_EQ(ForwardFromSecondStart(name, c.files), ForwardResult::kForwarded);
        // Read without waiting, so the running instance must have opened the files by the time the
        // forward returns.
        EXPECT_EQ(TakeSteps(), c.steps);
        std::vector<Alerted> alerts;
        for (size_t i = alertsBefore; i < mAlerts.GetAlerts().size(); ++i)
            alerts.push_back({mAlerts.GetAlerts()[i].message.ToUTF8(), mAlerts.GetAlerts()[i].informative.ToUTF8()});
        EXPECT_EQ(alerts, c.alerts);
    }
}

// A file typed by its header whose header cannot be read is named with that reason,
// never refused as another program's file; a quote file goes to its import window,
// which tells the reason in place of the text.
TEST_F(OpenDocumentTest, AFileWithoutReadRightsIsNamedWithThatReason)
{
    // Mode 000 doesn't stop root from reading, so the expected permission errors would not occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000";
    const std::filesystem::path chart = MakeFile(Environment().Root(), "Chart 2", Header("VXLc"));
    const std::filesystem::path quotes = MakeFile(Environment().Root(), "locked.csv", "1/2/2001,1,2,3,4\n");
    // Rights are removed only after the contents are written, since MakeFile needs to write them.
    ASSERT_EQ(::chmod(chart.c_str(), 0), 0);
    ASSERT_EQ(::chmod(quotes.c_str(), 0), 0);

    EXPECT_EQ(Open({chart}), Steps{});
    ASSERT_EQ(mAlerts.GetAlerts().size(), 1u);
    EXPECT_EQ(mAlerts.GetAlerts().back().message, BCFString("An error occurred opening the file Chart 2."));
    EXPECT_EQ(mAlerts.GetAlerts().back().informative, BCFString("Permissions error (or the file may be locked)"));

    // The .csv name is enough to choose the import window, so no alert is added and the count
    // stays at 1.
    EXPECT_EQ(Open({quotes}), Steps{"OpenTextImportWindow locked.csv"});
    EXPECT_EQ(mAlerts.GetAlerts().size(), 1u);

    // Only the chart adds an alert, the second of the test; the quote file still opens after it.
    EXPECT_EQ(Open({chart, quotes}), Steps{"OpenTextImportWindow locked.csv"});
    ASSERT_EQ(mAlerts.GetAlerts().size(), 2u);
    EXPECT_EQ(mAlerts.GetAlerts().back().message,
              BCFString("An error occurred opening the file Chart 2: Permissions error (or the file may be locked)."));
}

// In a longer list a refused file is skipped quietly.
TEST_F(OpenDocumentTest, RefusedFileInAListIsSkippedSilently)
{
    // The path from front() is copied into the list before the temporary list from TextFiles goes
    // away.
    const DocumentList files = {MakeFile(Environment().Root(), "view.portfolioview", ""), TextFiles(1).front()};
    EXPECT_EQ(Open(files), (Steps{"OpenTextImportWindow q1.txt"}));
    EXPECT_TRUE(mAlerts.GetAlerts().empty());
}

} // namespace vexil::test
