#pragma once
// The category steps that bring old portfolios and portfolio views into the
// current workspace's "Portfolios" and the "Views" folder, under their old names
// in the old sub-folder path.

#include <cstdint>
#include <filesystem>

class CUpgradeThread;

// Category callbacks, one old file each: 0 to go on, 9294 / 9295 to stop. A
// document is written only whole, after its conversion succeeded.
int32_t UpgradePortfolio(const std::filesystem::path& file, CUpgradeThread& task);
int32_t UpgradePortfolioView(const std::filesystem::path& file, CUpgradeThread& task);
