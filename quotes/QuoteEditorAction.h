#pragma once
// The frame the quote editor's undo actions share: a reply queue of their own at
// the quote writer, the wait after every request, the busy cursor and timer
// re-arming around each step, and the error reporting that drops a failed action.
// The window's undo list is never saved: nothing is streamed.

#include "foundation/BAction.h"
#include "foundation/BException.h"
#include "quotes/QuoteEditorHost.h"

#include <cstdint>

class BMPQueue;

namespace vexil {

// Failure kinds: they choose the error sheet's title.
enum : int32_t
{
    kQuoteAddRowFailed = 1331091,
    kQuoteAddDataFailed = 1331092,
    kQuoteRemoveRowsFailed = 1331093,
    kQuoteEditLineFailed = 1331094,
    kQuoteEditFileFailed = 1331095,
    kQuoteAdjustFailed = 1331096,
};
// Codes that drop an action without a message.
inline constexpr int32_t kQuoteLineUnchanged = 40075;
inline constexpr int32_t kQuoteSpecUnchanged = 40039;
inline constexpr int32_t kQuoteNoClipboardText = 49975;
inline constexpr int32_t kQuoteNothingPasted = 41075;
inline constexpr int32_t kQuoteAdjustRefused = 49315;
// The alert id of an action's error sheet; the window ignores its answers.
inline constexpr int32_t kQuoteActionErrorAlert = 673699;

// The sheet title of a failure kind; "" for a kind of no title of its own.
BCFString GetQuoteActionFailureTitle(int32_t failureKind);
// Whether the kind passes this code on without an alert (the abandon code always).
bool IsSilentQuoteActionError(int32_t failureKind, int32_t code);
// Unless silent: arms the timer at once and shows the error sheet (title by kind,
// the exception's message; an unknown kind takes both texts from the exception).
// Then throws a copy of the exception.
[[noreturn]] void ReportQuoteActionError(QuoteEditorHost& host, const BException& error, int32_t failureKind,
                                         int32_t alertId);

class QuoteEditorAction : public BAction
{
public:
    ~QuoteEditorAction() override;

protected:
    explicit QuoteEditorAction(QuoteEditorHost* host);

    // Fires the window's timer at once when a step ends, however it ends, and puts
    // back the arrow cursor when the step showed the busy one.
    class Frame
    {
    public:
        Frame(QuoteEditorHost& host, bool busy);
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;

    private:
        QuoteEditorHost& mHost;
        bool mBusy;
    };

    // Waits without a limit for the reply to the request just posted on Queue();
    // an error reply is thrown as its exception.
    void WaitForWriter();
    BMPQueue* Queue() const { return mQueue; }
    [[noreturn]] void Fail(const BException& error, int32_t failureKind)
    {
        ReportQuoteActionError(*mHost, error, failureKind, kQuoteActionErrorAlert);
    }

    QuoteEditorHost* mHost;

private:
    BMPQueue* mQueue;
};

} // namespace vexil
