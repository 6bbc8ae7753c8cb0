#pragma once
// What the upgrade window hands the upgrade task for one run.

#include <cstdint>
#include <filesystem>

namespace vexil {

// Category bits of a run; a set bit in excludedCategories skips the category.
enum : uint32_t
{
    kUpgradeQuoteFiles = 0x1,
    kUpgradeSavedCharts = 0x2,
    kUpgradeChartTemplates = 0x4,
    kUpgradeChartSuites = 0x8,
    kUpgradePortfolios = 0x10,
    kUpgradePortfolioViews = 0x20,
    kUpgradeHolidays = 0x40,
    kUpgradeSymbolMappings = 0x80,
    kUpgradeTextImportFormats = 0x100,
    kUpgradePreferences = 0x200,
    kUpgradeCustomIndicators = 0x400,
    kUpgradeTradingSystems = 0x800,
    kUpgradeDatabaseScans = 0x1000,
};
// The three categories only the old product's second edition had.
inline constexpr uint32_t kUpgradeVoskCategories = 0x1C00;
// The categories this build converts: every one.
inline constexpr uint32_t kUpgradeAvailableCategories =
    kUpgradeQuoteFiles | kUpgradeSavedCharts | kUpgradeChartTemplates | kUpgradeChartSuites | kUpgradePortfolios |
    kUpgradePortfolioViews | kUpgradeHolidays | kUpgradeSymbolMappings | kUpgradeTextImportFormats |
    kUpgradePreferences | kUpgradeVoskCategories;

} // namespace vexil

struct CUpgradeRequestRec
{
    uint8_t overwrite = 1;              // 1 replace a current item of the same name or ticker
    uint32_t excludedCategories = 0;    // bits not chosen
    std::filesystem::path classicApplication;   // the old application file (or its data folder)
};
