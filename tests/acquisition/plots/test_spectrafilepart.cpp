// What the live spectrum plot writes under its probe element of the spectra
// file, and when its pending points stop being pending.
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "acquisition/plots/spectrafilepart.h"

#include <QDomDocument>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A spectra-file document with one probe element, as the writer keeps it
// between saves.
class SpectraFileTest : public ::testing::Test {
protected:
    // Also called by a test body to start a further case with an empty document. It does not touch
    // the plot, whose pending points stay as they are.
    void SetUp() override
    {
        document = QDomDocument();
        QDomElement root = document.createElement("OSTREL");
        document.appendChild(root);
        // QDomElement is a handle to a shared node: what is written through probe appears in
        // document, and both have to be replaced together.
        probe = document.createElement("PROBE_A");
        root.appendChild(probe);
    }

    // A SPECTRUM already holding DATA elements with these texts.
    void existingData(const QStringList& texts)
    {
        QDomElement spectrum = document.createElement("SPECTRUM");
        probe.appendChild(spectrum);
        for (const QString& text : texts) {
            QDomElement data = document.createElement("DATA");
            data.appendChild(document.createTextNode(text));
            spectrum.appendChild(data);
        }
    }

    // Reads the DATA elements in document order, which is the order of writing. Without a SPECTRUM
    // the null element has no children, and the list is empty.
    QStringList dataTexts() const
    {
        QStringList texts;
        const QDomElement spectrum = probe.firstChildElement("SPECTRUM");
        for (QDomElement data = spectrum.firstChildElement("DATA"); !data.isNull();
             data = data.nextSiblingElement("DATA"))
            texts << data.text();
        return texts;
    }

    // Puts the points into the document and hands them over, but they remain pending until
    // pendingPointsSaved is called.
    void save() { plot.writeXml(document, probe); }
    // A save whose file was stored.
    void savedSave()
    {
        save();
        plot.pendingPointsSaved();
    }

    QDomDocument document;
    QDomElement probe;
    OstrelSpectrumPlotWidget plot;
};

TEST_F(SpectraFileTest, CalibrationIsWrittenOnceWithSixDecimals)
{
    plot.addDataPoint(0, 1);
    save();
    // Set between two saves to show that the first values stay: the element still holds 0.000000
    // and 1.000000 and not -1.250000 and 2.500000.
    plot.setCalibration(-1.25, 2.5);
    save();
    EXPECT_EQ(probe.elementsByTagName("CALIBRATION").count(), 1);
    const QDomElement calibration = probe.firstChildElement("CALIBRATION");
    // The order of the elements is part of the format tested here: INTERCEPT comes first inside
    // CALIBRATION, and SPECTRUM directly after it.
    EXPECT_EQ(calibration.firstChildElement().tagName(), "INTERCEPT");
    EXPECT_EQ(calibration.firstChildElement("INTERCEPT").text(), "0.000000");
    EXPECT_EQ(calibration.firstChildElement("SLOPE").text(), "1.000000");
    EXPECT_EQ(calibration.nextSiblingElement().tagName(), "SPECTRUM");
}

// One document state and one set of pending points with the DATA texts expected after a single
// write. The texts have the form "step count".
struct LastDataCase {
    const char* name;
    QStringList existing;
    std::vector<std::pair<int, uint>> pending;
    QStringList expected;
};

TEST_F(SpectraFileTest, PendingStepMeetingTheLastDataElementReplacesIt)
{
    // A pending step equal to the step of the last DATA element replaces that element, and other
    // steps are appended. With "4 10" last and 4, 5, 6 pending, the 4 becomes "4 11" and two
    // elements follow. A text whose step is no number counts as step 0.
    const std::vector<LastDataCase> cases = {
        {"last 4 10, pending 4 5 6", {"3 7", "4 10"}, {{4, 11}, {5, 12}, {6, 13}}, {"3 7", "4 11", "5 12", "6 13"}},
        {"last 0 3, pending 0", {"0 3"}, {{0, 5}}, {"0 5"}},
        {"last x 5 counts as step 0", {"x 5"}, {{0, 2}}, {"0 2"}},
        {"last x 5, pending 3", {"x 5"}, {{3, 2}}, {"x 5", "3 2"}},
        {"no DATA yet", {}, {{0, 0}, {1, 4}}, {"0 0", "1 4"}},
        {"counts of 2^31 and more stay unsigned", {}, {{7, 2147483648u}, {8, 4294967295u}},
         {"7 2147483648", "8 4294967295"}},
        // What is written stays as it is: a new run that counts from step 0
        // again is appended after the earlier one, never written over it.
        {"a new run from step 0 is appended", {"0 1", "1 2", "2 3", "3 4"}, {{0, 9}, {1, 8}},
         {"0 1", "1 2", "2 3", "3 4", "0 9", "1 8"}},
        {"a step below the last one is appended", {"0 1", "2 3"}, {{1, 9}, {3, 4}}, {"0 1", "2 3", "1 9", "3 4"}},
    };
    for (const LastDataCase& c : cases) {
        // Each case needs an empty document and a plot without pending points, so the set-up runs
        // again and a new widget is used in place of the fixture's.
        SetUp();
        OstrelSpectrumPlotWidget fresh;
        if (!c.existing.isEmpty())
            existingData(c.existing);
        for (const auto& [step, count] : c.pending)
            fresh.addDataPoint(step, count);
        fresh.writeXml(document, probe);
        EXPECT_EQ(dataTexts(), c.expected) << c.name;
        // An existing SPECTRUM is continued, and a missing one is created once.
        EXPECT_EQ(probe.elementsByTagName("SPECTRUM").count(), 1) << c.name;
    }
}

TEST_F(SpectraFileTest, PartialThenFinalCountOfAStepGivesOneElement)
{
    plot.addDataPoint(56, 300);
    plot.addDataPoint(57, 120); // still counting
    // Leaves "57 120" as the last element and nothing pending. The later count of step 57
    // therefore arrives as a new pending point and replaces that element, giving "57 300".
    savedSave();
    plot.addDataPoint(57, 300);
    plot.addDataPoint(58, 10);
    savedSave();
    EXPECT_EQ(dataTexts(), (QStringList{"56 300", "57 300", "58 10"}));
    EXPECT_FALSE(plot.hasPendingCounts());
    EXPECT_TRUE(plot.pendingPoints().isEmpty());
}

TEST_F(SpectraFileTest, FailedSaveLosesNothingAndTheNextWritesNoDuplicates)
{
    plot.addDataPoint(0, 1);
    plot.addDataPoint(1, 2);
    plot.addDataPoint(2, 3);
    {
        // The file could not be written: the writer drops what this save put
        // into its document and does not call pendingPointsSaved.
        QDomDocument failed = document.cloneNode(true).toDocument();
        // The deep clone has nodes of its own. Copying the QDomDocument alone would share the
        // tree, and the failed write would then show up in the real document.
        QDomElement failedProbe = failed.documentElement().firstChildElement("PROBE_A");
        plot.writeXml(failed, failedProbe);
    }
    // Writing alone drops nothing; the three points wait for a save that is confirmed.
    EXPECT_EQ(plot.pendingPoints().size(), 3);
    // Step 2 is still pending, so its count changes from 3 to 5 in place and the next save writes
    // it once as "2 5".
    plot.addDataPoint(2, 5);
    plot.addDataPoint(3, 6);
    savedSave();
    EXPECT_EQ(dataTexts(), (QStringList{"0 1", "1 2", "2 5", "3 6"}));
    EXPECT_TRUE(plot.pendingPoints().isEmpty());
    plot.addDataPoint(4, 7);
    savedSave();
    EXPECT_EQ(dataTexts(), (QStringList{"0 1", "1 2", "2 5", "3 6", "4 7"}));
}

TEST_F(SpectraFileTest, SavedDropsOnlyWhatTheLastWriteHandedOver)
{
    plot.addDataPoint(0, 1);
    plot.addDataPoint(1, 2);
    save();
    plot.addDataPoint(1, 4); // changed after the write
    plot.addDataPoint(2, 3); // arrived after the write
    // Confirms the write made before the two changes. Step 0 goes, while step 1 stays with its new
    // count of 4 and step 2 stays because it was not part of that write.
    plot.pendingPointsSaved();
    quint32 count = 0;
    EXPECT_FALSE(plot.pendingPoints().find(0, &count));
    ASSERT_TRUE(plot.pendingPoints().find(1, &count));
    EXPECT_EQ(count, 4u);
    EXPECT_TRUE(plot.pendingPoints().find(2, &count));
    // The document still ends with "1 2" from the first write, so the pending step 1 replaces it
    // and step 2 is appended.
    savedSave();
    EXPECT_EQ(dataTexts(), (QStringList{"0 1", "1 4", "2 3"}));
}

TEST_F(SpectraFileTest, ZeroStepsArePendingUntilACountArrivesThenAllAreWritten)
{
    for (int step = 0; step < 1000; ++step)
        plot.addDataPoint(step, 0);
    // hasPendingCounts asks for a count other than zero, not for pending points: a thousand zero
    // steps are waiting here and the answer is still false.
    EXPECT_FALSE(plot.hasPendingCounts());
    plot.addDataPoint(1000, 1);
    EXPECT_TRUE(plot.hasPendingCounts());
    savedSave();
    const QStringList texts = dataTexts();
    // Once a count has arrived, the zeros before it are written as well, one element for each
    // step: 1000 zeros and the last count.
    ASSERT_EQ(texts.size(), 1001);
    EXPECT_EQ(texts.first(), "0 0");
    EXPECT_EQ(texts.at(999), "999 0");
    EXPECT_EQ(texts.last(), "1000 1");
}

TEST_F(SpectraFileTest, PointsPendingBeforeAClearAreStillWritten)
{
    plot.addDataPoint(0, 3);
    plot.addDataPoint(1, 4);
    // Clearing affects what is shown. The points have not reached a file yet, so they must survive
    // it.
    plot.clearSpectrum();
    savedSave();
    EXPECT_EQ(dataTexts(), (QStringList{"0 3", "1 4"}));
}

TEST_F(SpectraFileTest, NoProbeElementKeepsThePointsPending)
{
    plot.addDataPoint(0, 3);
    // Finishes a normal hand-over first, so that the confirmation after the null element could
    // only act on a mark left over from here.
    savedSave();
    plot.addDataPoint(1, 4);
    QDomElement nullProbe;
    // A null element offers no place to write to, so no point may be marked as handed over;
    // otherwise step 1 would be lost with the next confirmation.
    plot.writeXml(document, nullProbe);
    plot.pendingPointsSaved(); // drops nothing: nothing was handed over
    EXPECT_EQ(plot.pendingPoints().size(), 1);
    savedSave();
    EXPECT_EQ(dataTexts(), (QStringList{"0 3", "1 4"}));
}

TEST(SpectraFilePart, StepOfADataElementIsItsFirstField)
{
    QDomDocument document;
    // The step is the text before the first blank, and what is not a number gives 0. In " 5 7"
    // that field is empty, hence 0 and not 5, while "12" needs no count and a minus sign is kept.
    const std::vector<std::pair<QString, int>> cases = {
        {"125 37", 125}, {"x 5", 0}, {"", 0}, {" 5 7", 0}, {"-3 1", -3}, {"12", 12}};
    for (const auto& [text, step] : cases) {
        QDomElement data = document.createElement("DATA");
        data.appendChild(document.createTextNode(text));
        EXPECT_EQ(SpectraFilePart::stepOf(data), step) << text.toStdString();
    }
}

} // namespace
