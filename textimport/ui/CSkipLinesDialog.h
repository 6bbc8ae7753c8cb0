#pragma once
// The sheet in which the user edits the skip-line rules of one set of import
// settings: three length rules and a list of text rules. It works on a copy; the
// caller's rules change only through the result of OK. Main thread only.

#include "foundation/BSkipLineRules.h"
#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "ui/BCheckbox.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"
#include "ui/TBrowser.h"

#include <array>
#include <memory>
#include <optional>

constexpr OSType kSkipLinesSheetKind = FourCharCode("SkLi");
// Columns of the rule list: the kind of match and the rule's text.
constexpr DataBrowserPropertyID kSkipLinesKindColumn = FourCharCode("COLA");
constexpr DataBrowserPropertyID kSkipLinesTextColumn = FourCharCode("COLB");
constexpr OSType kSkipLinesNewRuleCommand = FourCharCode("NewI");
constexpr OSType kSkipLinesRemoveCommand = FourCharCode("clea");

class CSkipLinesDialog : public BDialog
{
public:
    // Opens the sheet on parent with a copy of rules; an OK stores the edited rules in
    // *result (which must outlive the sheet; nullptr: nowhere). Cancel stores nothing.
    CSkipLinesDialog(WindowRef parent, const BSkipLineRules& rules, std::optional<BSkipLineRules>* result);

    OSType GetKind() override { return kSkipLinesSheetKind; }
    BCFString GetNibName() override { return BCFString("Skip Lines"); }
    BCFString GetNibWindowName() override { return BCFString("Skip Lines"); }
    BCFString GetAutosaveName() override { return BCFString("SkipLinesSheet"); }
    void GetSizeLimits(Point& minimum, Point& maximum) override;

    // The rows (empty texts dropped, duplicates ignoring case merged) and the length
    // rules, an empty length giving 0.
    int32_t GetResultData() override;
    // Ends in-place editing first, so that a text being typed is kept.
    OSStatus DoOK(BCarbonEvent event) override;
    // A length box switched on focuses its field; editing a field switches its box on.
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    // 'NewI' adds a "contains" rule with an empty text and edits it; 'clea' removes
    // the selected rules.
    OSStatus DoOtherCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserSetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserItemCompare(ControlRef browser, uint32_t item, uint32_t item2, uint32_t property,
                                  bool* result) override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;
    // The rule list's columns follow the sheet's width.
    void DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds, const Rect& newBounds) override;
    // The kind cells show their text with a pop-up arrow.
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    // A click on the selected row's kind pops up the kinds; the chosen one is the rule's.
    OSStatus DoBrowserTrackItem(ControlRef browser, uint32_t item, uint32_t property, const Rect& cell,
                                Point startPoint, uint32_t modifiers, void* result) override;
    // New rule and delete, each enabled as its command.
    OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType, BCFString* helpText,
                                     uint32_t* selection) override;

    TBrowser<BSkipLineRec>& GetRuleList() { return mList; }
    // Sets the kind of a row's rule (what choosing from the kind pop-up does).
    void SetRowKind(DataBrowserItemID item, int16_t kind);
    // The kinds a rule can have, item kind + 1 (the positions of the unused kinds are
    // separators).
    static std::shared_ptr<vexil::MenuModel> MakeKindMenu();

protected:
    void DefineWidgets() override;
    void SetWidgets() override;

private:
    BSkipLineRules ReadControls();

    std::array<BCheckbox, 3> mBoxes;
    std::array<BEditText, 3> mLengths;
    TBrowser<BSkipLineRec> mList;
    BSkipLineRules mRules;
    std::optional<BSkipLineRules>* mResult = nullptr;
};
