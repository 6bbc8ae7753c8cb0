#pragma once
// Typing characters that QTest's key tables do not know (letters beyond ASCII).

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace vexil::test {

// Types text into widget one character at a time as a keyboard layout would: a key
// press and release carrying the character; a surrogate pair goes as one character.
inline void TypeCharacters(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype count = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, count);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
        i += count - 1;
    }
}

} // namespace vexil::test
