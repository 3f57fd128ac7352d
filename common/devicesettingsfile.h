#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <functional>

// The device settings file (".dev") as its readers take it.
//
// The listing of stored configurations (settingsIdsForSerial, the probe
// widget's menu) and the loader (ProbeDevice::loadSettingsFile) decode a
// file with one reading, in one pass of one streaming parser, so a file that
// one accepts the other accepts, with the same serial number and the same
// configuration name; the loader's document is built in that same pass.
// Element and attribute names are taken as they stand: a name with a prefix
// no namespace declares ("x:NOTE") is a name like any other.
//
// A file is damaged when its bytes are not valid UTF-8 (the system writes
// its files in UTF-8 only, and reads them so whatever encoding they
// declare), when it is not well-formed XML from the first byte to the last,
// when it nests elements deeper than kMaxXmlElementDepth (the root at depth
// 1; the system writes three levels) or when a start tag has more than
// kMaxXmlAttributes attributes (the system writes one); a damaged file is
// neither listed nor applied. Reading stops at the first element nested too
// deep, and before a tag of too many attributes or a document type
// declaration with an internal subset (whose entities and default attributes
// would expand a small file without bound; markupBeyondLimits,
// common/xmlmarkup.h), so it takes time in proportion to the file. A file
// whose root element is not reached before such a stop (the stop lies in its
// prolog, as an internal subset always does, or in the root's own start tag)
// is, like a file cut off there, no device file.
struct DeviceSettingsHead {
    enum class Kind {
        NotDeviceFile, // cannot be opened, or no root element OSTREL
        Damaged,       // root OSTREL, but see above
        DeviceFile,
    };
    Kind kind = Kind::NotDeviceFile;
    // For a damaged file: what is wrong with it, as shown to the user.
    QString damage;
    // Of the root's first DEVICE child and that one's first SN child.
    bool hasDevice = false;
    bool hasSerial = false;
    QString serial;
    bool hasSettingsId = false;
    QString settingsId;

    // A device file whose serial number is serialNumber (exactly).
    bool belongsTo(const QString& serialNumber) const;
    // The name the configuration is listed under: its SETTINGS-ID, or
    // "Unknown" when DEVICE has none.
    QString configurationName() const;
};

// Scans the whole file once, with a streaming parser.
DeviceSettingsHead scanDeviceSettings(const QByteArray& bytes);

// A device settings file read for loading: the scan, and for a device file
// the document of its elements, attributes and texts (built in the same
// pass; a text that the DOM's reading leaves out, domDropsText in
// common/xmlfile.h, is left out, a CDATA section kept) with its DEVICE
// element. Anything but a device file leaves both null.
struct DeviceSettingsFile {
    DeviceSettingsHead head;
    QDomDocument document;
    QDomElement device;
};

DeviceSettingsFile readDeviceSettingsFile(const QString& path);

// Asked by a load or save when the file belongs to another probe (its SN is
// not the probe's serial number): true goes on, false ends the operation
// with nothing applied or written; an empty one counts as false. The caller
// decides how to ask.
using OtherDeviceConfirmation = std::function<bool()>;

// What loading a device settings file into a probe came to
// (ProbeDevice::loadSettingsFile). Nothing is shown: the caller decides.
struct DeviceSettingsLoadResult {
    enum class Kind {
        // The file was taken: its settings went to the probe as far as it
        // holds them; missing and notApplied say what did not.
        Loaded,
        NotDeviceFile, // cannot be opened, or no root element OSTREL: nothing applied
        Damaged,       // see DeviceSettingsHead: nothing applied, damage says why
        NoSerial,      // DEVICE without SN: nothing applied
        OtherDeviceDeclined, // another probe's file, not confirmed: nothing applied
    };
    Kind kind = Kind::Loaded;
    QString damage;
    // Lines "- name" of the settings absent from the file ("- Device data"
    // alone when the file has no DEVICE).
    QStringList missing;
    // Lines "- ..." of the settings that did not reach the probe, with why.
    QStringList notApplied;
};

// What saving a probe's settings to a device settings file came to
// (ProbeDevice::saveSettingsFile). Nothing is shown: the caller decides.
struct DeviceSettingsSaveResult {
    enum class Kind {
        Written,
        // The existing file is no readable XML or is damaged: it may hold
        // what the user still wants and is not overwritten.
        Refused,
        OtherDeviceDeclined, // the existing file is another probe's, not confirmed: untouched
        ReadsFailed,         // reads of the probe failed (failedReads): nothing written
        WriteFailed,         // the write failed (error): the old file is kept
    };
    Kind kind = Kind::Written;
    // Lines "- name" of the probe reads that failed.
    QStringList failedReads;
    // The system's reason for a failed write.
    QString error;

    bool written() const { return kind == Kind::Written; }
};
