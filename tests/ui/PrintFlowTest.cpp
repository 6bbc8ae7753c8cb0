/*
 * Checks the stored byte form of a page format and a print job run from its dialog. The stream
 * tests write with StreamOutPageFormat and read back through ReadFormat, comparing with one fixed
 * byte table and altered copies of it. The job test calls DoPrint on a FlowDocument, finds the
 * dialog that is left open, points its printer at a PDF file and accepts it, which makes the
 * document draw. Errors from a page then show as beeps, counted by the alert seam that
 * PrintFlowTest installs around each test.
 */
#include "ui/PrintToolkit.h"

#include "foundation/AlertSeam.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <cstring>
#include <filesystem>
#include <vector>

namespace vexil::test {

namespace fs = std::filesystem;

namespace {

// A 600 x 800 point portrait page, margins 10, 20, 30, 40, printed at 50 %.
const uint8_t kPageFormat[] = {
    0x00, 0x00, 0x00, 0x3F,                           // 63 bytes follow
    'V', 'X', 'p', 'f',                               // our page format
    0x00, 0x01,                                       // version 1
    0x40, 0x82, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,   // paper width 600.0
    0x40, 0x89, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // paper height 800.0
    0x00,                                             // portrait
    0x40, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // left margin 10.0
    0x40, 0x34, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // top margin 20.0
    0x40, 0x3E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // right margin 30.0
    0x40, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // bottom margin 40.0
    0x40, 0x49, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // scale 50.0 %
};

// Holds the same values as kPageFormat, in points, so the bytes written from it can be compared
// with the table one for one.
PMPageFormat MakeFormat()
{
    const QPageLayout layout(QPageSize(QSizeF(600, 800), QPageSize::Point, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(10, 20, 30, 40), QPageLayout::Point);
    return PMPageFormat{layout, 50};
}

std::optional<PMPageFormat> ReadFormat(const std::vector<uint8_t>& bytes, int32_t* endPosition = nullptr)
{
    BDataStream in;
    in.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    // The format starts filled, so an empty result means the reader cleared it, not that it left
    // its argument alone.
    std::optional<PMPageFormat> format = MakeFormat();
    StreamInPageFormat(format, in);
    if (endPosition != nullptr)
        *endPosition = in.GetPosition();
    return format;
}

std::vector<uint8_t> Bytes(const BVectorStream& stream)
{
    const auto& items = stream.GetData().items;
    return std::vector<uint8_t>(items.begin(), items.end());
}

TEST(PageFormatStreamTest, StoredFormIsByteExact)
{
    BVectorStream none;
    StreamOutPageFormat(std::nullopt, none);
    EXPECT_EQ(Bytes(none), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));

    BVectorStream out;
    StreamOutPageFormat(MakeFormat(), out);
    const std::vector<uint8_t> fixture(std::begin(kPageFormat), std::end(kPageFormat));
    EXPECT_EQ(Bytes(out), fixture);

    const std::optional<PMPageFormat> read = ReadFormat(fixture);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(GetAdjustedPaperRect(*read), QRectF(0, 0, 600, 800));
    // The page is the paper less its margins: 600 - 10 - 30 = 560 and 800 - 20 - 40 = 740. The
    // scale of 50 % changes neither rectangle.
    EXPECT_EQ(GetAdjustedPageRect(*read), QRectF(10, 20, 560, 740));
    EXPECT_EQ(GetPrintScale(*read), 50);
    // A count with all bits set, -1 as a signed number, stands for no format, as in the bytes
    // written for nullopt above.
    EXPECT_FALSE(ReadFormat({0xFF, 0xFF, 0xFF, 0xFF}).has_value());
}

TEST(PageFormatStreamTest, ForeignOrDamagedBytesFallBackToTheDefault)
{
    const std::vector<uint8_t> fixture(std::begin(kPageFormat), std::end(kPageFormat));
    struct Case { const char* what; size_t offset; uint8_t value; };
    // Offsets count from the start of the table, its four count bytes included, so orientation is
    // at 4 + 4 + 2 + 8 + 8 = 26. Offset 28 is the second byte of the left margin: 0x40 0x24
    // becomes 0x40 0x90, the double 1024.0.
    const Case cases[] = {
        {"another system's tag", 4, 'X'},
        {"a later version", 9, 2},
        {"orientation out of range", 26, 2},
        {"negative width", 10, 0xC0},
        {"margins wider than the paper: left 10 becomes 1024", 28, 0x90},
        {"scale not a number", 59, 0xFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = fixture;
        bytes[c.offset] = c.value;
        if (c.offset == 59)
            bytes[60] = 0xF8;   // a NaN needs more than the first byte
        bytes.push_back(0x5A);   // what the document stores next
        int32_t end = 0;
        EXPECT_FALSE(ReadFormat(bytes, &end).has_value()) << c.what;
        // A rejected format must still be consumed whole, 4 + 63 = 67 bytes, which leaves the
        // reader at the 0x5A that follows.
        EXPECT_EQ(end, int32_t(fixture.size())) << c.what;
    }
    // Counted bytes of another length are skipped whole.
    int32_t end = 0;
    EXPECT_FALSE(ReadFormat({0, 0, 0, 3, 'a', 'b', 'c', 0x5A}, &end).has_value());
    // Four count bytes and the three counted ones; the 0x5A stays unread.
    EXPECT_EQ(end, 7);
    // A count beyond the stream throws.
    EXPECT_THROW(ReadFormat({0, 0, 0, 9, 'a'}), BException);
}

// A two-page document that draws nothing, failing on its first page as told.
class FlowDocument : public BPrintableDocument
{
public:
    int32_t GetPageCount(const PMPageFormat&) override { return 2; }
    OSStatus DrawPage(QPainter&, const QRectF&, double, int32_t pageNumber) override
    {
        // The page is recorded before any failure, so drawn also names the page that failed. A
        // throwCode other than 0 takes precedence over status.
        drawn.push_back(pageNumber);
        if (throwCode != 0)
            BException::Throw(throwCode);
        return status;
    }
    OSStatus status = 0;
    int32_t throwCode = 0;
    std::vector<int32_t> drawn;
};

class PrintFlowTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        SetAlertSeam(&alerts);
    }
    void TearDown() override
    {
        // Deferred deletions run while the seam is still installed. The seam is then cleared
        // before alerts, a member of this fixture, is destroyed.
        test::FlushDeferredDeletes();
        SetAlertSeam(nullptr);
        test::TestEnvironment::TearDown();
    }
    RecordingAlertSeam alerts;
};

TEST_F(PrintFlowTest, PrintDialogRunsTheJobAndErrorsReachTheDocument)
{
    struct Case { OSStatus status; int32_t throwCode; std::vector<int32_t> drawn; int32_t beeps; };
    const Case cases[] = {
        {0, 0, {1, 2}, 0},
        {-27, 0, {1}, 1},    // a page's status ends the job and is reported
        {0, -50, {1}, 1},    // so is a thrown error
    };
    const fs::path pdf = fs::path(std::getenv("XDG_DATA_HOME")) / "flow.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << "/" << c.throwCode);
        // With the last case's file gone, the check at the end shows that this case wrote its own.
        fs::remove(pdf);
        // The count runs on over all cases, so each one compares the difference.
        const int32_t beepsBefore = alerts.GetBeepCount();
        FlowDocument document;
        document.status = c.status;
        document.throwCode = c.throwCode;
        // DoPrint returns with the dialog still showing, so its 0 says nothing about the pages;
        // they are drawn after the dialog is accepted.
        ASSERT_EQ(document.DoPrint(), 0);
        QPrintDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintDialog*>(w); d != nullptr && d->isVisible())
                dialog = d;
        ASSERT_NE(dialog, nullptr);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
        // The user's confirmation, keeping the printer as set here.
        dialog->QDialog::accept();
        EXPECT_EQ(document.drawn, c.drawn);
        EXPECT_EQ(alerts.GetBeepCount() - beepsBefore, c.beeps);
        // The file is expected after a failed job too, not just after a complete one.
        EXPECT_TRUE(fs::exists(pdf));
        // Pending deletions run while the document still exists and before the next case searches
        // the top-level widgets for its dialog.
        test::FlushDeferredDeletes();
    }
}

} // namespace
} // namespace vexil::test
