// The Help menu's two documents: each command hands the PDF the build laid out from
// the Markdown in the repository to the desktop's opener, and the PDF's pages hold
// the document's headings.
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/ui/CFileBrowserWindow.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/AppTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "ui/BCarbonEvent.h"
#include "ui/QtDesktopServices.h"

#include <QAction>
#include <QByteArray>
#include <QCoreApplication>
#include <QMenuBar>
#include <QTest>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// The command code spelt by four characters.
OSType HelpCommandCode(const char* text)
{
    return OSType(uint8_t(text[0])) << 24 | OSType(uint8_t(text[1])) << 16 | OSType(uint8_t(text[2])) << 8 |
           OSType(uint8_t(text[3]));
}

// A stream's bytes, inflated when the stream says it is compressed.
QByteArray StreamBytes(const QByteArray& dictionary, const QByteArray& data)
{
    if (!dictionary.contains("/FlateDecode"))
        return data;
    // qUncompress wants the expected size first; it grows the buffer when that is short.
    QByteArray sized(4, '\0');
    const quint32 guess = quint32(data.size()) * 8 + 1024;
    for (int i = 0; i < 4; ++i)
        sized[i] = char((guess >> (24 - 8 * i)) & 0xff);
    return qUncompress(sized + data);
}

// The text a PDF written by Qt's PDF writer shows, in drawing order: each glyph is a
// hexadecimal glyph number drawn in a font "/F<object>", whose ToUnicode map gives
// its characters.
QString PdfText(const QByteArray& pdf)
{
    QMap<int, QByteArray> dictionaries;
    QMap<int, QByteArray> streams;
    const QRegularExpression object(QStringLiteral("(\\d+) 0 obj"));
    for (auto it = object.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
    {
        const QRegularExpressionMatch m = it.next();
        const int number = m.captured(1).toInt();
        const qsizetype start = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endobj", start);
        const QByteArray body = pdf.mid(start, end - start);
        const qsizetype stream = body.indexOf("stream");
        if (stream < 0)
        {
            dictionaries[number] = body;
            continue;
        }
        const QByteArray dictionary = body.left(stream);
        qsizetype data = stream + 6;
        if (body[data] == '\r')
            ++data;
        if (body[data] == '\n')
            ++data;
        const qsizetype stop = body.lastIndexOf("endstream");
        dictionaries[number] = dictionary;
        streams[number] = StreamBytes(dictionary, body.mid(data, stop - data));
    }
    // Glyph to text, for each font object.
    QMap<int, QMap<uint, QString>> fonts;
    const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    const auto utf16 = [](const QString& digits) {
        QString text;
        for (qsizetype i = 0; i + 4 <= digits.size(); i += 4)
            text += QChar(char16_t(digits.mid(i, 4).toUInt(nullptr, 16)));
        return text;
    };
    for (auto it = dictionaries.begin(); it != dictionaries.end(); ++it)
    {
        const QRegularExpressionMatch m = toUnicode.match(QString::fromLatin1(it.value()));
        if (!m.hasMatch())
            continue;
        QMap<uint, QString>& glyphs = fonts[it.key()];
        const QString cmap = QString::fromLatin1(streams.value(m.captured(1).toInt()));
        for (const QString& line : cmap.split(QLatin1Char('\n')))
        {
            std::vector<QString> values;
            for (auto h = hex.globalMatch(line); h.hasNext();)
                values.push_back(h.next().captured(1));
            if (values.size() == 2)   // one glyph
                glyphs[values[0].toUInt(nullptr, 16)] = utf16(values[1]);
            else if (values.size() >= 3)
            {
                const uint first = values[0].toUInt(nullptr, 16);
                const uint last = values[1].toUInt(nullptr, 16);
                const bool list = line.contains(QLatin1Char('['));
                for (uint g = first; g <= last; ++g)
                {
                    if (list && g - first + 2 < values.size())
                        glyphs[g] = utf16(values[g - first + 2]);
                    else if (!list)
                        glyphs[g] = QString(QChar(char16_t(values[2].toUInt(nullptr, 16) + (g - first))));
                }
            }
        }
    }
    QString text;
    const QRegularExpression token(QStringLiteral("/F(\\d+) [-\\d.]+ Tf|<([0-9A-Fa-f]+)> ?Tj|BT"));
    for (auto it = streams.begin(); it != streams.end(); ++it)
    {
        if (!dictionaries[it.key()].contains("/Length") || fonts.contains(it.key()))
            continue;
        int font = -1;
        for (auto t = token.globalMatch(QString::fromLatin1(it.value())); t.hasNext();)
        {
            const QRegularExpressionMatch m = t.next();
            if (m.captured(0) == QLatin1String("BT"))
                text += QLatin1Char(' ');
            else if (!m.captured(1).isEmpty())
                font = m.captured(1).toInt();
            else
                for (qsizetype i = 0; i + 4 <= m.captured(2).size(); i += 4)
                    text += fonts.value(font).value(m.captured(2).mid(i, 4).toUInt(nullptr, 16));
        }
    }
    return text;
}

// Ligatures ("ﬁ") as their letters, without white space, which the layout breaks
// lines at.
QString WithoutSpaces(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).remove(QRegularExpression(QStringLiteral("\\s")));
}

class HelpDocumentsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        StartUpAndCloseEverything();
        SetDesktopOpener([this](const QUrl& url) {
            mOpened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        SetDesktopOpener(nullptr);
        AppTest::TearDown();
    }

    std::vector<QUrl> mOpened;
};

TEST_F(HelpDocumentsTest, EachHelpCommandOpensItsLaidOutManual)
{
    const ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder is missing";
    struct Case
    {
        const char* command;
        const char* file;
        std::vector<const char*> headings;
    };
    const Case cases[] = {
        {"UsrM",
         "Vexil User Manual.pdf",
         {"Vexil User Manual", "Getting Started With the Starter Database", "The Quote Database",
          "Importing and Downloading Quotes", "The Chart Inspector", "Trading Systems and System Tests", "Portfolios",
          "Preferences"}},
        {"TrnM",
         "Transitioning From Vexil Classic.pdf",
         {"Transitioning From Vexil Classic", "What the Upgrade Converts", "What Changes", "After the Upgrade"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        mOpened.clear();
        HICommand command{};
        command.commandID = HelpCommandCode(c.command);
        EXPECT_EQ(BCarbonEvent::ProcessCommand(command), 0);
        ASSERT_EQ(mOpened.size(), 1u);
        ASSERT_TRUE(mOpened[0].isLocalFile());
        const std::filesystem::path file = mOpened[0].toLocalFile().toStdString();
        EXPECT_EQ(file.filename().string(), c.file);
        EXPECT_EQ(file.parent_path().filename().string(), "resources");

        QFile pdf(QString::fromStdString(file.string()));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        const qsizetype pages = QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b")));
        EXPECT_GE(pages, 2);
        const QString text = WithoutSpaces(PdfText(bytes));
        for (const char* heading : c.headings)
            EXPECT_TRUE(text.contains(WithoutSpaces(QString::fromUtf8(heading)))) << heading;
    }
}

// Help > Vexil User Manual through the menu item a user picks, with the desktop's
// opener replaced by a stand-in on the search path: one that fails, none at all, and
// one that opens the file. A failure is an alert that names the file's path.
TEST_F(HelpDocumentsTest, TheUserManualItemAlertsWhenNoProgramCanOpenIt)
{
    const ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder is missing";
    RegisterApplicationParts();
    SetDesktopOpener(nullptr);
    const std::filesystem::path bin = Environment().Root() / "bin";
    const std::filesystem::path empty = Environment().Root() / "empty";
    const std::filesystem::path handed = Environment().Root() / "handed.txt";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(empty);
    const auto standIn = [&](int status) {
        const std::filesystem::path opener = bin / "xdg-open";
        // The path is written aside and moved into place: the test reads the file as
        // soon as it exists, and a file written in place exists before it is written.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << handed.string() << ".part'\n/bin/mv '"
                              << handed.string() << ".part' '" << handed.string() << "'\nexit " << status << "\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    };
    const QByteArray oldPath = qgetenv("PATH");
    struct Case
    {
        const char* what;
        int status;       // of the stand-in; -1: no opener on the path
        bool alert;
    };
    const Case cases[] = {{"fails", 3, true}, {"missing", -1, true}, {"opens", 0, false}};
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(0);
    ASSERT_NE(browser, nullptr);
    QWidget* window = browser->GetWindowRef();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QMenuBar* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(handed);
        const size_t alertsBefore = mAlerts.GetAlerts().size();
        if (c.status >= 0)
            standIn(c.status);
        qputenv("PATH", QByteArray::fromStdString((c.status >= 0 ? bin : empty).string()));
        QAction* manual = OpenMenuAndFind(*bar, QStringLiteral("Help"), QStringLiteral("Vexil User Manual"));
        ASSERT_NE(manual, nullptr);
        EXPECT_TRUE(manual->isEnabled());
        manual->trigger();
        // The test's own tools need the usual search path back once the opener has
        // been looked for on this one: the stand-in has written its file, or the alert
        // for a missing opener is up.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return c.status >= 0 ? std::filesystem::exists(handed) : mAlerts.GetAlerts().size() > alertsBefore;
            },
            20000));
        qputenv("PATH", oldPath);
        CloseBarMenu(*bar, QStringLiteral("Help"));
        if (c.status >= 0)
        {
            // The opener was handed the manual's path.
            EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(handed); }, 20000));
            std::ifstream in(handed);
            const std::string path((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(std::filesystem::path(path).filename().string(), "Vexil User Manual.pdf");
        }
        if (c.alert)
        {
            ASSERT_TRUE(QTest::qWaitFor([&] { return mAlerts.GetAlerts().size() > alertsBefore; }, 20000));
            const AlertRequest& alert = mAlerts.GetAlerts().back();
            const std::string informative = alert.informative.ToUTF8();
            EXPECT_NE(informative.find("No program could open"), std::string::npos) << informative;
            EXPECT_NE(informative.find("/resources/Vexil User Manual.pdf"), std::string::npos) << informative;
            EXPECT_NE(alert.message.ToUTF8().find("Vexil User Manual.pdf"), std::string::npos);
        }
        else
        {
            // Its end has been seen, and it ended well: no alert.
            EXPECT_TRUE(QTest::qWaitFor([] { return !IsWatchingAnOpener(); }, 20000));
            QCoreApplication::processEvents();
            EXPECT_EQ(mAlerts.GetAlerts().size(), alertsBefore);
        }
        std::filesystem::remove(bin / "xdg-open");
    }
}

} // namespace
} // namespace vexil::test
