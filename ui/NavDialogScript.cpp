/*
 * Keeps a queue of waiting dialogs and a queue of scripted answers, and pairs them front to front
 * in Deliver. Constructing a script installs it; dialogs enter through Register, which also
 * records how each was started, and none is answered until Deliver runs.
 */
#include "ui/NavDialogScript.h"

namespace vexil {

namespace {
NavDialogScript* gInstalled = nullptr;
}

NavDialogScript::NavDialogScript()
{
    gInstalled = this;
}

NavDialogScript::~NavDialogScript()
{
    for (BNavSvc* dialog : mWaiting)
        delete dialog;
    // A script made later has already replaced this one in gInstalled, and the end of the older
    // must not uninstall it.
    if (gInstalled == this)
        gInstalled = nullptr;
}

NavDialogScript* NavDialogScript::GetInstalled()
{
    return gInstalled;
}

void NavDialogScript::QueueAction(uint32_t action)
{
    NavScriptAnswer answer;
    answer.action = action;
    answer.reply.validRecord = true;
    mAnswers.push_back(answer);
}

void NavDialogScript::QueueSave(const std::filesystem::path& folder, const BCFString& name, bool replacing)
{
    NavScriptAnswer answer;
    answer.action = kNavUserActionSaveAs;
    answer.reply.validRecord = true;
    answer.reply.selection.push_back(folder);
    answer.reply.saveFileName = name;
    answer.reply.replacing = replacing;
    mAnswers.push_back(answer);
}

void NavDialogScript::QueueChoose(uint32_t action, const std::vector<std::filesystem::path>& items)
{
    NavScriptAnswer answer;
    answer.action = action;
    answer.reply.validRecord = true;
    answer.reply.selection = items;
    mAnswers.push_back(answer);
}

void NavDialogScript::Register(BNavSvc& dialog)
{
    mWaiting.push_back(&dialog);
    mStarted.push_back(NavDialogRecord{dialog.GetKind(), dialog.GetOptions(), dialog.GetStartFolder(),
                                       dialog.GetQuestionValue()});
}

int32_t NavDialogScript::Deliver()
{
    int32_t answered = 0;
    while (!mWaiting.empty() && !mAnswers.empty())
    {
        // Dialog and answer leave their queues before Finish runs, since Finish may start another
        // dialog that registers here and changes mWaiting. With three dialogs and two answers, two
        // are answered and the third keeps waiting.
        BNavSvc* dialog = mWaiting.front();
        mWaiting.pop_front();
        const NavScriptAnswer answer = mAnswers.front();
        mAnswers.pop_front();
        ++answered;
        dialog->Finish(answer.action, answer.reply);
    }
    return answered;
}

} // namespace vexil
