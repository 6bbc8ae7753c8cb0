// A window of another program, for the desktop tests' drops from outside: pressed,
// it starts a drag of the text given as its first argument (text/plain; with
// "--with-file" a file's address as well, as a file manager's drag carries). It
// prints "ready X Y", the centre of its window on the screen in the X server's pixels,
// once the window is shown, then "ended N" (the drop action) when the drag ends; it
// runs on, to answer the target's request for the data, until it is ended.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstring>

namespace {

class DragSource : public QWidget
{
public:
    DragSource(QString text, bool withFile) : mText(std::move(text)), mWithFile(withFile) {}

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setText(mText);
        if (mWithFile)
            data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/dropped-file.txt"))});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        // The drop's target reads the data after the drag has ended here: the program
        // stays to answer it, until the test ends it.
        std::printf("ended %d\n", int(action));
        std::fflush(stdout);
    }

private:
    QString mText;
    bool mWithFile;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    DragSource window(QString::fromUtf8(argv[1]), argc > 2 && std::strcmp(argv[2], "--with-file") == 0);
    window.setWindowTitle(QStringLiteral("Text drag source"));
    window.resize(160, 100);
    window.show();
    // Reported once the window is on the screen where the window manager put it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
            return;
        poll.stop();
        const QPoint centre = window.mapToGlobal(window.rect().center()) * window.devicePixelRatio();
        std::printf("ready %d %d\n", centre.x(), centre.y());
        std::fflush(stdout);
    });
    poll.start(20);
    return app.exec();
}
