#pragma once
// The small window shown while start-up checks the quote index after a session that
// did not quit cleanly: it counts the quote files read as the writer task announces
// them ('IdxC' events of the application), and closes when the task answers the
// check. A check that fails (the repaired index cannot be written, say) is shown and
// logged then, not only at quit. Main thread only.

#include "foundation/EventTarget.h"

#include <cstdint>
#include <memory>

class BMPQueue;
class QLabel;
class QTimer;
class QWidget;

namespace vexil {

class CIndexCheckWindow : public EventHandler
{
public:
    // Shows the window and posts the check to the quote writer task. Needs the quote
    // database and the application event target.
    CIndexCheckWindow();
    // Stops listening; an answer not yet in is dropped. Before the quote database goes.
    ~CIndexCheckWindow() override;

    // Takes the check's progress events; others pass on.
    OSStatus HandleEvent(Event& event) override;

private:
    // Takes the task's answer when it is in: closes the window, shows a failure.
    void PollReply();

    std::unique_ptr<QWidget> mWindow;
    QLabel* mCount = nullptr;
    std::unique_ptr<QTimer> mPoll;
    BMPQueue* mReplies = nullptr;
    int32_t mFilesRead = 0;
};

} // namespace vexil
