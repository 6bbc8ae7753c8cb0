#pragma once
// The rules every one-line field keeps, tried as a user meets them: keys typed into
// the real field and text pasted with Ctrl+V. A tab or line break never enters; a
// paste loses its tabs and line breaks and is cut to what fits, with a beep; a field
// whose record holds a ticker or 8-bit text refuses what that cannot hold (a beep when
// typed, an alert naming the character when pasted, the text before kept).

#include "foundation/AlertSeam.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace vexil::test {

enum class OneLineField
{
    kTicker,     // upper case, only what a ticker's 8-bit text holds
    kEightBit,   // only what an 8-bit name holds
    kAnyText     // any character
};

// Types characters the key tables do not know, one key event each.
inline void TypeText(QLineEdit* field, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// Runs the rules on field, whose text is first replaced by "ok" typed; typed Tab is
// left out where it ends the edit (a list's cell). Answers the text the field ends
// with; each step's failure names it.
inline QString TryOneLineField(QLineEdit* field, OneLineField kind, int maximum, RecordingAlertSeam& alerts,
                               bool tabStays = true)
{
    const bool ticker = kind == OneLineField::kTicker;
    const bool refusing = kind != OneLineField::kAnyText;
    const auto paste = [field](const QString& text) {
        field->setFocus();
        field->end(false);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    };
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "ok");
    QString expected = ticker ? QStringLiteral("OK") : QStringLiteral("ok");
    EXPECT_EQ(field->text(), expected) << "typed";
    if (tabStays) {
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(field->text(), expected) << "typed tab";
    }
    int beeps = alerts.GetBeepCount();
    size_t shown = alerts.GetAlerts().size();

    paste(QStringLiteral("AB\tC\nD\r\n"));
    expected += QStringLiteral("ABCD");
    EXPECT_EQ(field->text(), expected) << "pasted tab and line breaks";
    EXPECT_EQ(alerts.GetBeepCount(), ++beeps) << "pasted tab and line breaks";

    field->end(false);
    TypeText(field, QStringLiteral("\u00E9\u4E2D"));
    expected += ticker ? QStringLiteral("\u00C9") : refusing ? QStringLiteral("\u00E9") : QStringLiteral("\u00E9\u4E2D");
    EXPECT_EQ(field->text(), expected) << "typed \u00E9\u4E2D";
    EXPECT_EQ(alerts.GetBeepCount(), refusing ? ++beeps : beeps) << "typed \u00E9\u4E2D";

    paste(QStringLiteral("\u00E9\u4E2D"));
    if (!refusing)
        expected += QStringLiteral("\u00E9\u4E2D");
    EXPECT_EQ(field->text(), expected) << "pasted \u00E9\u4E2D";
    if (refusing) {
        EXPECT_EQ(alerts.GetAlerts().size(), shown + 1) << "pasted \u00E9\u4E2D";
        if (alerts.GetAlerts().size() > shown)
            EXPECT_NE(alerts.GetAlerts().back().message.ToUTF8().find("\u201C\u4E2D\u201D"), std::string::npos)
                << alerts.GetAlerts().back().message.ToUTF8();
    }
    shown = alerts.GetAlerts().size();

    paste(QString(maximum, QLatin1Char('X')));
    expected = (expected + QString(maximum, QLatin1Char('X'))).left(maximum);
    EXPECT_EQ(field->text(), expected) << "pasted too long";
    EXPECT_EQ(alerts.GetBeepCount(), ++beeps) << "pasted too long";
    EXPECT_EQ(alerts.GetAlerts().size(), shown) << "pasted too long";
    return field->text();
}

} // namespace vexil::test
