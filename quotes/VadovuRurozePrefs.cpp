/*
 * Loads and stores the window's settings through BUPrefs; each load is handed a field that already
 * holds its default, so an absent key needs no case of its own.
 */
#include "quotes/VadovuRurozePrefs.h"

#include "foundation/BUPrefs.h"

namespace {

const char* const kAutoHideKey = "VadovuRurozeAutoHide";
const char* const kDblClickRuleKey = "VadovuRurozeDblClickRule";

} // namespace

VadovuRurozePrefs ReadVadovuRurozePrefs()
{
    VadovuRurozePrefs prefs;
    BUPrefs::LoadBoolean(BCFString(kAutoHideKey), prefs.autoHide);
    BUPrefs::LoadLong(BCFString(kDblClickRuleKey), prefs.dblClickRule);
    return prefs;
}

void WriteVadovuRurozePrefs(const VadovuRurozePrefs& prefs)
{
    BUPrefs::SaveBoolean(BCFString(kAutoHideKey), prefs.autoHide);
    BUPrefs::SaveLong(BCFString(kDblClickRuleKey), prefs.dblClickRule);
}
