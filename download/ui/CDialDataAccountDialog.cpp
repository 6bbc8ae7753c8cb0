/*
 * Edits a private copy of a download account and hands the whole record back on OK. The
 * constructor copies the record and opens the sheet, SetWidgets shows the copy in the controls,
 * and GetResultData reads the controls back into it before storing it through the opener's
 * pointer. The host field alone decides whether OK is enabled, so its state is worked out once at
 * the start and again after each edit of that field.
 */
#include "download/ui/CDialDataAccountDialog.h"

#include "download/ui/DialDataForms.h"
#include "foundation/AlertSeam.h"
#include "foundation/CharacterFilters.h"
#include "foundation/CommonStrings.h"
#include "foundation/SecretStore.h"
#include "foundation/TypedTextRules.h"
#include "ui/BControl.h"
#include "ui/BCarbonEvent.h"

#include <QLineEdit>

namespace {
constexpr int32_t kAccountOKButton = 1400;
constexpr int32_t kAccountCancelButton = 1401;
} // namespace

CDialDataAccountDialog::CDialDataAccountDialog(WindowRef parent, const CDialDataAccountRec& account,
                                               std::optional<CDialDataAccountRec>* result)
    : mAccount(account), mResult(result)
{
    vexil::RegisterDialDataForms();
    SetParentWindow(parent);
    Open();
}

CDialDataAccountDialog::~CDialDataAccountDialog()
{
    // Empties the password in this object's record only; a record already stored through mResult
    // keeps its own.
    mAccount.accountPassword = BCFString();
}

void CDialDataAccountDialog::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mAccountID.AttachByID(1000, window);
    mPassword.AttachByID(1001, window);
    mDomain.AttachByID(1002, window);
    mDivideVolumes.AttachByID(1100, window);
    // The cast gives null for a control that is not a QLineEdit, and the block is then skipped. In
    // Password mode QLineEdit itself refuses copy and cut; the other two settings take away the
    // context menu and dragging.
    mAdjustFunds.AttachByID(1200, window);
    // The password is shown masked whatever the layout says, and never leaves the
    // field by copy, cut or drag.
    if (auto* field = qobject_cast<QLineEdit*>(mPassword.GetControlRef()))
    {
        field->setEchoMode(QLineEdit::Password);
        field->setContextMenuPolicy(Qt::NoContextMenu);
        field->setDragEnabled(false);
    }
    ConnectCommandButton(kAccountOKButton, kHICommandOK);
    ConnectCommandButton(kAccountCancelButton, kHICommandCancel);
}

void CDialDataAccountDialog::SetWidgets()
{
    mAccountID.SetUp(FilterDigits, 4, false, false);
    mPassword.SetUp(FilterAnyChar, 20, false, false);
    mDomain.SetUp(FilterAnyChar, 40, false, false);
    mAccountID.SetText(mAccount.accountID, true);
    mPassword.SetText(mAccount.accountPassword, true);
    mDomain.SetText(mAccount.domain, true);
    mDivideVolumes.SetChecked(mAccount.divideStockVolumes);
    mAdjustFunds.SetChecked(mAccount.adjustForDistributions);
    mAccountID.SetFocus(1);
    // The stored host may already be blanks only, so the button is set before the first edit.
    UpdateOKButton();
}

OSStatus CDialDataAccountDialog::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    // Only the host affects the OK button; hits and edits of the other controls go to the base
    // class.
    if (control != mDomain.GetControlRef())
        return BDialog::DoControlHitAndEdited(event, control);
    UpdateOKButton();
    return 0;
}

void CDialDataAccountDialog::UpdateOKButton()
{
    const BCFString domain = mDomain.GetText();
    // An empty host leaves OK enabled, three spaces disable it, and a host with visible characters
    // enables it. The length test keeps the empty case apart from the blank one.
    BControl(kAccountOKButton, GetWindowRef()).SetActive(domain.GetLength() == 0 || !IsBlankText(domain));
}

int32_t CDialDataAccountDialog::GetResultData()
{
    // The fields are written over the copy made at opening, so whatever the sheet does not show
    // keeps the value it came with.
    mAccount.accountID = mAccountID.GetText();
    mAccount.accountPassword = mPassword.GetText();
    mAccount.domain = mDomain.GetText();
    mAccount.divideStockVolumes = mDivideVolumes.IsChecked();
    mAccount.adjustForDistributions = mAdjustFunds.IsChecked();
    // Stored before the notice below, so the result is in place while the alert is up.
    if (mResult != nullptr)
        *mResult = mAccount;
    // Without a keyring the password lives in memory: say so now rather than let the
    // first download after a restart fail for a reason the user cannot see.
    if (mAccount.accountPassword.IsNotEmpty() && !vexil::GetSecretStore().KeepsAfterQuit())
    {
        vexil::AlertRequest notice;
        notice.alertType = 1;
        notice.message = LocalizedString("Dial Data", "Your password is kept until you quit.");
        notice.informative = LocalizedString("Dial Data", "No keyring is available to keep it, so it is asked for "
                                                          "again after Vexil restarts.");
        vexil::RunAlert(notice);
    }
    return 1;
}
