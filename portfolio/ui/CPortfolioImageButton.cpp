/*
 * Loads a button's pictures by name and, for a button given a menu maker, sets a freshly made menu
 * in Track before the base class follows the press.
 */
#include "portfolio/ui/CPortfolioImageButton.h"

#include "ui/StCGContext.h"

#include <QWidget>

#include <string>

CPortfolioImageButton::CPortfolioImageButton(MenuMaker makeMenu) : mMakeMenu(std::move(makeMenu))
{
}

void CPortfolioImageButton::SetImagesNamed(const char* image)
{
    const std::string name(image);
    SetImages(CreateCGImageFromBundlePNG(BCFString(name.c_str())),
              CreateCGImageFromBundlePNG(BCFString((name + "_pressed").c_str())),
              CreateCGImageFromBundlePNG(BCFString((name + "_inactive").c_str())), nullptr);
}

OSStatus CPortfolioImageButton::Track(BCarbonEvent event, HIPoint point, ControlPartCode* part)
{
    if (mMakeMenu) {
        SetMenu(mMakeMenu());
        // Nothing to list: the press does nothing rather than run a click.
        if (GetMenu() == nullptr)
            return 0;
    }
    return BImageButtonView::Track(event, point, part);
}

OSStatus CPortfolioImageButton::Hit(BCarbonEvent event, ControlPartCode part)
{
    // With a menu maker the press is dealt with in Track, so the hit ends here and the base class
    // does not act on it as a plain click.
    if (mMakeMenu)
        return 0;
    return BImageButtonView::Hit(event, part);
}
