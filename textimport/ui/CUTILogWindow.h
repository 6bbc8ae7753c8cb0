#pragma once
// The import log as it was when the window opened ("Empty log file." before the
// first import), read-only. A tool window of kind 'UTIL'. Main thread only.

#include "ui/BHITextView.h"
#include "ui/BWindowController.h"

inline constexpr OSType kUTILogWindowKind = FourCharCode("UTIL");

class CUTILogWindow : public BWindowController
{
public:
    // Opens the window and reads the log.
    CUTILogWindow();
    ~CUTILogWindow() override;

    // The open log window brought to the front, else a new one.
    static CUTILogWindow* ShowUTILogWindow();

    OSType GetKind() override { return kUTILogWindowKind; }
    BCFString GetNibName() override { return BCFString("UTI Log"); }
    BCFString GetNibWindowName() override { return BCFString("UTI Log"); }
    BCFString GetAutosaveName() override { return BCFString("UTILogWindow"); }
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
