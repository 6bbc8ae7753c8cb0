#pragma once
// A dark colour scheme for the application while a test runs, as a dark desktop
// theme sets one: dark window and list colours with light text.

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace vexil::test {

class ScopedDarkPalette
{
public:
    ScopedDarkPalette() : mBefore(QApplication::palette())
    {
        QPalette dark = mBefore;
        dark.setColor(QPalette::Window, QColor(53, 53, 53));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(42, 42, 42));
        dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Button, QColor(53, 53, 53));
        dark.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(dark);
    }
    ~ScopedDarkPalette() { QApplication::setPalette(mBefore); }
    ScopedDarkPalette(const ScopedDarkPalette&) = delete;
    ScopedDarkPalette& operator=(const ScopedDarkPalette&) = delete;

private:
    QPalette mBefore;
};

} // namespace vexil::test
