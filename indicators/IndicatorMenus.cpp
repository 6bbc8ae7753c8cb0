/*
 * Builds the indicator menu and its category submenus from lists of four-character kind codes.
 * AppendKinds walks a list, asks the factory through KindLabel for each kind's name and adds an
 * item whose command is the code itself, so whoever handles the command needs no second table.
 * BuildIndicatorMenus puts the price plots and overlays first, then the submenus, then the
 * document items, whose titles come from the indicator string table. The kinds must be registered
 * beforehand, or the raw codes appear as text.
 */
#include "indicators/IndicatorMenus.h"

#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/IndicatorParamChoices.h"

#include <initializer_list>
#include <memory>

namespace {

// A separator inside a list of kind codes.
constexpr OSType kSeparator = 0;

// The long name of a default specification of the kind. A kind missing from the
// factory is a set-up fault; its code stands in so the menu stays usable.
BCFString KindLabel(OSType code)
{
    // The name comes from a throwaway specification created just to be asked. Each label costs one
    // creation, repeated whenever a menu is built.
    CIndicatorIdentityRec identity;
    identity.typeCode = int32_t(code);
    const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, nullptr, nullptr);
    if (spec)
        return spec->GetName(false);
    // Unpacks the code from its highest byte down and adds the terminating zero: 'MACD' gives the
    // text "MACD".
    const char text[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
    return BCFString(text);
}

void AppendLiteral(vexil::MenuModel& menu, const BCFString& text, OSType command, bool smallFont)
{
    // AppendItem returns the new item's index, and GetItem turns it into a pointer that is used at
    // once, before the next append.
    vexil::MenuItem* item = menu.GetItem(menu.AppendItem(text, command));
    item->showLiterally = true;
    item->smallFont = smallFont;
}

// Appends the kinds of codes (kSeparator a separator) in order.
void AppendKinds(vexil::MenuModel& menu, std::initializer_list<OSType> codes, bool smallFont)
{
    for (OSType code : codes)
    {
        // Zero can mark a separator because a code made of four printable characters is never
        // zero.
        if (code == kSeparator)
            menu.AppendSeparator();
        else
            AppendLiteral(menu, KindLabel(code), code, smallFont);
    }
}

vexil::MenuModel KindsMenu(std::initializer_list<OSType> codes, bool smallFont)
{
    vexil::MenuModel menu;
    AppendKinds(menu, codes, smallFont);
    // The font is set on the menu as well as on its items; AppendLiteral covers just the items.
    menu.SetSmallFont(smallFont);
    return menu;
}

void AppendCategory(vexil::MenuModel& menu, const char* title, vexil::MenuModel submenu, bool smallFont)
{
    // The submenu arrives by value and is copied into a shared object owned by the parent item, so
    // the caller's temporary may end.
    const int32_t index = menu.AppendSubmenu(LocalizedString(vexil::kIndicatorsTable, title),
                                             std::make_shared<vexil::MenuModel>(submenu));
    menu.GetItem(index)->showLiterally = true;
    menu.GetItem(index)->smallFont = smallFont;
}

// For items that stand for no factory kind: the text is looked up in the string table instead of
// through KindLabel.
void AppendTitled(vexil::MenuModel& menu, const char* title, OSType command, bool smallFont)
{
    AppendLiteral(menu, LocalizedString(vexil::kIndicatorsTable, title), command, smallFont);
}

} // namespace

vexil::MenuModel BuildPriceOscillatorsMenu(bool smallFont)
{
    return KindsMenu({FourCharCode("BerP"), FourCharCode("BulP"), FourCharCode("CCIn"), FourCharCode("DPOs"),
                      FourCharCode("MACD"), FourCharCode("Perf"), FourCharCode("ROCh"), FourCharCode("RSIn"),
                      FourCharCode("Stoc"), FourCharCode("TRIX"), FourCharCode("WmAD"), FourCharCode("WilR")},
                     smallFont);
}

vexil::MenuModel BuildVolatilityStudiesMenu(bool smallFont)
{
    return KindsMenu({FourCharCode("ATRa"), FourCharCode("ADXR"), FourCharCode("StdD"), FourCharCode("VolC")},
                     smallFont);
}

vexil::MenuModel BuildVolumeStudiesMenu(bool smallFont)
{
    return KindsMenu({FourCharCode("AcDi"), FourCharCode("ChOs"), FourCharCode("EOMv"), FourCharCode("Forc"),
                      FourCharCode("WMFI"), FourCharCode("MFIn"), FourCharCode("NVIn"), FourCharCode("OBVo"),
                      FourCharCode("OInt"), FourCharCode("PVIn"), FourCharCode("PVTr"), FourCharCode("Volu")},
                     smallFont);
}

vexil::MenuModel BuildGeneralMarketMenu(bool smallFont)
{
    // The separator is part of the list, so the codes behind it form a second group in the same
    // submenu.
    return KindsMenu({FourCharCode("ADLi"), FourCharCode("McOs"), FourCharCode("HiLo"), FourCharCode("TRIN"),
                      FourCharCode("UpDn"), kSeparator, FourCharCode("BPVI"), FourCharCode("PutC")},
                     smallFont);
}

vexil::MenuModel BuildComparisonOverlaysMenu(bool smallFont)
{
    return KindsMenu({FourCharCode("PrcO"), FourCharCode("RelP"), FourCharCode("Sprd")}, smallFont);
}

vexil::MenuModel BuildIndicatorMenus(bool smallFont)
{
    vexil::MenuModel menu;
    AppendKinds(menu,
                {FourCharCode("Bars"), FourCharCode("Cand"), FourCharCode("Clos"), kSeparator, FourCharCode("BBnd"),
                 FourCharCode("Data"), FourCharCode("LRFo"), FourCharCode("MovA"), FourCharCode("Para"),
                 FourCharCode("ZZag"), kSeparator},
                smallFont);
    // The entries above occupy indexes 0 to 10, so this submenu is item 11. Adding or removing a
    // code above shifts the submenus and document items that follow.
    AppendCategory(menu, "Price Oscillators", BuildPriceOscillatorsMenu(smallFont), smallFont);
    AppendCategory(menu, "Volatility Studies", BuildVolatilityStudiesMenu(smallFont), smallFont);
    AppendCategory(menu, "Volume Studies", BuildVolumeStudiesMenu(smallFont), smallFont);
    menu.AppendSeparator();
    AppendCategory(menu, "General Market", BuildGeneralMarketMenu(smallFont), smallFont);
    AppendCategory(menu, "Comparison Overlays", BuildComparisonOverlaysMenu(smallFont), smallFont);
    menu.AppendSeparator();
    // These four commands open the document part of the menu; the codes are commands and are not
    // looked up in the factory.
    AppendTitled(menu, "Custom Indicator", FourCharCode("CIBs"), smallFont);
    menu.AppendSeparator();
    AppendTitled(menu, "Trading System", FourCharCode("TSBs"), smallFont);
    AppendTitled(menu, "Binary Wave", FourCharCode("BWBs"), smallFont);
    AppendTitled(menu, "Equity Line", FourCharCode("ELBs"), smallFont);
    menu.SetSmallFont(smallFont);
    return menu;
}
