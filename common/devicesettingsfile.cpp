// The device settings file (".dev"): one probe's settings under the root
// OSTREL, with the date and path of writing and the device block.
#include "devicesettingsfile.h"

#include "messagebox.h"
#include "probedevice.h"
#include "xmlfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QXmlStreamReader>

namespace {

const char* const rootName = "OSTREL";
const char* const deviceName = "DEVICE";
const char* const serialName = "SN";
const char* const settingsIdName = "SETTINGS-ID";

const char* const savingTitle = "Saving device settings";
const char* const loadingTitle = "Loading device settings";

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

// Moves to the next child element named name of the element the reader is
// in; false at the end of that element (or of the file).
bool enterChild(QXmlStreamReader& xml, const char* name)
{
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() == QLatin1String(name))
            return true;
        xml.skipCurrentElement();
    }
    return false;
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
    DeviceSettingsHead head;
    // Bytes that are no UTF-8 damage the file; read with replacement
    // characters, the file still shows whether it means to be a device file.
    const QString utf8Problem = utf8Damage(bytes);
    QXmlStreamReader xml;
    if (utf8Problem.isEmpty())
        xml.addData(bytes);
    else
        xml.addData(QString::fromUtf8(bytes));
    xml.setNamespaceProcessing(false);
    if (!xml.readNextStartElement() || xml.qualifiedName() != QLatin1String(rootName))
        return head;
    if (enterChild(xml, deviceName)) {
        head.hasDevice = true;
        const QXmlStreamAttributes attributes = xml.attributes();
        head.hasSettingsId = attributes.hasAttribute(QLatin1String(settingsIdName));
        head.settingsId = attributes.value(QLatin1String(settingsIdName)).toString();
        if (enterChild(xml, serialName)) {
            head.hasSerial = true;
            head.serial = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // Well-formed to the last byte: a break after SN would leave the
    // settings behind it unread.
    while (!xml.atEnd())
        xml.readNext();
    head.damage = utf8Problem;
    if (head.damage.isEmpty() && xml.hasError()) {
        head.damage = QStringLiteral("The file is not well-formed XML: %1 (line %2, column %3).")
                          .arg(xml.errorString())
                          .arg(xml.lineNumber())
                          .arg(xml.columnNumber());
    }
    head.kind = head.damage.isEmpty() ? DeviceSettingsHead::Kind::DeviceFile : DeviceSettingsHead::Kind::Damaged;
    if (head.kind == DeviceSettingsHead::Kind::Damaged) {
        head.hasDevice = head.hasSerial = head.hasSettingsId = false;
        head.serial.clear();
        head.settingsId.clear();
    }
    return head;
}

DeviceSettingsFile readDeviceSettingsFile(const QString& path)
{
    DeviceSettingsFile file;
    bool opened = false;
    const QByteArray bytes = fileBytes(path, &opened);
    if (!opened)
        return file;
    file.head = scanDeviceSettings(bytes);
    if (file.head.kind != DeviceSettingsHead::Kind::DeviceFile)
        return file;
    // The same parser builds the document, so it holds what the scan saw.
    QXmlStreamReader xml(bytes);
    QString error;
    if (!file.document.setContent(&xml, false, &error)) {
        file.head.kind = DeviceSettingsHead::Kind::Damaged;
        file.head.damage = QStringLiteral("The file is not well-formed XML: %1.").arg(error);
        return file;
    }
    file.device = file.document.documentElement().firstChildElement(QLatin1String(deviceName));
    return file;
}

namespace {

void showLoadProblems(const QStringList& missing, const QStringList& notApplied)
{
    QStringList sections;
    if (!missing.isEmpty())
        sections << "Some configuration data is missing from this file...\n" + missing.join('\n');
    if (!notApplied.isEmpty())
        sections << "Some configuration data was not applied to the device...\n" + notApplied.join('\n');
    if (!sections.isEmpty())
        Messages::critical(nullptr, QLatin1String(loadingTitle), sections.join(QStringLiteral("\n\n")));
}

} // namespace

bool ProbeDevice::saveSettingsFile(const QString& path, const QString& settingsId)
{
    const XmlFileContent existing = readXmlFile(path);
    const DeviceSettingsFile existingSettings = readDeviceSettingsFile(path);
    if (existing.unreadable() || existingSettings.head.kind == DeviceSettingsHead::Kind::Damaged) {
        Messages::critical(nullptr, QLatin1String(savingTitle),
                           QStringLiteral("The file %1 is not a readable XML file and was not overwritten.\n\n"
                                          "Please choose another file.")
                               .arg(QDir::toNativeSeparators(path)));
        return false;
    }

    QString serialNumber;
    readSerialNumber(serialNumber);
    const DeviceSettingsHead& old = existingSettings.head;
    if (old.hasSerial && !old.belongsTo(serialNumber)) {
        const auto answer = Messages::question(
            nullptr, QLatin1String(savingTitle),
            QStringLiteral("This file is from a different device...\n\nDo you want to overwrite anyway?"));
        if (answer != QMessageBox::Yes)
            return false;
    }

    QDomDocument document;
    QDomElement root = document.createElement(QLatin1String(rootName));
    document.appendChild(root);
    appendTextElement(QStringLiteral("FILEDATE"), QDateTime::currentDateTime().toString(Qt::ISODate), root,
                      document);
    appendTextElement(QStringLiteral("FILENAME"), path, root, document);
    QDomElement device = document.createElement(QLatin1String(deviceName));
    if (!settingsId.isEmpty())
        device.setAttribute(QLatin1String(settingsIdName), xmlSafeText(settingsId));
    root.appendChild(device);
    // A value the probe did not give would be written as 0 or an empty
    // text, and loading the file would later send that: nothing is written.
    QStringList failedReads;
    writeDeviceBlock(document, device, true, &failedReads);
    if (!failedReads.isEmpty()) {
        Messages::critical(nullptr, QLatin1String(savingTitle),
                           QStringLiteral("Some settings could not be read from the device...\n%1\n\n"
                                          "The file %2 was not written.")
                               .arg(failedReads.join(QLatin1Char('\n')), QDir::toNativeSeparators(path)));
        return false;
    }

    QString error;
    if (!writeXmlFile(path, document, &error)) {
        Messages::critical(nullptr, QLatin1String(savingTitle),
                           QStringLiteral("The device settings could not be written to the file %1.\n\n%2")
                               .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    return true;
}

void ProbeDevice::loadSettingsFile(const QString& path)
{
    const DeviceSettingsFile file = readDeviceSettingsFile(path);
    switch (file.head.kind) {
    case DeviceSettingsHead::Kind::NotDeviceFile:
        Messages::warning(nullptr, QLatin1String(loadingTitle), QStringLiteral("This is not a Ostrel device file..."));
        return;
    case DeviceSettingsHead::Kind::Damaged:
        // A file cut short would read the element at the break as empty and
        // send 0; bytes that are no UTF-8 would be sent as replacement
        // characters: a damaged file is not applied at all.
        Messages::critical(nullptr, QLatin1String(loadingTitle),
                           QStringLiteral("This file is damaged and could not be read completely...\n\n%1\n\n"
                                          "No settings were applied.")
                               .arg(file.head.damage));
        return;
    case DeviceSettingsHead::Kind::DeviceFile:
        break;
    }

    QStringList missing;
    QStringList notApplied;
    if (!file.head.hasDevice) {
        missing << QStringLiteral("- Device data");
    } else {
        if (!file.head.hasSerial) {
            Messages::critical(nullptr, QLatin1String(loadingTitle),
                               QStringLiteral("No serial number data is found in this file..."));
            return;
        }
        QString serialNumber;
        readSerialNumber(serialNumber);
        if (!file.head.belongsTo(serialNumber)) {
            const auto answer = Messages::question(
                nullptr, QLatin1String(loadingTitle),
                QStringLiteral("This file is from a different device...\n\nDo you want to import anyway?"));
            if (answer != QMessageBox::Yes)
                return;
        }
        readDeviceBlock(file.device, true, &missing, &notApplied);
    }
    showLoadProblems(missing, notApplied);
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
