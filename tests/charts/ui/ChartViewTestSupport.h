#pragma once
// Set-up of the chart view tests: the offscreen application with DejaVu Sans as its
// font, so any text drawn has the same metrics everywhere; views placed in a parent
// widget; images to draw into; and daily quote series.

#include "foundation/BDate.h"
#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "quotes/CQuoteLineSeries.h"
#include "tests/charts/ChartTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BViewController.h"
#include "ui/StCGContext.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <memory>

namespace vexil::test {

// The plain colours of the drawing tests.
inline const BRGBAColorRec kWhite{1, 1, 1, 1};
inline const CChartDualRGBARec kRedPair{BRGBAColorRec{1, 0, 0, 1}, BRGBAColorRec{1, 0, 0, 1}};
inline const CChartDualRGBARec kBluePair{BRGBAColorRec{0, 0, 1, 1}, BRGBAColorRec{0, 0, 1, 1}};

class ChartViewTest : public WithApplication, public ::testing::Test
{
protected:
    ChartViewTest() { QApplication::setFont(QFont("DejaVu Sans")); }

    // Gives view a widget of the frame inside a parent of the given size.
    template <class View>
    std::shared_ptr<View> Place(std::shared_ptr<View> view, float x, float y, float width, float height,
                                int parentWidth = 0)
    {
        view->CreateView();
        view->GetView()->setParent(&mParent);
        mParent.resize(parentWidth > 0 ? parentWidth : int(x + width), int(y + height));
        view->SetFrame(HIRect{HIPoint{x, y}, HISize{width, height}});
        return view;
    }

    // An image of the view's size on background, drawn by draw.
    static QImage Render(int width, int height, const QColor& background,
                         const std::function<void(StCGContext&)>& draw)
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        QPainter painter(&image);
        StCGContext context(&painter);
        draw(context);
        return image;
    }

    static bool IsColour(const QImage& image, int x, int y, const QColor& colour)
    {
        return image.pixelColor(x, y).rgb() == colour.rgb();
    }

    ScopedTestEnvironment mEnvironment;   // before anything a fixture builds
    QWidget mParent;
};

// count lines a day apart from the first date, closes 1, 2, 3 ...
inline CQuoteLineSeries DailySeries(uint32_t firstDate, int32_t count)
{
    CQuoteLineSeries series;
    for (int32_t i = 0; i < count; ++i) {
        CQuoteLineRec line;
        line.date = firstDate + uint32_t(i) * 86400u;
        line.open = line.high = line.low = line.close = BPrice::FromDouble(i + 1);
        series.GetLines().items.push_back(line);
    }
    return series;
}

// Sunday, 31 December 2000.
inline constexpr uint32_t kSunday20001231 = 3061065600u;

} // namespace vexil::test
