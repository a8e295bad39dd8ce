// Build step: writes the application icon as PNGs of every installed size and
// as an SVG into the folder given on the command line.
#include "ui/theme/app_icon.h"

#include <QDir>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) return 1;
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        if (!AppIcon::render(size).save(out.filePath(QStringLiteral("cobalune-%1.png").arg(size)))) return 1;
    }
    QSaveFile svg(out.filePath(QStringLiteral("cobalune.svg")));
    if (!svg.open(QIODevice::WriteOnly)) return 1;
    svg.write(AppIcon::svg().toUtf8());
    return svg.commit() ? 0 : 1;
}
