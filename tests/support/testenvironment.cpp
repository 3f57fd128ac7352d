/*
 * Keeps the home path and message recorder that the test main resets before each test.
 */
#include "tests/support/testenvironment.h"

#include "tests/support/recordingmessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace TestEnvironment {

namespace detail {
// The test main has its own extern declaration of this, so change both together.
QString currentHome;
}

QLocale runLocale()
{
    const QString name = qEnvironmentVariable(localeVariable);
    return name.isEmpty() ? QLocale::c() : QLocale(name);
}

QString homeDir()
{
    return detail::currentHome;
}

RecordingMessages& messages()
{
    // Built on first call and then kept, so the presenter pointer stays valid between tests.
    static RecordingMessages recorder;
    return recorder;
}

void useApplicationName(const QString& name)
{
    QCoreApplication::setApplicationName(name);
}

} // namespace TestEnvironment
