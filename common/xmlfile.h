#pragma once

#include <QDomDocument>
#include <QDomNode>
#include <QString>
#include <QStringView>

class QSaveFile;

// XML files of both programs: the text elements they are made of, and reading
// and writing whole files.

// Appends to parent an element named tag holding exactly one text node with
// text (also when text is empty). Nothing happens when parent is null.
// Characters that XML 1.0 cannot carry (control characters, lone surrogates)
// are written as U+FFFD, so the file always parses again.
void appendTextElement(const QString& tag, const QString& text, QDomNode parent, QDomDocument document);

// text with every character that XML 1.0 does not allow replaced by U+FFFD.
QString xmlSafeText(const QString& text);

// What reading an XML file gave: the document as the parser left it (empty
// when the file could not be opened; parse errors do not stop the parser's
// use), whether the file could be opened, whether it held any byte, and
// whether it parsed as a whole. A file whose markup goes beyond what the
// readers of the system's files take (markupBeyondLimits, common/xmlmarkup.h:
// elements nested deeper than kMaxXmlElementDepth, a start tag of more than
// kMaxXmlAttributes attributes, a document type declaration with an internal
// subset) is not well-formed here and leaves the document empty; the time
// then stays in proportion to the file, and the stack bounded.
struct XmlFileContent {
    QDomDocument document;
    bool opened = false;
    bool empty = true;
    bool wellFormed = false;

    // True when the file holds something that is not XML: overwriting it
    // could destroy what it holds.
    bool unreadable() const { return opened && !empty && !wellFormed; }
};

XmlFileContent readXmlFile(const QString& path);

// Whether reading a file into a DOM (readXmlFile) leaves out text, a run of
// character data between two pieces of markup: it does when the run is
// empty or white space only, white space as QChar::isSpace has it (no-break
// spaces included, after references are resolved). CDATA sections are kept
// whatever they hold. Every reader of the system's files that does not build
// its DOM this way keeps text by this rule, so a text of blanks only (a
// device block's "<SN> </SN>") reads the same everywhere.
bool domDropsText(QStringView text);

// Writes the declaration line "<?xml version='1.0' encoding='utf-8'?>", then
// the document indented by 4 spaces per level, in UTF-8. The document must
// not hold a declaration of its own. The file is replaced atomically: a write
// that fails part-way leaves the earlier file as it was. Returns false, with
// the reason in errorString when given, when the file could not be written.
bool writeXmlFile(const QString& path, const QDomDocument& document, QString* errorString = nullptr);

// Replaces the file at path atomically with bytes: a write that fails at any
// point (a full disk included) leaves the earlier file as it was. Returns
// false, with the system's reason in errorString when given, when the file
// was not written. The file is opened in text mode.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* errorString = nullptr);

// Puts a save file that was written in full in the place of the earlier
// file: the commit that every atomic write of both programs ends with. False,
// with the reason in the file's errorString, when the earlier file stays as
// it was (the written copy is then gone).
bool commitSaveFile(QSaveFile& file);

// The seam for tests: while set, commitSaveFile fails as a refused commit
// would, so that a test sees what each writer makes of it.
void setCommitsFailForTesting(bool fail);
