// Writes the program's icon as the PNG files of the hicolor theme:
//   nuri-icons DIR  ->  DIR/<n>x<n>/apps/nurisales.png
#include "kit/controls.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

// Renders Ui::programIcon at seven square sizes from 16 to 256 pixels and saves each as a PNG in a
// per-size apps folder under the one directory argument. It falls back to the offscreen platform
// so no display is needed, exits 2 on a wrong argument count and exits 1 at the first failed save.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: nuri-icons DIR\n");
        return 2;
    }
    const QIcon icon = Ui::programIcon();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("%1x%1/apps").arg(size));
        QDir().mkpath(dir);
        if (!icon.pixmap(size, size).save(QDir(dir).filePath(QStringLiteral("nurisales.png"))))
            return 1;
    }
    return 0;
}
