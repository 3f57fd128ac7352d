#pragma once

#include <QDateTime>
#include <QDomDocument>
#include <QByteArray>
#include <QDomElement>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <vector>

// The document of the current spectra file, kept from one save to the next
// so that a save adds to it instead of reading and parsing the whole file
// again.
//
// A spectra file grows by one DATA element per time step and probe, so the
// document keeps most of them compactly. It is a DOM in which each SPECTRUM
// of a probe block (root > unit block > probe block > SPECTRUM) begins with
// its DATA elements; of that leading run only the last element is a DOM
// node, the earlier ones are held as (step, count) pairs and written in their
// place. Only a DATA element that reads back exactly as it was written (text
// "step count" with a decimal int step and an unsigned 32-bit count, no
// attributes, no other content) is held; every other node stays in the DOM.
// So the file written is byte for byte the file that the DOM holding all its
// DATA as nodes would give, but for one line end: the DOM writes one after
// every processing instruction, also where a text follows it, and reading
// the file back would take that line end into the text. The document writes
// none there, so every text reads back as it was read.
//
// The writers of the file work on the DOM (root()). They see the last DATA
// element of each SPECTRUM, the only one a spectrum plot may replace;
// holdData() holds what they appended, all but the last element again.
class SpectraFileDocument {
public:
    enum class LoadResult {
        Loaded,
        NotReadable,   // the file could not be opened
        // Not XML throughout (truncated, or damaged), or markup that no
        // file of the program holds and that would cost a reader more than
        // time in proportion to the file (markupBeyondLimits,
        // common/xmlmarkup.h): elements nested deeper than
        // kMaxXmlElementDepth, a start tag of more than kMaxXmlAttributes
        // attributes, a document type declaration with an internal subset.
        // Also a file in another encoding than UTF-8, which the program
        // writes only.
        NotWellFormed,
        ForeignRoot // the root element is not OSTREL
    };

    // Reads the file at path in one pass, holding DATA as it goes, so the
    // bulk of the data never becomes DOM nodes; a file as this program
    // writes it is split without a general XML reader (SpectraFileScan).
    // Either way reading stops at the first element nested too deep, and no
    // reader is given markup beyond the other limits, so the time is in
    // proportion to the file and no deep tree reaches the DOM or its
    // recursive writer. Line ends in texts read as line feeds, as XML
    // reads them ("\r\n" and a lone "\r" alike).
    // Anything but Loaded leaves the document empty.
    LoadResult load(const QString& path);
    // An empty document that belongs to no file.
    void clear();

    // The document element; OSTREL, appended first when there is none. The
    // writers reach the DOM through it (ownerDocument()).
    QDomElement root();

    // Holds the leading DATA of every SPECTRUM of a probe block again, all
    // but the last of each run.
    void holdData();

    // Writes the declaration line "<?xml version='1.0' encoding='utf-8'?>"
    // and the document, indented by 4 spaces per level, in UTF-8, replacing
    // the file atomically: a write that fails leaves the earlier file whole.
    // False, with the system's reason in errorString (such as "No space left
    // on device"), when the file was not written.
    // Afterwards the document is what reading the file back would give (no
    // text that the DOM's reading leaves out: domDropsText, common/xmlfile.h),
    // so each save writes what parsing the file and writing it again would.
    bool save(const QString& path, QString* errorString);

    // True when this document is what the file at path holds now: it was
    // loaded from or saved to that path, and the file has not changed since.
    bool isCopyOf(const QString& path) const;

    // The DATA elements held outside the DOM.
    std::size_t heldDataCount() const;

    // A held DATA element.
    struct HeldDatum {
        qint32 step;
        quint32 count;
    };

private:
    struct HeldData {
        QDomElement spectrum;
        std::vector<HeldDatum> data;
    };

    // Takes the document from the rest of a read file and the DATA held out
    // of it, one list per probe SPECTRUM.
    LoadResult adopt(const QByteArray& rest, std::vector<std::vector<HeldDatum>>& spectraData, const QString& path);
    HeldData& heldDataOf(const QDomElement& spectrum);
    void rememberFile(const QString& path);

    QDomDocument document;
    // One entry per SPECTRUM that holds (or held) DATA.
    std::vector<HeldData> held;

    // The file this document is a copy of, as it was when read or written.
    QString filePath;
    qint64 fileSize = -1;
    QDateTime fileModified;
};
