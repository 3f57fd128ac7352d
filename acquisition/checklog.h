#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>

// The optional check log of the acquisition program: a plain-text trace
// appended to the file named by the setting "logFilename" (default
// "log_checks.txt", relative to the working folder) while the setting
// "activateLogFile" (default false) is on (OstrelSettings::checkLogFileName
// and checkLogOn).
//
// Each user makes one for the length of one call, so the file is opened and
// closed around it and several units append one after the other. A file that
// cannot be opened leaves the log off for that call, silently.
class CheckLog {
public:
    // Whether to log and where: read from the store once by whoever logs on
    // every tick (a unit widget when it is made) and passed to each log.
    struct Settings {
        bool on = false;
        QString fileName;

        static Settings stored();
    };

    // A log with the stored settings, read now: for the rare lines (a
    // problem said once).
    CheckLog();
    explicit CheckLog(const Settings& settings);
    CheckLog(const CheckLog&) = delete;
    CheckLog& operator=(const CheckLog&) = delete;

    bool isOn() const { return on; }
    // Appends text and a line end (nothing when the log is off).
    void line(const QString& text);

private:
    QFile file;
    QTextStream stream;
    bool on = false;
};
