// The page setup sheet under a window manager: framed whole on the screen, and its
// close by the window manager or Escape through the X server is Cancel, after which
// Page Setup opens it again.
#include "ui/BPageSetupSheet.h"
#include "ui/BPrintableDocument.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace vexil::test {
namespace {

class PageSetupSheetDesktopTest : public TestEnvironment
{
protected:
    void TearDown() override
    {
        FlushDeferredDeletes();
        TestEnvironment::TearDown();
    }

    // Page Setup of the document; the sheet it shows, framed by the window manager.
    static BPageSetupSheet* OpenSheet(BPrintableDocument& document)
    {
        EXPECT_EQ(document.DoPageSetup(), 0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<BPageSetupSheet*>(w); sheet != nullptr && sheet->isVisible())
            {
                const QRect frame = WaitForFrame(sheet);
                EXPECT_TRUE(sheet->screen()->availableGeometry().contains(frame)) << "the frame lies off the screen";
                return sheet;
            }
        ADD_FAILURE() << "Page Setup showed no sheet";
        return nullptr;
    }
};

TEST_F(PageSetupSheetDesktopTest, TheWindowManagersCloseAndEscapeCancelTheSheet)
{
    ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    BPrintableDocument document;
    const QPageLayout::Orientation before = document.GetPageFormat().layout.orientation();
    const char* other = before == QPageLayout::Landscape ? "portrait" : "landscape";

    BPageSetupSheet* sheet = OpenSheet(document);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QRadioButton*>(QLatin1String(other)), Qt::LeftButton);
    QPointer<QWidget> shown(sheet);
    WmClose(sheet);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull() || !shown->isVisible(); }));
    EXPECT_EQ(document.GetPageFormat().layout.orientation(), before);

    sheet = OpenSheet(document);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QRadioButton*>(QLatin1String(other)), Qt::LeftButton);
    shown = sheet;
    WmActivate(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    XKey(QStringLiteral("Escape"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull() || !shown->isVisible(); }));
    EXPECT_EQ(document.GetPageFormat().layout.orientation(), before);
}

} // namespace
} // namespace vexil::test
