/*
 * Each public function passes its extension to one helper, which does the path work.
 */
#include "common/filenames.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString withExtension(const QString& path, const char* extension)
{
    const QFileInfo file(path);
    // Only the last extension goes: "/data/run.1.vetra" with ".csv" gives "/data/run.1.csv".
    // "/data/run.1.ostrel" gives the same, so different inputs can share one output name.
    return QDir(file.path()).absoluteFilePath(file.completeBaseName() + QLatin1String(extension));
}

} // namespace

QString htmlFileName(const QString& path) { return withExtension(path, ".html"); }
QString textFileName(const QString& path) { return withExtension(path, ".txt"); }
QString pdfFileName(const QString& path) { return withExtension(path, ".pdf"); }
QString csvFileName(const QString& path) { return withExtension(path, ".csv"); }
QString deviceFileName(const QString& path) { return withExtension(path, ".dev"); }
QString documentFileName(const QString& path) { return withExtension(path, ".ostrel"); }
QString spectraFileName(const QString& path) { return withExtension(path, ".vetra"); }
