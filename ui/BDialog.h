#pragma once
// A window that belongs to a parent window, usually as a sheet on it, and ends by
// sending its result ('ok  ', 'not!' or another command) to the parent window's event
// target, or to the application's without a parent. Main thread only.

#include "foundation/MacTypes.h"
#include "ui/BWindowController.h"

class QAbstractButton;

class BDialog : public BWindowController
{
public:
    // No parent window yet; a dialog class sets it and opens itself in its constructor.
    BDialog();
    ~BDialog() override;

    // Creates the window; when it is a sheet on a parent that is itself a sheet, the
    // parent is hidden first; then shows it.
    void Open(WindowRef window = nullptr) override;
    // As the base, with the window attached as a sheet to the parent window (or, when
    // the parent is a sheet, to the window that sheet hangs on).
    void CreateWindowFromNib(const BCFString& nibName, const BCFString& windowName) override;
    // 'not!' to DoCancel, 'ok  ' to DoOK, anything else to DoOtherCommand.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;

    WindowRef GetParentWindow() const { return mParentWindow; }
    // Not owned; nullptr for none.
    void SetParentWindow(WindowRef parent) { mParentWindow = parent; }
    // Where a dialog class takes its caller's data; nothing in the base.
    virtual void SetClientData(void* data);
    // The value the parent receives with an OK; 0 in the base.
    int32_t GetResultData() override;
    // SaveWindowPosition, then EndDialog('ok  '); 0.
    virtual OSStatus DoOK(BCarbonEvent event);
    // SaveWindowPosition, then EndDialog('not!'); 0.
    virtual OSStatus DoCancel(BCarbonEvent event);
    // eventNotHandledErr in the base.
    virtual OSStatus DoOtherCommand(BCarbonEvent event, const HICommand& command);
    // Sends the result as a command to the parent window's (or the application's)
    // target. When nobody handles it, beeps and closes the dialog's own window (which
    // deletes the dialog); otherwise the parent has disposed of the dialog, so the
    // caller must not touch it afterwards in either case.
    void EndDialog(OSType result);

    // Closing by the window manager is Cancel: the Cancel button's click when the dialog
    // has one (none while it is disabled), otherwise the cancel command. Answers 0: the
    // dialog's window goes only as the answer ends it.
    OSStatus DoWindowClose(BCarbonEvent event) override;
    // Escape presses an enabled Cancel button, Return and Enter an enabled default
    // button; true when the key did so. Keys the focused control took never get here.
    bool DoDialogKey(int qtKey, uint32_t modifiers);
    // The button that cancels the dialog: the one that sends 'not!' or is named
    // "cancelButton"; nullptr when it has none.
    QAbstractButton* FindCancelButton() const;

private:
    WindowRef mParentWindow = nullptr;
};
