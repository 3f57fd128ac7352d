// Every settings key the two programs use, against their settings modules:
// its path, type and default, each named in exactly one module; and no other
// source file of the programs names a key or opens the store.
#include "acquisition/plots/ostrelsettings.h"
#include "analysis/plot/analyzersettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaType>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// One row of the table: what a key of a module says beside what the row
// expects. The defaults are compared in the key's own type.
struct KeyRow {
    // The name the key object itself reports, or for a numbered key its stem once the numbering
    // has been checked.
    QString path;
    QString expectedPath;
    QString type;
    QString expectedType;
    // Kept as a flag rather than as two values because the rows mix types such as int, QColor and
    // QByteArray, which could not share one field.
    bool defaultMatches = false;
    // On an empty store the key is absent and reads as its default.
    bool readsDefault = false;
};

// Gives the type as the name Qt's meta type system knows it by, so the table can state it as plain
// text, for example "QList<QColor>". A type unknown to that system does not compile here.
template <typename T>
QString typeName()
{
    return QString::fromLatin1(QMetaType::typeName(qMetaTypeId<T>()));
}

// Builds a row from a live key object and the values the table expects. The braces fill KeyRow by
// position, so the order here must follow the order of its fields. The last value reads the
// settings store at the moment of the call, so it is only meaningful while nothing has been
// written.
template <typename T, typename U>
KeyRow row(const SettingsKey<T>& key, const char* path, const char* type, const U& expectedDefault)
{
    return {key.name(),
            QString::fromLatin1(path),
            typeName<T>(),
            QString::fromLatin1(type),
            key.defaultValue == T(expectedDefault),
            !key.isStored() && key.read() == key.defaultValue};
}

// A numbered key is listed by its stem; its names carry the number.
template <typename T, typename U>
KeyRow row(const NumberedSettingsKey<T>& key, const char* stem, const char* type, const U& expectedDefault)
{
    // Probes the key with the number 7: the stem "preferences/varnok/colorsBack" must give
    // "preferences/varnok/colorsBack7". If it does not, the row carries the full wrong name
    // instead of the stem, so the path comparison fails and shows what the key really produced.
    const bool numbered = key.name(7) == QString::fromLatin1(stem) + QLatin1Char('7');
    return {numbered ? QString::fromLatin1(key.stem) : key.name(7),
            QString::fromLatin1(stem),
            typeName<T>(),
            QString::fromLatin1(type),
            key.defaultValue == T(expectedDefault),
            !key.isStored(7) && key.read(7) == key.defaultValue};
}

// The table is built anew on each call, and every row reads the store while it is built. Overload
// resolution picks the plain or the numbered form of row from the key's type. A new key in a
// settings module needs a row here, with its path, type and default written out independently of
// the module, or the tests that compare the two fail.
std::vector<KeyRow> everyKey()
{
    namespace S = SharedSettings;
    namespace O = OstrelSettings;
    namespace A = AnalyzerSettings;
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor red(255, 0, 0);
    const QColor balloonBack(100, 149, 237);
    return {
        // Both programs.
        row(S::savingFolder, "default_saving_dirs", "QString", QString()),
        row(S::devicesSavingFolder, "default_saving_dirs/Devices", "QString", QString()),
        row(S::spectraSavingFolder, "default_saving_dirs/Spectra", "QString", QString()),
        row(S::plotExportFolder, "default_saving_dirs/root", "QString", QString()),
        row(S::imageExportFormat, "imageexport/fileformat", "QString", QString()),
        row(S::calibrationGeometry, "preferences/calibration/geometry", "QByteArray", QByteArray()),
        row(S::calibrationPlotFontSize, "preferences/calibrationplot/fontsize", "int", 10),
        row(S::calibrationPlotFramed, "preferences/calibrationplot/framedplot", "bool", false),
        row(S::calibrationPlotBackColor, "preferences/calibrationplot/backcolor", "QColor", white),
        row(S::acquisitionBalloon.text, "preferences/model/peak/colorBalloonText", "QColor", black),
        row(S::acquisitionBalloon.back, "preferences/model/peak/colorBalloonBack", "QColor", balloonBack),
        row(S::acquisitionBalloon.transparency, "preferences/model/peak/colorBalloonTransparency", "int", 20),
        row(S::analysisBalloon.text, "preferences/spectrumplot/roi/colorBalloonText", "QColor", black),
        row(S::analysisBalloon.back, "preferences/spectrumplot/roi/colorBalloonBack", "QColor", balloonBack),
        row(S::analysisBalloon.transparency, "preferences/spectrumplot/roi/colorBalloonTransparency", "int", 20),
        row(S::mainWindowGeometry, "preferences/mainwindow/geometry", "QByteArray", QByteArray()),
        row(S::plotFontSize, "preferences/spectrumplot/fontsize", "int", 10),
        row(S::plotFramed, "preferences/spectrumplot/framedplot", "bool", false),
        row(S::plotGrids, "preferences/spectrumplot/grids", "bool", false),
        row(S::plotScaleType, "preferences/spectrumplot/scaleType", "int", 0),
        row(S::plotXScale, "preferences/spectrumplot/xScale", "int", 0),
        row(S::plotYScale, "preferences/spectrumplot/yScale", "int", 0),
        row(S::cursorType, "preferences/spectrumplot/cursors/type", "int", 0),
        row(S::cursorColor, "preferences/spectrumplot/cursors/color", "QColor", red),
        row(S::cursorAngle, "preferences/spectrumplot/cursors/angle", "double", 0.0),
        row(S::roiSelectionMode, "preferences/spectrumplot/cursors/ROIselectionMode", "int", 0),
        row(S::zoomMode, "preferences/spectrumplot/cursors/zoomMode", "int", 0),
        row(S::spectrumMarkerType, "preferences/spectrumplot/spectrum/markers/type", "int", 0),
        row(S::spectrumMarkerSize, "preferences/spectrumplot/spectrum/markers/size", "int", 1),
        row(S::spectrumMarkerColor, "preferences/spectrumplot/spectrum/markers/color", "QColor", black),
        row(S::spectrumLineSize, "preferences/spectrumplot/spectrum/line/size", "int", 1),
        row(S::spectrumLineColor, "preferences/spectrumplot/spectrum/line/color", "QColor", black),

        // The acquisition program.
        row(O::checkLogOn, "activateLogFile", "bool", false),
        row(O::checkLogFileName, "logFilename", "QString", QString("log_checks.txt")),
        row(O::currentSpectraFile, "data/spectrum/currentFilename", "QString", QString()),
        row(O::currentSpectraUnits, "data/spectrum/currentVARNOK", "QString", QString()),
        row(O::shortViewOn, "preferences/spectrumplot/shortViewOn", "bool", false),
        row(O::shortViewChannels, "preferences/spectrumplot/shortViewNumChannels", "int", 50),
        row(O::plotBackColorTop, "preferences/spectrumplot/backcolor1", "QColor", white),
        row(O::plotBackColorBottom, "preferences/spectrumplot/backcolor2", "QColor", white),
        row(O::roiSelectionColor, "preferences/spectrumplot/cursors/ROIselectionColor", "QColor", QColor(255, 0, 255)),
        row(O::unitBackColors, "preferences/varnok/colorsBack", "QList<QColor>", QList<QColor>()),
        row(O::unitDataColors, "preferences/varnok/colorsData", "QList<QColor>", QList<QColor>()),
        row(O::mcsDwellTimeUnit, "preferences/mcssetup/unitDwellTime", "int", 3),
        row(O::mcsTotalTimeUnit, "preferences/mcssetup/unitTotalTime", "int", 3),
        row(O::probeSetupGeometry, "preferences/probesetup/geometry", "QByteArray", QByteArray()),
        row(O::probeSetupWidth, "preferences/probesetup/width", "int", 0),
        row(O::probeSetupWidthWithScan, "preferences/probesetup/widthPHA", "int", 0),
        row(O::probeSetupHeight, "preferences/probesetup/height", "int", 0),
        row(O::phaChannelCount, "preferences/probesetup/pha/numchannels", "int", 128),
        row(O::phaSweepCount, "preferences/probesetup/pha/numsweeps", "int", 10),
        row(O::phaPlotFramed, "preferences/probesetup/phaplot/framedplot", "bool", false),
        row(O::phaPlotFontSize, "preferences/probesetup/phaplot/fontsize", "int", 8),
        row(O::phaPlotScaleType, "preferences/probesetup/phaplot/scaleType", "int", 0),
        row(O::phaPlotMarkerType, "preferences/probesetup/phaplot/markers/type", "int", 0),
        row(O::phaPlotMarkerSize, "preferences/probesetup/phaplot/markers/size", "int", 3),
        row(O::phaPlotMarkerColor, "preferences/probesetup/phaplot/markers/color", "QColor", black),
        row(O::phaPlotLineType, "preferences/probesetup/phaplot/line/type", "int", 4),
        row(O::phaPlotLineSize, "preferences/probesetup/phaplot/line/size", "int", 1),
        row(O::phaPlotLineColor, "preferences/probesetup/phaplot/line/color", "QColor", black),
        row(O::phaPlotDataColor, "preferences/probesetup/phaplot/plotdatacolor", "QColor", black),
        row(O::phaPlotBackColor, "preferences/probesetup/phaplot/plotbackcolor", "QColor", white),
        row(O::phaPlotWindowColor, "preferences/probesetup/phaplot/ROIColor", "QColor", red),
        row(O::phaPlotSelectionColor, "preferences/probesetup/phaplot/ROIselectionColor", "QColor", QColor(0, 255, 0)),

        // The analysis program.
        row(A::mainWindowViewMode, "preferences/mainwindow/viewmode", "int", 0),
        row(A::plotBackColor, "preferences/spectrumplot/backcolor", "QColor", white),
        row(A::plotXScaleUnits, "preferences/spectrumplot/xScaleUnits", "int", -1),
        row(A::spectrumLineType, "preferences/spectrumplot/spectrum/line/type", "int", 3),
        row(A::fitMarkerType, "preferences/spectrumplot/fit/markers/type", "int", 0),
        row(A::fitMarkerSize, "preferences/spectrumplot/fit/markers/size", "int", 1),
        row(A::fitMarkerColor, "preferences/spectrumplot/fit/markers/color", "QColor", red),
        row(A::fitLineType, "preferences/spectrumplot/fit/line/type", "int", 1),
        row(A::fitLineSize, "preferences/spectrumplot/fit/line/size", "int", 2),
        row(A::fitLineColor, "preferences/spectrumplot/fit/line/color", "QColor", red),
        row(A::roiColor, "preferences/spectrumplot/roi/color", "QColor", QColor(0, 0, 255)),
        row(A::roiSelectionColor, "preferences/spectrumplot/roi/selectionColor", "QColor", QColor(255, 0, 255)),
        row(A::roiCentroidColor, "preferences/spectrumplot/roi/centroidColor", "QColor", black),
        row(A::roiBackColor, "preferences/spectrumplot/roi/backColor", "QColor", QColor(128, 0, 128)),
        row(A::lastUsedFileFormat, "lastusedfileformat", "QString", QString()),
        row(A::programSaveDir, "preferences/program/saveDir", "QString", QString()),
        row(A::reportPageOrientation, "reports/pageOrientation", "int", 0),
        row(A::reportPageSize, "reports/pageSize", "int", 0),
        row(A::reportLogoSize, "preferences/program/reportlogosize", "int", 20),
        row(A::reportLogoPosition, "preferences/program/reportlogopos", "QString", QString("left")),
    };
}

// Collects the expected paths, not the ones the keys report, so the scans do not depend on the
// modules being right. The set drops duplicates, which is how a path listed twice is later
// noticed: the set is then smaller than the table. Numbered keys appear by their stem.
QSet<QString> tablePaths()
{
    QSet<QString> paths;
    for (const KeyRow& key : everyKey())
        paths.insert(key.expectedPath);
    return paths;
}

// The macro must expand to a string literal, because QStringLiteral works on literals only.
QString sourceDir()
{
    return QStringLiteral(OSTREL_SOURCE_DIR);
}

// The three settings modules and the key type they are built on: the only
// files of the programs that name keys or open the store.
const char* const settingsModules[] = {
    "common/settingskey.h",
    "common/sharedsettings.h",
    "acquisition/plots/ostrelsettings.h",
    "analysis/plot/analyzersettings.h",
};

// A file that cannot be opened records a failure and yields empty text, so the caller carries on
// with the remaining files. An ASSERT could not be used here, since it returns without a value and
// this function returns a string.
QString readSource(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// A string literal of a source file: its text, line and where it starts.
struct Literal {
    // Without quotes or raw string delimiters. In ordinary literals an escape is reduced to the
    // character after the backslash, not translated.
    QString text;
    // Counted from 1, and taken where the literal begins even when it spans several lines.
    int line;
    // Index into the original text, not into the stripped code, of the opening quote or of the R
    // of a raw string. It lets a caller look at what stands before the literal.
    int offset;
};

// A C++ source file split into its code (comments dropped, literals blanked)
// and its string literals.
struct Lexed {
    // Newlines inside block comments and raw strings are lost, so positions and line numbers in
    // this text do not match the source. It is good for searching for words only.
    QString code;
    std::vector<Literal> literals;
};

// Walks the text once, with each branch consuming one comment, literal or character and moving i
// past it. Because a comment or literal is swallowed whole, quotes inside comments and comment
// marks inside strings are never taken for the real thing. This is not a full C++ lexer, only
// enough of one to tell code from strings.
Lexed lex(const QString& text)
{
    Lexed out;
    int line = 1;
    const int n = text.size();
    for (int i = 0; i < n;) {
        const QChar c = text[i];
        // A null character stands in at the end of the text, so the two-character tests below need
        // no bounds check of their own.
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            // Stops in front of the newline, so that the last branch both counts it and keeps it
            // in the code.
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            // The jump to stop bypasses the branch that counts newlines, so those inside the
            // comment are added here.
            line += text.mid(i, stop - i).count(QLatin1Char('\n'));
            i = stop;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"')) {
            const int open = text.indexOf(QLatin1Char('('), i + 2);
            // A raw string ends only at its own delimiter, so the closing mark is built from what
            // stands between the quote and the parenthesis. R"x( gives )x" and R"( gives )", which
            // lets plain quotes inside the text pass.
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const int end = text.indexOf(close, open);
            const int stop = end < 0 ? n : end + close.size();
            // Recorded before line is advanced below, so a literal of many lines is reported where
            // it starts.
            out.literals.push_back({text.mid(open + 1, end - open - 1), line, i});
            line += text.mid(i, stop - i).count(QLatin1Char('\n'));
            // A space takes the place of the literal so that the words on either side of it do not
            // run together into one.
            out.code += QLatin1Char(' ');
            i = stop;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString content;
            int j = i + 1;
            // Only the same kind of quote ends the literal, so an apostrophe inside a string is
            // ordinary text.
            for (; j < n && text[j] != c && text[j] != QLatin1Char('\n'); ++j) {
                // Taking the escaped character together with its backslash keeps an escaped quote
                // from ending the literal: a\"b is stored as a"b.
                if (text[j] == QLatin1Char('\\') && j + 1 < n)
                    content += text[++j];
                else
                    content += text[j];
            }
            // Character literals are consumed like strings, since a quote character inside one
            // would otherwise open a string, but they are not recorded because they cannot name a
            // key.
            if (c == QLatin1Char('"'))
                out.literals.push_back({content, line, i});
            out.code += QLatin1Char(' ');
            i = j + 1;
        } else {
            if (c == QLatin1Char('\n'))
                ++line;
            out.code += c;
            ++i;
        }
    }
    return out;
}

// Whether a literal names a settings key: a key of the table, a group of
// keys, a key relative to its group, or a new key under one of the roots.
bool looksLikeKey(const QString& literal, const QSet<QString>& paths)
{
    if (literal.isEmpty())
        return false;
    for (const QString& path : paths) {
        // The added slash makes a group match whole path segments only:
        // "preferences/probesetup/phaplot" is a group because of
        // "preferences/probesetup/phaplot/fontsize", while "preferences/probe" does not pass this
        // test.
        if (literal == path || path.startsWith(literal + QLatin1Char('/')))
            return true;
        // The literal needs a slash of its own here. "markers/type" counts because a path ends in
        // "/markers/type", but "Devices" does not, although "default_saving_dirs/Devices" ends in
        // it; single words like that are too common in other uses.
        if (literal.contains(QLatin1Char('/')) && path.endsWith(QLatin1Char('/') + literal))
            return true;
        // The root is the first segment with its slash, such as "preferences/", so a key that is
        // not in the table yet is caught too. Paths of one word, like "logFilename", have no
        // slash, give -1 and are skipped.
        const int root = path.indexOf(QLatin1Char('/'));
        if (root > 0 && literal.startsWith(path.left(root + 1)))
            return true;
    }
    return false;
}

// Every key path the modules spell, with where: a literal right after "{"
// is a key's path (its default follows it, or stands after "(").
std::map<QString, QStringList> keysNamedInModules()
{
    // Maps each path to the places that spell it, as "module:line". A path spelled twice gets two
    // entries, and this is what reveals a key declared in more than one place.
    std::map<QString, QStringList> named;
    for (const char* module : settingsModules) {
        const QString text = readSource(sourceDir() + QLatin1Char('/') + QLatin1String(module));
        // The loop binds to a member of the temporary result, which keeps the whole result alive
        // until the loop ends.
        for (const Literal& literal : lex(text).literals) {
            // Steps back from the literal over white space to the character before it, in the
            // original text because that is what the offset refers to. With {"some/key",
            // QString("left")} the first literal follows a brace and is taken, while the second
            // follows a parenthesis and is ignored. Declaring keys in another form than braces
            // would hide them from this check.
            int before = literal.offset - 1;
            while (before >= 0 && text[before].isSpace())
                --before;
            if (before >= 0 && text[before] == QLatin1Char('{'))
                named[literal.text] << QStringLiteral("%1:%2").arg(QLatin1String(module)).arg(literal.line);
        }
    }
    return named;
}

} // namespace

// Needs an empty store, because readsDefault is false for any key that already has a value. The
// path is compared without a label since the failure message shows both paths anyway; the other
// checks print the path to tell which row failed.
TEST(SettingsKeys, EveryKeyWithItsPathTypeAndDefault)
{
    for (const KeyRow& key : everyKey()) {
        const std::string name = key.expectedPath.toStdString();
        EXPECT_EQ(key.path, key.expectedPath);
        EXPECT_EQ(key.type, key.expectedType) << name;
        EXPECT_TRUE(key.defaultMatches) << name;
        EXPECT_TRUE(key.readsDefault) << name;
    }
}

TEST(SettingsKeys, EveryKeyIsNamedOnceInTheModulesAndListedInTheTable)
{
    // Compares the modules and the table in both directions: every path spelled in a module must
    // be in the table, and every path in the table must be spelled in a module. Either side alone
    // would let a key be added or removed unnoticed.
    const std::map<QString, QStringList> named = keysNamedInModules();
    const QSet<QString> listed = tablePaths();
    EXPECT_EQ(static_cast<std::size_t>(listed.size()), everyKey().size()) << "a key listed twice";
    for (const auto& [path, places] : named) {
        EXPECT_EQ(places.size(), 1) << path.toStdString() << " in " << places.join(", ").toStdString();
        EXPECT_TRUE(listed.contains(path)) << path.toStdString() << " is not in the table";
    }
    // A map holds a path at most once, so the count is 1 or 0 and only shows presence; repeated
    // spellings are caught by the loop above.
    for (const QString& path : listed)
        EXPECT_EQ(named.count(path), 1u) << path.toStdString() << " is in no module";
}

TEST(SettingsKeys, AKeyIsReadAndWrittenInTheStoreOfTheRunningProgram)
{
    OstrelSettings::shortViewChannels.write(120);
    OstrelSettings::unitBackColors.write(2, {QColor(1, 2, 3)});
    EXPECT_TRUE(OstrelSettings::shortViewChannels.isStored());
    EXPECT_EQ(OstrelSettings::shortViewChannels.read(), 120);
    EXPECT_EQ(OstrelSettings::shortViewChannels.readOr(7), 120);
    EXPECT_EQ(OstrelSettings::unitBackColors.read(2), QList<QColor>{QColor(1, 2, 3)});
    // Each number is a key of its own, so writing number 2 leaves number 1 absent.
    EXPECT_FALSE(OstrelSettings::unitBackColors.isStored(1));
    // Nothing was written to this key, and its declared default is 10, so getting 7 shows that
    // readOr prefers the caller's fallback over the default. For a stored key the value wins, as
    // with 120 above.
    EXPECT_EQ(OstrelSettings::phaSweepCount.readOr(7), 7);
    // Reads past the key object to confirm that the value went to the application's default store
    // under the full path.
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/shortViewNumChannels").toInt(), 120);
}

// Outside the modules no source file of the programs opens the store or
// spells a key: keys are read and written through the modules only.
TEST(SettingsKeys, NoOtherSourceFileNamesAKeyOrOpensTheStore)
{
    const QSet<QString> paths = tablePaths();
    // Both these paths and the scanned ones go through cleanPath, since the exclusion below
    // compares them as plain strings.
    QSet<QString> modules;
    for (const char* module : settingsModules)
        modules.insert(QDir::cleanPath(sourceDir() + QLatin1Char('/') + QLatin1String(module)));
    // The word boundaries keep longer identifiers that merely contain the name from matching. An
    // include of the Qt header does match, because angle brackets are not a literal and stay in
    // the code.
    static const QRegularExpression storeUse(QStringLiteral("\\bQSettings\\b"));

    // Offences are gathered rather than reported one by one, so a single failure at the end lists
    // them all.
    QStringList found;
    int scanned = 0;
    // This list is fixed: a new source folder is scanned only once it is added here. The tests are
    // not in it, so the paths spelled in the table above do not count as offences.
    for (const char* folder : {"acquisition", "common", "analysis", "platform", "resources"}) {
        QDirIterator files(sourceDir() + QLatin1Char('/') + QLatin1String(folder), {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = QDir::cleanPath(files.next());
            if (modules.contains(path))
                continue;
            ++scanned;
            const Lexed lexed = lex(readSource(path));
            const QString file = QDir(sourceDir()).relativeFilePath(path);
            if (storeUse.match(lexed.code).hasMatch())
                found << file + QStringLiteral(": QSettings");
            for (const Literal& literal : lexed.literals)
                if (looksLikeKey(literal.text, paths))
                    found << QStringLiteral("%1:%2: \"%3\"").arg(file).arg(literal.line).arg(literal.text);
        }
    }
    // Guards against a scan that passes because it found nothing to read, as with a wrong source
    // folder. The settings modules are not part of the count.
    EXPECT_GT(scanned, 100);
    EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(), "");
}

TEST(SettingsKeys, TheScanTellsKeysFromOtherTexts)
{
    const QSet<QString> paths = tablePaths();
    const Lexed lexed = lex(QStringLiteral("// \"preferences/spectrumplot/grids\" in a comment\n"
                                           "/* QSettings \"logFilename\" */ f(\"a\\\"b\", 'x');\n"
                                           "g(R\"(raw \"text\")\"); QSettings s;\n"));
    // Stops the test here on a wrong count, because the lines below index both elements.
    ASSERT_EQ(lexed.literals.size(), 2u);
    EXPECT_EQ(lexed.literals[0].text, "a\"b");
    EXPECT_EQ(lexed.literals[0].line, 2);
    EXPECT_EQ(lexed.literals[1].text, "raw \"text\"");
    EXPECT_EQ(lexed.literals[1].line, 3);
    EXPECT_EQ(lexed.code.count(QStringLiteral("QSettings")), 1);

    struct Case {
        const char* literal;
        bool key;
    };
    const Case cases[] = {
        {"preferences/spectrumplot/grids", true},    // a key
        {"preferences/probesetup/phaplot", true},    // a group
        {"markers/type", true},                      // a key within its group
        {"preferences/anything/new", true},          // a new key under a root
        {"activateLogFile", true},                   // a key of one word
        {"Devices", false},                          // a folder name
        {"SPECTRUM", false},                         // an element name
        {"%1/%2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looksLikeKey(QString::fromLatin1(c.literal), paths), c.key) << c.literal;
}
