/*
 * Builds a dialog for choosing paper, orientation, margins and scale, and converts between its
 * controls and a page format. The constructor creates the controls, fills them through Show and,
 * once the dialog is accepted, passes GetFormat's result to the caller's function; cancelling
 * calls nothing. Until then the choice lives in the controls alone. Paper is matched by position:
 * row i of the pop-up is entry i of mSizes.
 */
#include "ui/BPageSetupSheet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMarginsF>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Ids in the orientation group; neither may be -1, which Qt reports when no button is checked.
constexpr int kPortrait = 0;
constexpr int kLandscape = 1;
// Each margin at most this, so that every listed paper keeps a printable area.
constexpr double kMaximumMarginMm = 50.0;

// The first entry is also the fallback for a format without a valid paper. A5 is the narrowest at
// 148 mm, so two margins of 50 mm still leave 48 mm.
const QPageSize::PageSizeId kPapers[] = {QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid,
                                         QPageSize::Executive, QPageSize::A3, QPageSize::A4,
                                         QPageSize::A5, QPageSize::B5};

QDoubleSpinBox* MarginBox(QWidget* parent, const char* name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, kMaximumMarginMm);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

BPageSetupSheet::BPageSetupSheet(QWidget* parent, const PMPageFormat& format,
                                 std::function<void(const PMPageFormat&)> accepted)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pageSetupSheet"));
    setWindowTitle(QStringLiteral("Page Setup"));

    mPaper = new QComboBox(this);
    mPaper->setObjectName(QStringLiteral("paperSize"));
    for (QPageSize::PageSizeId id : kPapers)
    {
        // Appended in the same pass as the pop-up's row, so that both indexes stay equal.
        mSizes.emplace_back(id);
        mPaper->addItem(mSizes.back().name());
    }

    auto* orientation = new QWidget(this);
    auto* portrait = new QRadioButton(QStringLiteral("Portrait"), orientation);
    portrait->setObjectName(QStringLiteral("portrait"));
    auto* landscape = new QRadioButton(QStringLiteral("Landscape"), orientation);
    landscape->setObjectName(QStringLiteral("landscape"));
    mOrientation = new QButtonGroup(this);
    mOrientation->addButton(portrait, kPortrait);
    mOrientation->addButton(landscape, kLandscape);
    auto* orientationRow = new QHBoxLayout(orientation);
    orientationRow->setContentsMargins(0, 0, 0, 0);
    orientationRow->addWidget(portrait);
    orientationRow->addWidget(landscape);
    orientationRow->addStretch();

    // The order in which QMarginsF takes its arguments; Show and GetFormat use the same indexes.
    const char* const names[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
    for (int side = 0; side < 4; ++side)
        mMargins[side] = MarginBox(this, names[side]);

    mScale = new QSpinBox(this);
    mScale->setObjectName(QStringLiteral("scale"));
    mScale->setRange(10, 400);
    mScale->setSuffix(QStringLiteral(" %"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Paper size:"), mPaper);
    form->addRow(QStringLiteral("Orientation:"), orientation);
    form->addRow(QStringLiteral("Left margin:"), mMargins[0]);
    form->addRow(QStringLiteral("Top margin:"), mMargins[1]);
    form->addRow(QStringLiteral("Right margin:"), mMargins[2]);
    form->addRow(QStringLiteral("Bottom margin:"), mMargins[3]);
    form->addRow(QStringLiteral("Scale:"), mScale);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    Show(format);
    // The function moves into the connection and so lives as long as the sheet; an empty one is
    // skipped.
    connect(this, &QDialog::accepted, this, [this, accepted = std::move(accepted)] {
        if (accepted)
            accepted(GetFormat());
    });
}

// The controls limit what they take: margins round to 0.1 mm within 0 to 50, the scale to a whole
// percent within 10 to 400. A margin of 12.74 mm and a scale of 66.6 % therefore read back from
// GetFormat as 12.7 mm and 67 %, even if the user changes nothing.
void BPageSetupSheet::Show(const PMPageFormat& format)
{
    const QPageSize size = format.layout.pageSize();
    auto known = std::find_if(mSizes.begin(), mSizes.end(),
                              [&](const QPageSize& listed) { return listed.isEquivalentTo(size); });
    if (known == mSizes.end() && size.isValid())
    {
        // A paper of its own (a stored format, the printer's default) stays choosable.
        mSizes.push_back(size);
        mPaper->addItem(size.name());
        // push_back may have moved the vector's storage, so the iterator is taken afresh. The
        // first paper added to the eight listed gets index 8.
        known = mSizes.end() - 1;
    }
    mPaper->setCurrentIndex(known == mSizes.end() ? 0 : int(known - mSizes.begin()));
    mOrientation->button(format.layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait)
        ->setChecked(true);
    const QMarginsF margins = format.layout.margins(QPageLayout::Millimeter);
    const double sides[] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
    for (int side = 0; side < 4; ++side)
        mMargins[side]->setValue(sides[side]);
    // No scale (0) prints at 100 %.
    mScale->setValue(format.scalePercent > 0 ? int(std::lround(format.scalePercent)) : 100);
}

PMPageFormat BPageSetupSheet::GetFormat() const
{
    // A pop-up without a current row gives -1, which becomes 0. The upper bound needs mSizes not
    // to be empty, which the constructor's papers ensure.
    const int paper = std::clamp(mPaper->currentIndex(), 0, int(mSizes.size()) - 1);
    const QMarginsF margins(mMargins[0]->value(), mMargins[1]->value(), mMargins[2]->value(), mMargins[3]->value());
    const QPageLayout::Orientation orientation =
        mOrientation->checkedId() == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return PMPageFormat{QPageLayout(mSizes[size_t(paper)], orientation, margins, QPageLayout::Millimeter),
                        double(mScale->value())};
}
