/*
 * Checks how an exception's numbers and subject name become the words a user or the log sees.
 * Tables of exceptions are turned into a title and a detail, which are then joined into one
 * message, and further tests cover file manager texts, strings looked up by number and log output.
 * The last test follows the whole path: an exception is thrown, reported from inside a catch
 * block, written to captured standard output and announced by a beep on a recording alert seam.
 */
#include "foundation/ErrorTexts.h"

#include "foundation/AlertSeam.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/FolderWalk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// The constructor takes the numbers but not the name, so the name is set afterwards. A nonzero
// extra is a system error number, which the network details print.
BException Named(const char* name, int32_t code, int32_t operation, int32_t kind, int32_t domain,
                 int32_t extra = 0)
{
    BException e(code, operation, kind, domain, extra);
    e.subjectName = BCFString(name);
    return e;
}

} // namespace

TEST(ErrorTexts, TitlesAndDetails)
{
    // The domain picks the wording: 9999 gives file titles, where kind 1 says folder, 9888 gives
    // network titles, and 0 a bare title without the name. For files the operation picks the verb,
    // and an unlisted one such as 42 reads as "accessing"; for the network it picks the end of the
    // detail. In "(OS Error n)" extra goes before the code: 98766 with extra 111 prints 111, while
    // 98765 with extra 0 prints 98765. Code 900005 puts its text in the detail for domain 9999,
    // but in the title for domain 0, which leaves the detail empty.
    struct Case
    {
        BException e;
        const char* title;
        const char* detail;
    };
    const Case cases[] = {
        {Named("Chart 1", -43, 4, 0, 9999), "An error occurred opening the file Chart 1.", "File not found"},
        {Named("", 900001, 2, 0, 9999), "An error occurred reading the file.", "Improper file type/file format"},
        {Named("Old", -47, 6, 1, 9999), "An error occurred deleting the folder Old.", "File is busy (in use)"},
        {Named("x", -61, 42, 0, 9999), "An error occurred accessing the file x.",
         "Permissions error (or the file may be locked)"},
        {Named("x", -5000, 10, 0, 9999), "An error occurred copying the file x.",
         "Permissions error (or the file may be locked)"},
        {Named("", 900002, 1, 0, 9999), "An error occurred writing the file.",
         "This file was created with a newer version of Vexil.  It is not compatible with the version of Vexil "
         "you are running now.  Please visit the Vexil web site for a newer version of Vexil."},
        {Named("server", 94500, 3, 0, 9888), "An error occurred communicating with server.",
         "Timed out while attempting to connect to the server"},
        {Named("server", 94501, 5, 0, 9888), "An error occurred communicating with server.",
         "Buffer overflowed while attempting to receive data"},
        // Connect failures in words, the number after them.
        {Named("quotes.example", 98765, 3, 0, 9888), "An error occurred communicating with quotes.example.",
         "Host not found (OS Error 98765) while attempting to connect to the server"},
        {Named("127.0.0.1", 98766, 3, 0, 9888, 111), "An error occurred communicating with 127.0.0.1.",
         "Connection refused (OS Error 111) while attempting to connect to the server"},
        {Named("10.0.0.1", 98767, 3, 0, 9888, 101), "An error occurred communicating with 10.0.0.1.",
         "No network (OS Error 101) while attempting to connect to the server"},
        {Named("server", 94500, 3, 0, 9888, 110), "An error occurred communicating with server.",
         "Timed out (OS Error 110) while attempting to connect to the server"},
        {Named("host", -42, 0, 0, 9888), "An error occurred communicating with host.",
         "Too many files are open while attempting to communicate over the network"},
        {Named("ignored", -1, 4, 0, 0), "An OS Error of type -1 occured.", "OS Error -1"},
        {Named("", -39, 0, 0, 0), "An OS Error of type -39 occured.", "Read past end-of-file error"},
        {Named("/a/Gate", 900005, 2, 0, 9999), "An error occurred reading the file /a/Gate.",
         "The document's password lock is damaged, so it cannot be opened"},
        {Named("", 900005, 0, 0, 0), "The document's password lock is damaged, so it cannot be opened.", ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with old text, so a detail that should be empty must be cleared, not
        // just left alone.
        BCFStringMut title("stale"), detail("stale");
        GetErrorTexts(c.e, title, detail);
        EXPECT_EQ(title.ToUTF8(), c.title);
        EXPECT_EQ(detail.ToUTF8(), c.detail);
        EXPECT_EQ(GetErrorTitle(c.e).ToUTF8(), c.title);
        EXPECT_EQ(GetErrorDetail(c.e).ToUTF8(), c.detail);
    }
}

TEST(ErrorTexts, Messages)
{
    // The title's full stop gives way to a colon, the detail follows, and a full stop closes the
    // message.
    EXPECT_EQ(GetErrorMessage(Named("Chart 1", -43, 4, 0, 9999)).ToUTF8(),
              "An error occurred opening the file Chart 1: File not found.");
    // A detail that ends its own sentence gets no second full stop.
    const std::string newer = GetErrorMessage(Named("Index", vexil::kFileFromNewerVersion, 4, 0, 9999)).ToUTF8();
    EXPECT_EQ(newer.find(".."), std::string::npos) << newer;
    EXPECT_EQ(newer.back(), '.') << newer;
    EXPECT_EQ(GetFileNameMessage(BCFString("X")).ToUTF8(), "The file X already exists.  Replace it?");
    EXPECT_EQ(GetSelectionCountText(1, 0).ToUTF8(), "1 item, 0 selected.");
    EXPECT_EQ(GetSelectionCountText(5, 2).ToUTF8(), "5 items, 2 selected.");
    EXPECT_EQ(GetFileManagerErrorText(-34).ToUTF8(), "Disk Full");
    EXPECT_EQ(GetFileManagerErrorText(-120).ToUTF8(), "Directory not found");
    // A number without a text of its own falls back to "OS Error" and the number.
    EXPECT_EQ(GetFileManagerErrorText(12).ToUTF8(), "OS Error 12");
    // A write past the file size allowed reads as the system says it elsewhere.
    EXPECT_EQ(GetFileManagerErrorText(vexil::OSErrFromErrno(EFBIG)).ToUTF8(), "File too large");
}

TEST(ErrorTexts, CommonStrings)
{
    struct Case
    {
        int32_t id;
        const char* text;
    };
    // Numbers without a string give empty text instead of an error, including 110069, right after
    // a known one, and negative ones.
    const Case cases[] = {
        {110001, "Untitled"}, {110003, "Undo"}, {110068, "Print"}, {200010, "Factory Defaults"},
        {300003, "Save Window Size As Default"}, {110069, ""}, {0, ""}, {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCommonString(c.id).ToUTF8(), c.text) << c.id;
    EXPECT_EQ(LocalizedString("BAlert", "Don't Save").ToUTF8(), "Don't Save");
}

TEST(ErrorTexts, LogMessageWritesLiterally)
{
    const std::string dashes(61, '-');
    struct Case
    {
        BCFString text;
        bool separated;
        std::string expected;
    };
    const UniChar noRoman[] = {'a', 0x4E00};
    // Percent signs must come out as they are, so the text can't serve as a format string.
    // Separated output puts a line break before the text and a blank line and 61 dashes after it.
    // Text is written in Mac Roman, one byte for the e acute; a single character without a Mac
    // Roman form empties the whole text, so the "a" before U+4E00 is lost too.
    const Case cases[] = {
        {BCFString("100% %s"), false, "100% %s"},
        {BCFString("done"), true, "\ndone\n\n" + dashes + "\n"},
        {BCFString::FromUTF8("caf\xC3\xA9"), false, "caf\x8E"},         // Mac Roman e acute
        {BCFString(noRoman, 2), true, "\n\n\n" + dashes + "\n"},       // no Mac Roman form: empty text
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        LogMessage(c.text, c.separated);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
    }
}

TEST(ErrorTexts, ReportCaughtException)
{
    const std::string dashes(61, '-');
    // Functions do the throwing because the cases throw unrelated types, down to a plain int. A
    // BException gives its own code as the status, the others give 0.
    struct Case
    {
        std::function<void()> thrower;
        OSStatus status;
        std::string log;
    };
    const Case cases[] = {
        {[] { BException::ThrowWithName(BCFString("Chart 1"), -43, 4, 0, 9999); }, -43,
         "Corvane BException caught in toolbox event handler. An error occurred opening the file Chart 1: File "
         "not found."},
        {[] { throw std::runtime_error("bad"); }, 0, "Corvane standard exception caught in toolbox event handler. bad"},
        {[] { throw 3; }, 0, "Corvane unknown exception type caught in toolbox event handler."},
    };
    for (const Case& c : cases) {
        vexil::RecordingAlertSeam recorder;
        vexil::SetAlertSeam(&recorder);
        testing::internal::CaptureStdout();
        // Starts at 1, which no case expects, so a status of 0 must have come from the report.
        OSStatus status = 1;
        try {
            c.thrower();
        } catch (...) {
            // The function gets no argument and works from the exception being handled, so it has
            // to be called inside the catch block.
            status = ReportCaughtException();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n" + c.log + "\n\n" + dashes + "\n");
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(recorder.GetBeepCount(), 1);
        // The recorder dies at the end of this pass; the seam must be reset first or it would keep
        // a pointer to a dead object.
        vexil::SetAlertSeam(nullptr);
    }
}
