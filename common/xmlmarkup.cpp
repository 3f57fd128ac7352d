#include "common/xmlmarkup.h"

#include <QtGlobal>

// Literals, comments, instructions, CDATA sections and a document type
// declaration with its internal subset are passed over. A file this
// misreads is no well-formed XML, and the stream reader stops at its error
// first.
bool AttributeCounter::follow(char32_t c)
{
    switch (markup_) {
    case Markup::Content:
        if (c == '<')
            markup_ = Markup::Open;
        break;
    case Markup::Open:
        matched_ = 0;
        if (c == '!') {
            markup_ = Markup::Bang;
        } else if (c == '?') {
            markup_ = Markup::Instruction;
        } else if (c == '/') {
            markup_ = Markup::EndTag;
        } else {
            markup_ = Markup::StartTag;
            attributes_ = 0;
        }
        break;
    case Markup::StartTag:
        if (c == '\'' || c == '"') {
            markup_ = Markup::Literal;
            quote_ = c;
        } else if (c == '=') {
            return ++attributes_ <= kMaxXmlAttributes;
        } else if (c == '>') {
            markup_ = Markup::Content;
        }
        break;
    case Markup::Literal:
        if (c == quote_)
            markup_ = Markup::StartTag;
        break;
    case Markup::EndTag:
        if (c == '>')
            markup_ = Markup::Content;
        break;
    case Markup::Instruction:
    case Markup::DeclarationInstruction: // up to "?>"
        if (c == '>' && matched_ == 1)
            markup_ = markup_ == Markup::Instruction ? Markup::Content : Markup::Declaration;
        matched_ = c == '?' ? 1 : 0;
        break;
    case Markup::Bang: // "--" begins a comment, "[" a CDATA section, anything else a declaration
        if (c == '-' && matched_ == 0) {
            matched_ = 1;
        } else if (c == '-') {
            markup_ = Markup::Comment;
            matched_ = 0;
        } else if (c == '[' && matched_ == 0) {
            markup_ = Markup::CData;
        } else {
            markup_ = Markup::Declaration;
            matched_ = 0;
            brackets_ = 0;
            return follow(c);
        }
        break;
    case Markup::Comment:
    case Markup::DeclarationComment: // up to "-->"
    case Markup::CData:              // up to "]]>"
        if (c == (markup_ == Markup::CData ? ']' : '-')) {
            matched_ = qMin(matched_ + 1, 2);
            break;
        }
        if (c == '>' && matched_ == 2)
            markup_ = markup_ == Markup::DeclarationComment ? Markup::Declaration : Markup::Content;
        matched_ = 0;
        break;
    case Markup::Declaration:
        // Markup inside the internal subset: "<?" and "<!--" begin what may
        // hold quotes and brackets that count for nothing.
        if (c == '<') {
            matched_ = 1;
            break;
        }
        if (c == '?' && matched_ == 1) {
            markup_ = Markup::DeclarationInstruction;
            matched_ = 0;
            break;
        }
        if ((c == '!' && matched_ == 1) || (c == '-' && matched_ == 2)) {
            ++matched_;
            break;
        }
        if (c == '-' && matched_ == 3) {
            markup_ = Markup::DeclarationComment;
            matched_ = 0;
            break;
        }
        matched_ = 0;
        if (c == '\'' || c == '"') {
            markup_ = Markup::DeclarationLiteral;
            quote_ = c;
        } else if (c == '[') {
            ++brackets_;
        } else if (c == ']') {
            --brackets_;
        } else if (c == '>' && brackets_ <= 0) {
            markup_ = Markup::Content;
        }
        break;
    case Markup::DeclarationLiteral:
        if (c == quote_)
            markup_ = Markup::Declaration;
        break;
    }
    return true;
}
