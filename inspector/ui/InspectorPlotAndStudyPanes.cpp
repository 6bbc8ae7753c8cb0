/*
 * Registers the forms of the line studies, price plots and formula plots by appending pairs of
 * window name and maker function to file.windows. Only the address of each MakeFormWindow instance
 * is stored, so no form is built during registration.
 */
#include "inspector/ui/InspectorPlotAndStudyPanes.h"

#include "app/ui/FormWindows.h"
#include "ui/BNibRegistry.h"

#include "ui_InspectorBars.h"
#include "ui_InspectorBinaryWave.h"
#include "ui_InspectorCandles.h"
#include "ui_InspectorCustomIndicator.h"
#include "ui_InspectorCycleLines.h"
#include "ui_InspectorFibonacciLines.h"
#include "ui_InspectorHorizontalLine.h"
#include "ui_InspectorPointAndFigure.h"
#include "ui_InspectorRegressionLine.h"
#include "ui_InspectorTrendline.h"
#include "ui_InspectorVerticalLine.h"

#include <QWidget>

namespace {

using vexil::MakeFormWindow;

} // namespace

void vexil::AddPlotAndStudyPanes(NibFile& file)
{
    // The string is the key of the pane and need not resemble the form class: "LRF Lines Study"
    // makes InspectorRegressionLine and "PF Plot" makes InspectorPointAndFigure. Entries are
    // appended without a look for an equal name, so a second call on the same file would add all
    // of them again.
    file.windows.emplace_back(BCFString("Cycle Lines Study"), &MakeFormWindow<Ui::InspectorCycleLines>);
    file.windows.emplace_back(BCFString("Fibonacci Lines Study"), &MakeFormWindow<Ui::InspectorFibonacciLines>);
    file.windows.emplace_back(BCFString("Horizontal Line Study"), &MakeFormWindow<Ui::InspectorHorizontalLine>);
    file.windows.emplace_back(BCFString("LRF Lines Study"), &MakeFormWindow<Ui::InspectorRegressionLine>);
    file.windows.emplace_back(BCFString("Trendline Study"), &MakeFormWindow<Ui::InspectorTrendline>);
    file.windows.emplace_back(BCFString("Vertical Line Study"), &MakeFormWindow<Ui::InspectorVerticalLine>);
    file.windows.emplace_back(BCFString("Bars Plot"), &MakeFormWindow<Ui::InspectorBars>);
    file.windows.emplace_back(BCFString("Candles Plot"), &MakeFormWindow<Ui::InspectorCandles>);
    file.windows.emplace_back(BCFString("PF Plot"), &MakeFormWindow<Ui::InspectorPointAndFigure>);
    file.windows.emplace_back(BCFString("Binary Wave Plot"), &MakeFormWindow<Ui::InspectorBinaryWave>);
    file.windows.emplace_back(BCFString("CustInd Plot"), &MakeFormWindow<Ui::InspectorCustomIndicator>);
}
