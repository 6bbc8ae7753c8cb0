#pragma once
// The two password sheets' layouts, "Password Edit" and "Password Filter", which
// live in the interface file "Trading System" beside the trading-system window's
// own layouts. Whoever registers that file adds them through AddPasswordForms, so
// the sheets open whether or not the trading-system window's library registered
// the file. Main thread only.

#include "ui/BIconRegistry.h"
#include "ui/BNibRegistry.h"

#include <cstdint>
#include <functional>

// Control ids of both sheets (the lock box only in the edit sheet).
constexpr int32_t kPasswordDocumentIcon = 1000;
constexpr int32_t kPasswordLockIcon = 1010;
constexpr int32_t kPasswordLockBox = 2000;
constexpr int32_t kPasswordField = 2010;
constexpr int32_t kPasswordExplanation = 3000;
constexpr int32_t kPasswordOKButton = 4000;
constexpr int32_t kPasswordCancelButton = 4001;
// Longest password either sheet takes, in characters.
constexpr int32_t kPasswordMaxLength = 36;

namespace vexil {

inline constexpr const char* kPasswordNibName = "Trading System";

// Adds the two sheet layouts to file.
void AddPasswordForms(NibFile& file);
// Registers "Trading System" with the sheet layouts plus whatever more adds.
void RegisterPasswordForms(std::function<void(NibFile&)> more = {});
// Registers the file with the sheet layouts alone, unless it was registered in
// this process context already.
void EnsurePasswordForms();

// The sheets' explanation texts: the first "xxx", "yyy" and "zzz" become kind and
// the first "vvv" an empty line (two CRs); later ones stay as they are.
BCFString FillPasswordEditTemplate(const BCFString& text, const BCFString& kind);
// The first "xxx" becomes name.
BCFString FillPasswordRequiredTemplate(const BCFString& text, const BCFString& name);

} // namespace vexil

class BDialog;
class BIconControl;

namespace vexil {

// Makes the sheet's OK (4000) and Cancel (4001) buttons send 'ok  ' and 'not!'.
void ConnectPasswordButtons(BDialog& dialog);
// The document icon (none: left as the layout has it) and the registered "lock".
void ShowPasswordIcons(BIconControl& documentIcon, BIconControl& lockIcon, const IconRef& icon);

} // namespace vexil
