// The device settings file (".dev"): one probe's settings under the root
// OSTREL, with the date and path of writing and the device block.
#include "probedevice.h"

#include "messagebox.h"
#include "xmlfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace {

const char* const rootName = "OSTREL";
const char* const deviceName = "DEVICE";
const char* const serialName = "SN";
const char* const settingsIdName = "SETTINGS-ID";

const char* const savingTitle = "Saving device settings";
const char* const loadingTitle = "Loading device settings";

QDomElement deviceElementOf(const QDomDocument& document)
{
    const QDomElement root = document.documentElement();
    if (root.isNull() || root.tagName() != QLatin1String(rootName))
        return QDomElement();
    return root.firstChildElement(QLatin1String(deviceName));
}

// Finds the settings ID of device settings files that belong to one probe.
// One XML reader serves every file, and each file is parsed only as far as
// its serial number: the menu of stored configurations lists whole folders.
class SettingsIdScanner {
public:
    explicit SettingsIdScanner(const QString& serialNumber) : serialNumber_(serialNumber)
    {
        xml_.setNamespaceProcessing(false);
    }

    // The SETTINGS-ID of DEVICE ("Unknown" without one) when its SN is the
    // probe's serial number, else a single blank.
    QString settingsIdOf(const QString& path)
    {
        const QString none = QStringLiteral(" ");
        // Unbuffered: the whole file is taken in one read.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text | QIODevice::Unbuffered))
            return none;
        xml_.clear();
        xml_.addData(file.readAll());
        if (!xml_.readNextStartElement() || xml_.qualifiedName() != QLatin1String(rootName)
            || !enterChild(deviceName))
            return none;
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (!enterChild(serialName))
            return none;
        const QString serial = xml_.readElementText(QXmlStreamReader::IncludeChildElements);
        if (xml_.hasError() || serial != serialNumber_)
            return none;
        const QLatin1String idName(settingsIdName);
        return attributes.hasAttribute(idName) ? attributes.value(idName).toString() : QStringLiteral("Unknown");
    }

private:
    // Moves to the first child element of the current element named name.
    bool enterChild(const char* name)
    {
        while (xml_.readNextStartElement()) {
            if (xml_.qualifiedName() == QLatin1String(name))
                return true;
            xml_.skipCurrentElement();
        }
        return false;
    }

    QString serialNumber_;
    QXmlStreamReader xml_;
};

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
    if (existing.unreadable()) {
        Messages::critical(nullptr, QLatin1String(savingTitle),
                           QStringLiteral("The file %1 is not a readable XML file and was not overwritten.\n\n"
                                          "Please choose another file.")
                               .arg(QDir::toNativeSeparators(path)));
        return false;
    }

    QString serialNumber;
    readSerialNumber(serialNumber);
    const QDomElement oldSerial = deviceElementOf(existing.document).firstChildElement(QLatin1String(serialName));
    if (!oldSerial.isNull() && oldSerial.text() != serialNumber) {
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
    writeDeviceBlock(document, device, true);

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
    const XmlFileContent content = readXmlFile(path);
    const QDomElement root = content.document.documentElement();
    if (root.isNull() || root.tagName() != QLatin1String(rootName)) {
        Messages::warning(nullptr, QLatin1String(loadingTitle), QStringLiteral("This is not a Ostrel device file..."));
        return;
    }
    // In a file cut short the element at the break reads as empty, which
    // would send 0 to the probe: a damaged file is not applied at all.
    if (!content.wellFormed) {
        Messages::critical(nullptr, QLatin1String(loadingTitle),
                           QStringLiteral("This file is damaged and could not be read completely...\n\n"
                                          "No settings were applied."));
        return;
    }

    QStringList missing;
    QStringList notApplied;
    const QDomElement device = root.firstChildElement(QLatin1String(deviceName));
    if (device.isNull()) {
        missing << QStringLiteral("- Device data");
    } else {
        const QDomElement fileSerial = device.firstChildElement(QLatin1String(serialName));
        if (fileSerial.isNull()) {
            Messages::critical(nullptr, QLatin1String(loadingTitle),
                               QStringLiteral("No serial number data is found in this file..."));
            return;
        }
        QString serialNumber;
        readSerialNumber(serialNumber);
        if (fileSerial.text() != serialNumber) {
            const auto answer = Messages::question(
                nullptr, QLatin1String(loadingTitle),
                QStringLiteral("This file is from a different device...\n\nDo you want to import anyway?"));
            if (answer != QMessageBox::Yes)
                return;
        }
        readDeviceBlock(device, true, &missing, &notApplied);
    }
    showLoadProblems(missing, notApplied);
}

QStringList settingsIdsForSerial(const QStringList& paths, const QString& serialNumber)
{
    SettingsIdScanner scanner(serialNumber);
    QStringList ids;
    ids.reserve(paths.size());
    for (const QString& path : paths)
        ids << scanner.settingsIdOf(path);
    return ids;
}
