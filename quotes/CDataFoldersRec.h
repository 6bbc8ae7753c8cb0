#pragma once
// The data-folder tree under $XDG_DATA_HOME/Vexil: shared databases at the root and
// one folder per workspace. GetDataFolders finds or makes every folder once per
// process; every subsystem takes its folders from the record.

#include "foundation/BCFString.h"

#include <filesystem>
#include <string>

namespace vexil {
inline constexpr const char* kDataRootName = "Vexil";
inline constexpr const char* kDefaultWorkspaceName = "Default";
inline constexpr const char* kCurrentWorkspacePrefKey = "CVexilFolderCurrentWorkspace";
} // namespace vexil

struct CDataFoldersRec
{
    std::filesystem::path root;
    std::filesystem::path logs;
    std::filesystem::path customIndicators;
    std::filesystem::path criteria;   // inside "Custom Indicators"
    std::filesystem::path tradingSystems;
    std::filesystem::path scans;
    std::filesystem::path utils;
    std::filesystem::path dialData;
    std::filesystem::path views;
    std::filesystem::path templates;
    std::filesystem::path workspaces;
    std::filesystem::path workspace;   // the current workspace
    std::filesystem::path quotes;
    std::filesystem::path charts;
    std::filesystem::path portfolios;
    std::filesystem::path systemTests;
    BCFString workspaceName;
};

// The process-wide record; the first call fills it (a failure's BException reaches
// the caller, and later calls answer the partly filled record).
CDataFoldersRec& GetDataFolders();

// The five filling steps, in order. Throws 98763 when no usable root can be had.
void FillDataFolders(CDataFoldersRec& folders);
// "Default", replaced by the workspace preference when it is present, not empty and a
// plain folder name (no '/', no NUL, not "." or "..").
void LoadCurrentWorkspaceName(CDataFoldersRec& folders);
// Sets folders.root: the existing root when it holds "Workspaces"; a new one when
// nothing (or a plain file, moved aside) has its name; otherwise AskForDataFolder.
// Throws 98763 when no root results; an item it cannot inspect is left untouched.
void FindDataFolderRoot(CDataFoldersRec& folders);
// "Workspaces" and the current workspace (created when missing).
void BuildDataFolderTree(CDataFoldersRec& folders);
// "Quotes", "Charts", "Portfolios", "System Tests" in the workspace.
void BuildWorkspaceFolders(CDataFoldersRec& folders);
// "Logs", "Custom Indicators" (+ "Criteria"), "Trading Systems", "Scans", "Utils",
// "Dial Data", "Views", "Templates" in the root.
void BuildTopLevelFolders(CDataFoldersRec& folders);
// True when folder is a folder holding a folder named "Workspaces" (any case).
bool IsValidDataFolder(const std::filesystem::path& folder);

// Asks through the alert seam what to do with the unusable item (an existing folder
// without "Workspaces", or a link to one or to a non-folder). "Create Database" moves the
// item "Vexil" aside and makes a new empty root (true, root set); "Quit" or any failure
// answers false.
bool AskForDataFolder(const std::filesystem::path& item, bool isLink, std::filesystem::path& root);

namespace vexil {

// The child of folder whose name equals name ignoring case, or folder / name when none.
std::filesystem::path FindChildIgnoringCase(const std::filesystem::path& folder, const std::string& name);

} // namespace vexil
