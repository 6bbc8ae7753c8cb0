#pragma once
// The window of the import job the queue runs: its progress, Cancel Import, and the
// place where the user answers when the job halts (a line to skip, an unknown
// ticker, data without a ticker or a date). It takes over the window of the file's
// document window when the job starts, or the queue window opens it; when the job
// has completed the same window becomes the results window, and when the job no
// longer runs the window closes. Kind 'UTIP'. Main thread only.

#include "foundation/BCFStringMut.h"
#include "foundation/TTimer.h"
#include "quotes/CQFileRec.h"
#include "textimport/ui/UTIToolbar.h"
#include "ui/BEditText.h"
#include "ui/BIconControl.h"
#include "ui/BPopupMenu.h"
#include "ui/BRadioGroup.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

#include <cstdint>
#include <optional>

class QProgressBar;

inline constexpr OSType kUTIProgressWindowKind = FourCharCode("UTIP");

class CUTIProgressWindow : public BWindowController
{
public:
    // A window of its own for the queue's running job.
    explicit CUTIProgressWindow(int32_t jobID);
    // Takes over from's window (centred on it at this layout's width); from is
    // deleted once its own callback has returned.
    CUTIProgressWindow(BWindowController& from, int32_t jobID, const BCFString& fileName);
    ~CUTIProgressWindow() override;

    // The open progress window of the job, else nullptr.
    static CUTIProgressWindow* FindForJob(int32_t jobID);

    OSType GetKind() override { return kUTIProgressWindowKind; }
    BCFString GetNibName() override { return BCFString("UTI Progress"); }
    BCFString GetNibWindowName() override { return BCFString("UTI Progress"); }
    BCFString GetAutosaveName() override { return BCFString("UTIProgressWindow"); }
    BCFString GetTitle() override { return mFileName; }
    // Width 528 to 16000; the height follows the state (UTIProgressHeight).
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    // 'ok  ' answers the halt; 'CnIm' cancels the job.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    // While asked for a ticker: a ticker the database knows selects its type.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // The create-ticker sheet's record goes to the queue as the answer.
    void DoChildSheetResult(int32_t result, OSType kind) override;

    int32_t GetJobID() const { return mJobID; }
    int32_t GetWindowState() const { return mState; }
    // Every 0.1 s: follows the job (see the class comment).
    void PollJob(TTimer<CUTIProgressWindow>& timer);

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void StartTimer();
    void UpdateProgressTexts();
    void UpdateHaltLayout();
    void SetContentHeight(int16_t height);
    int16_t LayOutHaltTexts(BControl* question, int16_t questionTop, int16_t detailHeight, int16_t okTop,
                            int16_t height);
    void AnswerHalt();
    void AnswerNewTicker();

    vexil::UTIToolbar mToolbar;
    BStaticText mStatus;          // 1200
    BStaticText mProgressText;    // 1201
    BStaticText mErrorCount;      // 1350
    QProgressBar* mProgressBar = nullptr;   // 10000, owned by the window
    BIconControl mHaltIcon;       // 1500
    BStaticText mHaltMessage;     // 10501
    BStaticText mHaltDetail;      // 10600
    BControl mOK;                 // 4000
    BRadioGroup mNewTickerChoice; // 1700
    BControl mDateGroup;          // 1820
    BEditText mDateField;         // 1801
    BControl mTickerGroup;        // 1920
    BEditText mTickerField;       // 1901
    BPopupMenu mSecType;          // 1903

    BCFString mFileName{""};
    BCFStringMut mProgressTemplate;
    int32_t mState = 10;
    int32_t mJobID = 0;
    int32_t mLinesDone = 0;
    std::optional<CQFileRec> mCreateResult;
    TTimer<CUTIProgressWindow> mTimer;
};
