// Page setup and printing to a PDF file as a user does them: our own page setup
// sheet (Qt's refuses a printer that prints to a file) whose paper and orientation
// reach the printed file, and the print dialog that starts in the folder last
// printed to.
#include "ui/BPageSetupSheet.h"
#include "ui/BPrintableDocument.h"

#include "foundation/AlertSeam.h"
#include "foundation/BUPrefs.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/PdfPages.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// One page that draws nothing, named for the print dialog's offered file.
class OnePageDocument : public BPrintableDocument
{
public:
    int32_t GetPageCount(const PMPageFormat&) override { return 1; }
    BCFString GetPrintJobName() override { return mJobName; }
    BCFString mJobName = BCFString("Evening/Prices");
};

template <class T>
T* Shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(w); found != nullptr && found->isVisible())
            return found;
    return nullptr;
}

BPageSetupSheet* ShownSheet()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* sheet = dynamic_cast<BPageSetupSheet*>(w); sheet != nullptr && sheet->isVisible())
            return sheet;
    return nullptr;
}

template <class T>
T* Child(QWidget* root, const char* name)
{
    return root->findChild<T*>(QLatin1String(name));
}

// Replaces what the field holds by typing, as a user selects all and types.
void Retype(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

class PageSetupSheetTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        EnsureApplication();
        SetAlertSeam(&mAlerts);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog != nullptr && dialog->isVisible())
                dialog->reject();
        FlushDeferredDeletes();
        SetAlertSeam(nullptr);
        TestEnvironment::TearDown();
    }

    // The print dialog the Print command shows.
    QPrintDialog* Print(OnePageDocument& document)
    {
        EXPECT_EQ(document.DoPrint(), 0);
        return Shown<QPrintDialog>();
    }

    RecordingAlertSeam mAlerts;
};

TEST_F(PageSetupSheetTest, LandscapeA4ChosenInTheSheetIsThePrintedPage)
{
    OnePageDocument document;
    ASSERT_EQ(document.DoPageSetup(), 0);
    BPageSetupSheet* sheet = ShownSheet();
    ASSERT_NE(sheet, nullptr) << "no page setup sheet for a printer that prints to a file";
    EXPECT_EQ(Shown<QPageSetupDialog>(), nullptr);

    auto* paper = Child<QComboBox>(sheet, "paperSize");
    ASSERT_NE(paper, nullptr);
    paper->setFocus();
    QTest::keyClicks(paper, "A4");
    EXPECT_EQ(paper->currentText().left(2), QStringLiteral("A4"));
    QTest::mouseClick(Child<QRadioButton>(sheet, "landscape"), Qt::LeftButton);
    Retype(Child<QDoubleSpinBox>(sheet, "leftMargin"), "20");
    Retype(Child<QDoubleSpinBox>(sheet, "rightMargin"), "20");
    SaveWidgetPicture(sheet, Environment().ArtefactFile("page-setup-sheet.png"));
    QTest::mouseClick(Child<QPushButton>(sheet, "ok"), Qt::LeftButton);
    FlushDeferredDeletes();
    EXPECT_EQ(ShownSheet(), nullptr);

    const PMPageFormat format = document.GetPageFormat();
    EXPECT_EQ(format.layout.orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(format.layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
    EXPECT_NEAR(format.layout.margins(QPageLayout::Millimeter).left(), 20, 0.01);

    // Escape leaves the chosen format as it was.
    ASSERT_EQ(document.DoPageSetup(), 0);
    sheet = ShownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(Child<QRadioButton>(sheet, "landscape")->isChecked());
    QTest::mouseClick(Child<QRadioButton>(sheet, "portrait"), Qt::LeftButton);
    QTest::keyClick(sheet, Qt::Key_Escape);
    FlushDeferredDeletes();
    EXPECT_EQ(ShownSheet(), nullptr);
    EXPECT_EQ(document.GetPageFormat().layout.orientation(), QPageLayout::Landscape);

    // Printed: an A4 page lying on its side.
    QPrintDialog* dialog = Print(document);
    ASSERT_NE(dialog, nullptr);
    const QString pdf = QString::fromStdString(Environment().ArtefactFile("landscape-a4.pdf").string());
    QFile::remove(pdf);
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(file, nullptr);
    Retype(file, pdf);
    QTest::keyClick(dialog, Qt::Key_Return);
    FlushDeferredDeletes();
    const std::vector<QSizeF> pages = PdfPageSizes(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width(), 842, 1);
    EXPECT_NEAR(pages[0].height(), 595, 1);
    EXPECT_EQ(mAlerts.GetBeepCount(), 0);
}

TEST_F(PageSetupSheetTest, PrintDialogStartsInTheFolderLastPrintedTo)
{
    OnePageDocument document;
    const fs::path folder = Environment().Root() / "printouts";
    fs::create_directories(folder);
    QPrintDialog* dialog = Print(document);
    ASSERT_NE(dialog, nullptr);
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->text().startsWith(QString::fromStdString(folder.string())));
    const QString first = QString::fromStdString((folder / "first.pdf").string());
    Retype(file, first);
    QTest::keyClick(dialog, Qt::Key_Return);
    FlushDeferredDeletes();
    ASSERT_TRUE(fs::exists(folder / "first.pdf"));

    // The next print, from any document, offers its job in that folder.
    OnePageDocument other;
    dialog = Print(other);
    ASSERT_NE(dialog, nullptr);
    file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text(), QString::fromStdString((folder / "Evening-Prices.pdf").string()));
    SaveWidgetPicture(dialog, Environment().ArtefactFile("print-dialog-last-folder.png"));
    QTest::keyClick(dialog, Qt::Key_Return);
    FlushDeferredDeletes();
    EXPECT_TRUE(fs::exists(folder / "Evening-Prices.pdf"));

    // A folder that is gone falls back to the dialog's own default.
    fs::remove_all(folder);
    dialog = Print(other);
    ASSERT_NE(dialog, nullptr);
    file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    EXPECT_FALSE(file->text().startsWith(QString::fromStdString(folder.string())));
}

// The offered file name copies to any common file system: no character one of
// them refuses, no trailing blank or full stop.
TEST_F(PageSetupSheetTest, OfferedFileNameSuitsEveryCommonFileSystem)
{
    const fs::path folder = Environment().Root() / "printouts";
    fs::create_directories(folder);
    BUPrefs::SaveString(BCFString("PrintToFileFolder"), BCFString::FromUTF8(folder.string()));
    const std::pair<const char*, const char*> cases[] = {
        {"Dizaz Evidu: AA", "Dizaz Evidu- AA"},
        {"a/b\\c*d?e\"f<g>h|i\tj\x7F", "a-b-c-d-e-f-g-h-i-j-"},
        {"Totals. . ", "Totals"},
        {" ..", "print"},
        {"Caf\u00e9 \u00b7 1.5", "Caf\u00e9 \u00b7 1.5"},
    };
    for (const auto& [job, offered] : cases)
    {
        OnePageDocument document;
        document.mJobName = BCFString::FromUTF8(job);
        QPrintDialog* dialog = Print(document);
        ASSERT_NE(dialog, nullptr);
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->text(), QString::fromStdString((folder / offered).string()) + QStringLiteral(".pdf")) << job;
        dialog->reject();
        FlushDeferredDeletes();
    }
}

} // namespace
} // namespace vexil::test
