// Drawing ROIs with the mouse, the limits and label dialogs, the fit methods
// and deleting, on a shown analysis plot.
#include "tests/analysis/plot/roiplotfixture.h"

#include "analysis/plot/roidialogs.h"
#include "tests/support/modaldialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

using RoiEditing = RoiPlotTest;

// The limits of every ROI, as "start..end (startChannel..endChannel)".
QStringList limitsOf(const std::vector<RoiRecord>& rois)
{
    // Indices and channels are both shown because they differ on a spectrum with gaps: there an
    // ROI can read "5..15 (5..25)". Both ends belong to the ROI.
    QStringList limits;
    for (const RoiRecord& roi : rois)
        limits << QStringLiteral("%1..%2 (%3..%4)").arg(roi.startIndex).arg(roi.endIndex).arg(roi.startChannel).arg(
                      roi.endChannel);
    return limits;
}

// The first value of path is the press and the last the release, so a path needs at least two
// values. An empty limits list means that the drawing must leave no ROI behind.
struct DrawCase {
    const char* name;
    std::vector<double> path; // channels under the mouse: press, moves, release
    QStringList limits;       // the ROIs afterwards
};

// The case table pins the smallest ROI that is kept: 40 to 42 covers three points and is dropped,
// 40 to 43 covers four and stays.
TEST_F(RoiEditing, DrawingKeepsFourPointsOrMoreInEitherDirection)
{
    const DrawCase cases[] = {
        {"left to right", {40, 45, 60}, {"40..60 (40..60)"}},
        {"right to left: ends exchanged", {60, 50, 40}, {"40..60 (40..60)"}},
        {"a press and a release on one point", {40, 40}, {}},
        {"two points on", {40, 42}, {}},
        {"three points on: four points", {40, 43}, {"40..43 (40..43)"}},
        {"three points back", {43, 40}, {"40..43 (40..43)"}},
        {"the end is where the mouse is released", {40, 70, 55}, {"40..55 (40..55)"}},
    };
    for (const DrawCase& c : cases) {
        // A new plot for each case, because the checks below expect exactly the ROIs of this case
        // and signal counts that start from zero.
        makeRoiPlot();
        const double* p = c.path.data();
        press(at(p[0]), Qt::ShiftModifier);
        EXPECT_EQ(plot->cursor().shape(), Qt::SizeHorCursor) << c.name;
        // Skips the first and the last value. For {40, 45, 60} only 45 is a move, so the end at 60
        // comes from the release position alone; for {40, 70, 55} the move to 70 must be forgotten
        // again.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i)
            drag(at(p[i]));
        release(at(c.path.back()), Qt::ShiftModifier);
        EXPECT_EQ(limitsOf(plot->rois), c.limits) << c.name;
        EXPECT_EQ(plot->cursor().shape(), Qt::ArrowCursor) << c.name;
        EXPECT_EQ(engine().getCurveSize(20), 0) << c.name << ": the selection curve is cleared";
        // Kept or not, the plot reports the change once.
        ASSERT_EQ(reportCount(), 1) << c.name;
        EXPECT_EQ(reports->at(0).at(0).toInt(), 4) << c.name;
        // Asserted rather than expected, since at(0) on the next line would be out of range on an
        // empty list.
        ASSERT_EQ(changeCount(), 1) << c.name;
        EXPECT_TRUE(changes->at(0).at(0).toBool()) << c.name;
        // Cases that keep no ROI stop here, as front() may not be called on an empty vector.
        if (!c.limits.isEmpty()) {
            const RoiRecord& roi = plot->rois.front();
            EXPECT_EQ(roi.curveId, 20) << c.name;
            EXPECT_EQ(roi.spareId1, -1) << c.name;
            EXPECT_EQ(roi.fitMethod, 0) << c.name;
            EXPECT_TRUE(roi.label.isEmpty()) << c.name;
            // The background line has one value per point with both ends counted: 40..60 gives 21
            // values, 40..43 gives 4.
            EXPECT_EQ(roi.backgroundData.size(), std::size_t(roi.endIndex - roi.startIndex + 1))
                << c.name << ": the statistics ran";
        }
    }
}

TEST_F(RoiEditing, TheSelectionFollowsTheMouseWhileDrawing)
{
    makeRoiPlot();
    press(at(30), Qt::ShiftModifier);
    EXPECT_EQ(engine().getCurveSize(20), 1);
    drag(at(35));
    drag(at(38));
    // The selection curve gets one point per mouse event, not one per channel: the press at 30 and
    // the moves to 35 and 38 make three, while channels 30 to 38 would make nine.
    EXPECT_EQ(engine().getCurveSize(20), 3);
    // yData takes the point position first and the curve second. Position 2 is the move to 38, and
    // on this spectrum without gaps position 38 of curve 4 is channel 38.
    EXPECT_EQ(engine().yData(2, 20), engine().yData(38, 4)) << "points take the spectrum's y";
    // The ROI being drawn is already in plot->rois before the release, with its end following the
    // mouse. Code that reads the list during a drawing therefore meets an unfinished record.
    EXPECT_EQ(plot->rois.back().endIndex, 38);
    EXPECT_EQ(engine().lineColor(20), QColor(255, 0, 255));
    release(at(38), Qt::ShiftModifier);
}

TEST_F(RoiEditing, DrawnRoisAreSortedByStart)
{
    makeRoiPlot();
    drawRoi({60, 70});
    drawRoi({10, 20});
    // Drawn backwards and last, it must still come out as 30..45 and take its place between the
    // two earlier ROIs.
    drawRoi({45, 30});
    EXPECT_EQ(limitsOf(plot->rois), (QStringList{"10..20 (10..20)", "30..45 (30..45)", "60..70 (60..70)"}));
}

TEST_F(RoiEditing, EscapeOrADoubleClickDropsTheRoiBeingDrawn)
{
    makeRoiPlot();
    drawRoi({10, 20});
    // The ROI drawn above has already been reported; without clearing, the zero counts below could
    // not hold.
    clearSpies();
    press(at(40), Qt::ShiftModifier);
    drag(at(55));
    key(Qt::Key_Escape);
    EXPECT_EQ(plot->rois.size(), 1u);
    EXPECT_EQ(engine().getCurveSize(20), 0);
    EXPECT_EQ(plot->cursor().shape(), Qt::ArrowCursor);
    // The button is still down after Escape, so a release will follow. It must neither bring the
    // dropped ROI back nor alter the finished 10..20.
    release(at(55), Qt::ShiftModifier);
    EXPECT_EQ(limitsOf(plot->rois), QStringList{"10..20 (10..20)"}) << "the release after Escape finishes nothing";
    EXPECT_EQ(reportCount(), 0);
    EXPECT_EQ(changeCount(), 0);

    press(at(40), Qt::ShiftModifier);
    drag(at(55));
    // The double click arrives while the press is still held. The release after it carries no
    // Shift and must finish nothing either.
    mouse(QEvent::MouseButtonDblClick, at(55), Qt::LeftButton, Qt::LeftButton);
    release(at(55));
    EXPECT_EQ(plot->rois.size(), 1u);
    // The spies were not cleared since the Escape half, so these zeros cover both ways of dropping
    // an ROI.
    EXPECT_EQ(reportCount(), 0);
    EXPECT_EQ(changeCount(), 0);
}

TEST_F(RoiEditing, OnlyShiftAloneInSelectionModeZeroStartsAnRoi)
{
    struct Case {
        const char* name;
        int selectionMode;
        Qt::KeyboardModifiers keys;
        bool draws;
    };
    const Case cases[] = {
        {"Shift", 0, Qt::ShiftModifier, true},
        {"no key", 0, Qt::NoModifier, false},
        {"Ctrl and Shift", 0, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"selection mode 1", 1, Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        // Each case writes its own mode before the plot is made, so that no case depends on the
        // value the previous one left.
        AnalyzerSettings::roiSelectionMode.write(c.selectionMode);
        makeRoiPlot();
        // The modifiers must equal Shift exactly. "Ctrl and Shift" contains the Shift bit as well,
        // so a test of that bit alone would wrongly start a drawing.
        press(at(30), c.keys);
        drag(at(40));
        release(at(40), c.keys);
        EXPECT_EQ(plot->rois.size(), c.draws ? 1u : 0u) << c.name;
        EXPECT_EQ(reportCount(), c.draws ? 1 : 0) << c.name;
    }
}

TEST_F(RoiEditing, OnASpectrumWithGapsTheRoiCoversThePointsUnderTheMouse)
{
    // Channels 0..9, 20..29 and 40..49: the spectrum curve holds two gap
    // points after channels 9 and 29, so its point positions run ahead of
    // the data indices.
    makePlot();
    std::vector<uint32_t> channels;
    std::vector<uint32_t> counts;
    // Data indices 0..9, 10..19 and 20..29 stand for the three blocks. A count is its channel plus
    // 10, so a value read back from a curve tells which channel it came from.
    for (uint32_t block : {0u, 20u, 40u}) {
        for (uint32_t c = block; c < block + 10; ++c) {
            channels.push_back(c);
            counts.push_back(10 + c);
        }
    }
    plot->setSpectrumData(channels, counts);
    paint();
    // 30 data points and two gap points in each of the two gaps.
    ASSERT_EQ(engine().getCurveSize(4), 34);
    spyOnSignals();

    // Channel 25 is data index 15 but position 17 on the spectrum curve, behind the first two gap
    // points. An end of 17 would mean that the curve position was stored unconverted.
    drawRoi({5, 25});
    ASSERT_EQ(plot->rois.size(), 1u);
    EXPECT_EQ(limitsOf(plot->rois), QStringList{"5..15 (5..25)"});
    // Here four gap points lie before the mouse: channels 41 and 47 are curve positions 25 and 31,
    // but data indices 21 and 27.
    drawRoi({47, 41});
    EXPECT_EQ(limitsOf(plot->rois), (QStringList{"5..15 (5..25)", "21..27 (41..47)"}));
    // A mouse in a gap takes the nearest point: channel 33 lies nearer to 29.
    drawRoi({33, 26});
    EXPECT_EQ(limitsOf(plot->rois), (QStringList{"5..15 (5..25)", "16..19 (26..29)", "21..27 (41..47)"}));

    // roiIndexAt takes a channel, not a data index, and gives the place in the sorted list or -1.
    // Channel 36 goes to channel 40, index 20, the single point left free between the ROIs 16..19
    // and 21..27.
    EXPECT_EQ(plot->roiIndexAt(22.0), 0);
    EXPECT_EQ(plot->roiIndexAt(28.0), 1);
    EXPECT_EQ(plot->roiIndexAt(45.0), 2);
    EXPECT_EQ(plot->roiIndexAt(36.0), -1) << "channel 36 lies nearest channel 40, outside every ROI";
    // Curve 7 has one value per data point: the counts of the ROI points.
    ASSERT_EQ(engine().getCurveSize(7), 30);
    // Index 15 is channel 25 with 10 + 25 = 35 counts. Points outside the ROIs hold -1, as index
    // 20 does.
    EXPECT_EQ(engine().yData(15, 7), 35.0);
    EXPECT_EQ(engine().yData(20, 7), -1.0);
    EXPECT_EQ(engine().xData(21, 7), 41.0);
}

// -------------------------------------------------------------- limits

// Three ROIs of a plot of 100 points.
std::vector<RoiRecord> threeRois(const std::vector<uint32_t>& channels)
{
    // Sorted and without overlap, which the neighbour ranges in the tests below count on: the gaps
    // between them decide how far each box may go.
    return {roiOver(channels, 10, 20), roiOver(channels, 40, 60), roiOver(channels, 80, 90)};
}

struct Boxes {
    QSpinBox* start = nullptr;
    QSpinBox* end = nullptr;
};

// The boxes are found by object name, so renaming them in the dialog breaks these tests. The
// pointers belong to the dialog and may be used only while it exists, that is inside the handler.
Boxes boxesOf(QDialog* dialog)
{
    return {dialog->findChild<QSpinBox*>("start"), dialog->findChild<QSpinBox*>("end")};
}

QString rangeOf(const QSpinBox* box)
{
    return QStringLiteral("%1-%2").arg(box->minimum()).arg(box->maximum());
}

// Start runs from one past the previous ROI's end to two below its own end: 20 + 1 = 21 to 60 - 2
// = 58. End runs from two above its own start to one before the next ROI's start: 40 + 2 = 42 to
// 80 - 1 = 79. An edited ROI thus keeps three points or more.
TEST_F(RoiEditing, TheLimitsDialogRangesLieBetweenTheNeighbours)
{
    makeRoiPlot();
    setRois(threeRois(plot->channels));
    clearSpies();
    // The handler has to be set up before changeRoiLimits, which runs the modal dialog, and it
    // must close the dialog itself. The titles count ROIs from 1, so index 1 is "ROI 2".
    whenModal<RoiLimitsDialog>([](RoiLimitsDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "New limits for ROI 2");
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowTitleHint);
        const Boxes boxes = boxesOf(dialog);
        ASSERT_TRUE(boxes.start && boxes.end);
        EXPECT_EQ(boxes.start->value(), 40);
        EXPECT_EQ(boxes.end->value(), 60);
        EXPECT_EQ(rangeOf(boxes.start), "21-58");
        EXPECT_EQ(rangeOf(boxes.end), "42-79");
        EXPECT_EQ(boxes.start->toolTip(), "Allowed range [21-58]");
        EXPECT_EQ(boxes.end->toolTip(), "Allowed range [42-79]");
        dialog->accept();
    });
    plot->changeRoiLimits(1);
    // Accepting tells the change even though neither box was moved.
    EXPECT_EQ(reportCount(), 1);
    EXPECT_EQ(changeCount(), 1);

    // The first ROI starts at point 0 at the lowest, the last ends at the
    // last point at the highest.
    whenModal<RoiLimitsDialog>([](RoiLimitsDialog* dialog) {
        EXPECT_EQ(rangeOf(boxesOf(dialog).start), "0-18");
        EXPECT_EQ(rangeOf(boxesOf(dialog).end), "12-39");
        dialog->reject();
    });
    plot->changeRoiLimits(0);
    whenModal<RoiLimitsDialog>([](RoiLimitsDialog* dialog) {
        EXPECT_EQ(rangeOf(boxesOf(dialog).start), "61-88");
        EXPECT_EQ(rangeOf(boxesOf(dialog).end), "82-99");
        dialog->reject();
    });
    plot->changeRoiLimits(2);
}

TEST_F(RoiEditing, MovingOneBoxMovesTheOthersRangeAndRefitsLive)
{
    makeRoiPlot();
    setRois(threeRois(plot->channels));
    plot->fitRoi(1);
    clearSpies();
    // Filled inside the handler and compared after it, so the test also fails if the dialog never
    // opened.
    std::vector<QString> seen;
    whenModal<RoiLimitsDialog>([&](RoiLimitsDialog* dialog) {
        const Boxes boxes = boxesOf(dialog);
        boxes.start->setValue(45);
        EXPECT_EQ(rangeOf(boxes.end), "47-79");
        EXPECT_EQ(boxes.end->toolTip(), "Allowed range [47-79]");
        // The ROI follows at once, refitted and redrawn.
        const RoiRecord& roi = plot->rois[1];
        seen.push_back(QStringLiteral("%1..%2").arg(roi.startIndex).arg(roi.endIndex));
        EXPECT_EQ(roi.backgroundData.size(), 16u);
        // Point 44 has just left the ROI and goes back to -1, while 45 is its new first point and
        // keeps its counts.
        EXPECT_EQ(engine().yData(44, 7), -1.0);
        EXPECT_EQ(engine().yData(45, 7), double(plot->counts[45]));

        boxes.end->setValue(50);
        EXPECT_EQ(rangeOf(boxes.start), "21-48");
        // Neither box can pass the other: start stays two below the end.
        boxes.start->setValue(boxes.start->maximum() + 5);
        // A spin box clamps to its range: 48 + 5 = 53 becomes 48, which puts the end's minimum at
        // 50, and 50 - 5 = 45 then becomes 50. This is the smallest ROI the two boxes allow.
        boxes.end->setValue(boxes.end->minimum() - 5);
        EXPECT_EQ(boxes.start->value(), 48);
        EXPECT_EQ(boxes.end->value(), 50);
        seen.push_back(QStringLiteral("%1..%2").arg(roi.startIndex).arg(roi.endIndex));
        EXPECT_EQ(roi.startChannel, 48);
        EXPECT_EQ(roi.endChannel, 50);
        EXPECT_EQ(reportCount(), 0) << "live changes tell nothing";
        dialog->accept();
    });
    plot->changeRoiLimits(1);
    EXPECT_EQ(seen, (std::vector<QString>{"45..60", "48..50"}));
    EXPECT_EQ(limitsOf(plot->rois).at(1), "48..50 (48..50)");
    EXPECT_EQ(reportCount(), 1);
    EXPECT_EQ(changeCount(), 1);
}

TEST_F(RoiEditing, CancelPutsTheLimitsBackAndRefits)
{
    makeRoiPlot();
    setRois(threeRois(plot->channels));
    plot->fitRoi(1);
    // A copy, because the dialog changes the record in the list while it is open.
    const RoiRecord before = plot->rois[1];
    clearSpies();
    // Closing the window has to count as a cancel, just as reject() does. The second round starts
    // from the limits that the first one put back.
    for (bool close : {false, true}) {
        whenModal<RoiLimitsDialog>([close](RoiLimitsDialog* dialog) {
            boxesOf(dialog).start->setValue(50);
            boxesOf(dialog).end->setValue(70);
            if (close)
                dialog->close();
            else
                dialog->reject();
        });
        plot->changeRoiLimits(1);
        const RoiRecord& after = plot->rois[1];
        EXPECT_EQ(limitsOf(plot->rois).at(1), "40..60 (40..60)");
        EXPECT_EQ(after.backgroundData, before.backgroundData) << "refitted over the old limits";
        EXPECT_EQ(after.integral, before.integral);
        // Point 65 belonged only to the live range 50..70 and point 45 only to the old 40..60, so
        // together they show that the curve was drawn again after the cancel.
        EXPECT_EQ(engine().yData(65, 7), -1.0) << "redrawn";
        EXPECT_EQ(engine().yData(45, 7), double(plot->counts[45]));
    }
    EXPECT_EQ(reportCount(), 0);
    EXPECT_EQ(changeCount(), 0);
}

TEST_F(RoiEditing, OverlappingOrUnsortedRoisOpenTheDialogWithTheirOwnLimits)
{
    // Out of order and overlapping, as a document may hold them; the last is
    // an ROI of two points only.
    makeRoiPlot();
    setRois({roiOver(plot->channels, 40, 60), roiOver(plot->channels, 10, 50), roiOver(plot->channels, 70, 71)});
    const QStringList before = limitsOf(plot->rois);
    struct Case {
        int index;
        const char* startRange;
        const char* endRange;
    };
    // In the last case the usual rule would give start 51 to 71 - 2 = 69 and end from 70 + 2 = 72,
    // which excludes the present values 70 and 71. The ranges are widened just enough to hold
    // them.
    const Case cases[] = {
        {0, "0-58", "42-60"},  // the next ROI starts before this one: up to its own end
        {1, "10-48", "12-69"}, // the previous ROI ends after this one starts: from its own start
        {2, "51-70", "71-99"}, // two points: each box holds its own value
    };
    for (const Case& c : cases) {
        bool changedOnOpen = false;
        whenModal<RoiLimitsDialog>([&](RoiLimitsDialog* dialog) {
            const Boxes boxes = boxesOf(dialog);
            EXPECT_EQ(rangeOf(boxes.start), c.startRange) << c.index;
            EXPECT_EQ(rangeOf(boxes.end), c.endRange) << c.index;
            // Compared before the reject, which puts the old limits back and would hide a change.
            // A range without the ROI's own value would make the box clamp it, and the live
            // editing would write that into the ROI.
            changedOnOpen = limitsOf(plot->rois) != before;
            dialog->reject();
        });
        plot->changeRoiLimits(c.index);
        EXPECT_FALSE(changedOnOpen) << c.index << ": opening clamps nothing";
        EXPECT_EQ(limitsOf(plot->rois), before) << c.index;
    }
}

// Channel 85 lies in 80..90, the ROI at index 2, so the press leads to its limits instead of
// starting a drawing.
TEST_F(RoiEditing, AShiftPressInsideAnRoiOpensItsLimits)
{
    makeRoiPlot();
    setRois(threeRois(plot->channels));
    QString title;
    whenModal<RoiLimitsDialog>([&title](RoiLimitsDialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    press(at(85), Qt::ShiftModifier);
    release(at(85), Qt::ShiftModifier);
    EXPECT_EQ(title, "New limits for ROI 3");
    EXPECT_EQ(plot->rois.size(), 3u) << "no new ROI is started inside one";
}

// --------------------------------------------------------------- label

TEST_F(RoiEditing, TheLabelDialogTrimsAndKeepsTheLabelForBlanks)
{
    // A text that is blank after trimming counts as no input: the old label stays and, as after a
    // cancel, neither signal is sent. The field reports holds the expected count for both signals.
    struct Case {
        const char* typed;
        bool accept;
        const char* label;
        int reports;
    };
    const Case cases[] = {
        {"  Cs-137 peak  ", true, "Cs-137 peak", 1},
        {"   ", true, "old", 0},
        {"", true, "old", 0},
        {"new", false, "old", 0},
    };
    for (const Case& c : cases) {
        makeRoiPlot();
        std::vector<RoiRecord> rois = threeRois(plot->channels);
        rois[2].label = "old";
        setRois(rois);
        clearSpies();
        whenModal<RoiLabelDialog>([&c](RoiLabelDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "New label for ROI-3");
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_TRUE(edit);
            EXPECT_EQ(edit->text(), "old");
            edit->setText(c.typed);
            if (c.accept)
                dialog->accept();
            else
                dialog->reject();
        });
        plot->setRoiLabel(2);
        EXPECT_EQ(plot->rois[2].label, c.label) << c.typed;
        EXPECT_EQ(reportCount(), c.reports) << c.typed;
        EXPECT_EQ(changeCount(), c.reports) << c.typed;
    }
}

// ---------------------------------------------------- fit method, delete

TEST_F(RoiEditing, ChoosingAFitMethodRefitsEvenTheOneItHas)
{
    makeRoiPlot();
    setRois(threeRois(plot->channels));
    clearSpies();
    plot->setRoiFitMethod(1, 3);
    EXPECT_EQ(plot->rois[1].fitMethod, 3);
    EXPECT_EQ(plot->rois[1].backgroundData.size(), 21u) << "refitted";
    // Emptied so that a second call with the same method leaves a visible trace: only a new run of
    // the statistics brings back the 60 - 40 + 1 = 21 values.
    plot->rois[1].backgroundData.clear();
    plot->setRoiFitMethod(1, 3);
    EXPECT_EQ(plot->rois[1].backgroundData.size(), 21u);
    EXPECT_EQ(reportCount(), 2);
    EXPECT_EQ(changeCount(), 2);
}

TEST_F(RoiEditing, DeletingOneOrAll)
{
    makeRoiPlot();
    setRois(threeRois(plot->channels));
    clearSpies();
    plot->deleteRoi(1);
    EXPECT_EQ(limitsOf(plot->rois), (QStringList{"10..20 (10..20)", "80..90 (80..90)"}));
    EXPECT_EQ(engine().yData(50, 7), -1.0);
    EXPECT_EQ(engine().yData(85, 7), double(plot->counts[85]));
    EXPECT_EQ(reportCount(), 1);
    EXPECT_EQ(changeCount(), 1);
    // After the deletion the valid indices are 0 and 1. Index 2, which was valid before, and -1
    // must both be ignored, without a signal.
    plot->deleteRoi(2);
    plot->deleteRoi(-1);
    EXPECT_EQ(plot->rois.size(), 2u);

    plot->deleteAllRois();
    EXPECT_TRUE(plot->rois.empty());
    EXPECT_EQ(engine().getCurveSize(7), 0);
    EXPECT_EQ(engine().getCurveSize(8), 0);
    // Deleting one ROI sends both signals, deleting all sends only the change: its count goes from
    // 1 to 2 while the reports stay at 1.
    EXPECT_EQ(reportCount(), 1) << "deleting all tells no report";
    EXPECT_EQ(changeCount(), 2);
    plot->deleteAllRois();
    EXPECT_EQ(changeCount(), 2) << "nothing to delete, nothing to tell";
}

// ----------------------------------------------------- outside the data

TEST_F(RoiEditing, AnRoiOutsideTheDataIsLeftAloneByEveryOperation)
{
    makeRoiPlot();
    RoiRecord lost; // as read from a document whose channel was not found
    lost.startIndex = -1;
    lost.endIndex = 5;
    lost.startChannel = 1234;
    lost.endChannel = 5;
    lost.integral = 77.0;
    lost.label = "lost";
    lost.fitCentroid = 3.0;
    // Seven values fit the limits -1..5, and 50.0, like the integral of 77.0, is a marker that
    // shows whether anything was computed anew.
    lost.backgroundData = std::vector<double>(7, 50.0);
    // Built inside the data first and then stretched past the last point, 99, so only its end is
    // out of range.
    RoiRecord beyond = roiOver(plot->channels, 90, 99);
    beyond.endIndex = 150;
    setRois({roiOver(plot->channels, 10, 20), lost, beyond});
    clearSpies();
    const QStringList before = limitsOf(plot->rois);

    // Not drawn: curves 7 and 8 show only the first ROI, no label.
    EXPECT_EQ(engine().yData(3, 7), -1.0);
    EXPECT_EQ(engine().yData(3, 8), -1.0);
    EXPECT_EQ(engine().yData(95, 7), -1.0);
    EXPECT_EQ(engine().getCurveSize(103), 0);
    // Not found.
    EXPECT_EQ(plot->roiIndexAt(3.0), -1);
    EXPECT_EQ(plot->roiIndexAt(95.0), -1);
    // Not fitted, edited or deleted; no dialog opens.
    for (int index : {1, 2}) {
        const NoModalDialog noDialog;
        plot->fitRoi(index);
        plot->computeRoiStatistics(index);
        plot->changeRoiLimits(index);
        plot->setRoiLabel(index);
        plot->setRoiFitMethod(index, 3);
        plot->deleteRoi(index);
        plot->showRoiInfo(index);
        // Runs while noDialog is still in scope, so that a dialog opened later through the event
        // loop is caught as well.
        QApplication::processEvents();
    }
    EXPECT_EQ(limitsOf(plot->rois), before);
    EXPECT_EQ(plot->rois[1].integral, 77.0);
    EXPECT_EQ(plot->rois[1].backgroundData, std::vector<double>(7, 50.0));
    EXPECT_EQ(plot->rois[1].label, "lost");
    // Still 0 although 3 was asked for: the limits have to be checked before the method is stored.
    EXPECT_EQ(plot->rois[1].fitMethod, 0);
    EXPECT_EQ(plot->rois[2].fitMethod, 0);
    EXPECT_FALSE(plot->findChild<QBalloonTip*>()->isVisible());
    EXPECT_EQ(reportCount(), 0);
    EXPECT_EQ(changeCount(), 0);

    // A context menu over it has no entries of its own.
    const QStringList rois = contextMenuAt(at(3), [](QMenu* menu) {
        EXPECT_EQ(menuEntries(menu->actions().first()->menu()).first(), "Delete all ROIs");
    });
    EXPECT_EQ(rois.first(), "ROI>");

    // Only deleting all removes it.
    plot->deleteAllRois();
    EXPECT_TRUE(plot->rois.empty());
}

} // namespace

// ------------------------------------------------------------ with fits

namespace {

TEST_F(RoiEditing, ADrawnRoiOverAPeakIsFittedAndShown)
{
    makeRoiPlot(); // a peak of 400 at channel 50 on 20 counts
    drawRoi({38, 62});
    ASSERT_EQ(plot->rois.size(), 1u);
    // Refers into plot->rois and is not used after the second drawRoi below, which may move the
    // vector's elements.
    const RoiRecord& roi = plot->rois.front();
    ASSERT_TRUE(roi.hasFit());
    EXPECT_NEAR(roi.fitCentroid, 50.0, 1.0);
    EXPECT_GT(roi.fitHeight, 300.0);
    ASSERT_EQ(roi.fitData.size(), 25u);
    // Curve 10 holds the fit over the ROI, the label its centroid.
    ASSERT_EQ(engine().getCurveSize(10), 100);
    // fitData counts from the ROI's first point while the curve counts from the start of the data:
    // point 45 is entry 45 - 38 = 7.
    EXPECT_EQ(engine().yData(45, 10), roi.fitData[7]);
    EXPECT_EQ(engine().yData(30, 10), -1.0);
    EXPECT_EQ(engine().customLabels(103),
              QStringList{QStringLiteral("ROI-1 [%1]").arg(roi.fitCentroid, 0, 'f', 0)});

    // A second ROI over the flat part: its fit is rejected, so it adds no
    // fit curve and no label.
    drawRoi({75, 95});
    ASSERT_EQ(plot->rois.size(), 2u);
    EXPECT_FALSE(plot->rois[1].hasFit());
    EXPECT_EQ(engine().yData(85, 10), -1.0);
    EXPECT_EQ(engine().customLabels(103).size(), 1);
    // Deleting the fitted one takes the fit curve away.
    plot->deleteRoi(0);
    // One ROI is left, but it has no fit, so the curve is emptied rather than filled with -1.
    EXPECT_EQ(engine().getCurveSize(10), 0);
}

TEST_F(RoiEditing, TheLimitsDialogRefitsLiveAndCancelGivesTheSameFitBack)
{
    makeRoiPlot();
    drawRoi({38, 62});
    const RoiRecord before = plot->rois.front();
    ASSERT_TRUE(before.hasFit());
    double liveCentroid = 0.0;
    whenModal<RoiLimitsDialog>([&](RoiLimitsDialog* dialog) {
        boxesOf(dialog).start->setValue(47);
        liveCentroid = plot->rois.front().fitCentroid;
        // 47..62 has 16 points against the 25 of 38..62. An empty fit would pass this check too;
        // the live centroid near 50 below rules that out.
        EXPECT_NE(plot->rois.front().fitData.size(), before.fitData.size());
        dialog->reject();
    });
    plot->changeRoiLimits(0);
    EXPECT_NEAR(liveCentroid, 50.0, 2.0);
    const RoiRecord& after = plot->rois.front();
    // Compared exactly, without a tolerance: the same limits, counts and method must give the same
    // numbers again.
    EXPECT_EQ(after.fitData, before.fitData);
    EXPECT_EQ(after.fitCentroid, before.fitCentroid);
    EXPECT_EQ(after.reducedChiSquare, before.reducedChiSquare);
    EXPECT_EQ(engine().yData(40, 10), before.fitData[2]);
}

TEST_F(RoiEditing, TheBayesianMethodFitsRepeatablyWithASeed)
{
    std::vector<double> heights;
    for (int run = 0; run < 2; ++run) {
        makeRoiPlot();
        // The seed has to be set before the method is chosen, because setRoiFitMethod runs the fit
        // at once. Both runs start from a new plot and the same seed, so the heights must be equal
        // to the last bit.
        plot->setSamplerSeed(2024u);
        setRois({roiOver(plot->channels, 38, 62)});
        plot->setRoiFitMethod(0, 2);
        ASSERT_TRUE(plot->rois[0].hasFit()) << run;
        heights.push_back(plot->rois[0].fitHeight);
    }
    EXPECT_EQ(heights[0], heights[1]);
}

} // namespace
