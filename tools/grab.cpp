// Saves the whole X display as a PNG once a top-level window with the given
// title is there (the picture of another program, such as the installed
// client): nuri-grab TITLE FILE [SECONDS]. Exit status 1 when no window of
// that title appeared in time.
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <cstdio>

namespace {

// The titles of the display's windows, as xwininfo lists them.
bool hasWindow(const QString &title)
{
    QProcess p;
    p.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!p.waitForFinished(5000))
        return false;
    const QString tree = QString::fromUtf8(p.readAllStandardOutput());
    return tree.contains(QLatin1Char('"') + title + QLatin1Char('"'));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: nuri-grab TITLE FILE [SECONDS]\n");
        return 2;
    }
    const QString title = QString::fromUtf8(argv[1]);
    const int seconds = argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 60;
    QElapsedTimer t;
    t.start();
    while (!hasWindow(title)) {
        if (t.elapsed() > seconds * 1000) {
            std::fprintf(stderr, "no window \"%s\" after %d s\n", argv[1], seconds);
            return 1;
        }
        QThread::msleep(250);
    }
    QThread::msleep(1000); // painted
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    return shot.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
