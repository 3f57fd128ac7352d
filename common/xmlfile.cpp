#include "common/xmlfile.h"

#include "common/xmlmarkup.h"

#include <QDomElement>
#include <QDomText>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlInputSource>

#include <algorithm>

namespace {

bool isXmlCharacter(uint codePoint)
{
    return codePoint == 0x9 || codePoint == 0xA || codePoint == 0xD
        || (codePoint >= 0x20 && codePoint <= 0xD7FF)
        || (codePoint >= 0xE000 && codePoint <= 0xFFFD)
        || (codePoint >= 0x10000 && codePoint <= 0x10FFFF);
}

// The characters of an XML file as the DOM's parser decodes them: by its
// first bytes (a byte-order mark, or the zero bytes of a 16- or 32-bit
// encoding around its first "<") and then by the encoding its declaration
// names, with replacement characters for bytes that do not decode.
QString domCharacters(const QByteArray& bytes)
{
    QString text;
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QXmlInputSource source;
    source.setData(bytes);
    text = source.data();
    QT_WARNING_POP
    return text;
}

bool& commitsFail()
{
    static bool fail = false;
    return fail;
}

} // namespace

bool commitSaveFile(QSaveFile& file)
{
    if (commitsFail())
        file.cancelWriting();
    return file.commit();
}

void setCommitsFailForTesting(bool fail)
{
    commitsFail() = fail;
}

QString xmlSafeText(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe += c;
            safe += text.at(++i);
        } else if (!c.isSurrogate() && isXmlCharacter(c.unicode())) {
            safe += c;
        } else {
            safe += QChar(QChar::ReplacementCharacter);
        }
    }
    return safe;
}

void appendTextElement(const QString& tag, const QString& text, QDomNode parent, QDomDocument document)
{
    if (parent.isNull())
        return;
    QDomElement element = document.createElement(tag);
    if (element.isNull())
        return;
    const QDomText textNode = document.createTextNode(xmlSafeText(text));
    if (!textNode.isNull())
        element.appendChild(textNode);
    parent.appendChild(element);
}

bool domDropsText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

XmlFileContent readXmlFile(const QString& path)
{
    XmlFileContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    content.opened = true;
    const QByteArray bytes = file.readAll();
    content.empty = bytes.isEmpty();
    // The DOM's parser takes time in the square of the depth and a stack
    // frame per level, and it reads on past errors that a stream reader
    // stops at (an attribute given twice): the depth is that of the markup
    // itself, followed in the characters the parser is given. Nor does it
    // get an internal subset, whose entities and default attributes it
    // expands without bound, or a tag of more attributes than any reader
    // takes.
    const QString text = domCharacters(bytes);
    content.wellFormed = !markupBeyondLimits(text, kMaxXmlElementDepth).found() && content.document.setContent(text);
    return content;
}

bool writeXmlFile(const QString& path, const QDomDocument& document, QString* errorString)
{
    // Unbuffered (the text stream buffers), so a failing write is seen with
    // its reason: committing does not check the flush of a buffer.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered);
    if (written) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << "<?xml version='1.0' encoding='utf-8'?>\n";
        document.save(stream, 4);
        stream.flush();
        written = stream.status() == QTextStream::Ok && commitSaveFile(file);
    }
    if (!written && errorString)
        *errorString = file.errorString();
    return written;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* errorString)
{
    // Unbuffered, so a write that fails shows at once, with the system's
    // reason: committing does not check the last flush of a buffer and would
    // put a cut-off file in place of the earlier one.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered);
    for (qint64 done = 0; written && done < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + done, bytes.size() - done);
        written = count > 0;
        done += count;
    }
    written = written && commitSaveFile(file);
    if (!written && errorString)
        *errorString = file.errorString();
    return written;
}
