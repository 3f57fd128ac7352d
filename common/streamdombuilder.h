#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <vector>

class QXmlStreamReader;

// Builds DOM elements from the tokens of a stream reader, keeping what the
// system's DOM reading of the same file keeps: elements with their
// attributes (names as they stand), CDATA sections, and the text between two
// pieces of markup unless the DOM leaves it out (domDropsText,
// common/xmlfile.h), judged whole however many pieces the reader hands it
// out in. Comments, processing instructions and every other token are left
// out. An element joins its parent only once it is whole: appending to a
// node in a tree walks up to the tree's top, appending to one in no tree
// does not, so the time stays in proportion to the elements however deep.
class StreamDomBuilder {
public:
    explicit StreamDomBuilder(QDomDocument& document) : document_(document) {}

    // Takes the token the reader stands at. At the end tag of an element no
    // open element holds, returns that element, whole; else a null element.
    QDomElement take(const QXmlStreamReader& reader);
    // Whether an element is open.
    bool building() const { return !open_.empty(); }
    // Closes every element still open (reading stopped inside them) and
    // returns the outermost; a null element when none was open.
    QDomElement closeAll();

private:
    void endText();
    QDomElement close();

    QDomDocument& document_;
    std::vector<QDomElement> open_;
    QString text_; // since the last markup
};
