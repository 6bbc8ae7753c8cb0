#pragma once
// The window of the download's results log: the whole file as it was when the window
// opened ("Empty log file." when it is missing, unreadable or empty). Main thread only.

#include "ui/BHITextView.h"
#include "ui/BWindowController.h"

class CDialDataLogWindow : public BWindowController
{
public:
    // Opens the window and loads the log.
    CDialDataLogWindow();
    ~CDialDataLogWindow() override;

    // The open log window brought forward, else a new one.
    static CDialDataLogWindow* ShowLogWindow();

    OSType GetKind() override;
    BCFString GetNibName() override { return BCFString("Dial Data"); }
    BCFString GetNibWindowName() override { return BCFString("Dial Data Results Log"); }
    BCFString GetAutosaveName() override { return BCFString("DialDataResultsLogWindow"); }
    // 450 by 150 at least.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    bool IsGrowBoxTransparent() override { return false; }
    BCFString GetText() const { return mText.GetText(); }

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    BHITextView mText;   // 1200
};
