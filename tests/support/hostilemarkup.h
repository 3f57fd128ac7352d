#pragma once

#include <QByteArray>

// The markup of hostile files, for the tests of the readers' limits: what a
// file puts where a reader expects a few levels, one attribute or no
// document type declaration.
namespace HostileMarkup {

// Elements "<name>" nested levels deep, then closed.
inline QByteArray nestedElements(int levels, const QByteArray& name = "E")
{
    return ("<" + name + ">").repeated(levels) + ("</" + name + ">").repeated(levels);
}

// Attributes " a0=''", " a1=''" and on: count of them, or more until they
// fill at least bytes.
inline QByteArray emptyAttributes(int count, int bytes = 0)
{
    QByteArray attributes;
    for (int i = 0; i < count || attributes.size() < bytes; ++i)
        attributes += " a" + QByteArray::number(i) + "=''";
    return attributes;
}

// A document type declaration whose internal subset gives every element
// of that name count default attributes of valueSize characters each.
inline QByteArray defaultAttributesDeclaration(const QByteArray& element, int count, int valueSize)
{
    QByteArray list = "<!DOCTYPE OSTREL [<!ATTLIST " + element;
    for (int i = 0; i < count; ++i)
        list += " a" + QByteArray::number(i) + " CDATA '" + QByteArray(valueSize, 'x') + "'";
    return list + ">]>\n";
}

// A document type declaration whose internal subset declares the entity
// "e" of size characters.
inline QByteArray entityDeclaration(int size)
{
    return "<!DOCTYPE OSTREL [<!ENTITY e '" + QByteArray(size, 'x') + "'>]>\n";
}

} // namespace HostileMarkup
