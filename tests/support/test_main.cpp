// Test main of every test program: starts a QApplication on the offscreen
// platform under the run's locale (not the machine's) and gives each test
// case its own home folder, settings store and working folder, so no test
// touches the user's settings or files.
#include "common/applicationsetup.h"
#include "common/wallclock.h"
#include "common/xmlfile.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace TestEnvironment::detail {
// Defined in testenvironment.cpp; declared here so that the listener can set what homeDir()
// returns.
extern QString currentHome;
}

namespace {

// Redirects both the environment lookups and QSettings to home. setPath() affects only QSettings
// objects created afterwards, so this must run before the code under test opens its settings.
void pointEnvironmentAt(const QString& home)
{
    const QByteArray path = QFile::encodeName(home);
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    QDir().mkpath(home + "/.config");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + "/.config");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + "/.config");
}

// The system locale of the run: Qt takes it from LC_ALL when it is first
// asked, so this comes before anything of Qt starts.
void fixSystemLocale()
{
    const QByteArray name = qgetenv(TestEnvironment::localeVariable);
    qputenv("LC_ALL", (name.isEmpty() ? QByteArray("C") : name) + ".UTF-8");
    qunsetenv("LANGUAGE");
}

class IsolationListener final : public testing::EmptyTestEventListener {
public:
    explicit IsolationListener(QString root) : root_(std::move(root)) {}

    void OnTestStart(const testing::TestInfo& info) override
    {
        const QString name = QString::fromLatin1(info.test_suite_name()) + "." + QString::fromLatin1(info.name());
        QString safe;
        for (QChar c : name)
            safe += (c.isLetterOrNumber() || c == '.') ? c : QChar('_');
        const QString home = root_ + "/" + QString::number(++counter_) + "-" + safe.left(80);
        QDir().mkpath(home);
        TestEnvironment::detail::currentHome = home;
        pointEnvironmentAt(home);
        QDir::setCurrent(home);
        QCoreApplication::setApplicationName(QStringLiteral("Ostrel"));
        // A test that changes the default locale and does not restore it
        // cannot change what the next test sees.
        QLocale::setDefault(TestEnvironment::runLocale());
        WallClock::setManualReading(QDateTime());
        setCommitsFailForTesting(false);
        TestEnvironment::messages().clear();
        Messages::setPresenter(&TestEnvironment::messages());
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        QDir::setCurrent(root_);
    }

private:
    QString root_;
    int counter_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    fixSystemLocale();

    // The root of all per-test folders lives in the system's temporary folder
    // and is removed when the program ends.
    auto root = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/ostrel-test-XXXXXX");
    if (!root->isValid())
        return 2;
    const QString runtimeDir = root->path() + "/runtime";
    QDir().mkpath(runtimeDir);
    QFile::setPermissions(runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir));
    pointEnvironmentAt(root->path() + "/start");

    QApplication app(argc, argv);
    ApplicationSetup::initApplication(QStringLiteral("Ostrel"));
    QLocale::setDefault(TestEnvironment::runLocale());
    Messages::setPresenter(&TestEnvironment::messages());

    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new IsolationListener(root->path()));
    const int result = RUN_ALL_TESTS();
    Messages::setPresenter(nullptr);
    return result;
}
