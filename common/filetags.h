#pragma once

#include <QString>

// Element names that the system's XML files share: the spectra file, the
// analysis document file and the device settings file. Names are compared
// case-sensitively.
namespace FileTags {

inline const QString root = QStringLiteral("OSTREL");
inline const QString startDate = QStringLiteral("STARTDATE");
inline const QString lastDate = QStringLiteral("LASTDATE");
inline const QString settings = QStringLiteral("SETTINGS");
inline const QString dwell = QStringLiteral("DWELL");
inline const QString maxSteps = QStringLiteral("MAXSTEPS");
inline const QString master = QStringLiteral("MASTER");
inline const QString device = QStringLiteral("DEVICE");
inline const QString calibration = QStringLiteral("CALIBRATION");
inline const QString intercept = QStringLiteral("INTERCEPT");
inline const QString slope = QStringLiteral("SLOPE");
inline const QString spectrum = QStringLiteral("SPECTRUM");
inline const QString data = QStringLiteral("DATA");

} // namespace FileTags
