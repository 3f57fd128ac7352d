#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// One key of a program's settings store: its path, the type of its value and
// the value a store without the key gives. Reads and writes go to the store
// of the running application (organisation and application name), so tests
// that isolate the store isolate every key. Each call opens the store anew:
// a value that does not change while the program runs is read once where it
// is needed and passed on.
template <typename T>
struct SettingsKey {
    const char* path;
    T defaultValue;

    QString name() const { return QString::fromLatin1(path); }
    T read() const { return readOr(defaultValue); }
    // The stored value, or fallback when the key is not stored: for the
    // readers whose default depends on the running program (the home folder,
    // translated texts), which the key's declaration documents.
    T readOr(const T& fallback) const
    {
        return QSettings().value(name(), QVariant::fromValue(fallback)).template value<T>();
    }
    void write(const T& value) const { QSettings().setValue(name(), QVariant::fromValue(value)); }
    bool isStored() const { return QSettings().contains(name()); }
};

// A family of keys told apart by a number appended to the path: stem "a/b"
// names "a/b0", "a/b1", ... (one key per unit, say), each with the same type
// and default.
template <typename T>
struct NumberedSettingsKey {
    const char* stem;
    T defaultValue;

    QString name(int number) const { return QString::fromLatin1(stem) + QString::number(number); }
    T read(int number) const
    {
        return QSettings().value(name(number), QVariant::fromValue(defaultValue)).template value<T>();
    }
    void write(int number, const T& value) const { QSettings().setValue(name(number), QVariant::fromValue(value)); }
    bool isStored(int number) const { return QSettings().contains(name(number)); }
};
