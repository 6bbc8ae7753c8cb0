#pragma once
// Set-up shared by the tests of the formula document windows: the offscreen
// application, recording alerts and beeps, a manual main loop for the editor's
// watch, the formula kinds and document readers, and helpers that find a
// window's widgets by name and type into its formula editor.

#include "formula/FormulaDocuments.h"
#include "foundation/AlertSeam.h"
#include "foundation/MainLoop.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace vexil::test {

class FormulaWindowTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        EnsureApplication();
        SetAlertSeam(&mAlerts);
        SetMainLoop(&mLoop);
        RegisterFrameworkNibs();
        RegisterFormulaIndicatorKinds();
        RegisterFormulaDocuments();
    }

    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        SetCustomIndicatorDocumentLoader(nullptr);
        SetFormulaDocumentReader(nullptr);
        SetMainLoop(nullptr);
        SetAlertSeam(nullptr);
        TestEnvironment::TearDown();
    }

    template <class T>
    static T* Child(BWindowController* window, const char* name)
    {
        return window->GetWindowRef()->findChild<T*>(name);
    }
    // Types into the window's formula editor and lets the 0.2 s watch look.
    void Type(BWindowController* window, const char* text)
    {
        QTest::keyClicks(Child<QPlainTextEdit>(window, "formulaEditor"), QString::fromLatin1(text));
        mLoop.Advance(0.25);
    }

    RecordingAlertSeam mAlerts;
    ManualMainLoop mLoop;
};

} // namespace vexil::test
