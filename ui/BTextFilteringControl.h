#pragma once
// The base of every filtered text control: a character filter and a maximum length,
// enforced while the user types (refused input beeps and changes nothing), after text
// is pasted, dropped or undone (the validation filters the whole text, beeps when it
// shrank and reports) and when the program sets the text (silently). Every accepted
// edit posts 'CHAE' to the owner window. The filter, maximum and line-end flags live
// in properties of the widget ('KFPT', 'MxLT', 'RmCR', 'KFCR'); the widget's handlers
// reach the wrapper that was set up on it, so that wrapper must live as long as the
// widget (a member of its window or view controller). Main thread only.

#include "ui/BControl.h"
#include "ui/TextInputRules.h"

#include <QPointer>

class QLabel;

// Called after the text changed other than by typing (pastes, drops, undo, cut).
using EditTextValidationProcPtr = void (*)(ControlRef control);

// The maximum length of SetUpUnlimited, in UTF-16 units.
constexpr int32_t kTextUnlimitedLength = 2000000000;

class BTextFilteringControl : public BControl
{
public:
    using BControl::BControl;
    BTextFilteringControl(const BTextFilteringControl&) = default;
    BTextFilteringControl& operator=(const BTextFilteringControl&) = default;
    // A wrapper that was set up on its widget detaches from the widget's handlers,
    // which then let every edit through unfiltered; the widget may already be gone.
    ~BTextFilteringControl() override;

    // Makes this wrapper the widget's; unless skipHandler, installs the text-input
    // handler (or, with useKeyFilterData, the per-key rule); then the filter, the maximum
    // in UTF-16 units and the validation of pasted text.
    virtual void SetUp(KeyFilterProcPtr filter, int32_t maximum, bool useKeyFilterData, bool skipHandler);
    // SetUp(FilterAnyChar, maximum, useKeyFilterData, false).
    virtual void SetUpWithMaxLength(int32_t maximum, bool useKeyFilterData);
    // SetUpWithMaxLength(kTextUnlimitedLength, false).
    virtual void SetUpUnlimited();
    // The procedure run after pastes and other edits that are not typing; nullptr runs none.
    virtual void SetValidationProc(EditTextValidationProcPtr proc);
    // Installs the text-input handler on the widget once; 0, or eventHandlerAlreadyInstalledErr.
    virtual OSStatus InstallKeyFilterHandler();
    // SetFilterProc, then SetMaxLength.
    virtual void SetFilter(KeyFilterProcPtr filter, int32_t maximum);
    // nullptr when never set (nothing is filtered).
    virtual KeyFilterProcPtr GetFilterProc() const;
    virtual void SetFilterProc(KeyFilterProcPtr filter);
    // 0 when never set.
    virtual int32_t GetMaxLength() const;
    virtual void SetMaxLength(int32_t maximum);

    // The current text in UTF-16 units, the selected units, the text itself, and the
    // text replaced without filtering; each text widget answers them its own way.
    virtual int32_t GetTextLength() const = 0;
    virtual int32_t GetSelectionLength() const = 0;
    virtual BCFString GetText() const = 0;
    virtual void SetTextRaw(const BCFString& text) = 0;
    // The widget that receives the typing: the control itself unless a subclass edits
    // in a child widget.
    virtual QWidget* GetTextWidget() const { return mControl; }

    // The properties the filtering rules read.
    vexil::TextFilterState GetFilterState() const;

    // Filters the whole text; writes it back only when it changed, beeps once when it
    // shrank (with beep) and posts 'CHAE' (with report).
    static void ApplyFilterToText(BTextFilteringControl& control, bool beep, bool report);
    // The validation that SetUp installs: ApplyFilterToText with beep and report.
    static void ValidateText(ControlRef control);
    // The validation of a field whose record cannot hold what the filter refuses (an
    // 8-bit text): a paste or drop that brings a refused character is taken back whole,
    // the field keeping its text from before, and the character is named in an alert.
    // Anything else is ValidateText: a one-line field's line ends are deleted and a
    // text too long is cut to the maximum, with a beep.
    static void RefuseUnfitText(ControlRef control);
    // SetUp(filter, maximum, false, false) with RefuseUnfitText as the validation.
    void SetUpRefusing(KeyFilterProcPtr filter, int32_t maximum);
    // The wrapper set up on control; nullptr when none lives.
    static BTextFilteringControl* FromControl(ControlRef control);
    // A line under a name field that names the character the filter last refused,
    // typed or pasted (the refusal itself only beeps), so the user reads why. nullptr:
    // no line. Call after SetUp.
    void SetRefusalLine(QLabel* line);

protected:
    // While alive, changes of the text are the program's own: no validation, no report.
    class StProgramEdit
    {
    public:
        explicit StProgramEdit(QWidget* textWidget);
        ~StProgramEdit();
        StProgramEdit(const StProgramEdit&) = delete;
        StProgramEdit& operator=(const StProgramEdit&) = delete;

    private:
        QWidget* mWidget;
        bool mWasEditing;
    };

private:
    // The widget this wrapper was set up on, while it lives.
    QPointer<QWidget> mSetUpControl;
};
