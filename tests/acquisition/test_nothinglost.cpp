// Runs on simulated units, tick by tick on the manual clock, that end, clear
// or close after long gaps, failed saves and with odd serial numbers: every
// step the units counted reaches one file, the file of its own run, with the
// count the units gave it, unless the user explicitly lets it go.
#include "tests/support/acquisitionwindowtest.h"

#include "common/ostrelcalibration.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/spectrafiles.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgetlookup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>

namespace {

using namespace SpectraFiles;

// Dwell time is in seconds. With maxSteps left at 0 the unit has no end of its own and runs until
// it is stopped.
SimulatedUnit unitOf(const std::string& serial, const char* mode, double dwell, unsigned maxSteps = 0)
{
    SimulatedUnit unit{serial, mode, true};
    unit.dwellTime = dwell;
    unit.maxSteps = maxSteps;
    return unit;
}

// Giving each case a folder of its own lets a test count the files in it and so prove that a run
// was neither split nor mixed with another. The blocked variant makes saves fail until mend() is
// called.
class NothingLost : public AcquisitionWindowTest {
protected:
    // A new window whose spectra files go to a folder of their own.
    QString startInFolder(const QString& name)
    {
        // The folder has to be in the settings before restartWindow(), so that the new window
        // works with it. The stored file name is removed so that no file of an earlier window is
        // carried over.
        const QString folder = QDir::home().filePath(name);
        // The result is not checked, because in a blocked folder this call is meant to fail.
        QDir().mkpath(folder);
        QSettings().setValue("default_saving_dirs/Spectra", folder);
        QSettings().remove("data/spectrum/currentFilename");
        restartWindow();
        return folder;
    }
    // A folder where a file stands in the way, so no spectra file can be
    // written into it until mend() takes the file away.
    QString startInBlockedFolder(const QString& name)
    {
        // The blocker must exist before startInFolder() runs, or mkpath() would simply create the
        // folder. A plain file in the middle of the path makes writing fail with "Not a
        // directory", whatever rights the user running the tests has.
        writeBytes(QDir::home().filePath(name), "a file where the folder should be");
        return startInFolder(name + "/Spectra");
    }
    // Takes the path that startInBlockedFolder() returned. Its parent is the blocking file, which
    // has to go before a folder of the same name can be made.
    static void mend(const QString& blockedFolder)
    {
        const QString blocker = QFileInfo(blockedFolder).path();
        ASSERT_TRUE(QFile::remove(blocker));
        ASSERT_TRUE(QDir().mkpath(blockedFolder));
    }
    // A folder that does not exist gives an empty list, so this also works while the folder is
    // still blocked.
    static QStringList filesIn(const QString& folder)
    {
        QStringList paths;
        for (const QString& name : QDir(folder).entryList({"*.vetra"}, QDir::Files, QDir::Name))
            paths << QDir(folder).filePath(name);
        return paths;
    }

    // A missing box gives an empty text, so the comparison fails without an access out of range.
    static std::string boxText(int index) { return boxes().value(index).toStdString(); }
};

enum class End { Stop, Clear, ByItself };

struct EndCase {
    const char* name;
    End end;
    double dwell;
    // Zero except in the rows where the master ends by itself.
    unsigned maxSteps;
    double gap;           // seconds unread before the end
    std::size_t queued;   // finished steps waiting at least at the end
};

TEST_F(NothingLost, AnEndAfterALongGapSavesEveryStepTheUnitsHeld)
{
    // The gap sets how much is waiting: 65 s at 0.1 s make 650 steps. For an end by itself the gap
    // must outlast the run: 2020 steps of 0.1 s take 202 s of the 250 s, and 10000 steps of 1 ms
    // take 10 s of the 12 s. The minimum is below the step limit there, since the first ticks
    // already read some steps.
    const EndCase cases[] = {
        {"stop after a minute unread", End::Stop, 0.1, 0, 65.0, 650},
        {"clear after a minute unread", End::Clear, 0.1, 0, 65.0, 650},
        {"an end by itself with 2000 steps waiting", End::ByItself, 0.1, 2020, 250.0, 2000},
        {"stop at 1 ms", End::Stop, 0.001, 0, 9.0, 8000},
        {"clear at 1 ms", End::Clear, 0.001, 0, 9.0, 8000},
        {"an end by itself at 1 ms", End::ByItself, 0.001, 10000, 12.0, 8000},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = startInFolder(c.name);
        connectUnits({unitOf("1701", "master", c.dwell, c.maxSteps), unitOf("1702", "slave", c.dwell)});
        window->startAll();
        ticks(2);
        // Part of the run is written before the gap, so the save at the end has to add to a file
        // already begun without losing or repeating steps.
        window->onAutosaveTimeout();
        // Moves the units' time without a tick of the window, so the finished steps pile up unread
        // in the units.
        kovlink::control::advanceClock(c.gap);
        EXPECT_GE(kovlink::control::queuedRecordCount("1701"), c.queued);
        // Taken before the end, because a clear empties the units and nothing would be left to
        // compare the file with.
        const RunCounts run = countedNow();

        switch (c.end) {
        case End::Stop: window->stopAll(); break;
        case End::Clear: window->clearAll(); break;
        // The master reached its last step during the gap; the window learns of it with this
        // status update and must then fetch and save what is waiting.
        case End::ByItself: window->updateStatus(); break;
        }
        // A clear starts the count again but does not stop the units, hence "Acquiring".
        EXPECT_EQ(label("statusLabel"), c.end == End::Clear ? "Acquiring" : "Stopped");
        const QStringList files = filesIn(folder);
        ASSERT_EQ(files.size(), 1);
        expectFileHolds(files.first(), run, c.name);
        if (c.end == End::Clear) {
            // The clear went through to the unit: its step count starts again from 0.
            EXPECT_EQ(kovlink::control::currentStepIndex("1701"), 0u);
        }
    }
    EXPECT_EQ(boxes(), QStringList());
}

TEST_F(NothingLost, AClearWhoseSaveFailsKeepsTheRunAndEachRunGetsItsOwnFile)
{
    const QString folder = startInBlockedFolder("blocked");
    connectUnits({unitOf("1701", "master", 0.1), unitOf("1702", "slave", 0.1)});
    window->startAll();
    ticks(10);
    window->onAutosaveTimeout();

    // The units keep their data, the plots their points.
    window->clearAll();
    // Asserted before the box is read. The failed clear must report once, not once per unit.
    ASSERT_EQ(boxes().size(), 1);
    const QString path = currentFile();
    EXPECT_EQ(boxText(0), ("The spectra file " + path
                           + " could not be written: Not a directory | The units were not cleared. The units keep "
                             "their data, and every step not written stays for the next save.")
                              .toStdString());
    EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Critical);
    // A clear that went ahead in spite of the failed save would have set this index back to 0. The
    // two checks after it show that the unit and the plot still hold the steps themselves.
    EXPECT_GT(kovlink::control::currentStepIndex("1701"), 40u);
    EXPECT_EQ(truth("1701", 0).size(), kovlink::control::currentStepIndex("1701"));
    EXPECT_GT(plot(0, 0)->pendingPoints().size(), 40);
    EXPECT_EQ(label("statusLabel"), "Acquiring");

    // Writable again: the run so far goes to its file, the next one to
    // another.
    mend(folder);
    ticks(4);
    // Covers the steps from before the failed clear as well as those of the four ticks since, as
    // the units were not reset in between.
    const RunCounts first = countedNow();
    window->clearAll();
    // Still the one box from the failed clear: the clear that succeeds adds none.
    EXPECT_EQ(boxes().size(), 1);
    const QStringList afterClear = filesIn(folder);
    ASSERT_EQ(afterClear.size(), 1);
    expectFileHolds(afterClear.first(), first, "first run");
    // Kept as bytes, to show at the end that the second run did not touch the first run's file.
    const QByteArray firstContent = fileBytes(afterClear.first());
    // Nothing of the first run stays in the plots, the zeros of the ports
    // without a probe included: at most the step the new run counts.
    for (int unit = 0; unit < 2; ++unit)
        for (int port = 0; port < 6; ++port)
            EXPECT_LE(plot(unit, port)->pendingPoints().size(), 1) << unit << port;

    ticks(6);
    // With a dwell time of 0.1 s this leaves at least three finished steps unread, which stopAll()
    // has to collect before it saves.
    kovlink::control::advanceClock(0.33);
    window->stopAll();
    // Counting after the stop is fine, since a stopped unit keeps its data until it is cleared.
    const RunCounts second = countedNow();
    const QStringList files = filesIn(folder);
    ASSERT_EQ(files.size(), 2);
    // Takes whichever of the two files is not the first run's, so the test does not depend on how
    // the names sort.
    const QString secondFile = files.value(files.indexOf(afterClear.first()) == 0 ? 1 : 0);
    expectFileHolds(secondFile, second, "second run");
    EXPECT_EQ(fileBytes(afterClear.first()), firstContent);
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(NothingLost, AnActionThatBeginsANewFileWaitsForTheSaveOfTheCurrentOne)
{
    const char* const actions[] = {"MCS setup", "calibration"};
    for (const char* which : actions) {
        SCOPED_TRACE(which);
        // The recorder is shared by both passes, and the box count below is meant for one pass.
        TestEnvironment::messages().clear();
        const QString folder = startInBlockedFolder(which);
        connectUnits({unitOf("1701", "master", 0.1), unitOf("1702", "slave", 0.1)});
        window->startAll();
        ticks(6);
        window->stopAll();
        const RunCounts run = countedNow();

        const bool mcsSetup = std::string(which) == "MCS setup";
        if (mcsSetup) {
            // The save fails before the dialog, which then does not open.
            const NoModalDialog noDialog;
            action("&MCS Setup")->trigger();
        } else {
            // The handler has to be in place before the action is triggered, because the modal
            // dialog runs inside trigger(). Unlike the MCS setup, the calibration dialog does
            // open; the save is tried when it reports new values, and its failure turns them down.
            whenModal<OstrelCalibration>(
                [](OstrelCalibration* dialog) { emit dialog->updateCalibration(1.5, 2.0, false); });
            findActionIn(unitAt(0)->probes[0], "&Calibration")->trigger();
        }
        // One box in all: the stop in the blocked folder brought up none, so this one belongs to
        // the action.
        ASSERT_EQ(boxes().size(), 1);
        const QString tried = currentFile();
        const std::string notDone = mcsSetup ? "The MCS setup was not opened." : "The calibration was not changed.";
        EXPECT_EQ(boxText(0), ("The spectra file " + tried + " could not be written: Not a directory | ").toStdString()
                                  + notDone
                                  + " The units keep their data, and every step not written stays for the next "
                                    "save.");
        // Starting values that differ from the expected 0 and 1, so the checks can't pass unless
        // getCalibration() fills them in.
        double intercept = -1.0;
        double slope = -1.0;
        plot(0, 0)->getCalibration(&intercept, &slope);
        EXPECT_EQ(intercept, 0.0);
        EXPECT_EQ(slope, 1.0);

        // The next save writes the whole run into one file, under the
        // calibration it was counted with.
        mend(folder);
        // The units were stopped while the folder was blocked, so the steps in this file come from
        // what was kept after the failed saves.
        save();
        const QStringList files = filesIn(folder);
        ASSERT_EQ(files.size(), 1);
        const QString path = files.first();
        expectFileHolds(path, run, which);
        const QDomElement calibration = probeBlock(parse(path), "1701", "P0-1").firstChildElement("CALIBRATION");
        // A slope of 2 here would mean that the refused calibration had reached the file after
        // all.
        EXPECT_EQ(calibration.firstChildElement("SLOPE").text(), "1.000000");
    }
}

enum class Leave { Close, Disconnect };

struct LeaveCase {
    const char* name;
    Leave leave;
    // One answer per message box, in the order the boxes appear. After a Retry that fails again
    // the next answer is used; Cancel and Discard end the questions.
    std::vector<QMessageBox::StandardButton> answers;
    // The folder becomes writable while the first box is being answered, so the Retry chosen there
    // succeeds.
    bool mendAtFirstAnswer;
    bool unitsClose;
    // False for Discard as well as for Cancel: the units may close without a file, but only after
    // the user chose to lose the steps.
    bool fileWritten;
};

TEST_F(NothingLost, ClosingAfterAFailedSaveAsksBeforeAnyStepIsLost)
{
    using B = QMessageBox;
    const LeaveCase cases[] = {
        {"close, cancel", Leave::Close, {B::Cancel}, false, false, false},
        {"close, retry twice, close anyway", Leave::Close, {B::Retry, B::Retry, B::Discard}, false, true, false},
        {"close, retry once mended", Leave::Close, {B::Retry}, true, true, true},
        {"disconnect, cancel", Leave::Disconnect, {B::Cancel}, false, false, false},
        {"disconnect, retry, close anyway", Leave::Disconnect, {B::Retry, B::Discard}, false, true, false},
        {"disconnect, retry once mended", Leave::Disconnect, {B::Retry}, true, true, true},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment::messages().clear();
        const QString folder = startInBlockedFolder(c.name);
        connectUnits({unitOf("1701", "master", 0.1), unitOf("1702", "slave", 0.1)});
        window->startAll();
        ticks(8);
        window->onAutosaveTimeout();
        // Leaves steps that the window has not read yet. They must be part of the number the
        // question names.
        kovlink::control::advanceClock(0.27);
        const RunCounts run = countedNow();

        // All answers are queued before leaving, because the boxes come up inside close() or the
        // Disconnect action and the test gets no turn in between.
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            if (i == 0 && c.mendAtFirstAnswer)
                TestEnvironment::messages().answerNext(c.answers[i], [&folder] { mend(folder); });
            else
                TestEnvironment::messages().answerNext(c.answers[i]);
        }
        // Only close() returns whether it went through. For a disconnect the argument is unused,
        // and the checks on the open units below tell the outcome.
        const auto leave = [&](bool closes) {
            if (c.leave == Leave::Close)
                EXPECT_EQ(window->close(), closes);
            else
                action("&Disconnect")->trigger();
        };
        leave(c.unitsClose);
        // Together with the number of boxes this shows that the window asked exactly as often as
        // the row has answers.
        EXPECT_EQ(TestEnvironment::messages().unusedAnswers(), 0);
        ASSERT_EQ(boxes().size(), static_cast<int>(c.answers.size()));
        // Each save tries a new name in the folder.
        const QRegularExpression tried("^The spectra file " + QRegularExpression::escape(folder)
                                       + "/spectrum_1701-1702_\\d{8}_\\d{6}(-\\d+)?\\.vetra could not be written: "
                                         "Not a directory$");
        for (int i = 0; i < boxes().size(); ++i) {
            const MessageRequest& question = TestEnvironment::messages().shown()[static_cast<std::size_t>(i)].request;
            EXPECT_TRUE(tried.match(question.text).hasMatch()) << question.text.toStdString();
            // The loss is given in steps of the run, not added up over units and probes, so the
            // steps of one port of the first unit are the expected number.
            EXPECT_EQ(question.informativeText,
                      QStringLiteral("Measured steps not written, which would be lost: %1. Retry tries the save "
                                     "again; Discard closes the units anyway and loses them; Cancel keeps the units "
                                     "open.")
                          .arg(run.counts[0][0].size()));
            EXPECT_EQ(question.buttons, B::Retry | B::Discard | B::Cancel);
            // With Cancel as the default, pressing Enter without reading keeps the units open and
            // the data with them.
            EXPECT_EQ(question.defaultButton, B::Cancel);
        }
        EXPECT_EQ(kovlink::control::isUnitOpen("1701"), !c.unitsClose);
        EXPECT_EQ(window->connectedUnits().size(), c.unitsClose ? 0 : 2);
        if (c.fileWritten) {
            ASSERT_EQ(filesIn(folder).size(), 1);
            expectFileHolds(filesIn(folder).first(), run, c.name);
        } else {
            // No file may appear after a Cancel or a Discard, not even an empty one.
            EXPECT_EQ(filesIn(folder), QStringList());
        }
        if (c.unitsClose)
            continue;

        // Kept: the units go on; once the file can be written they close
        // without a question and the file holds the whole run.
        EXPECT_TRUE(timer("statusTimer")->isActive());
        mend(folder);
        // Adds steps after the cancelled attempt, so the final file has to hold more than the
        // question had counted.
        ticks(2);
        const RunCounts longer = countedNow();
        // No answer is queued for this second attempt, and the box count staying at 1 shows that
        // none was needed.
        leave(true);
        EXPECT_EQ(boxes().size(), 1);
        EXPECT_FALSE(kovlink::control::isUnitOpen("1701"));
        ASSERT_EQ(filesIn(folder).size(), 1);
        expectFileHolds(filesIn(folder).first(), longer, "after the folder was mended");
    }
}

TEST_F(NothingLost, SerialsThatReduceAlikeKeepTheirOwnBlocks)
{
    // Dropping the slash would turn the first serial into the second. The names avoid this by
    // writing such a character as a dot and its hexadecimal code: "/" is 2F, so 17/01 becomes
    // 17.2F01.
    SimulatedUnit master = unitOf("17/01", "master", 0.1);
    SimulatedUnit slave = unitOf("1701", "slave", 0.1);
    // The probe serials test the same with "/" and "_", which are written as .2F and .5F. They sit
    // at ports 0 and 2, hence the probe * 2 further down.
    master.probes = slave.probes = {{0, "P/1"}, {2, "P_1"}};
    const QString folder = startInFolder("alike");
    connectUnits({master, slave});
    ASSERT_EQ(unitSerials(), (QStringList{"17/01", "1701"}));
    window->startAll();
    ticks(12);
    window->onAutosaveTimeout();
    ticks(5);
    window->stopAll();

    const QStringList files = filesIn(folder);
    ASSERT_EQ(files.size(), 1);
    const QString path = files.first();
    EXPECT_TRUE(QRegularExpression("^spectrum_17\\.2F01-1701_\\d{8}_\\d{6}\\.vetra$")
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
    const QDomDocument document = parse(path);
    // The first two children of the root are not unit blocks and are skipped. The unit blocks
    // follow in the order of the connected units.
    EXPECT_EQ(childNames(document.documentElement()).mid(2), (QStringList{"VARNOK_17.2F01", "VARNOK_1701"}));
    const char* const units[] = {"17.2F01", "1701"};
    const char* const probeParts[] = {"P.2F1", "P.5F1"};
    const char* const probeSerials[] = {"P/1", "P_1"};
    for (int unit = 0; unit < 2; ++unit) {
        EXPECT_EQ(childNames(document.documentElement().firstChildElement(QString("VARNOK_") + units[unit])),
                  (QStringList{"SETTINGS", "PROBE_P.2F1", "PROBE_P.5F1"}));
        for (int probe = 0; probe < 2; ++probe) {
            // The counts come from the port, not from a name, so two blocks that were swapped or
            // merged would show up as wrong counts.
            const Counts expected = counted(unit, probe * 2);
            EXPECT_GT(expected.size(), 80u);
            EXPECT_EQ(stepCounts(path, units[unit], probeParts[probe]), expected) << unit << probe;
            // The reduced form is for element names only; the SN element keeps the serial as the
            // unit gave it.
            EXPECT_EQ(probeBlock(document, units[unit], probeParts[probe])
                          .firstChildElement("DEVICE")
                          .firstChildElement("SN")
                          .text(),
                      probeSerials[probe]);
        }
    }
}

TEST_F(NothingLost, TwoUnitsWith120CharacterSerialsGetOneFileWithABlockEach)
{
    // 2 + 117 + 1 = 120 characters, and the two serials differ in the last one only. Cutting them
    // short without a further mark would make them equal.
    const std::string first = "17" + std::string(117, 'A') + "1";
    const std::string second = "17" + std::string(117, 'A') + "2";
    const QString folder = startInFolder("long");
    connectUnits({unitOf(first, "master", 0.1), unitOf(second, "slave", 0.1)});
    window->startAll();
    ticks(10);
    window->onAutosaveTimeout();
    // Two autosaves and the save at the stop must all end up in the same file.
    ticks(10);
    window->onAutosaveTimeout();
    ticks(3);
    window->stopAll();

    const QStringList files = filesIn(folder);
    ASSERT_EQ(files.size(), 1);
    const QString name = QFileInfo(files.first()).fileName();
    // A long serial becomes its first 24 characters, a dot and eight hexadecimal digits that
    // differ between the two units.
    EXPECT_TRUE(QRegularExpression("^spectrum_17A{22}\\.384A6B89-17A{22}\\.30F28FEF_\\d{8}_\\d{6}\\.vetra$")
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    // The shortened name has 98 characters: 9 for the prefix, 33 for each serial, 1 between them,
    // 16 for the date and time and 6 for the ending. With full serials it would have 272, beyond
    // the 255 bytes that common file systems allow for a name.
    EXPECT_LT(name.toUtf8().size(), 128);
    const char* const parts[] = {"17AAAAAAAAAAAAAAAAAAAAAA.384A6B89", "17AAAAAAAAAAAAAAAAAAAAAA.30F28FEF"};
    for (int unit = 0; unit < 2; ++unit)
        for (int probe = 0; probe < 2; ++probe) {
            // The same shortened forms name the blocks in the file, so each block has to lead to
            // the counts of its own unit.
            const Counts expected = counted(unit, probe * 2);
            EXPECT_GT(expected.size(), 110u);
            EXPECT_EQ(stepCounts(files.first(), parts[unit], probe == 0 ? "P0-1" : "P2-1"), expected)
                << unit << probe;
        }
    EXPECT_EQ(boxes(), QStringList());
}

TEST_F(NothingLost, StepsTheUnitDroppedAreReportedOncePerNewLoss)
{
    // The loss is also looked for in the log file, as the status bar shows just the latest message
    // and can't tell how often it was given.
    QSettings().setValue("activateLogFile", true);
    QSettings().setValue("logFilename", "checks.txt");
    const QString folder = startInFolder("overflow");
    connectUnits({unitOf("1701", "master", 0.001)});
    // Cutting 27 characters removes exactly the prefix tested for, which leaves the same text as
    // in the status bar.
    const auto lossLines = [] {
        QStringList lines;
        for (const QString& line : QString::fromUtf8(fileBytes("checks.txt")).split('\n'))
            if (line.startsWith("!!! ERROR !!! updateAll(): "))
                lines << line.mid(27);
        return lines;
    };
    // The finished steps the unit no longer holds and that were not read.
    const auto dropped = [](std::size_t read) {
        // The step index equals the number of finished steps. With an index of 100, 60 steps
        // queued and 30 read, 10 were dropped.
        return kovlink::control::currentStepIndex("1701") - kovlink::control::queuedRecordCount("1701")
            - static_cast<std::uint32_t>(read);
    };
    // The first number is the loss since the last report, the second the total since the clear.
    // They are the same in the first report.
    const QString lost = "LEFT VARNOK SN: 1701 dropped %1 finished steps before they could be read (%2 since it "
                         "was cleared); they are missing from the spectra file.";

    window->startAll();
    // 70 s at 1 ms are 70000 steps, more than the unit can hold unread.
    kovlink::control::advanceClock(70.0);
    const std::uint32_t firstLoss = dropped(0);
    EXPECT_GT(firstLoss, 4000u);
    // Lets the window read without moving the clock, so the loss worked out just before is still
    // the right one.
    tick(0.0);
    EXPECT_EQ(window->statusBar()->currentMessage(), lost.arg(firstLoss).arg(firstLoss));
    EXPECT_EQ(lossLines(), QStringList{lost.arg(firstLoss).arg(firstLoss)});

    // No new loss: nothing more is said.
    window->statusBar()->clearMessage();
    // The status bar was emptied first, so a repeated report would be visible. The 200 new steps
    // are few enough to be read without loss.
    tick(0.2);
    EXPECT_EQ(window->statusBar()->currentMessage(), QString());
    EXPECT_EQ(lossLines().size(), 1);

    kovlink::control::advanceClock(80.0);
    // Step 0 is pending from its read in progress at the start, and among
    // the steps the unit dropped.
    const std::uint32_t allLost = dropped(static_cast<std::size_t>(plot(0, 0)->pendingPoints().size() - 1));
    // The 80 s bring 80000 further steps, and more than 70000 of them must be gone. This makes the
    // second loss clearly distinct from the first.
    EXPECT_GT(allLost, firstLoss + 70000u);
    tick(0.0);
    // The second line names the new loss and the total apart, so the earlier loss is not reported
    // as new again.
    EXPECT_EQ(lossLines(), (QStringList{lost.arg(firstLoss).arg(firstLoss), lost.arg(allLost - firstLoss).arg(allLost)}));

    // The file holds every step the unit still held with its count, and
    // only the dropped ones are missing (step 0 keeps the count it had at the
    // start).
    QSettings().setValue("activateLogFile", false);
    // Holds the true count of every step, the dropped ones included, and so serves to check both
    // what is missing and what was written.
    const Counts all = counted(0, 0);
    window->stopAll();
    const QStringList files = filesIn(folder);
    ASSERT_EQ(files.size(), 1);
    Counts written = stepCounts(files.first(), "1701", "P0-1");
    // Step 0 was read while still in progress and then dropped, so its count in the file is not
    // the final one. It is taken out here, which makes it count as missing below, just as allLost
    // counts it.
    EXPECT_EQ(written.erase(0), 1u);
    EXPECT_EQ(all.size() - written.size(), allLost);
    // Sums up the mismatches, so that an error gives one figure and not thousands of failures.
    // count() is asked first because at() throws for a step that is not there.
    std::size_t differing = 0;
    for (const auto& [step, count] : written)
        differing += all.count(step) == 0 || all.at(step) != count;
    EXPECT_EQ(differing, 0u);
    // A loss in the unit is reported in the status bar and the log, without a box that would hold
    // up the run.
    EXPECT_EQ(boxes(), QStringList());
}

} // namespace
