#pragma once
// How the file browser opens documents before and after the document windows exist:
// each database mode ('FBCM', 'FBPM', ...) has at most one opener, registered by the
// subsystem whose window shows that kind of document (tests register recording ones).
// The registry belongs to the current process context. Main thread only.

#include "foundation/MacTypes.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace vexil {

// Opens document (brings its open window to the front, else opens one), or a new
// untitled document when document is nullptr; answers success.
using DocumentOpener = std::function<bool(const std::filesystem::path* document)>;

// Sets the opener of mode, replacing an earlier one; an empty opener removes it.
void RegisterDocumentOpener(OSType mode, DocumentOpener opener);
// True when mode has an opener.
bool HasDocumentOpener(OSType mode);
// The mode's opener on document; false when mode has none or it fails.
bool OpenDatabaseDocument(OSType mode, const std::filesystem::path& document);
// The mode's opener with no document; false when mode has none or it fails.
bool NewDatabaseDocument(OSType mode);

} // namespace vexil

namespace vexil {

// Shows the file browser in a mode (0: its last mode); the file browser registers it.
using FileBrowserShower = std::function<void(OSType mode)>;
// Sets the shower, replacing an earlier one; an empty one removes it.
void RegisterFileBrowserShower(FileBrowserShower shower);
// Runs the shower with mode; false when none is registered.
bool ShowFileBrowser(OSType mode);

} // namespace vexil

class BCFString;
class CTickerID;

namespace vexil {

// Opens a new untitled portfolio of tickers (titled title when it is not empty),
// for windows that cannot include the portfolio window; the portfolio window
// registers it.
using PortfolioWithTickersOpener = std::function<bool(const std::vector<CTickerID>& tickers, const BCFString& title)>;
// Sets the opener, replacing an earlier one; an empty one removes it.
void RegisterPortfolioWithTickersOpener(PortfolioWithTickersOpener opener);
// Runs the opener; false when none is registered or it fails.
bool OpenPortfolioWithTickers(const std::vector<CTickerID>& tickers, const BCFString& title);

} // namespace vexil
