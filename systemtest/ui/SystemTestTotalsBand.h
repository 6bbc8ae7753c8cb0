#pragma once
// Carries the grey band and the rules of a results list's totals row on past the
// last column to the list's right edge, so the row reads as one band across the
// list. It lies over the list's rows, drawn after them, and lets every click
// through. Main thread only.

#include <QWidget>

class QTreeView;

namespace vexil {

class SystemTestTotalsBand : public QWidget
{
public:
    // Lays itself over list's rows and follows their size; owned by them.
    explicit SystemTestTotalsBand(QTreeView& list);

    // The empty area right of the last column on the totals row (the last row), in
    // the rows' coordinates; empty when there is none or the list holds fewer than
    // three rows (a single item's totals row stays blank).
    QRect GetBandRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeView& mList;
};

} // namespace vexil
