/*
 * Holds the alias of the default view, one for each process context, behind a mutex. Reading and
 * writing the preference go through the getter and setter, so the lock is held only while the
 * handle is assigned or copied, not during file or preference work.
 */
#include "portfolio/PortfolioDefaultView.h"

#include "foundation/BFingerprintedFileRef.h"
#include "foundation/ProcessContext.h"
#include "portfolio/PortfolioViewFile.h"
#include "quotes/CDataFoldersRec.h"

#include <mutex>

namespace vexil {
namespace {
struct DefaultView
{
    std::mutex lock;
    StHandle alias;
};

DefaultView& Held()
{
    return ProcessContext::Current().Get<DefaultView>();
}
} // namespace

void ReadDefaultPortfolioView()
{
    StHandle alias;
    alias.Adopt(BFingerprintedFileRef::LoadAndLocate(BCFString::FromUTF8(kDefaultPortfolioViewPref),
                                                    GetDataFolders().views));
    SetDefaultPortfolioView(alias);
}

void WriteDefaultPortfolioView()
{
    const StHandle alias = GetDefaultPortfolioView();
    BFingerprintedFileRef ref;
    // Without an alias the empty ref is still passed on to be written.
    if (!alias.IsNull())
        ref.SetFromAlias(alias, GetDataFolders().views);
    WriteDefaultPortfolioViewRef(ref);
}

StHandle GetDefaultPortfolioView()
{
    DefaultView& held = Held();
    std::lock_guard guard(held.lock);
    // The returned copy is made before the guard unlocks.
    return held.alias;
}

void SetDefaultPortfolioView(const StHandle& alias)
{
    DefaultView& held = Held();
    std::lock_guard guard(held.lock);
    held.alias = alias;
}

} // namespace vexil
