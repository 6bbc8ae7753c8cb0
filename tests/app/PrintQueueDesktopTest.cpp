// Page setup and printing through a real print queue, as a user with a printer does
// them: Qt's page setup and print dialogs (shown only when a print queue exists),
// driven through their own controls, and what reaches the queue read back: the
// document the queue was handed (kept in its spool) and the sheet its PDF printer
// wrote. The suite runs a print server of its own, with one PDF queue, for this
// process only; its PDF printer writes as root, as the desktop pass runs.
#include "bench/QuoteTreeGenerator.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartWindow.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/PdfPages.h"
#include "ui/BPrintableDocument.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

const QString kQueue = QStringLiteral("VexilPDF");

// A print server of the test's own: its configuration, spool, logs and socket in a
// temporary folder, one queue printing to PDF files in the user's "PDF" folder.
class PrintServer
{
public:
    bool Start()
    {
        if (!mFolder.isValid())
            return false;
        const fs::path root(mFolder.path().toStdString());
        for (const char* sub : {"spool", "cache", "state", "log", "tmp"})
            fs::create_directories(root / sub);
        // The filters run as the printing system's own user: they must reach the
        // temporary folder, and the spool stays closed to others.
        fs::permissions(root, fs::perms(0755));
        fs::permissions(root / "tmp", fs::perms(01777));
        if (const group* lp = getgrnam("lp"); lp != nullptr && chown((root / "spool").c_str(), 0, lp->gr_gid) != 0)
            return false;
        fs::permissions(root / "spool", fs::perms(0710));
        std::ofstream(root / "cupsd.conf") << "Listen " << (root / "cups.sock").string() << "\n"
                                           << "LogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                           << "PreserveJobFiles Yes\n"
                                           << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                           << "</Policy>\n";
        std::ofstream(root / "cups-files.conf")
            << "ServerRoot " << root.string() << "\nRequestRoot " << (root / "spool").string() << "\nCacheDir "
            << (root / "cache").string() << "\nStateDir " << (root / "state").string() << "\nTempDir "
            << (root / "tmp").string() << "\nAccessLog " << (root / "log/access_log").string() << "\nErrorLog "
            << (root / "log/error_log").string() << "\nPageLog " << (root / "log/page_log").string()
            << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n";
        // Set before anything in the process asks for a printer: the client library
        // keeps the server it first reached.
        mSocket = root / "cups.sock";
        mStarted = QDateTime::currentDateTime().addSecs(-1);
        setenv("CUPS_SERVER", mSocket.c_str(), 1);
        mServer.setProcessChannelMode(QProcess::MergedChannels);
        // A test process that dies (a sanitizer's finding, a time limit) takes its
        // server with it.
        mServer.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        mServer.start(QStringLiteral("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"),
                                                QString::fromStdString((root / "cupsd.conf").string()),
                                                QStringLiteral("-s"),
                                                QString::fromStdString((root / "cups-files.conf").string())});
        if (!mServer.waitForStarted(10000))
            return false;
        return QTest::qWaitFor([this] { return fs::exists(mSocket); }, kWaitDeadlineMs);
    }

    ~PrintServer()
    {
        if (mServer.state() != QProcess::NotRunning)
        {
            mServer.terminate();
            if (!mServer.waitForFinished(10000))
                mServer.kill();
            mServer.waitForFinished(10000);
        }
        for (const fs::path& file : mPrinted)
            fs::remove(file);
    }

    // The queue, made (again) with the PDF printer's driver, accepting jobs, the default.
    bool AddQueue()
    {
        return Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                               QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")})
               && Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kQueue});
    }

    bool RemoveQueue() { return Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), kQueue}); }

    // The documents handed to the queue so far, in the spool ("d<job>-001").
    int JobCount() const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(mFolder.path().toStdString()) / "spool"))
            count += entry.path().filename().string().rfind('d', 0) == 0 ? 1 : 0;
        return count;
    }

    // The document of job number (from 1) as the queue was handed it.
    QString JobDocument(int job) const
    {
        return QString::asprintf("%s/spool/d%05d-001", mFolder.path().toUtf8().constData(), job);
    }

    // The sheet the queue's PDF printer wrote for the job, once it has written it
    // whole; empty when it does not within the wait's deadline.
    QString PrintedSheet(int job)
    {
        const passwd* user = getpwuid(geteuid());
        if (user == nullptr)
            return QString();
        const QDir folder(QString::fromLocal8Bit(user->pw_dir) + QStringLiteral("/PDF"));
        const QString ending = QStringLiteral("job_%1.pdf").arg(job);
        QString found;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                // Job numbers start again with each server: an older sheet is another's.
                for (const QFileInfo& sheet : folder.entryInfoList({QStringLiteral("*") + ending}, QDir::Files))
                    if (sheet.lastModified() >= mStarted && !PdfInfoPageSize(sheet.filePath()).isEmpty())
                        found = sheet.filePath();
                return !found.isEmpty();
            },
            kWaitDeadlineMs));
        if (!found.isEmpty())
            mPrinted.push_back(found.toStdString());
        return found;
    }

private:
    static bool Run(const QString& program, const QStringList& arguments)
    {
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(program, arguments);
        const bool ok = run.waitForFinished(30000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
        if (!ok)
            ADD_FAILURE() << program.toStdString() << ": " << run.readAll().toStdString();
        return ok;
    }

    // In the system's temporary folder, not the run's own: the printing system's user,
    // which runs the filters, cannot enter a folder private to the run.
    QTemporaryDir mFolder{QStringLiteral("/tmp/vexil-print-server-XXXXXX")};
    fs::path mSocket;
    QDateTime mStarted;
    QProcess mServer;
    std::vector<fs::path> mPrinted;
};

class PrintQueueDesktopTest : public DesktopAppTest
{
protected:
    static void SetUpTestSuite()
    {
        sServer = new PrintServer;
        sStarted = sServer->Start();
    }

    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(geteuid(), 0u) << "the queue's PDF printer writes only for a print server run as root";
        ASSERT_TRUE(sStarted) << "the print server did not start (scripts/deps installs cups)";
        ASSERT_TRUE(sServer->AddQueue());
        DesktopAppTest::SetUp();
        const QPrinter printer;
        ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat)
            << "no print queue: this suite must run in a process of its own";
        ASSERT_EQ(printer.printerName(), kQueue);
    }

    // The File menu item of the window, opened as a user opens it (so its status
    // runs), enabled, and chosen once the menu has closed, as a click on it does.
    static void Choose(BWindowController& window, const char* item)
    {
        QWidget* widget = window.GetWindowRef();
        ASSERT_TRUE(BringToFront(widget)) << FrontState(widget);
        auto* bar = widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        QAction* action = OpenMenuAndFind(*bar, QStringLiteral("File"), QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        BarMenu(*bar, QStringLiteral("File"))->hide();
        action->trigger();
        QCoreApplication::processEvents();
    }

    // The dialog of that class shown on the window, framed by the window manager.
    template <class T>
    static T* ShownDialog(QWidget* parent = nullptr)
    {
        T* shown = nullptr;
        const bool found = VEXIL_WAIT_FOR([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<T*>(w); d != nullptr && d->isVisible()
                                                   && (parent == nullptr || d->parentWidget() == parent))
                    shown = d;
            return shown != nullptr;
        }());
        if (found)
            WaitForFrame(shown);
        return shown;
    }

    static QPushButton* Button(QDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        for (auto* box : dialog->findChildren<QDialogButtonBox*>())
            if (QPushButton* button = box->button(which); button != nullptr && button->window() == dialog)
                return button;
        return nullptr;
    }

    // Chooses the paper by typing its name into the paper pop-up, as a user does.
    static void ChoosePaper(QDialog* dialog, const char* paper)
    {
        auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        ASSERT_NE(sizes, nullptr);
        sizes->setFocus();
        QTest::keyClicks(sizes, QLatin1String(paper));
        EXPECT_EQ(sizes->currentText(), QLatin1String(paper));
    }

    static void Click(QDialog* dialog, const char* name)
    {
        auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        // On its indicator: a radio button takes clicks on its indicator and label only.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->height() / 2, button->height() / 2));
    }

    // Runs the steps on the dialog that the next command shows in its own event loop:
    // they run from within that loop. A dialog the steps leave open is cancelled, so
    // a failing step never leaves the command waiting.
    template <class T>
    static void WhileShown(std::function<void(T*)> steps, QWidget* parent = nullptr)
    {
        // Looks for the dialog at each turn of the event loop without waiting in it,
        // so the command that shows it runs on meanwhile.
        auto* poll = new QTimer(qApp);
        auto* clock = new QElapsedTimer;
        clock->start();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, steps, parent] {
            T* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<T*>(w);
                    d != nullptr && d->isVisible() && (parent == nullptr || d->parentWidget() == parent))
                    dialog = d;
            if (dialog == nullptr && clock->elapsed() < kWaitDeadlineMs)
                return;
            poll->stop();
            poll->deleteLater();
            delete clock;
            if (dialog == nullptr)
            {
                ADD_FAILURE() << "the dialog was not shown";
                return;
            }
            WaitForFrame(dialog);
            const QPointer<T> kept(dialog);
            steps(dialog);
            if (kept != nullptr && kept->isVisible())
                kept->reject();
        });
        poll->start(20);
    }

    // Page Setup through Qt's dialog: the paper and orientation chosen by the user's
    // means, then OK.
    void SetUpPage(BWindowController& window, const char* paper, const char* orientation, const std::string& picture)
    {
        WhileShown<QPageSetupDialog>([&, paper, orientation, picture](QPageSetupDialog* dialog) {
            ChoosePaper(dialog, paper);
            Click(dialog, orientation);
            SaveWidgetPicture(dialog, Environment().ArtefactFile(picture));
            QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        });
        ASSERT_NO_FATAL_FAILURE(Choose(window, "Page Setup..."));
        FlushDeferredDeletes();
    }

    // Print through the print dialog: the steps on it, then Print. Answers the job's
    // number, 0 when nothing reached the queue.
    int Print(BWindowController& window, const char* item, const std::function<void(QPrintDialog*)>& steps = {})
    {
        const int before = sServer->JobCount();
        Choose(window, item);
        QPrintDialog* dialog = ShownDialog<QPrintDialog>();
        EXPECT_NE(dialog, nullptr) << item;
        if (dialog == nullptr)
            return 0;
        if (steps)
            steps(dialog);
        SaveWidgetPicture(dialog, Environment().ArtefactFile("print-queue-print-dialog.png"));
        QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        FlushDeferredDeletes();
        return VEXIL_WAIT_FOR(sServer->JobCount() > before) ? sServer->JobCount() : 0;
    }

    // The print dialog's Properties opened from the print dialog, the orientation
    // chosen there and OK; the paper they start from is expected to be the window's.
    void ChooseInProperties(QPrintDialog* dialog, const char* orientation, const QString& startPaper)
    {
        WhileShown<QDialog>(
            [&, orientation, startPaper](QDialog* properties) {
                auto* sizes = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                ASSERT_NE(sizes, nullptr);
                EXPECT_EQ(sizes->currentText(), startPaper) << "the properties start from the window's paper";
                Click(properties, orientation);
                SaveWidgetPicture(properties, Environment().ArtefactFile("print-queue-properties.png"));
                QTest::mouseClick(Button(properties, QDialogButtonBox::Ok), Qt::LeftButton);
            },
            dialog);
        Click(dialog, "properties");
    }

    // The job's document and the sheet printed from it: the document's every page is
    // the paper in that orientation (points), and the printer's sheet is that paper.
    void ExpectPrinted(int job, const QSizeF& page, const char* sheet, const std::string& picture)
    {
        ASSERT_GT(job, 0) << "no job reached the queue";
        const std::vector<QSizeF> pages = PdfPageSizes(sServer->JobDocument(job));
        ASSERT_FALSE(pages.empty());
        for (const QSizeF& size : pages)
        {
            EXPECT_NEAR(size.width(), page.width(), 1);
            EXPECT_NEAR(size.height(), page.height(), 1);
        }
        const QString printed = sServer->PrintedSheet(job);
        ASSERT_FALSE(printed.isEmpty()) << "the queue's printer wrote no sheet";
        EXPECT_EQ(PdfInfoPageSize(printed), QLatin1String(sheet));
        RenderPdfPage(printed, 1, 36).save(QString::fromStdString(Environment().ArtefactFile(picture).string()));
    }

    static CTickerID ListedStock(const char* name)
    {
        const CTickerID ticker = MakeTickerIDFromText(BCFString(name), 1);
        bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 1, uint32_t(name[0])));
        return ticker;
    }

    // A new chart window (with its Print Chart item) or portfolio window (Print).
    struct Printable
    {
        const char* what;
        const char* printItem;
        std::function<BPrintableDocument*()> open;
    };

    static std::vector<Printable> Printables()
    {
        return {
            {"chart", "Print Chart...",
             [] {
                 if (!OpenChartForTicker(ListedStock("AAAA"), -1))
                     return static_cast<BPrintableDocument*>(nullptr);
                 const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
                 return windows.empty() ? nullptr : static_cast<BPrintableDocument*>(windows.front());
             }},
            {"portfolio", "Print...",
             [] {
                 return static_cast<BPrintableDocument*>(CPortfolioWindow::NewWithTickers(
                     {KnownPortfolioTicker("SAA"), KnownPortfolioTicker("BBB")}));
             }},
        };
    }

    static void Close(BPrintableDocument* window)
    {
        window->SetModified(false);
        window->GetWindowRef()->close();
        FlushDeferredDeletes();
    }

    static inline PrintServer* sServer = nullptr;
    static inline bool sStarted = false;
};

constexpr QSizeF kA5Landscape(595, 420);
constexpr QSizeF kA4Landscape(842, 595);
constexpr const char* kA5Sheet = "421 x 595 pts (A5)";

// Landscape and A5 chosen in Qt's page setup become the window's page format: the
// window is changed, the print is an A5 landscape page, and the next Page Setup shows
// them again.
TEST_F(PrintQueueDesktopTest, QtsPageSetupIsTheWindowsPageFormatAndIsPrinted)
{
    for (const Printable& kind : Printables())
    {
        SCOPED_TRACE(kind.what);
        BPrintableDocument* window = kind.open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
        ASSERT_NO_FATAL_FAILURE(SetUpPage(*window, "A5", "landscape",
                                          std::string("print-queue-page-setup-") + kind.what + ".png"));
        const PMPageFormat format = window->GetPageFormat();
        EXPECT_TRUE(format.layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
        EXPECT_EQ(format.layout.orientation(), QPageLayout::Landscape);
        EXPECT_TRUE(window->GetWindowRef()->isWindowModified());

        ExpectPrinted(Print(*window, kind.printItem), kA5Landscape, kA5Sheet,
                      std::string("print-queue-a5-landscape-") + kind.what + ".png");

        WhileShown<QPageSetupDialog>([](QPageSetupDialog* dialog) {
            EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))->currentText(),
                      QStringLiteral("A5"));
            EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked());
            QTest::mouseClick(Button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        ASSERT_NO_FATAL_FAILURE(Choose(*window, "Page Setup..."));
        EXPECT_EQ(window->GetPageFormat().layout.orientation(), QPageLayout::Landscape);
        Close(window);
    }
    EXPECT_EQ(mAlerts.GetBeepCount(), 0);
}

// Landscape chosen in the print dialog's Properties prints landscape, on the paper
// the Properties start from, the window's; the window's page format stays portrait.
// Without the Properties, the window's paper is printed, not the queue's default.
TEST_F(PrintQueueDesktopTest, LandscapeChosenInThePrintDialogsPropertiesIsPrinted)
{
    for (const Printable& kind : Printables())
    {
        SCOPED_TRACE(kind.what);
        BPrintableDocument* window = kind.open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
        ASSERT_EQ(window->GetPageFormat().layout.orientation(), QPageLayout::Portrait);
        ASSERT_TRUE(window->GetPageFormat().layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
        const bool modified = window->GetWindowRef()->isWindowModified();

        ExpectPrinted(Print(*window, kind.printItem,
                            [&](QPrintDialog* dialog) { ChooseInProperties(dialog, "landscape", QStringLiteral("A4")); }),
                      kA4Landscape, "595 x 842 pts (A4)", std::string("print-queue-properties-") + kind.what + ".png");
        EXPECT_EQ(window->GetPageFormat().layout.orientation(), QPageLayout::Portrait);
        EXPECT_EQ(window->GetWindowRef()->isWindowModified(), modified);

        ASSERT_NO_FATAL_FAILURE(SetUpPage(*window, "A5", "portrait", "print-queue-page-setup-a5.png"));
        ExpectPrinted(Print(*window, kind.printItem,
                            [&](QPrintDialog* dialog) { ChooseInProperties(dialog, "landscape", QStringLiteral("A5")); }),
                      kA5Landscape, kA5Sheet, std::string("print-queue-properties-a5-") + kind.what + ".png");
        ExpectPrinted(Print(*window, kind.printItem), QSizeF(420, 595), kA5Sheet,
                      std::string("print-queue-a5-portrait-") + kind.what + ".png");
        Close(window);
    }
}

// A window closed while Qt's page setup shows on it (as a quit or a vanished file
// closes it) takes nothing from the dialog once it ends: the window is gone whole.
TEST_F(PrintQueueDesktopTest, AWindowClosedDuringPageSetupTakesNothing)
{
    BPrintableDocument* window = Printables().front().open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    const QPointer<QWidget> widget(window->GetWindowRef());
    WhileShown<QPageSetupDialog>([window](QPageSetupDialog* dialog) {
        ChoosePaper(dialog, "A5");
        window->SetModified(false);
        window->GetWindowRef()->close();
        QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(Choose(*window, "Page Setup..."));
    FlushDeferredDeletes();
    EXPECT_TRUE(widget.isNull());
    EXPECT_TRUE(BWindowController::GetWindowControllersOfKind(kChartWindowKind).empty());
}

// A print whose queue was removed while the print dialog was open does not reach it:
// the beep, and an alert on the window saying so.
TEST_F(PrintQueueDesktopTest, APrintToARemovedQueueGivesTheAlert)
{
    BPrintableDocument* window = Printables().front().open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    const int before = sServer->JobCount();
    const int32_t beeps = mAlerts.GetBeepCount();
    ASSERT_NO_FATAL_FAILURE(Choose(*window, "Print Chart..."));
    QPrintDialog* dialog = ShownDialog<QPrintDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(sServer->RemoveQueue());
    QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    FlushDeferredDeletes();

    EXPECT_LE(sServer->JobCount(), before);
    EXPECT_EQ(mAlerts.GetBeepCount(), beeps + 1);
    ASSERT_WAIT(window->GetAlertSheet() != nullptr && window->GetAlertSheet()->isVisible());
    QDialog* alert = window->GetAlertSheet();
    WaitForFrame(alert);
    QString texts;
    for (const QLabel* label : alert->findChildren<QLabel*>())
        texts += label->text() + QLatin1Char('\n');
    EXPECT_TRUE(texts.contains(QStringLiteral("did not reach the printer \u201CVexilPDF\u201D"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Printing error"))) << texts.toStdString();
    SaveWidgetPicture(alert, Environment().ArtefactFile("print-queue-removed-alert.png"));
    QTest::keyClick(alert, Qt::Key_Return);
    EXPECT_WAIT(window->GetAlertSheet() == nullptr);
    Close(window);
}

} // namespace
} // namespace vexil::test
