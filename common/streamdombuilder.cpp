/*
 * Builds DOM elements from a stream reader's tokens, one per call of take. Elements still open
 * wait on a stack, innermost last, and text collects in text_ until another kind of token ends it.
 * take returns a null element until the outermost one closes; closeAll finishes whatever is still
 * open.
 */
#include "common/streamdombuilder.h"

#include "common/xmlfile.h"

#include <QXmlStreamReader>

QDomElement StreamDomBuilder::take(const QXmlStreamReader& reader)
{
    const QXmlStreamReader::TokenType token = reader.tokenType();
    if (token == QXmlStreamReader::Characters && !reader.isCDATA()) {
        text_ += reader.text();
        return QDomElement();
    }
    // Runs before the stack changes, so the text lands in the element that held it, ahead of a new
    // child.
    endText();
    switch (token) {
    case QXmlStreamReader::StartElement: {
        QDomElement element = document_.createElement(reader.qualifiedName().toString());
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        open_.push_back(element);
        break;
    }
    case QXmlStreamReader::EndElement:
        if (!open_.empty()) {
            const QDomElement done = close();
            if (open_.empty())
                return done;
        }
        break;
    case QXmlStreamReader::Characters: // a CDATA section
        if (!open_.empty())
            open_.back().appendChild(document_.createCDATASection(reader.text().toString()));
        break;
    // A comment adds no node but still splits the text: "x", a comment and "y" make two text
    // nodes.
    default:
        break;
    }
    return QDomElement();
}

QDomElement StreamDomBuilder::closeAll()
{
    endText();
    QDomElement outermost;
    while (!open_.empty())
        outermost = close();
    return outermost;
}

void StreamDomBuilder::endText()
{
    if (!open_.empty() && !domDropsText(text_))
        open_.back().appendChild(document_.createTextNode(text_));
    text_.clear();
}

QDomElement StreamDomBuilder::close()
{
    QDomElement done = open_.back();
    open_.pop_back();
    // An element joins its parent only on closing, when its own content is complete.
    if (!open_.empty())
        open_.back().appendChild(done);
    return done;
}
