// The entry functions of the readers of the files that the acquisition
// program continues and applies: its current spectra file and the device
// settings files. Both readers take a path, so each input is written to a
// file of a folder of the run's own first.
#include "tests/fuzz/fuzzentries.h"

#include "acquisition/spectrafiledocument.h"
#include "acquisition/spectrafilescan.h"
#include "common/devicesettingsfile.h"
#include "common/probedevice.h"
#include "common/xmlfile.h"
#include "common/xmlmarkup.h"

#include <QByteArray>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

QString filePath(const char* name)
{
    static const QTemporaryDir folder;
    return QDir(folder.path()).filePath(QLatin1String(name));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A current spectra file loaded, and what its saves wrote.
struct Loaded {
    SpectraFileDocument::LoadResult result = SpectraFileDocument::LoadResult::NotReadable;
    QByteArray firstSave;
    std::string broken;
};

// Loads bytes as the current file and, when they load, saves the document
// twice: the second save writes what the first did. Anything but a load
// leaves the document empty.
Loaded loadAndSaveTwice(const QByteArray& bytes, const char* name)
{
    Loaded loaded;
    const QString path = filePath(name);
    if (!writeFile(path, bytes)) {
        loaded.broken = "the input could not be written to a file";
        return loaded;
    }
    SpectraFileDocument document;
    loaded.result = document.load(path);
    if (loaded.result != SpectraFileDocument::LoadResult::Loaded) {
        if (document.heldDataCount() != 0 || document.isCopyOf(path) || !document.root().childNodes().isEmpty())
            loaded.broken = "a refused load that leaves content in the document";
        return loaded;
    }
    if (!document.isCopyOf(path)) {
        loaded.broken = "a loaded document that is no copy of its file";
        return loaded;
    }
    const QString saved = filePath("saved.vetra");
    QString error;
    if (!document.save(saved, &error)) {
        loaded.broken = "a save that fails: " + error.toStdString();
        return loaded;
    }
    loaded.firstSave = readFile(saved);
    if (!document.save(saved, &error) || readFile(saved) != loaded.firstSave)
        loaded.broken = "a second save that differs from the first";
    return loaded;
}

// Whether a file the document saved has an element of two attributes or
// more: the DOM writes them in the order of a hash table, which the order
// they were read in changes, so such a file may not read back to the same
// bytes.
bool hasElementOfAttributes(const QByteArray& saved)
{
    QXmlStreamReader reader(saved);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.attributes().size() > 1)
            return true;
    return false;
}

using Head = DeviceSettingsHead;

bool operator==(const Head& a, const Head& b)
{
    return a.kind == b.kind && a.damage == b.damage && a.hasDevice == b.hasDevice && a.hasSerial == b.hasSerial
        && a.serial == b.serial && a.hasSettingsId == b.hasSettingsId && a.settingsId == b.settingsId;
}

// Whether the XML declaration of the bytes names UTF-8 (or no encoding).
bool declaresUtf8(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    return reader.readNext() != QXmlStreamReader::StartDocument || namesUtf8(reader.documentEncoding());
}

// The texts of the loader's DEVICE children against those the DOM's reading
// gives (the texts readDeviceBlock applies), where both take the file and
// read it in one encoding: the loader reads the bytes as UTF-8 whatever the
// declaration names, the DOM's reading decodes them as it names. A text in
// which the DOM's reading holds a "\r" is passed over: that parser keeps the
// line ends of the file as they stand, where XML (and the stream reader)
// reads "\r\n" and a lone "\r" as a line feed, so its "\r" may be either.
std::string checkDeviceTexts(const DeviceSettingsFile& file, const QString& path, const QByteArray& bytes)
{
    const XmlFileContent dom = readXmlFile(path);
    if (!dom.wellFormed || !declaresUtf8(bytes))
        return {};
    const QDomElement device = dom.document.documentElement().firstChildElement(QStringLiteral("DEVICE"));
    for (QDomElement child = device.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString text = device.firstChildElement(child.tagName()).text();
        const QDomElement read = file.device.firstChildElement(child.tagName());
        if (!text.contains(QLatin1Char('\r')) && (read.isNull() || read.text() != text))
            return "a device text that the loader reads otherwise than the DOM's reading";
    }
    return {};
}

} // namespace

std::string checkSpectraFileDocument(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const Loaded loaded = loadAndSaveTwice(bytes, "current.vetra");
    if (!loaded.broken.empty())
        return loaded.broken;
    if (loaded.result == SpectraFileDocument::LoadResult::Loaded && !hasElementOfAttributes(loaded.firstSave)) {
        // From the second save on, loading and saving gives the same bytes.
        const Loaded again = loadAndSaveTwice(loaded.firstSave, "again.vetra");
        if (!again.broken.empty())
            return again.broken;
        if (again.result != SpectraFileDocument::LoadResult::Loaded)
            return "a saved file that does not load again";
        if (again.firstSave != loaded.firstSave)
            return "a saved file that a load and a save change";
    }

    // What the quick split takes, the general reader takes alike: the same
    // file with a comment after its root (which the quick split leaves to
    // it) loads or not as the file does, and saves the same with that
    // comment.
    SpectraFileScan::Result split;
    if (!SpectraFileScan::split(bytes.constData(), bytes.size(), &split))
        return {};
    const QByteArray comment = "<!-- general -->\n";
    const Loaded general = loadAndSaveTwice(bytes + comment, "general.vetra");
    if (!general.broken.empty())
        return general.broken;
    if ((general.result == SpectraFileDocument::LoadResult::Loaded)
        != (loaded.result == SpectraFileDocument::LoadResult::Loaded))
        return "the quick split and the general reader disagree on whether a file loads";
    if (general.result == SpectraFileDocument::LoadResult::Loaded && general.firstSave != loaded.firstSave + comment)
        return "the quick split and the general reader save a file otherwise";
    return {};
}

std::string checkDeviceSettingsFile(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString path = filePath("settings.dev");
    if (!writeFile(path, bytes))
        return "the input could not be written to a file";
    const DeviceSettingsFile file = readDeviceSettingsFile(path);
    const Head& head = file.head;
    if (!(scanDeviceSettings(bytes) == head))
        return "the listing's reading and the loader's differ";
    for (const QString& serial : {QStringLiteral("SP-1001"), head.serial}) {
        const QString listed = settingsIdsForSerial({path}, serial).value(0);
        if (listed != (head.belongsTo(serial) ? head.configurationName() : QStringLiteral(" ")))
            return "the listing and the loader disagree";
    }
    switch (head.kind) {
    case Head::Kind::NotDeviceFile:
        if (!(head == Head()) || !file.document.isNull())
            return "no device file that hands out content";
        return {};
    case Head::Kind::Damaged:
        if (head.damage.isEmpty() || head.hasDevice || !file.document.isNull())
            return "a damaged file without its damage, or with content";
        return {};
    case Head::Kind::DeviceFile:
        break;
    }
    if (!head.damage.isEmpty() || file.document.documentElement().tagName() != QLatin1String("OSTREL"))
        return "a device file with damage, or without its root";
    if (file.device.isNull() != !head.hasDevice)
        return "a device file whose DEVICE the loader does not hold";
    if (head.hasSerial && file.device.firstChildElement(QStringLiteral("SN")).text() != head.serial)
        return "a serial number that the loader holds otherwise than the listing reads it";
    return checkDeviceTexts(file, path, bytes);
}
