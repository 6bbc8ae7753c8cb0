#pragma once
// The inspector's pane while nothing is selected (and for kinds without a pane of
// their own yet): a note and no edits.

#include "inspector/ui/CChartInspectorBaseWidgetsController.h"

class CChartInspectorNoItemController : public CChartInspectorBaseWidgetsController
{
public:
    explicit CChartInspectorNoItemController(CChartInspectorWindow* window)
        : CChartInspectorBaseWidgetsController(window)
    {
    }

    BCFString GetNibWindowName() override { return BCFString("No Item"); }
    // "Chart" (table "Charts").
    BCFString GetObjectTypeString() override;
};
