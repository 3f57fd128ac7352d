#pragma once

#include "common/xmldepth.h"

// Follows the markup of an XML file one character at a time, as far as
// telling start tags and their attributes from everything else needs: the
// readers of the system's files find a start tag of more than
// kMaxXmlAttributes attributes with it in linear time, before the stream
// reader, which would take time with the square of the tag's size, sees the
// tag. The characters are those of the file as its reader decodes them (the
// bytes of an ASCII-compatible encoding, whose markup is all ASCII, do as
// well).
class AttributeCounter {
public:
    // False at the "=" of an attribute beyond kMaxXmlAttributes.
    bool follow(char32_t c);

private:
    enum class Markup : unsigned char {
        Content,
        Open, // after "<"
        StartTag,
        Literal, // an attribute value
        EndTag,
        Instruction,
        Bang, // after "<!"
        Comment,
        CData,
        Declaration, // a document type declaration
        DeclarationLiteral,
        DeclarationComment,
        DeclarationInstruction,
    };
    Markup markup_ = Markup::Content;
    int attributes_ = 0; // of the start tag being followed
    int matched_ = 0;    // characters of a delimiter matched
    int brackets_ = 0;   // "[" open in a document type declaration
    char32_t quote_ = 0; // that opened the literal being followed
};
