/*
 * Converts a DocumentFileContent to XML bytes and back. Saving builds the complete document in
 * memory through writeContent and hands it to writeFileAtomically in one call. Loading checks the
 * root element, lets readRoot pass each child by name to the code that fills one shared
 * DocumentFileLoad, then reads on to the end of the input. A parse error at any point discards
 * that partly filled load in favour of an empty refused one. The device block goes through a
 * scratch DOM in both directions, because ProbeDevice works on DOM elements rather than on the
 * stream.
 */
#include "analysis/documentfile.h"

#include "common/filetags.h"
#include "common/filetext.h"
#include "common/probedevice.h"
#include "common/wallclock.h"
#include "common/xmlfile.h"
#include "common/xmlfilereader.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Writes the children of a DOM node (elements with their attributes, text
// and CDATA) under the writer's current element.
void writeDomChildren(QXmlStreamWriter& writer, const QDomNode& parent)
{
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isElement()) {
            const QDomElement element = node.toElement();
            writer.writeStartElement(element.tagName());
            const QDomNamedNodeMap attributes = element.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                const QDomAttr attribute = attributes.item(i).toAttr();
                // The stream writer takes attributes only straight after the start tag, so they
                // must all be written before the recursion adds content.
                writer.writeAttribute(attribute.name(), attribute.value());
            }
            writeDomChildren(writer, element);
            writer.writeEndElement();
        } else if (node.isCDATASection()) {
            // This branch comes before isText(), which also holds for a CDATA section; in the
            // other order the section would come out as escaped characters.
            writer.writeCDATA(node.nodeValue());
        } else if (node.isText()) {
            writer.writeCharacters(node.nodeValue());
        }
    }
}

// The scratch element only collects the children that ProbeDevice produces. Its own tag is written
// by hand, since writeDomChildren leaves out the node it is given.
void writeDeviceBlock(QXmlStreamWriter& writer, const ProbeDeviceInfo& info)
{
    QDomDocument scratch;
    QDomElement device = scratch.createElement(FileTags::device);
    ProbeDevice record;
    record.info = info;
    record.writeDeviceBlock(scratch, device, false);
    writer.writeStartElement(FileTags::device);
    writeDomChildren(writer, device);
    writer.writeEndElement();
}

void writeContent(QXmlStreamWriter& writer, const DocumentFileContent& content)
{
    // lastDate is settled first because startDate falls back to it. With both invalid the clock is
    // read once, so STARTDATE and LASTDATE carry the same time.
    const QDateTime lastDate = content.lastDate.isValid() ? content.lastDate : WallClock::now();
    const QDateTime startDate = content.startDate.isValid() ? content.startDate : lastDate;
    writer.writeStartElement(FileTags::root);
    writer.writeTextElement(FileTags::startDate, FileText::dateTime(startDate));
    writer.writeTextElement(FileTags::lastDate, FileText::dateTime(lastDate));
    writer.writeStartElement(FileTags::settings);
    writer.writeTextElement(FileTags::dwell, FileText::fixed(content.secondsPerChannel));
    writer.writeTextElement(FileTags::maxSteps, QString::number(content.maxSteps));
    writer.writeTextElement(FileTags::master, content.master ? QStringLiteral("1") : QStringLiteral("0"));
    writer.writeEndElement();
    writeDeviceBlock(writer, content.deviceInfo);
    SpectrumSectionFile::write(writer, content.section);
    writer.writeEndElement();
    writer.writeEndDocument();
}

// Elements that are missing leave the defaults of DocumentFileContent in place, so dwellUsable
// starts as true: without DWELL the 1.0 already there counts.
void readSettings(XmlFileReader& reader, DocumentFileLoad& load)
{
    DocumentFileContent& content = load.content;
    load.hasSettings = true;
    load.dwellUsable = true;
    reader.readFirstChildren([&](const QString& name) {
        if (name == FileTags::dwell) {
            const double dwell = reader.readElementText().toDouble();
            // Text such as "abc" converts to 0, which is finite and is stored; "inf" or "nan" is
            // not, so secondsPerChannel keeps its default and dwellUsable turns false.
            load.dwellUsable = std::isfinite(dwell);
            if (load.dwellUsable)
                content.secondsPerChannel = dwell;
        } else if (name == FileTags::maxSteps) {
            // A failed conversion gives 0, so "-5" or "abc" reads as an endless run.
            content.maxSteps = reader.readElementText().toUInt();
        } else if (name == FileTags::master) {
            content.master = reader.readElementText().toInt() != 0;
        } else {
            return false;
        }
        return true;
    });
}

void readDevice(XmlFileReader& reader, DocumentFileLoad& load)
{
    QDomDocument scratch;
    const QDomElement device = reader.readElementAsDom(scratch);
    ProbeDevice record;
    record.readDeviceBlock(device, false, nullptr);
    load.content.deviceInfo = record.info;
    load.hasDevice = true;
}

void readRoot(XmlFileReader& reader, DocumentFileLoad& load)
{
    // The section's elements are siblings directly under the root, so one Reader has to live
    // across all callbacks, and finish() can run only after the last child.
    SpectrumSectionFile::Reader section;
    reader.readFirstChildren([&](const QString& name) {
        if (name == FileTags::startDate) {
            load.content.startDate = QDateTime::fromString(reader.readElementText(), Qt::ISODate);
            // LASTDATE has no branch of its own: content.lastDate stays invalid after loading, and
            // saving that content unchanged writes the time of the save.
            load.hasStartDate = load.content.startDate.isValid();
        } else if (name == FileTags::settings) {
            readSettings(reader, load);
        } else if (name == FileTags::device) {
            readDevice(reader, load);
        } else {
            return section.read(reader, load.content.section);
        }
        return true;
    });
    section.finish(load.content.section);
}

// Starts from a fresh load, so nothing read before the refusal reaches the caller.
DocumentFileLoad refused(DocumentFileLoad::Status status, const QString& problem)
{
    DocumentFileLoad load;
    load.status = status;
    load.problem = problem;
    return load;
}

} // namespace

bool writeDocumentFile(const QString& path, const DocumentFileContent& content, QString* errorString)
{
    // The document is made in memory and the file gets it at once.
    QByteArray bytes("<?xml version='1.0' encoding='utf-8'?>");
    {
        // The writer begins the root on a line of its own.
        QBuffer buffer(&bytes);
        // Append keeps the declaration already in bytes; without it writing would start at
        // position 0, over that line.
        buffer.open(QIODevice::WriteOnly | QIODevice::Append);
        QXmlStreamWriter writer(&buffer);
        writer.setCodec("UTF-8");
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(4);
        writeContent(writer, content);
    }
    // The inner scope has ended the writer and the buffer by now, so bytes is complete and no
    // longer in use by them.
    return writeFileAtomically(path, bytes, errorString);
}

DocumentFileLoad readDocumentFile(const QString& path)
{
    // A directory is turned away here as well as a missing path, before open() could report it as
    // NotReadable.
    if (!QFileInfo(path).isFile())
        return refused(DocumentFileLoad::Status::NotAFile, QString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(DocumentFileLoad::Status::NotReadable, file.errorString());
    return readDocumentFile(&file);
}

DocumentFileLoad readDocumentFile(QIODevice* device)
{
    XmlFileReader reader(device);
    // Builds the refusal when called, so the line and column are those where the reader stopped.
    const auto notWellFormed = [&] {
        return refused(DocumentFileLoad::Status::NotWellFormed,
                       QStringLiteral("%1 (line %2, column %3)")
                           .arg(reader.errorString())
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber()));
    };
    if (!reader.readNextStartElement())
        return reader.hasError() ? notWellFormed() : refused(DocumentFileLoad::Status::ForeignRoot, QString());
    // Returns without parsing further, so a file with another root is ForeignRoot even if it is
    // damaged later on.
    if (reader.name() != FileTags::root)
        return refused(DocumentFileLoad::Status::ForeignRoot, QString());

    DocumentFileLoad load;
    readRoot(reader, load);
    // The whole file must parse, what follows the root included.
    while (!reader.hasError() && reader.readNext() != QXmlStreamReader::EndDocument) {
    }
    // Also catches errors met inside readRoot, which reports none itself. Until the next statement
    // the status is still the default NotAFile.
    if (reader.hasError())
        return notWellFormed();
    load.status = DocumentFileLoad::Status::Loaded;
    return load;
}
