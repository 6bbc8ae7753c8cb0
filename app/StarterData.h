#pragma once
// Where the application finds the starter database the welcome window offers.

#include <filesystem>

// The shipped starter document "Starter Data" (no extension) among the application's
// resources; throws BException -43 when it is not shipped.
std::filesystem::path GetStarterDataRef();
