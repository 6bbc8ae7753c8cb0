#pragma once
// The window of a running system test. It takes over the top-level window of the
// window that started the run (keeping its top-left corner), owns the engine, polls
// its progress every 0.1 s, and when the run has ended hands the same top-level
// window to the results window. Closing it, or Cancel ('CnST'), stops the run and
// opens nothing. Main thread only.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/StHandle.h"
#include "foundation/TTimer.h"
#include "systemtest/CSystemTestEngine.h"
#include "systemtest/CSystemTestProgressRec.h"
#include "systemtest/CSystemTestSpecRec.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CSystemTestProgressWindow;
class QProgressBar;

namespace vexil {
inline constexpr OSType kSystemTestProgressKind = FourCharCode("STPr");
inline constexpr OSType kCancelSystemTestCommand = FourCharCode("CnST");
// Builds the results window of a finished run from the progress window, which it
// takes over (vexil::HandOverWindow); the results window installs it.
using SystemTestResultsOpener = std::function<void(CSystemTestProgressWindow& progress)>;
void SetSystemTestResultsOpener(SystemTestResultsOpener opener);
} // namespace vexil

class CSystemTestProgressWindow : public BWindowController
{
public:
    // How the run was started: from a set-up window (the window keeps its
    // width) or from a results window being updated (it becomes 547 wide).
    enum class Opener
    {
        Specification,
        Results
    };

    // Starts spec on engine (nullptr: a new one with a worker per core) and takes
    // over opener's window (nullptr: a window of its own); resultsFile is the
    // alias of the results document an update rewrites (empty for a new test).
    CSystemTestProgressWindow(BWindowController* opener, Opener kind, const CSystemTestSpecRec& spec,
                              const BVector<BCFString>& parameterNames, const StHandle& resultsFile,
                              std::unique_ptr<CSystemTestEngine> engine = nullptr);
    ~CSystemTestProgressWindow() override;

    OSType GetKind() override { return vexil::kSystemTestProgressKind; }
    BCFString GetNibName() override { return BCFString("System Test"); }
    BCFString GetNibWindowName() override { return BCFString("Test Progress"); }
    BCFString GetTitle() override;
    // 547 by 241, fixed.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    // 'CnST' disposes of the window (which stops the run); others not handled.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    // Stops the engine and waits for it before the window goes.
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // The timer's work: copies the progress when its stamp changed, shows it, and
    // hands over to the results window once the run has ended.
    void OnTimer(TTimer<CSystemTestProgressWindow>& timer);

    // What the results window takes over; the engine's lists only after state 30.
    CSystemTestEngine& GetEngine() { return *mEngine; }
    const CSystemTestSpecRec& GetSpec() const { return mSpec; }
    const BVector<BCFString>& GetParameterNames() const { return mParameterNames; }
    const StHandle& GetResultsFile() const { return mResultsFile; }
    const CSystemTestProgressRec& GetProgress() const { return mProgress; }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    void UpdateProgressTexts();
    void OpenResults();
    BCFString GetRunTitle() const;
    void StopEngine();

    std::array<BStaticText, 10> mTexts;
    QProgressBar* mProgressBar = nullptr;   // owned by the window
    CSystemTestSpecRec mSpec;
    BVector<BCFString> mParameterNames{uint8_t(1)};
    StHandle mResultsFile;
    std::unique_ptr<CSystemTestEngine> mEngine;
    CSystemTestProgressRec mProgress;
    uint64_t mSeenStamp = 0;
    TTimer<CSystemTestProgressWindow> mTimer;
};
