#include "systemtest/ui/CSystemTestResultsWindow.h"
#include "systemtest/ui/SystemTestResultsWindowCommandTable.h"

#include "app/ui/DatabaseMenuBuilders.h"
#include "app/ui/DatabaseMenus.h"
#include "app/ui/FileBrowserPopupSubclasses.h"
#include "app/ui/FileTypeIcons.h"
#include "app/ui/DocumentOpeners.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"
#include "indicators/TradingSystemParameters.h"
#include "indicators/TradingSystemTexts.h"
#include "quotes/CDataFoldersRec.h"
#include "systemtest/SystemTestChartOpener.h"
#include "systemtest/SystemTestReport.h"
#include "systemtest/SystemTestSpecCheck.h"
#include "systemtest/ui/CSystemTestProgressWindow.h"
#include "systemtest/ui/CSystemTestResultsFormatDialog.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "systemtest/ui/SystemTestForms.h"
#include "systemtest/ui/TradingSystemsText.h"
#include "ui/BAlert.h"
#include "ui/BIconRegistry.h"
#include "ui/BWindow.h"
#include "ui/BCarbonEvent.h"
#include "ui/ScreenFit.h"
#include "ui/WindowFrame.h"
#include "ui/WindowHandOver.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLatin1String>
#include <QMargins>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <optional>

#include <xcb/xcb.h>

namespace fs = std::filesystem;

namespace {

constexpr int16_t kMinWidth = 636;
constexpr int16_t kMinHeight = 320;
constexpr int16_t kMaxSide = 16000;
constexpr int16_t kDefaultHeight = 650;
constexpr OSType kMissingSystemTag = FourCharCode("FlEr");
constexpr OSType kChangedParametersTag = FourCharCode("PmEr");
constexpr OSType kRunErrorTag = FourCharCode("RnEr");
constexpr OSType kSaveAsSheetKind = FourCharCode("SvAs");
constexpr const char* kPrefix = "CSystemTestResultsWindow";

struct ResultsWindowClass
{
    StHandle lastSaved;
};

ResultsWindowClass& ResultsClassData()
{
    return vexil::ProcessContext::Current().Get<ResultsWindowClass>();
}

using vexil::TradingSystemsText;

BCFString Key(const char* field)
{
    return BCFString::FromUTF8(std::string(kPrefix) + field);
}

// A window manager may frame a window the user can resize differently from one he
// cannot (a resize handle along the bottom, say), and re-frames the window once it
// has seen the new limits the hand-over gives it: the frame the stored size was
// turned into a content size with is the progress window's, or the one expected of a
// window still to be framed. The stored frame size is applied again each time the
// window system answers the size last asked with a frame of other margins, until the
// user or the program gives the window another size. A late answer to a size asked
// before (the run's window's own) is no answer: the window may still have its old
// frame then, or none yet as the window manager takes it; one that comes once the
// window is framed has the size kept asked again.
// A re-framing that keeps the window's place and size (the handle added below it)
// is told only by a change of the window's properties on X (its frame extents), which
// Qt reads without an event of its own: such changes are heard too.
class StoredFrameSizeKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    StoredFrameSizeKeeper(QWidget& window, QSize frame, QMargins handedOverWith)
        : QObject(&window), mWindow(&window), mAsked(window.size()), mFrame(frame), mAppliedWith(handedOverWith)
    {
        mNative = window.windowHandle();
        if (mNative != nullptr)
        {
            mNative->installEventFilter(this);
            mNativeId = mNative->winId();
            if (QGuiApplication::platformName() == QLatin1String("xcb"))
                QCoreApplication::instance()->installNativeEventFilter(this);
        }
        else
            deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The native window's place and size change only with the window system's
        // reports.
        const QEvent::Type type = event->type();
        if (watched == mNative && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Expose))
            QueueApply();
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || message == nullptr)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            static_cast<const xcb_property_notify_event_t*>(message)->window == mNativeId)
            QueueApply();
        return false;
    }

private:
    // After the window's own handling of the report.
    void QueueApply()
    {
        if (mQueued)
            return;
        mQueued = true;
        QMetaObject::invokeMethod(this, [this] { Apply(); }, Qt::QueuedConnection);
    }

    void Apply()
    {
        mQueued = false;
        if (mNative == nullptr)
            return;
        if (vexil::AnswersEarlierAskedSize(mWindow))
        {
            // Under load a window manager may also answer an earlier ask after the last
            // one and leave the window at that older size: once no frame waits, the size
            // kept is asked again (a few times at most, should the answer insist). The
            // late answer's place is as old as its size: the window is asked for the place
            // it last had from an answer that was not late, which Qt would not send.
            if (!vexil::IsFramePending(mWindow) && mWindow->size() != mAsked && !mWindow->isMaximized() &&
                mAskedAgain < kMostAskedAgain)
            {
                ++mAskedAgain;
                if (mPlace)
                    mWindow->setGeometry(QRect(*mPlace, mAsked));
                else
                    mWindow->resize(mAsked);
            }
            return;
        }
        if (!vexil::IsFramePending(mWindow))
            mPlace = mWindow->geometry().topLeft();
        // As it re-frames the window, the window manager may report the size the window
        // had before the keeper's last ask, and answer the ask after: that report is no
        // other size given.
        if (mWindow->size() == mSizeBeforeAsk && !mWindow->isMaximized())
            return;
        if (mWindow->size() == mAsked)
            mSizeBeforeAsk = QSize();
        if (mWindow->size() != mAsked || mWindow->isMaximized())
        {
            mNative->removeEventFilter(this);
            deleteLater();
            return;
        }
        const std::optional<QMargins> margins = vexil::KnownFrameMargins(mWindow);
        if (mNative->size() != mAsked || !margins || *margins == mAppliedWith ||
            (margins->isNull() && !mAppliedWith.isNull()))
            return;
        mAppliedWith = *margins;
        const QSize content = mFrame.shrunkBy(*margins).expandedTo(mWindow->minimumSize());
        if (content != mWindow->size())
        {
            mSizeBeforeAsk = mWindow->size();
            mAsked = content;
            mWindow->resize(content);
        }
        // The stored size at the corner the run's window had may reach past the
        // screen's edge.
        vexil::KeepWholeOnScreen(mWindow);
    }

    QWidget* mWindow;
    QPointer<QWindow> mNative;
    WId mNativeId = 0;
    // The content size last asked for the stored frame size, and the size the window
    // had then, until the window system has answered.
    QSize mAsked;
    QSize mSizeBeforeAsk;
    QSize mFrame;
    // The frame margins the stored size was last turned into a content size with.
    QMargins mAppliedWith;
    bool mQueued = false;
    // The window's place as last told by an answer that was not late.
    std::optional<QPoint> mPlace;
    static constexpr int kMostAskedAgain = 3;
    int mAskedAgain = 0;
};

} // namespace

CSystemTestResultsWindow::CSystemTestResultsWindow(const fs::path& file)
{
    if (!ReadFile(file, true))
        BException::Throw(98763);
    InitWindow();
    Open();
    SetModified(false);
}

CSystemTestResultsWindow::CSystemTestResultsWindow(CSystemTestProgressWindow& progress)
    : mDoc(progress.GetEngine())
{
    mDoc.Spec = progress.GetSpec();
    mDoc.ParameterNames = progress.GetParameterNames();
    mRunError = progress.GetEngine().GetErrorCode();
    // An update comes back to its file: the old layout, bound to it, unsaved.
    const fs::path updated = ResolveAliasToFSRef(progress.GetResultsFile().Get());
    if (!updated.empty())
    {
        try
        {
            vexil::SystemTestResultsDocument old;
            BFile file(updated);
            old.Load(file);
            mDoc.WindowState = old.WindowState;
            SetAlias(updated);
            SetFileName(BCFString::FromUTF8(updated.filename().string()));
        }
        catch (const BException&)
        {
        }
    }
    if (IsUntitled())
        ReadDefaultPrefs(mDoc.WindowState);
    InitWindow();
    // The run's window keeps its top-left corner and takes the stored size.
    // The stored bounds are the frame's; the window's own size leaves the frame out.
    const Rect& stored = mDoc.WindowState.Bounds;
    // The run's window may not be framed yet when a quick run ends, and until then Qt
    // reads a size asked of the window system and not yet answered as a frame: the
    // frame's margins come from what the window system has framed.
    QMargins margins;
    if (const WindowRef old = progress.GetWindowRef())
        margins = vexil::ExpectedFrameMargins(old);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize size = vexil::EqualRect(stored, vexil::kNoWindowPosition)
                           ? QSize(kMinWidth, kDefaultHeight)
                           : QSize(std::max<int>(stored.right - stored.left - frame.width(), kMinWidth),
                                   std::max<int>(stored.bottom - stored.top - frame.height(), kMinHeight));
    mHandedOver = true;
    mHandOverSize = size;
    const WindowRef window = progress.GetWindowRef();
    const QSize sizeBefore = window != nullptr ? window->size() : QSize();
    if (!vexil::HandOverWindow(&progress, *this, size))
    {
        mHandedOver = false;
        Open();
    }
    else if (!vexil::EqualRect(stored, vexil::kNoWindowPosition) && GetWindowRef()->size() != sizeBefore)
    {
        new StoredFrameSizeKeeper(*GetWindowRef(), QSize(stored.right - stored.left, stored.bottom - stored.top),
                                  margins);
    }
    SetModified(true);
    if (mRunError != 0)
        ShowRunError(mRunError);
}

CSystemTestResultsWindow::~CSystemTestResultsWindow()
{
    mList.ClearCallbacks();
}

void CSystemTestResultsWindow::InitWindow()
{
    vexil::RegisterSystemTestForms();
    mDoc.SettingsRecapText = BuildSystemTestReportHeader(mDoc);
    if (!BDatePrefs::Get().HasListener(this))
    {
        BDatePrefs::Get().AddListener(this);
        BPricePrefs::Get().AddListener(this);
    }
}

void CSystemTestResultsWindow::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    if (message != BDatePrefs::kChangedMessage && message != BPricePrefs::kChangedMessage)
    {
        BDocument::ReceiveMessage(message, size, parameter);
        return;
    }
    // The recap is display text made from the run's records: made again, it changes
    // nothing a save would keep differently, so the document stays as it was.
    mDoc.SettingsRecapText = BuildSystemTestReportHeader(mDoc);
    if (GetWindowRef() == nullptr)
        return;
    ShowHeading();
    ShowReport();
    // The list's cells are formatted as they are drawn: draw them again now.
    mList.UpdateItems(0, nullptr);
}

bool CSystemTestResultsWindow::OpenWindow(const fs::path& file)
{
    if (BDocument* open = FindDocumentForFile(vexil::kSystemTestResultsKind, &file))
    {
        open->GetWindowRef()->raise();
        open->GetWindowRef()->activateWindow();
        return true;
    }
    try
    {
        new CSystemTestResultsWindow(file);
        return true;
    }
    catch (const BException&)
    {
        return false;
    }
}

void CSystemTestResultsWindow::Register()
{
    vexil::RegisterSystemTestForms();
    vexil::SetSystemTestResultsOpener(
        [](CSystemTestProgressWindow& progress) { new CSystemTestResultsWindow(progress); });
    vexil::RegisterDocumentOpener(FourCharCode("FBTM"), [](const fs::path* document) {
        if (document == nullptr)
        {
            new CSystemTestSpecWindow(nullptr);
            return true;
        }
        return OpenWindow(*document);
    });
}

BCFString CSystemTestResultsWindow::MakeUntitledTitle()
{
    BCFStringMut title(TradingSystemsText("System Test Results: xx"));
    title.Replace(BCFString("xx"), mDoc.Spec.GetTitleText());
    return title;
}

Handle CSystemTestResultsWindow::GetLastSavedAlias()
{
    ResultsClassData().lastSaved = vexil::SystemTestResultsDocument::GetLastSavedFile();
    return ResultsClassData().lastSaved.Get();
}

void CSystemTestResultsWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    minimum = Point{kMinHeight, kMinWidth};
    maximum = Point{kMaxSide, kMaxSide};
}

void CSystemTestResultsWindow::RunSaveAsDialog(const BCFString* name, const fs::path* location)
{
    fs::path folder = location != nullptr ? *location : fs::path();
    std::error_code error;
    if (!folder.empty() && fs::is_regular_file(folder, error))
        folder = folder.parent_path();
    if (folder.empty() || !fs::is_directory(folder, error))
        folder = GetDataFolders().systemTests;

    CSaveAsDialogDataRec data;
    data.name = name != nullptr ? *name : mDoc.Spec.GetTitleText();
    data.folder.Adopt(vexil::NewAliasRecordHandle(folder));
    try
    {
        data.icon = GetRegisteredIconRef(vexil::GetDocumentIconName(GetFileType())).Get();
    }
    catch (const BException&)
    {
        // No picture: the sheet goes without one.
    }
    data.locationPopup = std::make_unique<CSystemTestsBrowserPopupMenu>();
    data.replaceMenu = MakeSystemTestsDatabaseMenu(kSaveAsReplaceCommand, nullptr, false, false);
    data.kindText = std::make_unique<BCFString>(TradingSystemsText("System Test"));
    data.fileType = GetFileType();
    mSaveAsAnswer.reset();
    auto* sheet = new CSaveAsDialog(GetWindowRef(), std::move(data), &mSaveAsAnswer);
    sheet->SetCancelled([this] { CancelCloseAfterSave(); });
    NoteSaveAsShown();
    SetChildSheet(sheet);
}

void CSystemTestResultsWindow::SaveAsAnswered()
{
    if (mSaveAsAnswer == nullptr || mSaveAsAnswer->fileType != GetFileType())
        return;
    const fs::path folder = ResolveAliasToFSRef(mSaveAsAnswer->folder.Get());
    const BCFString name = mSaveAsAnswer->name;
    mSaveAsAnswer.reset();
    if (folder.empty() || !SaveAs(name, folder, true, false))
        vexil::Beep();
}

void CSystemTestResultsWindow::ReadFromFile(BFile& file)
{
    mDoc.StreamInDocument(file);
}

void CSystemTestResultsWindow::WriteToFile(BFile& file)
{
    CollectWindowState();
    mDoc.StreamOutDocument(file);
}

// ---- Commands

std::span<const OSType> GetSystemTestResultsWindowCommands()
{
    // The codes ProcessCommand below takes.
    static constexpr std::array codes = {vexil::kChartResultsItemCommand, vexil::kResultsFormatCommand,
                                         vexil::kUpdateSystemTestCommand,  vexil::kNewSystemTestCommand,
                                         vexil::kShowDatabaseCommand,      vexil::kSaveWindowAsDefaultCommand,
                                         FourCharCode("copy"),             FourCharCode("save"),
                                         FourCharCode("svas")};
    return codes;
}

OSStatus CSystemTestResultsWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID)
    {
    case vexil::kChartResultsItemCommand:
        ChartSelectedItem();
        return 0;
    case vexil::kResultsFormatCommand:
        mChosenFormat.reset();
        SetChildSheet(new CSystemTestResultsFormatDialog(GetWindowRef(), mFormat, &mChosenFormat));
        return 0;
    case vexil::kUpdateSystemTestCommand:
        UpdateTest();
        return 0;
    case vexil::kNewSystemTestCommand:
        NewTest();
        return 0;
    case vexil::kSaveWindowAsDefaultCommand:
        WriteDefaultPrefs();
        return 0;
    case FourCharCode("copy"):
        CopyToClipboard();
        return 0;
    case FourCharCode("save"):
        WriteFile(true);
        return 0;
    case FourCharCode("svas"):
        DoSaveAs(GetDataFolders().systemTests, false);
        return 0;
    case vexil::kShowDatabaseCommand:
        vexil::ShowFileBrowser(FourCharCode("FBTM"));
        return 0;
    default:
        return BDocument::ProcessCommand(event, command);
    }
}

OSStatus CSystemTestResultsWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    bool enabled = true;
    switch (command.commandID)
    {
    case vexil::kChartResultsItemCommand:
        enabled = mDoc.TestedItems.GetCount() > 0;
        break;
    case FourCharCode("copy"):
        enabled = mList.HasSelection();
        break;
    case vexil::kSaveWindowAsDefaultCommand:
        if (command.menu != nullptr)
            command.menu->SetItemText(command.menuItemIndex, GetCommonString(300002));
        break;
    case vexil::kShowDatabaseCommand:
        // Window > Show Database: the file browser on the system tests.
        break;
    case vexil::kResultsFormatCommand:
    case vexil::kUpdateSystemTestCommand:
    case vexil::kNewSystemTestCommand:
    case FourCharCode("save"):
    case FourCharCode("svas"):
        break;
    default:
        return BDocument::UpdateCommandStatus(event, command);
    }
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, enabled);
    return 0;
}

void CSystemTestResultsWindow::ChartSelectedItem()
{
    const int32_t row = int32_t(mList.GetSelectionAnchorFirst());
    // The totals row is no item of its own.
    if (row < 1 || row > mDoc.TestedItems.GetCount() || mDoc.TestedItems[row - 1]->ItemIndex < 0)
    {
        vexil::Beep();
        return;
    }
    vexil::OpenSystemTestChart(vexil::MakeSystemTestChartRequest(mDoc.Spec, mDoc.TestedItems[row - 1]->Item));
}

OSStatus CSystemTestResultsWindow::DoControlClick(BCarbonEvent event, ControlRef control)
{
    if (control != mRunName.GetControlRef() || mDoc.Spec.TestType == vexil::kTestBatchSystems)
        return BDocument::DoControlClick(event, control);
    const fs::path system = ResolveAliasToFSRef(mDoc.Spec.TradingSystemFileRef.Get());
    if (!system.empty())
        CTradingSystemWindow::OpenWindow(&system);
    return 0;
}

void CSystemTestResultsWindow::NewTest()
{
    new CSystemTestSpecWindow(mDoc.Spec, mDoc.ParameterNames);
}

void CSystemTestResultsWindow::UpdateTest()
{
    const Handle system = mDoc.Spec.TradingSystemFileRef.Get();
    // A batch of systems has no one system file; a missing one is left out by the run.
    if (mDoc.Spec.TestType != vexil::kTestBatchSystems)
    {
        if (!AliasTargetExists(system))
        {
            BCFStringMut message(TradingSystemsText("The Trading System file 'xx' cannot be found.  You can click OK and then "
                                      "choose New Test to start a new test with the existing settings."));
            message.Replace(BCFString("xx"), GetAliasTargetName(system));
            ShowAlertSheet(TradingSystemsText("Trading System No Longer Exists"), message, int32_t(kMissingSystemTag), false);
            return;
        }
        BVector<BCFString> names(uint8_t(1));
        BVector<BPrice> defaults(uint8_t(1));
        CollectTradingSystemParameters(mDoc.Spec.TradingSystemFileRef, names, defaults);
        bool same = names.GetCount() == mDoc.ParameterNames.GetCount();
        for (int32_t i = 0; same && i < names.GetCount(); ++i)
            same = names[i] == mDoc.ParameterNames[i];
        if (!same)
        {
            BCFStringMut message(
                TradingSystemsText("The parameters in the Trading System file 'xx' have been edited since last running this "
                     "test.  You can click Continue to Update this test with the old parameter values.  "
                     "Otherwise, click Cancel and then choose New Test to provide new parameter values."));
            message.Replace(BCFString("xx"), GetAliasFileName(system));
            BAlert alert(TradingSystemsText("Updating a System Test with Potentially Obsolete Parameter Values"), message,
                         GetWindowRef());
            alert.params.defaultText = GetCommonString(110053);
            alert.params.cancelText = BCFString();
            alert.params.cancelButton = 2;
            SetAlertSheet(alert.RunSheet(), int32_t(kChangedParametersTag));
            return;
        }
    }
    RunUpdate();
}

void CSystemTestResultsWindow::RunUpdate()
{
    if (!IsUntitled())
        WriteFile(false);
    const StHandle file(IsUntitled() ? nullptr : GetAlias(), true);
    mList.ClearCallbacks();
    new CSystemTestProgressWindow(this, CSystemTestProgressWindow::Opener::Results, mDoc.Spec, mDoc.ParameterNames,
                                  file);
}

OSStatus CSystemTestResultsWindow::AlertSheetOK()
{
    const bool update = GetAlertSheetTag() == int32_t(kChangedParametersTag);
    const OSStatus status = BDocument::AlertSheetOK();
    if (update)
        RunUpdate();
    return status;
}

void CSystemTestResultsWindow::ShowRunError(uint32_t code)
{
    BCFString title;
    BCFString message;
    const int32_t value = int32_t(code);
    if (value >= 100 && value <= 1100)
    {
        GetSystemTestSpecErrorText(value, title, message);
    }
    else
    {
        const BException error(value);
        title = GetErrorTitle(error);
        message = GetErrorMessage(error);
    }
    ShowAlertSheet(title, message, int32_t(kRunErrorTag), false);
}

void CSystemTestResultsWindow::DoChildSheetResult(int32_t result, OSType childKind)
{
    if (childKind == kResultsFormatSheetKind && mChosenFormat)
    {
        const CSystemTestResultsFormatRec chosen = *mChosenFormat;
        mChosenFormat.reset();
        ApplyFormat(chosen, true);
        return;
    }
    if (childKind == kSaveAsSheetKind)
    {
        SaveAsAnswered();
        return;
    }
    BDocument::DoChildSheetResult(result, childKind);
}

// ---- Defaults

void CSystemTestResultsWindow::CollectWindowState()
{
    CSystemTestResultsWindowStateRec& state = mDoc.WindowState;
    if (GetWindowRef() == nullptr)
        return;
    // A maximised window stores the size the user gave it, and the flag.
    bool zoomed = false;
    BWindow(GetWindowRef()).GetUserStateBounds(state.Bounds, zoomed);
    state.Zoomed = zoomed ? 1 : 0;
    state.SplitterPosition = GetSplitterPosition();
    state.ListScrollPosition = mList.GetScrollTop();
    state.SelectedEntry = int32_t(mList.GetSelectionAnchorFirst());
    state.ListUserState = std::make_shared<vexil::PrefValue>(mList.GetUserState());
    state.SortKeys = mSortKeys;
    state.Format = mFormat;
    state.ReportSection = GetReportSection();
}

void CSystemTestResultsWindow::ReadDefaultPrefs(CSystemTestResultsWindowStateRec& state)
{
    uint8_t bounds[8];
    if (BUPrefs::LoadData(Key("SizePrefsRect"), bounds, 8))
    {
        auto read = [&](int i) { return int16_t(uint16_t(bounds[2 * i]) << 8 | bounds[2 * i + 1]); };
        state.Bounds = Rect{read(0), read(1), read(2), read(3)};
    }
    BUPrefs::LoadLong(Key("SplitterViewTopCoord"), state.SplitterPosition);
    BUPrefs::CopyValueIfPresent(Key("DBUserState"), state.ListUserState);
    state.SortKeys.LoadFromPrefs(BCFString(kPrefix));
    CSystemTestResultsFormatRec& format = state.Format;
    BUPrefs::LoadShort(Key("FormatPriceDecPlaces"), format.PriceDecimals);
    BUPrefs::LoadShort(Key("FormatPercentDecPlaces"), format.PercentDecimals);
    bool flag = false;
    if (BUPrefs::LoadBoolean(Key("FormatPriceNegativeParens"), flag))
        format.PriceNegativeParens = flag;
    if (BUPrefs::LoadBoolean(Key("FormatPriceNegativeRed"), flag))
        format.PriceNegativeRed = flag;
    if (BUPrefs::LoadBoolean(Key("FormatPercentNegativeParens"), flag))
        format.PercentNegativeParens = flag;
    if (BUPrefs::LoadBoolean(Key("FormatPercentNegativeRed"), flag))
        format.PercentNegativeRed = flag;
    uint32_t bits = 0;
    if (BUPrefs::LoadULong(Key("FormatColTypeFlagBits"), bits))
        format.ColumnBits = bits & CSystemTestResultsFormatRec::kColumnsInUse;
    int32_t section = 0;
    if (BUPrefs::LoadLong(Key("ReportFlag"), section) && IsSystemTestReportSection(section))
        state.ReportSection = section;
}

void CSystemTestResultsWindow::WriteDefaultPrefs()
{
    CollectWindowState();
    const CSystemTestResultsWindowStateRec& state = mDoc.WindowState;
    const Rect& r = state.Bounds;
    const uint8_t bounds[8] = {uint8_t(uint16_t(r.top) >> 8),    uint8_t(r.top),   uint8_t(uint16_t(r.left) >> 8),
                               uint8_t(r.left),                  uint8_t(uint16_t(r.bottom) >> 8),
                               uint8_t(r.bottom),                uint8_t(uint16_t(r.right) >> 8),
                               uint8_t(r.right)};
    BUPrefs::SaveData(Key("SizePrefsRect"), bounds, 8);
    BUPrefs::SaveLong(Key("SplitterViewTopCoord"), state.SplitterPosition);
    if (state.ListUserState)
        BUPrefs::SaveValue(Key("DBUserState"), *state.ListUserState);
    state.SortKeys.SaveToPrefs(BCFString(kPrefix));
    const CSystemTestResultsFormatRec& format = state.Format;
    BUPrefs::SaveShort(Key("FormatPriceDecPlaces"), format.PriceDecimals);
    BUPrefs::SaveBoolean(Key("FormatPriceNegativeParens"), format.PriceNegativeParens != 0);
    BUPrefs::SaveBoolean(Key("FormatPriceNegativeRed"), format.PriceNegativeRed != 0);
    BUPrefs::SaveShort(Key("FormatPercentDecPlaces"), format.PercentDecimals);
    BUPrefs::SaveBoolean(Key("FormatPercentNegativeParens"), format.PercentNegativeParens != 0);
    BUPrefs::SaveBoolean(Key("FormatPercentNegativeRed"), format.PercentNegativeRed != 0);
    BUPrefs::SaveULong(Key("FormatColTypeFlagBits"), format.ColumnBits);
    BUPrefs::SaveLong(Key("ReportFlag"), state.ReportSection);
    BUPrefs::Synchronize();
}
