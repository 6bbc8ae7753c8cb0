#pragma once
// The program's documents that a user opens from outside the program: the file type
// in their header, their extension, what the desktop calls them and the document hook
// that opens each. The application's opening of files and the desktop's file types
// (written at build time by tools/DesktopFiles.cpp) both come from this one table.

#include "app/ApplicationHooks.h"
#include "foundation/MacTypes.h"

namespace vexil {

struct DocumentKind
{
    OSType type;
    const char* extension;
    const char* hook;
    const char* description;
};

inline constexpr DocumentKind kDocumentKinds[] = {
    {FourCharCode("VXLc"), "chartsuite", hook::kOpenChartSuite, "Vexil chart suite"},
    {FourCharCode("VXLp"), "portfolio", hook::kOpenPortfolio, "Vexil portfolio"},
    {FourCharCode("VXLf"), "custind", hook::kOpenCustomIndicator, "Vexil custom indicator"},
    {FourCharCode("VXLs"), "tradingsystem", hook::kOpenTradingSystem, "Vexil trading system"},
    {FourCharCode("VXLd"), "dbscan", hook::kOpenDatabaseScan, "Vexil database scan"},
    {FourCharCode("VXLr"), "systest", hook::kOpenSystemTestResults, "Vexil system test"},
};

} // namespace vexil
