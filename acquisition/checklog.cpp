#include "checklog.h"

#include <QSettings>

CheckLog::CheckLog()
{
    const QSettings settings;
    if (!settings.value(QStringLiteral("activateLogFile"), false).toBool())
        return;
    file.setFileName(settings.value(QStringLiteral("logFilename"), QStringLiteral("log_checks.txt")).toString());
    on = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    if (on) {
        stream.setDevice(&file);
        stream.setCodec("UTF-8");
    }
}

void CheckLog::line(const QString& text)
{
    if (on)
        stream << text << '\n';
}
