/*
 * Sets up and takes down what the holiday and mapping window tests share, in an order that
 * matters. The database fixture comes first and goes last, and the windows are closed while the
 * database and the clipboard are still in place. The helpers are static and work on whichever
 * window they are given.
 */
#pragma once
// The editor windows' fixture: a fresh quote database, both interface files
// registered, a memory clipboard, and helpers that send commands and read or
// select the file list.

#include "quotes/HolidayActions.h"
#include "quotes/ui/CHolidaysWindow.h"
#include "quotes/ui/CMappingsWindow.h"

#include "foundation/ClipboardSeam.h"
#include "tests/quotes/QuoteDatabaseFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace vexil::test {

class EditorWindowTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        EnsureApplication();
        SetClipboard(&mClipboard);
        CHolidaysWindow::Register();
        CMappingsWindow::Register();
    }
    void TearDown() override
    {
        // Windows go first, and their deferred deletes are run at once, so that nothing of them is
        // left to use the clipboard or the database removed next.
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        SetClipboard(nullptr);
        QuoteDatabaseTest::TearDown();
    }

    static OSStatus Command(BWindowController& window, OSType command)
    {
        HICommand c;
        c.commandID = command;
        return window.ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), c);
    }
    template <class Window>
    static std::vector<std::string> Files(Window& window)
    {
        std::vector<std::string> names;
        for (DataBrowserItemID id : window.GetFileList().GetItems())
            names.push_back(window.GetFileList().GetRecord(id)->ToUTF8());
        return names;
    }
    template <class Window>
    static void Select(Window& window, std::initializer_list<const char*> names)
    {
        BVector<BCFStringMut> v(1);
        for (const char* name : names)
            v.push_back(BCFStringMut(name));
        window.SelectFiles(v, false);
    }

    // SetClipboard is given this member's address, so TearDown takes it back before the fixture is
    // destroyed.
    MemoryClipboard mClipboard;
};

} // namespace vexil::test
