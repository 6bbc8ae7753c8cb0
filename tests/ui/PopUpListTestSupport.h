#pragma once
// Choosing an item of a pop-up (a QComboBox) as a user does: its real list opens, the
// item is clicked, press and release, and the choice is read back from the pop-up.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <Qt>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace vexil::test {

// Opens the pop-up's list and clicks its item with that text. The click follows the
// opening with no event handled in between: the list takes a click only while it is
// the application's open pop-up, and a wait for its window to show on the screen
// would handle whatever a busy desktop delivers meanwhile (late answers of the window
// manager to earlier windows among it). Nor does that wait say the list is still open:
// a list closed meanwhile counts as exposed until the X server's answer to its closing
// is read. The list closes on the click, at once or after the style's flash of the item.
inline testing::AssertionResult ChoosePopUpItem(QComboBox* popup, const QString& text)
{
    if (popup == nullptr)
        return testing::AssertionFailure() << "no pop-up";
    const int row = popup->findText(text, Qt::MatchExactly);
    if (row < 0)
        return testing::AssertionFailure() << "the pop-up has no item \"" << text.toStdString() << '"';
    const QModelIndex index = popup->model()->index(row, popup->modelColumn(), popup->rootModelIndex());
    if (!(index.flags() & Qt::ItemIsEnabled))
        return testing::AssertionFailure() << "the item \"" << text.toStdString() << "\" is disabled";

    popup->showPopup();
    QAbstractItemView* list = popup->view();
    const QPointer<QWidget> container = list->window();
    if (!container->isVisible() || QApplication::activePopupWidget() != container)
        return testing::AssertionFailure() << "the list of \"" << text.toStdString() << "\" did not open";
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    if (!list->viewport()->rect().contains(at))
        return testing::AssertionFailure() << "the item \"" << text.toStdString() << "\" is not in the open list";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The choice's handlers, some of them posted, run as the event loop goes on.
    QCoreApplication::processEvents();

    if (!QTest::qWaitFor([&container] { return container == nullptr || !container->isVisible(); }, 5000))
        return testing::AssertionFailure() << "the list stayed open after the click on \"" << text.toStdString() << '"';
    if (popup->currentIndex() != row)
        return testing::AssertionFailure() << "the pop-up shows \"" << popup->currentText().toStdString()
                                           << "\" after the click on \"" << text.toStdString() << '"';
    return testing::AssertionSuccess();
}

} // namespace vexil::test
