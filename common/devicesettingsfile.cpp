// The device settings file (".dev"): one probe's settings under the root
// OSTREL, with the date and path of writing and the device block.
#include "common/devicesettingsfile.h"

#include "common/filetext.h"
#include "common/probedevice.h"
#include "common/streamdombuilder.h"
#include "common/wallclock.h"
#include "common/xmlfile.h"
#include "common/xmlmarkup.h"

#include <QFile>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <optional>

namespace {

const char* const rootName = "OSTREL";
const char* const deviceName = "DEVICE";
const char* const serialName = "SN";
const char* const settingsIdName = "SETTINGS-ID";

// Why the bytes are no UTF-8 text; empty when they are.
QString utf8Damage(const QByteArray& bytes)
{
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return QString();
    return QStringLiteral("The file holds bytes that are not UTF-8 text.");
}

QByteArray fileBytes(const QString& path, bool* opened)
{
    QFile file(path);
    *opened = file.open(QIODevice::ReadOnly);
    return *opened ? file.readAll() : QByteArray();
}

// Whether the DOM's reading keeps the text (or CDATA section) the reader
// stands at: a text it leaves out (domDropsText: white space only, no-break
// spaces included) goes, a CDATA section stays whatever it holds.
bool domKeeps(const QXmlStreamReader& xml)
{
    return xml.isCDATA() || !domDropsText(xml.text());
}

// The one reading of a device settings file that both the listing and the
// loader take: one pass of one streaming parser decides what the file is
// and, for the loader, builds its document (of use only when the file is a
// device file). Names are taken as they stand (no namespace processing:
// "x:NOTE" is a name like any other). Reading stops at the first element
// nested deeper than kMaxXmlElementDepth and before markup beyond the other
// limits of the readers, so the time is in proportion to the file.
DeviceSettingsHead readDeviceSettings(const QByteArray& bytes, QDomDocument* document)
{
    DeviceSettingsHead head;
    // The bytes are read as UTF-8, whatever encoding they declare, so the
    // stream reader reads the characters in which markup beyond the limits
    // was looked for. Bytes that are no UTF-8 damage the file; read with
    // replacement characters, the file still shows whether it means to be a
    // device file.
    const QString utf8Problem = utf8Damage(bytes);
    // The stream reader never sees such markup: it reads up to it, as up to
    // the end of a file cut off there.
    const MarkupLimit limit = markupBeyondLimits(bytes.constData(), bytes.size(), 0);
    const int readable = limit.found() ? static_cast<int>(limit.at) : bytes.size();
    QXmlStreamReader xml(QString::fromUtf8(bytes.constData(), readable));
    xml.setNamespaceProcessing(false);
    // The loader's document, built as the DOM's own reading would build it.
    std::optional<StreamDomBuilder> builder;
    if (document && utf8Problem.isEmpty())
        builder.emplace(*document);

    // Of the root's first DEVICE child (depth 2) and that one's first SN
    // child (depth 3); the serial number is all the text inside SN that the
    // DOM's reading keeps (so "<SN> </SN>" holds an empty one).
    bool rootSeen = false;
    bool inDevice = false;
    bool inSerial = false;
    bool tooDeep = false;
    int depth = 0;
    // Well-formed to the last byte: a break after SN would leave the
    // settings behind it unread.
    while (!xml.atEnd() && !tooDeep) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!rootSeen) {
                if (xml.qualifiedName() != QLatin1String(rootName))
                    return DeviceSettingsHead();
                rootSeen = true;
            }
            if (++depth > kMaxXmlElementDepth) {
                tooDeep = true;
                break;
            }
            if (depth == 2 && !head.hasDevice && xml.qualifiedName() == QLatin1String(deviceName)) {
                head.hasDevice = inDevice = true;
                const QXmlStreamAttributes attributes = xml.attributes();
                head.hasSettingsId = attributes.hasAttribute(QLatin1String(settingsIdName));
                head.settingsId = attributes.value(QLatin1String(settingsIdName)).toString();
            } else if (depth == 3 && inDevice && !head.hasSerial && xml.qualifiedName() == QLatin1String(serialName)) {
                head.hasSerial = inSerial = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 3)
                inSerial = false;
            else if (depth == 2)
                inDevice = false;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (inSerial && domKeeps(xml))
                head.serial += xml.text();
            break;
        case QXmlStreamReader::EntityReference:
            if (inSerial)
                head.serial += xml.text();
            break;
        default:
            break;
        }
        if (builder && !tooDeep) {
            const QDomElement root = builder->take(xml);
            if (!root.isNull())
                document->appendChild(root);
        }
    }
    if (!rootSeen)
        return DeviceSettingsHead();
    const QString place = QStringLiteral("(line %1, column %2)").arg(xml.lineNumber()).arg(xml.columnNumber());
    if (!utf8Problem.isEmpty()) {
        head.damage = utf8Problem;
    } else if (tooDeep) {
        head.damage =
            QStringLiteral("The file nests elements more than %1 deep %2.").arg(kMaxXmlElementDepth).arg(place);
    } else if (limit.found() && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        // Read up to where the markup beyond the limits begins.
        head.damage = limit.kind == MarkupLimit::Kind::Attributes
            ? QStringLiteral("The file has a start tag of more than %1 attributes %2.")
                  .arg(kMaxXmlAttributes)
                  .arg(place)
            : QStringLiteral("The file declares markup of its own in a document type declaration %1.").arg(place);
    } else if (xml.hasError()) {
        head.damage = QStringLiteral("The file is not well-formed XML: %1 %2.").arg(xml.errorString(), place);
    }
    head.kind = head.damage.isEmpty() ? DeviceSettingsHead::Kind::DeviceFile : DeviceSettingsHead::Kind::Damaged;
    if (head.kind == DeviceSettingsHead::Kind::Damaged) {
        head.hasDevice = head.hasSerial = head.hasSettingsId = false;
        head.serial.clear();
        head.settingsId.clear();
    }
    return head;
}

} // namespace

bool DeviceSettingsHead::belongsTo(const QString& serialNumber) const
{
    return kind == Kind::DeviceFile && hasDevice && hasSerial && serial == serialNumber;
}

QString DeviceSettingsHead::configurationName() const
{
    return hasSettingsId ? settingsId : QStringLiteral("Unknown");
}

DeviceSettingsHead scanDeviceSettings(const QByteArray& bytes)
{
    return readDeviceSettings(bytes, nullptr);
}

DeviceSettingsFile readDeviceSettingsFile(const QString& path)
{
    DeviceSettingsFile file;
    bool opened = false;
    const QByteArray bytes = fileBytes(path, &opened);
    if (!opened)
        return file;
    QDomDocument document;
    file.head = readDeviceSettings(bytes, &document);
    if (file.head.kind == DeviceSettingsHead::Kind::DeviceFile) {
        file.document = document;
        file.device = document.documentElement().firstChildElement(QLatin1String(deviceName));
    }
    return file;
}

DeviceSettingsSaveResult ProbeDevice::saveSettingsFile(const QString& path, const QString& settingsId,
                                                       const OtherDeviceConfirmation& overwriteAnyway)
{
    using Kind = DeviceSettingsSaveResult::Kind;
    DeviceSettingsSaveResult result;
    const XmlFileContent existing = readXmlFile(path);
    const DeviceSettingsFile existingSettings = readDeviceSettingsFile(path);
    if (existing.unreadable() || existingSettings.head.kind == DeviceSettingsHead::Kind::Damaged) {
        result.kind = Kind::Refused;
        return result;
    }

    QString serialNumber;
    readSerialNumber(serialNumber);
    const DeviceSettingsHead& old = existingSettings.head;
    if (old.hasSerial && !old.belongsTo(serialNumber) && !(overwriteAnyway && overwriteAnyway())) {
        result.kind = Kind::OtherDeviceDeclined;
        return result;
    }

    QDomDocument document;
    QDomElement root = document.createElement(QLatin1String(rootName));
    document.appendChild(root);
    appendTextElement(QStringLiteral("FILEDATE"), FileText::dateTime(WallClock::now()), root, document);
    appendTextElement(QStringLiteral("FILENAME"), path, root, document);
    QDomElement device = document.createElement(QLatin1String(deviceName));
    if (!settingsId.isEmpty())
        device.setAttribute(QLatin1String(settingsIdName), xmlSafeText(settingsId));
    root.appendChild(device);
    // A value the probe did not give would be written as 0 or an empty
    // text, and loading the file would later send that: nothing is written.
    writeDeviceBlock(document, device, true, &result.failedReads);
    if (!result.failedReads.isEmpty()) {
        result.kind = Kind::ReadsFailed;
        return result;
    }

    if (!writeXmlFile(path, document, &result.error))
        result.kind = Kind::WriteFailed;
    return result;
}

DeviceSettingsLoadResult ProbeDevice::loadSettingsFile(const QString& path,
                                                       const OtherDeviceConfirmation& importAnyway)
{
    using Kind = DeviceSettingsLoadResult::Kind;
    DeviceSettingsLoadResult result;
    const DeviceSettingsFile file = readDeviceSettingsFile(path);
    switch (file.head.kind) {
    case DeviceSettingsHead::Kind::NotDeviceFile:
        result.kind = Kind::NotDeviceFile;
        return result;
    case DeviceSettingsHead::Kind::Damaged:
        // A file cut short would read the element at the break as empty and
        // send 0; bytes that are no UTF-8 would be sent as replacement
        // characters: a damaged file is not applied at all.
        result.kind = Kind::Damaged;
        result.damage = file.head.damage;
        return result;
    case DeviceSettingsHead::Kind::DeviceFile:
        break;
    }

    if (!file.head.hasDevice) {
        result.missing << QStringLiteral("- Device data");
        return result;
    }
    if (!file.head.hasSerial) {
        result.kind = Kind::NoSerial;
        return result;
    }
    QString serialNumber;
    readSerialNumber(serialNumber);
    if (!file.head.belongsTo(serialNumber) && !(importAnyway && importAnyway())) {
        result.kind = Kind::OtherDeviceDeclined;
        return result;
    }
    readDeviceBlock(file.device, true, &result.missing, &result.notApplied);
    return result;
}

QStringList settingsIdsForSerial(const QStringList& paths, const QString& serialNumber)
{
    QStringList ids;
    ids.reserve(paths.size());
    for (const QString& path : paths) {
        bool opened = false;
        const QByteArray bytes = fileBytes(path, &opened);
        const DeviceSettingsHead head = opened ? scanDeviceSettings(bytes) : DeviceSettingsHead();
        ids << (head.belongsTo(serialNumber) ? head.configurationName() : QStringLiteral(" "));
    }
    return ids;
}
