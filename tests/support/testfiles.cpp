/*
 * Resolves names against the running test's home folder and moves whole files as bytes, reporting
 * failures through gtest checks.
 */
#include "tests/support/testfiles.h"

#include "tests/support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

QString homePath(const QString& name)
{
    // An absolute name is returned as it is, even outside the home folder.
    return QDir(TestEnvironment::homeDir()).absoluteFilePath(name);
}

QString homeFolder(const QString& name)
{
    QDir(TestEnvironment::homeDir()).mkpath(name);
    return homePath(name);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    EXPECT_TRUE(opened) << path.toStdString() << " cannot be read";
    return opened ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size()) << path.toStdString();
}

QString writeHomeFile(const QString& name, const QByteArray& content)
{
    const QString path = homePath(name);
    // A failed ASSERT leaves only writeBytes(), so the path is returned even then.
    writeBytes(path, content);
    return path;
}
