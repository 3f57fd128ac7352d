#pragma once

#include <QByteArray>
#include <QString>

// Files of the running test: paths in its home folder, and whole files read
// and written as bytes.

// The absolute path of name in the test's home folder; the folder itself for
// an empty name.
QString homePath(const QString& name = QString());
// A folder of the home folder, made when missing; its absolute path.
QString homeFolder(const QString& name);
// The bytes of a file. One that cannot be read fails the test and gives
// "<missing>", so that it never passes for an empty file.
QByteArray fileBytes(const QString& path);
// Writes content as the whole file; a file that cannot be opened fails the
// test.
void writeBytes(const QString& path, const QByteArray& content);
// The same for name in the home folder; its path.
QString writeHomeFile(const QString& name, const QByteArray& content);
