#include "domspectrafile.h"

#include "ostrelwidget.h"
#include "xmlfile.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace DomSpectraFile {

bool save(const QString& path, const QList<OstrelWidget*>& units)
{
    const XmlFileContent content = readXmlFile(path);
    QDomDocument document = content.document;
    QDomElement root = document.documentElement();
    if (root.isNull()) {
        root = document.createElement(QStringLiteral("OSTREL"));
        document.appendChild(root);
    }
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    if (!content.opened)
        appendTextElement(QStringLiteral("STARTDATE"), now, root, document);
    QDomElement lastDate = document.createElement(QStringLiteral("LASTDATE"));
    lastDate.appendChild(document.createTextNode(now));
    const QDomElement previous = root.firstChildElement(QStringLiteral("LASTDATE"));
    if (previous.isNull())
        root.appendChild(lastDate);
    else
        root.replaceChild(lastDate, previous);
    for (OstrelWidget* unit : units)
        unit->writeXml(document, root);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    if (!document.firstChild().isProcessingInstruction())
        stream << "<?xml version='1.0' encoding='utf-8'?>\n";
    document.save(stream, 4);
    stream.flush();
    return file.commit();
}

QByteArray withoutDates(const QByteArray& text)
{
    static const QRegularExpression dates(QStringLiteral("<(STARTDATE|LASTDATE)>[^<]*</"));
    return QString::fromUtf8(text).replace(dates, QStringLiteral("<\\1></")).toUtf8();
}

} // namespace DomSpectraFile
