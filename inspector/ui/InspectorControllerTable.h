#pragma once
// Which controller the inspector builds for an indicator plot or a line study, by
// type code, with the constant arguments a controller family takes: the pane's name,
// up to two labels and the family's flags in the order the family declares them.
// One table serves the factory, the tests and anyone asking what a code shows.

#include <cstdint>
#include <vector>

namespace vexil {

struct InspectorControllerRow
{
    int32_t typeCode = 0;
    const char* controller = "";    // the controller class
    const char* pane = nullptr;     // pane name, for the families that take one
    const char* label1 = nullptr;
    const char* label2 = nullptr;
    bool localisedLabels = false;   // the labels come from the table "Indicators"
    std::vector<int32_t> flags;
};

// Every type code the indicator factory creates, sorted by code.
const std::vector<InspectorControllerRow>& GetPlotControllerTable();
// The six line-study codes.
const std::vector<InspectorControllerRow>& GetLineStudyControllerTable();
// True when the row's controller is a member of the family template named.
bool IsFamilyMember(const InspectorControllerRow& row, const char* family);
// True when the row names exactly that controller class.
bool IsController(const InspectorControllerRow& row, const char* controller);
// The row of a code in the table; null when the code has none.
const InspectorControllerRow* FindControllerRow(const std::vector<InspectorControllerRow>& table, int32_t typeCode);

} // namespace vexil
