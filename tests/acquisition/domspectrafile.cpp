/*
 * Saves spectra through a complete DOM: read the file, let the writer update the blocks below the
 * root, then write the whole document back.
 */
#include "tests/acquisition/domspectrafile.h"

#include "acquisition/spectrafilewriter.h"
#include "common/xmlfile.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace DomSpectraFile {

bool save(const QString& path, const QList<OstrelWidget*>& units)
{
    const XmlFileContent content = readXmlFile(path);
    QDomDocument document = content.document;
    QDomElement root = document.documentElement();
    // A document without a root gets one, so the blocks have a parent to go into.
    if (root.isNull()) {
        root = document.createElement(QStringLiteral("OSTREL"));
        document.appendChild(root);
    }
    SpectraFileWriter::writeSpectraBlocks(root, units, !content.opened);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    // A declaration that was read in counts as a processing instruction and is not written twice.
    if (!document.firstChild().isProcessingInstruction())
        stream << "<?xml version='1.0' encoding='utf-8'?>\n";
    document.save(stream, 4);
    // The stream buffers its text, which has to reach the file before commit.
    stream.flush();
    return file.commit();
}

QByteArray withoutDates(const QByteArray& text)
{
    static const QRegularExpression dates(QStringLiteral("<(STARTDATE|LASTDATE)>[^<]*</"));
    // The tags stay: <LASTDATE>abc</LASTDATE> becomes <LASTDATE></LASTDATE>.
    return QString::fromUtf8(text).replace(dates, QStringLiteral("<\\1></")).toUtf8();
}

} // namespace DomSpectraFile
