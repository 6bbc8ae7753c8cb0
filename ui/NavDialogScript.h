#pragma once
// A stand-in for the toolkit's file dialogs and document questions: while one is
// installed, a dialog shows nothing and waits here; Deliver answers the waiting
// dialogs, oldest first, with the queued answers, through the same 'NSRp' replies a
// real dialog sends. Tests install one; the application never does. Main thread only.

#include "foundation/BCFString.h"
#include "ui/BNavSvc.h"

#include <deque>
#include <filesystem>
#include <vector>

namespace vexil {

// One scripted answer: the user action and, for file dialogs, the reply.
struct NavScriptAnswer
{
    uint32_t action = kNavUserActionCancel;
    NavReplyRecord reply;
};

// What a dialog was started with.
struct NavDialogRecord
{
    BNavSvc::Kind kind = BNavSvc::Kind::GetFile;
    NavDialogCreationOptions options;
    std::optional<std::filesystem::path> startFolder;
    int32_t questionValue = 0;
};

class NavDialogScript
{
public:
    // Installs itself in place of any script installed before; its end leaves none.
    NavDialogScript();
    // Uninstalls; dialogs still waiting are deleted without a reply.
    ~NavDialogScript();
    NavDialogScript(const NavDialogScript&) = delete;
    NavDialogScript& operator=(const NavDialogScript&) = delete;

    // The next answer is the action alone (cancel, a question's choice).
    void QueueAction(uint32_t action);
    // The next answer saves name into folder.
    void QueueSave(const std::filesystem::path& folder, const BCFString& name, bool replacing = false);
    // The next answer chooses (or opens) these items.
    void QueueChoose(uint32_t action, const std::vector<std::filesystem::path>& items);
    void QueueAnswer(const NavScriptAnswer& answer) { mAnswers.push_back(answer); }

    // Answers waiting dialogs while answers remain (a dialog an answer starts is
    // answered in turn); answers how many dialogs were answered.
    int32_t Deliver();
    // Dialogs started so far, in order.
    const std::vector<NavDialogRecord>& GetStarted() const { return mStarted; }
    int32_t GetWaitingCount() const { return int32_t(mWaiting.size()); }
    int32_t GetQueuedCount() const { return int32_t(mAnswers.size()); }

    // The installed script; nullptr when none.
    static NavDialogScript* GetInstalled();

private:
    friend class ::BNavSvc;
    void Register(BNavSvc& dialog);

    std::deque<NavScriptAnswer> mAnswers;
    std::deque<BNavSvc*> mWaiting;
    std::vector<NavDialogRecord> mStarted;
};

} // namespace vexil
