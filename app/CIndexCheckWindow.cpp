#include "app/CIndexCheckWindow.h"

#include "app/SessionFileChecks.h"
#include "foundation/BMPQueue.h"
#include "foundation/MPDuration.h"
#include "quotes/CQuotesDBProcessor.h"
#include "ui/QtEventTarget.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace vexil {

namespace {

// How often the main thread looks for the task's answer; the window is for people,
// so a tenth of a second is prompt enough.
constexpr int kPollMilliseconds = 100;

QString FilesReadText(int32_t filesRead)
{
    return QStringLiteral("%1 quote files read").arg(filesRead);
}

} // namespace

CIndexCheckWindow::CIndexCheckWindow() : mWindow(std::make_unique<QWidget>()), mPoll(std::make_unique<QTimer>())
{
    mWindow->setObjectName(QStringLiteral("indexCheckWindow"));
    mWindow->setWindowTitle(QStringLiteral("Checking Quote Files"));
    auto* layout = new QVBoxLayout(mWindow.get());
    layout->addWidget(new QLabel(
        QStringLiteral("The last session did not quit cleanly: the quote index is being checked against the quote files."),
        mWindow.get()));
    auto* bar = new QProgressBar(mWindow.get());
    bar->setRange(0, 0);   // how many files there are is known only at the end
    layout->addWidget(bar);
    mCount = new QLabel(FilesReadText(0), mWindow.get());
    mCount->setObjectName(QStringLiteral("filesReadText"));
    layout->addWidget(mCount);
    mWindow->show();

    GetApplicationEventTarget().InstallHandler(this);
    mReplies = CQuotesDBProcessor::NewReplyQueue();
    // The check reads every quote file, so it runs on the writer task behind no other
    // change and the start goes on; the events come back to the main thread.
    CQuotesDBProcessor::CheckVadovuRuroze(
        [](int32_t filesRead) {
            Event event(kEventClassVexil, kEventIndexCheckProgress);
            event.SetInt32(kIndexCheckFilesRead, filesRead);
            GetApplicationEventTarget().Post(std::move(event));
        },
        mReplies);
    QObject::connect(mPoll.get(), &QTimer::timeout, [this] { PollReply(); });
    mPoll->start(kPollMilliseconds);
}

CIndexCheckWindow::~CIndexCheckWindow()
{
    mPoll->stop();
    GetApplicationEventTarget().RemoveHandler(this);
    CQuotesDBProcessor::DisposeReplyQueue(mReplies);
}

OSStatus CIndexCheckWindow::HandleEvent(Event& event)
{
    if (event.GetClass() != kEventClassVexil || event.GetKind() != kEventIndexCheckProgress)
        return kEventNotHandledErr;
    mFilesRead = std::max(mFilesRead, event.GetInt32(kIndexCheckFilesRead).value_or(0));
    mCount->setText(FilesReadText(mFilesRead));
    return 0;
}

void CIndexCheckWindow::PollReply()
{
    QuotesDBReplyRec reply;
    if (CQuotesDBProcessor::WaitForReply(mReplies, reply, kDurationImmediate) != 0)
        return;
    mPoll->stop();
    mWindow->close();
    // Repaired records that could not be written stay in memory for the save timer
    // and the quit; the user hears of the failure now, while it can still be fixed.
    if (reply.errorCode != 0)
        ReportAndLogFailure(reply.exception);
}

} // namespace vexil
