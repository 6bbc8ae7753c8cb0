#pragma once
// The page setup sheet of our own: paper size, orientation, margins and scale. It
// stands in where the desktop's page setup cannot serve (printing to a PDF file, which
// Qt's page setup dialog refuses). Window-modal over its document window; Escape and
// the window manager's close cancel it. Main thread only.

#include "ui/BPrintableDocument.h"

#include <QDialog>

#include <QPageSize>

#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

class BPageSetupSheet : public QDialog
{
public:
    // The sheet shows format; accepted hands the chosen one over once OK was pressed.
    BPageSetupSheet(QWidget* parent, const PMPageFormat& format, std::function<void(const PMPageFormat&)> accepted);

    // The page format the controls show now.
    PMPageFormat GetFormat() const;

private:
    void Show(const PMPageFormat& format);

    QComboBox* mPaper = nullptr;
    std::vector<QPageSize> mSizes;   // the paper combo's items, in order
    QButtonGroup* mOrientation = nullptr;
    QDoubleSpinBox* mMargins[4] = {};   // left, top, right, bottom in millimetres
    QSpinBox* mScale = nullptr;
};
