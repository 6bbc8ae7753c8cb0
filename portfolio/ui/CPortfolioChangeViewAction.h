#pragma once
// Applies a view file (columns, header, list layout, sort keys). The file is
// read once, the first time; undo and redo then swap the window's view with
// the one held here, so they work after the file is gone.

#include "portfolio/ui/CPortfolioAction.h"
#include "portfolio/ui/PortfolioViewSnapshot.h"

#include <filesystem>

class CPortfolioChangeViewAction : public CPortfolioAction
{
public:
    CPortfolioChangeViewAction(CPortfolioWindow* window, const std::filesystem::path& viewFile);

    BCFString GetName() const override;

protected:
    void DoChange() override;
    void UndoChange() override;
    int32_t DoFailureCode() const override { return vexil::kPortfolioViewFailed; }
    int32_t UndoFailureCode() const override { return vexil::kPortfolioViewFailed; }

private:
    std::filesystem::path mFile;
    PortfolioViewSnapshot mView;
};
