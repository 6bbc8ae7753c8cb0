#include "inspector/ui/InspectorPlotAndStudyPanes.h"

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

template <class Form>
WindowRef MakePane()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    Form form;
    form.setupUi(window);
    return window;
}

} // namespace

void vexil::AddPlotAndStudyPanes(NibFile& file)
{
    file.windows.emplace_back(BCFString("Cycle Lines Study"), &MakePane<Ui::InspectorCycleLines>);
    file.windows.emplace_back(BCFString("Fibonacci Lines Study"), &MakePane<Ui::InspectorFibonacciLines>);
    file.windows.emplace_back(BCFString("Horizontal Line Study"), &MakePane<Ui::InspectorHorizontalLine>);
    file.windows.emplace_back(BCFString("LRF Lines Study"), &MakePane<Ui::InspectorRegressionLine>);
    file.windows.emplace_back(BCFString("Trendline Study"), &MakePane<Ui::InspectorTrendline>);
    file.windows.emplace_back(BCFString("Vertical Line Study"), &MakePane<Ui::InspectorVerticalLine>);
    file.windows.emplace_back(BCFString("Bars Plot"), &MakePane<Ui::InspectorBars>);
    file.windows.emplace_back(BCFString("Candles Plot"), &MakePane<Ui::InspectorCandles>);
    file.windows.emplace_back(BCFString("PF Plot"), &MakePane<Ui::InspectorPointAndFigure>);
    file.windows.emplace_back(BCFString("Binary Wave Plot"), &MakePane<Ui::InspectorBinaryWave>);
    file.windows.emplace_back(BCFString("CustInd Plot"), &MakePane<Ui::InspectorCustomIndicator>);
}
