// Paints every icon of the programs into a folder and writes the resource
// file that lists them under the prefix "/main/icons".
#include "icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON_FOLDER QRC_FILE\n", argv[0]);
        return 2;
    }
    const QString iconFolder = QString::fromLocal8Bit(argv[1]);
    const QString qrcPath = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(iconFolder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    QSaveFile qrc(qrcPath);
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    QTextStream out(&qrc);
    out << "<RCC>\n  <qresource prefix=\"/main/icons\">\n";
    const QDir folder(iconFolder);
    for (const IconDefinition& icon : iconDefinitions()) {
        QImage image(icon.size, icon.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            icon.paint(painter, icon.size);
        }
        const QString path = folder.absoluteFilePath(icon.fileName);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        out << "    <file alias=\"" << icon.fileName << "\">" << path << "</file>\n";
    }
    out << "  </qresource>\n</RCC>\n";
    out.flush();
    return qrc.commit() ? 0 : 1;
}
