/*
 * Moves the chart window settings between one process-wide object and the preferences store, under
 * fixed key names. The two groups are independent: Load and Save handle the general settings,
 * LoadSize and SaveSize the window size. SaveSize also synchronises the store, which Save does
 * not.
 */
#include "charts/CChartWindowPrefs.h"

#include "foundation/BUPrefs.h"
#include "foundation/ProcessContext.h"
#include "quotes/CSecurityType.h"

namespace {

BCFString Key(const char* name)
{
    return BCFString(name);
}

} // namespace

// Each field is passed in as it stands, so an absent key leaves its present value; loading again
// does not first reset the fields to their defaults.
void CChartWindowPrefs::Load()
{
    BUPrefs::LoadBoolean(Key("CChartWindowSyncXAxis"), syncXAxis);
    BUPrefs::LoadBoolean(Key("CChartWindowSyncContent"), syncContent);
    BUPrefs::LoadBoolean(Key("CChartWindowNavigatorVisible"), navigatorVisible);
    BUPrefs::LoadLong(Key("CChartWindowNavigatorMode"), navigatorMode);
    // The loader works on an int32 while the field is an int16. The local starts from the current
    // value, so an absent key carries that value on to MakeSecType.
    int32_t secType = navigatorSecType;
    BUPrefs::LoadLong(Key("CChartWindowNavigatorSecType"), secType);
    navigatorSecType = CSecurityType::MakeSecType(secType);
    navigatorPortfolio.LoadFromPrefs(Key("CChartWindowNavigatorPortfolio"));
    BUPrefs::LoadULong(Key("CChartWindowLayout"), layout);
    BUPrefs::LoadLong(Key("CChartWindowViewsPadding"), viewsPadding);
    BUPrefs::LoadBoolean(Key("CChartWindowContentChangeRequiresReturn"), contentChangeRequiresReturn);
    BUPrefs::LoadLong(Key("CChartWindowPrintScaling"), printScaling);
    BUPrefs::LoadBoolean(Key("CChartWindowPrintAllBackgroundsWhite"), printAllBackgroundsWhite);
    BUPrefs::LoadBoolean(Key("CChartWindowPrintBlackAndWhite"), printBlackAndWhite);
}

// With no size saved, the rectangle stays kNoWindowPosition and the width -9999, by which a reader
// can tell that there is nothing to restore.
void CChartWindowPrefs::LoadSize()
{
    BUPrefs::LoadRect(Key("CChartWindowSizePrefsRect"), sizeRect);
    BUPrefs::LoadLong(Key("CChartWindowSizeNavWidth"), sizeNavWidth);
    BUPrefs::LoadBoolean(Key("CChartWindowSizeToolbarHidden"), sizeToolbarHidden);
    BUPrefs::LoadBoolean(Key("CChartWindowSizeToolbarTextShown"), sizeToolbarTextShown);
}

// Keys must match those in Load; one changed on a single side would leave the stored value unread.
void CChartWindowPrefs::Save() const
{
    BUPrefs::SaveBoolean(Key("CChartWindowSyncXAxis"), syncXAxis);
    BUPrefs::SaveBoolean(Key("CChartWindowSyncContent"), syncContent);
    BUPrefs::SaveBoolean(Key("CChartWindowNavigatorVisible"), navigatorVisible);
    BUPrefs::SaveLong(Key("CChartWindowNavigatorMode"), navigatorMode);
    BUPrefs::SaveLong(Key("CChartWindowNavigatorSecType"), navigatorSecType);
    navigatorPortfolio.SaveToPrefs(Key("CChartWindowNavigatorPortfolio"));
    BUPrefs::SaveULong(Key("CChartWindowLayout"), layout);
    BUPrefs::SaveLong(Key("CChartWindowViewsPadding"), viewsPadding);
    BUPrefs::SaveBoolean(Key("CChartWindowContentChangeRequiresReturn"), contentChangeRequiresReturn);
    BUPrefs::SaveLong(Key("CChartWindowPrintScaling"), printScaling);
    BUPrefs::SaveBoolean(Key("CChartWindowPrintAllBackgroundsWhite"), printAllBackgroundsWhite);
    BUPrefs::SaveBoolean(Key("CChartWindowPrintBlackAndWhite"), printBlackAndWhite);
}

void CChartWindowPrefs::SaveSize(const Rect& bounds, int32_t navWidth, bool toolbarHidden, bool toolbarTextShown)
{
    // The fields are set first, so the shared object and the store agree and no LoadSize is needed
    // to see the new size.
    sizeRect = bounds;
    sizeNavWidth = navWidth;
    sizeToolbarHidden = toolbarHidden;
    sizeToolbarTextShown = toolbarTextShown;
    BUPrefs::SaveRect(Key("CChartWindowSizePrefsRect"), sizeRect);
    BUPrefs::SaveLong(Key("CChartWindowSizeNavWidth"), sizeNavWidth);
    BUPrefs::SaveBoolean(Key("CChartWindowSizeToolbarHidden"), sizeToolbarHidden);
    BUPrefs::SaveBoolean(Key("CChartWindowSizeToolbarTextShown"), sizeToolbarTextShown);
    BUPrefs::Synchronize();
}

namespace vexil {

CChartWindowPrefs& GetChartWindowPrefs()
{
    return ProcessContext::Current().Get<CChartWindowPrefs>();
}

} // namespace vexil
