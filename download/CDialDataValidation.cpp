// What a request and an account must hold before a session starts, and the texts
// that say what is missing.

#include "download/CDialData.h"

#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/FolderWalk.h"
#include "foundation/TypedTextRules.h"
#include "quotes/CVadovuRurozeDB.h"

namespace {

constexpr const char* kTable = "Dial Data";

BCFString ValidationText(const char* english)
{
    return LocalizedString(kTable, english);
}

} // namespace

void CDialData::ValidateRequest(const CDialDataSessionRec& request)
{
    if (request.startDate.IsNull())
        throw BException(110);
    if (request.endDate.IsNull())
        throw BException(111);
    if (request.tickersCategory == vexil::kDialDataOneTicker &&
        !CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(request.ticker))
        throw BException(130);
}

void CDialData::ValidateAccount(const CDialDataAccountRec& account)
{
    if (!account.accountID.IsNotEmpty())
        throw BException(100);
    if (!account.accountPassword.IsNotEmpty())
        throw BException(101);
    // A host of blanks is no host: the service would be asked for a name it cannot find.
    if (IsBlankText(account.domain))
        throw BException(102);
}

BCFString CDialData::GetAccountErrorText(int32_t code)
{
    // The password is the one a restart can take away (no keyring to keep it), so
    // its text says it is missing rather than wrong.
    if (code == 101)
        return ValidationText("Your password is missing: without a keyring it is kept only until you quit.  "
                              "Please click the Account button in the Dial Data window.");
    BCFString word;
    if (code == 100)
        word = ValidationText("UserID");
    else if (code == 102)
        word = ValidationText("domain");
    const std::u16string text(
        ValidationText("Invalid xx.  Please click the Account button in the Dial Data window.").View());
    std::u16string result = text;
    if (const size_t at = text.find(u"xx"); at != std::u16string::npos)
        result = text.substr(0, at) + std::u16string(word.View()) + text.substr(at + 2);
    return BCFString(std::move(result));
}

BCFString CDialData::GetRequestErrorText(int32_t code, const CDialDataSessionRec& request)
{
    switch (code)
    {
    case 110:
        return ValidationText("Invalid Start Date.");
    case 111:
        return ValidationText("Invalid End Date.");
    case 120:
        return ValidationText("Portfolio not found.");
    case 121:
        return GetAliasFileName(request.portfolio.Get()) + ValidationText(" is empty.");
    case 130:
        return request.ticker.GetDescription() + ValidationText(" not found.");
    default:
        return BCFString();
    }
}
