#pragma once
// The settings of the maker's DQ process: which steps run, the audit threshold,
// the holiday list of the previous trading day, the source, output and script
// paths (POSIX paths; a file is its folder path joined with its name) and the
// aliases of the ALL and IF portfolios. Kept under the "DQAdmin…" preference keys.

#include "foundation/BCFString.h"
#include "foundation/Handles.h"

#include <cstdint>
#include <filesystem>

class CDQAdminSettingsRec
{
public:
    bool makePortfolios = false;
    bool deleteIFDDates = false;
    bool doDialDataSession = false;   // the admin window starts a session; a session writes the log-off line
    int32_t startDateFlag = 0;        // 1: a session starts on the 1st of this month a year back
    bool makeDQFile = false;
    bool extraDates = false;
    int32_t auditThreshold = 0;       // most missing quotes a document may lack
    bool runScript = false;
    BCFString holidayList;            // empty: no holidays
    BCFString sourcePath;             // folder of "*DQ ALL", "*DQ INDEX/FUTURES/DATA", "Extra Dates"
    BCFString outputPath;             // folder that receives the DQ documents
    BCFString scriptPath;             // the file launched after a document
    StHandleHolder allPortfolio;      // alias of the ALL portfolio; null: none
    StHandleHolder ifPortfolio;       // alias of the IF portfolio; null: none
};

// Fills settings from the preferences: an absent flag or number takes its default
// (every flag on but extraDates, start-date item 1, threshold 65), an absent holiday
// list leaves the field, an absent path takes the default path; each portfolio is
// located under the workspace's "Portfolios" folder (null when not found).
void ReadDQProcessSettings(CDQAdminSettingsRec& settings);
// Writes all fourteen keys; the preferences are not forced to disk.
void WriteDQProcessSettings(const CDQAdminSettingsRec& settings);

// The default folders and script: "DQ Process" of the data tree holds the source
// folder "Vendor Files/DQ", the output folder "DQ files sent" and the script
// "DQ Email Script".
BCFString GetDefaultDQSourcePath();
BCFString GetDefaultDQOutputPath();
BCFString GetDefaultDQScriptPath();

// A file of a folder setting: the folder joined with the name, whose '/' becomes ':'
// as in every file name of the data tree, so a name never reaches another folder.
std::filesystem::path DQChildPath(const BCFString& folder, const BCFString& name);

// The process-wide settings the steps read, guarded by their own lock: readers get
// a copy, so a session keeps what it started with.
CDQAdminSettingsRec GetDQProcessSettings();
void SetDQProcessSettings(const CDQAdminSettingsRec& settings);
