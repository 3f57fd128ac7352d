#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// One key of a program's settings store: its path, the type of its value and
// the value a store without the key gives. Reads and writes go to the store
// of the running application (organisation and application name), so tests
// that isolate the store isolate every key.
template <typename T>
struct SettingsKey {
    const char* path;
    T defaultValue;

    QString name() const { return QString::fromLatin1(path); }
    T read() const { return QSettings().value(name(), QVariant::fromValue(defaultValue)).template value<T>(); }
    void write(const T& value) const { QSettings().setValue(name(), QVariant::fromValue(value)); }
    bool isStored() const { return QSettings().contains(name()); }
};
