#pragma once
// The database pop-ups: one CFileBrowserPopupMenu per document database, differing
// only in the database they show, so one intermediate class does the work and each
// named class just picks its database. Main thread only.

#include "app/ui/CFileBrowserPopupMenu.h"
#include "app/ui/DatabaseMenuBuilders.h"

namespace vexil {

// A pop-up over one document database: its change event rebuilds the menu, its
// "show" item opens the file browser in its mode.
class DatabaseBrowserPopupMenu : public CFileBrowserPopupMenu
{
public:
    // The file browser in the database's mode.
    void ShowDatabase() override;
    // The database code ('ChDB', 'PtDB', ...).
    OSType GetDatabaseCode() override;
    // The database's document menu: shownName, the show-database item, normal font;
    // templates and views add the revert item.
    MenuRef MakeMenu(const BCFString& shownName) override;
    // The database's folder menu: shownName, the show-database item, normal font.
    MenuRef FillMenu(const BCFString& shownName, const std::filesystem::path* disableFolder) override;
    // "Factory Default" for templates and views; the base's label otherwise.
    BCFString GetLabel() override;

    // The database this pop-up chooses from.
    DocumentDatabase GetDatabase() const { return mDatabase; }

protected:
    explicit DatabaseBrowserPopupMenu(DocumentDatabase database) : mDatabase(database) {}

private:
    DocumentDatabase mDatabase;
};

} // namespace vexil

// Chooses a chart document ('VXLc') of the workspace's "Charts".
class CChartBrowserPopupMenu : public vexil::DatabaseBrowserPopupMenu
{
public:
    CChartBrowserPopupMenu() : DatabaseBrowserPopupMenu(vexil::DocumentDatabase::kCharts) {}
};

// Chooses a custom indicator ('VXLf') of "Custom Indicators".
class CCustomIndicatorBrowserPopupMenu : public vexil::DatabaseBrowserPopupMenu
{
public:
    CCustomIndicatorBrowserPopupMenu() : DatabaseBrowserPopupMenu(vexil::DocumentDatabase::kCustomIndicators) {}
};

// Chooses a portfolio ('VXLp') of the workspace's "Portfolios".
class CPortfolioBrowserPopupMenu : public vexil::DatabaseBrowserPopupMenu
{
public:
    CPortfolioBrowserPopupMenu() : DatabaseBrowserPopupMenu(vexil::DocumentDatabase::kPortfolios) {}
};

// Chooses a system test ('VXLr') of the workspace's "System Tests".
class CSystemTestsBrowserPopupMenu : public vexil::DatabaseBrowserPopupMenu
{
public:
    CSystemTestsBrowserPopupMenu() : DatabaseBrowserPopupMenu(vexil::DocumentDatabase::kSystemTests) {}
};

// Chooses a chart template ('VXLe') of "Templates"; no choice is "Factory Default".
class CTemplatesBrowserPopupMenu : public vexil::DatabaseBrowserPopupMenu
{
public:
    CTemplatesBrowserPopupMenu() : DatabaseBrowserPopupMenu(vexil::DocumentDatabase::kTemplates) {}
};

// Chooses a trading system ('VXLs') of "Trading Systems".
class CTradingSystemsBrowserPopupMenu : public vexil::DatabaseBrowserPopupMenu
{
public:
    CTradingSystemsBrowserPopupMenu() : DatabaseBrowserPopupMenu(vexil::DocumentDatabase::kTradingSystems) {}
};

// Chooses a portfolio view ('VXLv') of "Views"; no choice is "Factory Default".
class CViewsBrowserPopupMenu : public vexil::DatabaseBrowserPopupMenu
{
public:
    CViewsBrowserPopupMenu() : DatabaseBrowserPopupMenu(vexil::DocumentDatabase::kViews) {}
};

// Chooses a database scan ('VXLd') of "Scans".
class CScansBrowserPopupMenu : public vexil::DatabaseBrowserPopupMenu
{
public:
    CScansBrowserPopupMenu() : DatabaseBrowserPopupMenu(vexil::DocumentDatabase::kScans) {}
};
