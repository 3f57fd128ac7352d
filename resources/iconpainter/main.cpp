// Paints every icon of the programs into a folder and writes the resource
// file that lists them under the prefix "/main/icons". With --report-logo it
// paints only the report logo, into the file named.
#include "resources/iconpainter/icons.h"
#include "resources/iconpainter/reportlogo.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <cstdio>

namespace {

// Paints one icon at its final pixel size. The grid is scaled separately in x and y, so a 64 x 64
// grid on a 32 x 32 image halves both; the paint function never needs to know the pixel size.
QImage paintIcon(const IconDefinition& icon)
{
    QImage image(icon.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(qreal(icon.size.width()) / icon.grid.width(), qreal(icon.size.height()) / icon.grid.height());
    icon.paint(painter);
    return image;
}

// The alias is the name the program looks up below the prefix. Without it the resource would be
// reached under the path of the build folder.
void writeFileEntry(QXmlStreamWriter& xml, const QString& alias, const QString& path)
{
    xml.writeStartElement(QStringLiteral("file"));
    xml.writeAttribute(QStringLiteral("alias"), alias);
    xml.writeCharacters(path);
    xml.writeEndElement();
}

} // namespace

int main(int argc, char* argv[])
{
    // Comes before the argument count because Qt takes its own options, such as -platform, out of
    // argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON_FOLDER QRC_FILE\n       %s --report-logo PNG_FILE\n", argv[0], argv[0]);
        return 2;
    }
    if (QByteArray(argv[1]) == "--report-logo") {
        const QString path = QString::fromLocal8Bit(argv[2]);
        // mkpath also succeeds when the folder already exists, so only a real failure ends here.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !paintIcon(reportLogoDefinition()).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const QString iconFolder = QString::fromLocal8Bit(argv[1]);
    const QString qrcPath = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(iconFolder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // QSaveFile replaces the target only on commit. When an icon fails below, the early return
    // leaves an earlier resource file as it was, though PNG files written so far stay in the
    // folder.
    QSaveFile qrc(qrcPath);
    if (!qrc.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    // The stream writer escapes the paths, so a build folder whose name holds
    // characters such as '&' still gives a valid resource file.
    QXmlStreamWriter xml(&qrc);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("RCC"));
    xml.writeStartElement(QStringLiteral("qresource"));
    xml.writeAttribute(QStringLiteral("prefix"), QStringLiteral("/main/icons"));
    const QDir folder(iconFolder);
    for (const IconDefinition& icon : iconDefinitions()) {
        const QString path = folder.absoluteFilePath(icon.fileName);
        if (!paintIcon(icon).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        writeFileEntry(xml, icon.fileName, path);
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("qresource"));
    xml.writeAttribute(QStringLiteral("prefix"), QStringLiteral("/main"));
    // Nothing is painted here: the entry points to the PNG in the icon folder, so the icon list
    // has to hold one of that name.
    writeFileEntry(xml, applicationIconFileName, folder.absoluteFilePath(applicationIconFileName));
    xml.writeEndElement();
    xml.writeEndElement();
    // Write errors of the XML stream's file also show up here, as commit then fails.
    return qrc.commit() ? 0 : 1;
}
