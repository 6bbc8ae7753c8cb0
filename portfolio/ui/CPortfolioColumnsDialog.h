#pragma once
// The sheet that defines a portfolio column: a list of the column kinds, the
// chosen kind's option pane (one form per kind, controls 1500-1599), a name
// field and a pop-up of suggested names that follow the options until the user
// types a name of their own. The kind and options last used are kept in the
// preferences when the sheet closes, confirmed or not. Window kind 'PCol'.
// Main thread only.

#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioHeaderRec.h"
#include "ui/BDialog.h"
#include "ui/BEditText.h"
#include "ui/BPopupMenu.h"
#include "ui/BStaticText.h"
#include "ui/BBrowser.h"

#include <memory>
#include <vector>

class CFileBrowserPopupMenu;

struct CPortfolioColumnsDialogDataRec
{
    int32_t editExisting = 0;
    CPortfolioColRec column;
    CPortfolioTradeDataLabels labels;
};

class CPortfolioColumnsDialog : public BDialog
{
public:
    // Opens the sheet on parent; an OK stores the column in *result (which must
    // outlive the sheet).
    CPortfolioColumnsDialog(WindowRef parent, const CPortfolioColumnsDialogDataRec& data,
                            std::unique_ptr<CPortfolioColRec>* result);
    ~CPortfolioColumnsDialog() override;

    // The interface file "Portfolio Columns": the sheet and its twenty panes.
    static void Register();

    OSType GetKind() override { return FourCharCode("PCol"); }
    BCFString GetNibName() override { return BCFString("Portfolio Columns"); }
    BCFString GetNibWindowName() override { return BCFString("Portfolio Columns"); }
    BCFString GetAutosaveName() override { return BCFString("PortfolioColumnsSheet"); }
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;
    // Refuses a shown date the program cannot keep, with its alert; the sheet stays.
    OSStatus DoOK(BCarbonEvent event) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    int32_t GetResultData() override;

    // The working column as the controls leave it.
    const CPortfolioColRec& GetColumn() const { return mColumn; }
    // Selects the kind's row of the list (0: nothing), as a click would.
    void SelectKind(int32_t kind);
    // The file pop-up of the custom-indicator, trading-system and scan panes.
    CFileBrowserPopupMenu* GetFileMenu() const { return mFileMenu.get(); }

private:
    void ShowSelectedKind();
    // choice > 0 renames to that suggestion; choice >= 0 shows the name.
    void RebuildNameMenu(int32_t choice);
    void BuildPane();
    void ShowDateField(int32_t shownValue);
    void PullControls();
    void StoreDefaults();

    BBrowser mList;
    BStaticText mKindName;
    BStaticText mDescription;
    BEditText mName;
    BPopupMenu mNameMenu;
    std::unique_ptr<CFileBrowserPopupMenu> mFileMenu;
    // The pane's edit fields keep their wrappers: their key filters live in them.
    std::vector<std::unique_ptr<BEditText>> mPaneEdits;
    int32_t mShownKind = 0;
    bool mEditExisting = false;
    CPortfolioColRec mColumn;
    CPortfolioTradeDataLabels mLabels;
    std::unique_ptr<CPortfolioColRec>* mResult = nullptr;
};
