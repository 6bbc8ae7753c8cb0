#pragma once
// What the program asks of the desktop: opening web and mail addresses and a few kinds
// of files, the user's attention, and whether the program is the active one.
// Main thread only.

#include "foundation/BCFString.h"

#include <filesystem>
#include <functional>

class QUrl;

namespace vexil {

// Opens an http, https or mailto address with the desktop; false (nothing opened)
// for any other scheme or a text that is no valid address.
bool OpenURLWithDesktop(const BCFString& text);
// Whether the desktop may open the file: a folder, a file of the program's own
// (it starts with our creator code), plain text, or a help document shipped with
// the program (.html, .htm, .pdf among its resources). Never a file with any execute
// permission or one the desktop would treat as a program or script.
bool IsSafeToOpenWithDesktop(const std::filesystem::path& file);
// Opens the file with the desktop's application for it, through the desktop's
// opener (xdg-open on the search path), without waiting for it; false (nothing
// opened) when IsSafeToOpenWithDesktop refuses it. An opener that is missing or ends
// with a failure brings an alert naming the file's path: at once when it cannot be
// started (then false), else when it ends.
bool OpenFileWithDesktop(const std::filesystem::path& file);
// Whether an opener started for a file has not been seen to end yet.
bool IsWatchingAnOpener();
// What hands a checked address or file (as a file URL) to the desktop; tests install
// a recorder. An empty function brings back the desktop's own opener. Per process.
using DesktopOpener = std::function<bool(const QUrl&)>;
void SetDesktopOpener(DesktopOpener opener);
// Whether the program is the active application.
bool IsFrontProcess();
// Asks for the user's attention while the program is in the background: once (a short
// alert) or until the program is activated. Nothing while in front or while a request
// is pending.
void RequestUserAttention(bool once);
// Installs, once per process, the application handler that ends a pending request
// when the program is activated; the activation still reaches the other handlers.
void InstallActivateHandler();
// Ends a pending request (called on activation).
void CancelUserAttention();
// Whether a request waits for activation.
bool IsUserAttentionPending();

} // namespace vexil
