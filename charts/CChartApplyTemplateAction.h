#pragma once
// 'Tmpl': a chart template applied. The template is named by an 80-byte reference:
// a version byte (1), the template file's fingerprint (big-endian), then its path
// below the "Templates" folder in UTF-8, '/'-separated, cut to fit and zero-filled.
// The path is tried first, then the fingerprint is searched for below "Templates";
// nothing outside that folder is ever opened. The chart as it was is kept as a
// template image, which the undo applies under the applied template's options, so
// exactly the parts the template replaced come back.

#include "charts/CChartActionBase.h"

#include <array>
#include <filesystem>

class CChartApplyTemplateAction : public CChartActionBase
{
public:
    using Reference = std::array<uint8_t, 80>;

    explicit CChartApplyTemplateAction(ChartActionHost* view);
    // A template file below root (the "Templates" folder).
    CChartApplyTemplateAction(ChartActionHost* view, const std::filesystem::path& file,
                              const std::filesystem::path& root);

    BCFString GetName() const override;

    // The reference of a file below root; all zero for one outside it.
    static Reference MakeReference(const std::filesystem::path& file, const std::filesystem::path& root);
    // The template file the reference names below root; empty when there is none.
    static std::filesystem::path Resolve(const Reference& reference, const std::filesystem::path& root);

protected:
    void StreamInData(BStream& stream) override;
    void StreamOutData(BStream& stream) const override;
    void DoAction() override;
    void UndoAction() override;

private:
    Reference mReference{};
    std::filesystem::path mRoot;
    uint8_t mFlags = 0;
    BVectorStream mBeforeImage;
};
