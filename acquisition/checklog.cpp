/*
 * Reads the log settings, opens the file for appending and writes lines to it while that open
 * succeeded.
 */
#include "acquisition/checklog.h"

#include "acquisition/plots/ostrelsettings.h"

CheckLog::Settings CheckLog::Settings::stored()
{
    Settings settings;
    settings.on = OstrelSettings::checkLogOn.read();
    if (settings.on)
        settings.fileName = OstrelSettings::checkLogFileName.read();
    return settings;
}

CheckLog::CheckLog() : CheckLog(Settings::stored()) {}

CheckLog::CheckLog(const Settings& settings)
{
    if (!settings.on)
        return;
    file.setFileName(settings.fileName);
    on = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    if (on) {
        // stream is declared after file, so it is destroyed first and flushes into the still open
        // file.
        stream.setDevice(&file);
        stream.setCodec("UTF-8");
    }
}

void CheckLog::line(const QString& text)
{
    if (on)
        stream << text << '\n';
}
