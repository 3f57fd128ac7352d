/*
 * Drives two file dialogs through their own child widgets and checks what a program using them
 * would see: image sizes, check boxes, the state of the Open button and the dialog's result. The
 * size tests set a preset and then change one spin box, expecting the other to follow. The Open
 * button tests rest on a handshake: a new file name holds the button, and the program releases it
 * with setAcceptButtonEnabled, for instance from a handler of currentChanged. The fixture makes a
 * new dialog for each of its tests, while the files it creates lie in the shared home folder of
 * the test environment.
 */
#include "common/widgets/extfiledialog.h"
#include "common/widgets/saveplotfiledialog.h"

#include "tests/support/testenvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>

namespace {

// The box is found by its place among the dialog's spin boxes, width first and height second.
// Another spin box added before them would shift both helpers.
QSpinBox* widthBox(SavePlotFileDialog& dialog)
{
    return dialog.findChildren<QSpinBox*>().at(0);
}

QSpinBox* heightBox(SavePlotFileDialog& dialog)
{
    return dialog.findChildren<QSpinBox*>().at(1);
}

TEST(SavePlotFileDialog, StartsAtOneByOneWithTheRatioKept)
{
    SavePlotFileDialog dialog(nullptr);
    EXPECT_EQ(dialog.imageSize(), QSize(1, 1));
    EXPECT_TRUE(dialog.keepAspectRatio());
    // Only Qt's own dialog has child widgets to extend and to look up; a platform's native one
    // would not offer them.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(widthBox(dialog)->maximum(), 10000);
    EXPECT_EQ(heightBox(dialog)->minimum(), 1);
}

// A typed value in one box sets the other from the ratio of the last
// setImageSize, truncated toward zero.
TEST(SavePlotFileDialog, KeepsTheRatioOfTheLastPresetSize)
{
    struct Step {
        bool width; // typed into the width box, else the height box
        int value;
        QSize expected;
    };
    // The preset and the size shown are kept apart because the boxes limit what they show while
    // the ratio still comes from the preset.
    struct Case {
        QSize preset;
        QSize shown;
        std::vector<Step> steps;
    };
    // Width 1000 at 1920 : 1080 gives 562.5, so 562. Height 563 then gives 1000.9, so 1000; taken
    // from the shown 1000 : 562 it would be 1001. The third preset is cut to 10000 in both boxes,
    // yet 8000 still gives 6000, the 4 : 3 of the preset.
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, {{true, 1000, {1000, 562}}, {false, 563, {1000, 563}}}},
        {{800, 600}, {800, 600}, {{true, 400, {400, 300}}, {false, 100, {133, 100}}}},
        {{20000, 15000}, {10000, 10000}, {{true, 8000, {8000, 6000}}}},
    };
    for (const Case& c : cases) {
        SavePlotFileDialog dialog(nullptr);
        dialog.setImageSize(c.preset.width(), c.preset.height());
        EXPECT_EQ(dialog.imageSize(), c.shown);
        for (const Step& step : c.steps) {
            (step.width ? widthBox(dialog) : heightBox(dialog))->setValue(step.value);
            // The box that was typed in must keep its value. For height 100 the width becomes 133,
            // and were that fed back, the height would drop to 99.
            EXPECT_EQ(dialog.imageSize(), step.expected) << c.preset.width() << " typed " << step.value;
        }
    }
}

TEST(SavePlotFileDialog, WithoutTheBoxEachSizeChangesAlone)
{
    SavePlotFileDialog dialog(nullptr);
    dialog.setImageSize(800, 600);
    dialog.setKeepAspectRatio(false);
    widthBox(dialog)->setValue(123);
    heightBox(dialog)->setValue(45);
    EXPECT_EQ(dialog.imageSize(), QSize(123, 45));
    // Checking the box again keeps the preset ratio 4 : 3.
    dialog.setKeepAspectRatio(true);
    // 400 * 600 / 800 is 300. The sizes set while the ratio was off, 123 and 45, would have given
    // 146.
    widthBox(dialog)->setValue(400);
    EXPECT_EQ(dialog.imageSize(), QSize(400, 300));
}

TEST(SavePlotFileDialog, ExtremeRatiosNeitherDivideByZeroNorOverflow)
{
    SavePlotFileDialog zero(nullptr);
    // With a width of 0 there is no ratio to derive a height from, so typing 300 leaves the height
    // at 50. The other way, 70 * 0 / 50 is 0, which the width box raises to its minimum of 1.
    zero.setImageSize(0, 50);
    widthBox(zero)->setValue(300);
    EXPECT_EQ(zero.imageSize(), QSize(300, 50));
    heightBox(zero)->setValue(70);
    EXPECT_EQ(zero.imageSize(), QSize(1, 70));

    SavePlotFileDialog wide(nullptr);
    // 5000 * INT_MAX does not fit in an int, so the product needs a wider type before the result
    // is cut to the box's maximum of 10000.
    wide.setImageSize(INT_MAX, 1);
    heightBox(wide)->setValue(5000);
    EXPECT_EQ(wide.imageSize(), QSize(10000, 5000));

    SavePlotFileDialog keep(nullptr);
    keep.setImageSize(300, 100);
    // A height of 0 would be the divisor when a width is derived from a typed height, so such a
    // preset leaves the earlier ratio in force: 600 * 100 / 300 is 200.
    keep.setImageSize(50, 0); // keeps 3 : 1
    widthBox(keep)->setValue(600);
    EXPECT_EQ(keep.imageSize(), QSize(600, 200));
}

TEST(ExtFileDialog, HasAtMostFiveCheckBoxes)
{
    // Seven are asked for and five made, so the valid indexes are 0 to 4. The calls with 5 and -1
    // below must do nothing, and asking about 5 answers false.
    ExtFileDialog dialog(nullptr, 7);
    EXPECT_EQ(dialog.checkBoxCount(), 5);
    EXPECT_EQ(dialog.findChildren<QCheckBox*>().size(), 5);
    dialog.setCheckBoxText(5, "ignored");
    dialog.setCheckBoxChecked(-1, true);
    EXPECT_FALSE(dialog.isCheckBoxChecked(5));

    // The spy starts after the ignored calls and counts one signal: setting the text emits none,
    // and checking the box from code emits one as a click would.
    QSignalSpy toggled(&dialog, &ExtFileDialog::checkBoxToggled);
    dialog.setCheckBoxText(4, "last");
    dialog.setCheckBoxChecked(4, true);
    EXPECT_TRUE(dialog.isCheckBoxChecked(4));
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(dialog.findChildren<QCheckBox*>().at(4)->text(), "last");

    ExtFileDialog none(nullptr, 0);
    EXPECT_EQ(none.checkBoxCount(), 0);
    EXPECT_TRUE(none.findChildren<QCheckBox*>().isEmpty());
}

TEST(ExtFileDialog, LineEditRowIsHiddenUntilShown)
{
    ExtFileDialog dialog(nullptr, 0);
    EXPECT_FALSE(dialog.isLineEditVisible());
    dialog.setLabelText("Settings ID:");
    dialog.setLineEditText("HV 800 V");
    dialog.setLineEditVisible(true);
    // The dialog itself is never shown here, and QWidget::isVisible() is false for a child of a
    // hidden window. The answer therefore has to tell whether the row was asked for, not whether
    // it is on screen.
    EXPECT_TRUE(dialog.isLineEditVisible());
    EXPECT_EQ(dialog.lineEditText(), "HV 800 V");
}

// Shows a dialog for existing files in a folder that holds two of them, and keeps its Open button
// at hand. The tests start with the button held.
class HeldOpenButton : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"first.dev", "second.dev"}) {
            // Opening for writing creates the file, or empties the one an earlier test left. The
            // files must exist before the dialog looks at the folder.
            QFile file(TestEnvironment::homeDir() + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        dialog = std::make_unique<ExtFileDialog>(nullptr, 0);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setDirectory(TestEnvironment::homeDir());
        dialog->show();
        open = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        ASSERT_NE(open, nullptr);
    }

    // Qt's file dialog gives its name box this object name, which tells it apart from the line
    // edit that ExtFileDialog adds.
    QLineEdit* fileNameEdit() const { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

    std::unique_ptr<ExtFileDialog> dialog;
    // Owned by the dialog, so it is valid only as long as the dialog lives.
    QPushButton* open = nullptr;
};

TEST_F(HeldOpenButton, OnlyTheProgramEnablesOpen)
{
    EXPECT_FALSE(open->isEnabled());
    // Left to itself, the file dialog would enable Open for an existing file; here the selection
    // alone must not.
    dialog->selectFile("first.dev");
    EXPECT_FALSE(open->isEnabled());
    dialog->setAcceptButtonEnabled(true);
    EXPECT_TRUE(open->isEnabled());
    // The file dialog disables it for a missing file and enables it again for
    // the next existing one: held again.
    dialog->selectFile("missing.dev");
    EXPECT_FALSE(open->isEnabled());
    dialog->selectFile("second.dev");
    EXPECT_FALSE(open->isEnabled());
}

TEST(ExtFileDialog, OpenIsHeldFromTheStartForAnyFileName)
{
    // No file mode is set, and Qt's default accepts names of files that don't exist, so the file
    // dialog would enable Open for this name. The dialog is not shown either: the hold has to be
    // in place from construction.
    ExtFileDialog dialog(nullptr, 0);
    QPushButton* open = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    EXPECT_FALSE(open->isEnabled());
    dialog.selectFile("anything.dev");
    EXPECT_FALSE(open->isEnabled());
}

// Enter in the file name and a double-click on a file both end in accept().
TEST_F(HeldOpenButton, EnterAndAcceptAreRefusedWhileHeld)
{
    dialog->selectFile("first.dev");
    ASSERT_FALSE(open->isEnabled());
    QTest::keyClick(fileNameEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // Called directly, accept() passes by the disabled button, so the refusal must sit in accept()
    // itself.
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);

    // The refused attempts left the selected name as it was, so releasing the button is enough for
    // Enter to succeed.
    dialog->setAcceptButtonEnabled(true);
    QTest::keyClick(fileNameEdit(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_TRUE(dialog->selectedFiles().first().endsWith("first.dev"));
}

TEST(ExtFileDialog, AfterSwitchingToSaveTheButtonIsTheFileDialogsOwn)
{
    ExtFileDialog dialog(nullptr, 0);
    EXPECT_TRUE(dialog.isAcceptButtonWatched());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog.isAcceptButtonWatched());
    // The Save button is looked up only after the mode is switched, as the button box offers Open
    // before that. From then on selecting a name enables it, and setAcceptButtonEnabled(false) has
    // no effect on it.
    QPushButton* save = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    dialog.selectFile("new.dev");
    EXPECT_TRUE(save->isEnabled());
    dialog.setAcceptButtonEnabled(false);
    EXPECT_TRUE(save->isEnabled());
}

} // namespace

namespace {

TEST_F(HeldOpenButton, ATypedNameHighlightsItsEntryOnceAsAClickDoes)
{
    const QDir home(TestEnvironment::homeDir());
    QSignalSpy highlighted(dialog.get(), &QFileDialog::currentChanged);
    // Returns "none" when nothing was signalled, to tell that from a signal with an empty path,
    // which means that no entry is highlighted.
    const auto last = [&] { return highlighted.isEmpty() ? QString("none") : highlighted.last().at(0).toString(); };
    fileNameEdit()->setFocus();
    // Only the whole name names an entry; the beginnings of it name none.
    QTest::keyClicks(fileNameEdit(), "first.dev");
    EXPECT_EQ(highlighted.count(), 1);
    EXPECT_EQ(last(), home.filePath("first.dev"));
    // "first.devx" names no entry, so the highlight is taken back with one signal that carries an
    // empty path.
    QTest::keyClicks(fileNameEdit(), "x");
    EXPECT_EQ(highlighted.count(), 2);
    EXPECT_EQ(last(), "");
    // A click reports its file, and the file dialog shows its name: once.
    emit dialog->currentChanged(home.filePath("second.dev"));
    // The path was just reported by the signal above, so setting the same name must not report it
    // again: the count goes from 2 to 3 by the emit alone.
    fileNameEdit()->setText("second.dev");
    EXPECT_EQ(highlighted.count(), 3);
    // A whole path, of a folder too.
    fileNameEdit()->setText(home.path());
    EXPECT_EQ(last(), QDir::cleanPath(home.path()));

    // In save mode a name is only a name.
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Counted after the switch of mode, so that only the effect of the new text is measured.
    const int count = highlighted.count();
    fileNameEdit()->setText("first.dev");
    EXPECT_EQ(highlighted.count(), count);
}

TEST_F(HeldOpenButton, EnterOpensTheTypedFileOnceTheProgramAllowsIt)
{
    // The handler plays the program's part: it runs for each highlighted path and releases Open
    // for a file only. A folder or an empty path holds it again.
    QObject::connect(dialog.get(), &QFileDialog::currentChanged, dialog.get(),
                     [this](const QString& path) { dialog->setAcceptButtonEnabled(QFileInfo(path).isFile()); });
    fileNameEdit()->setFocus();
    // A name changed into no name, then the file by its whole path: the
    // folder named on the way does not open instead.
    QTest::keyClicks(fileNameEdit(), "first.devx");
    fileNameEdit()->clear();
    const QString second = QDir(TestEnvironment::homeDir()).filePath("second.dev");
    // Typed one key at a time, the path names the home folder before it names the file. The last
    // highlight must be the file for Open to be enabled and for the result to be that file.
    QTest::keyClicks(fileNameEdit(), second);
    EXPECT_TRUE(open->isEnabled());
    QTest::keyClick(fileNameEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{second});
}

TEST(ExtFileDialog, AReadOnlyLineEditShowsTheStartOfItsTextAndAllOfItAsItsToolTip)
{
    const QString text = "A settings ID far longer than the line edit that shows it, as a user may choose one";
    ExtFileDialog dialog(nullptr, 0);
    dialog.setLineEditVisible(true);
    QLineEdit* edit = nullptr;
    // Both line edits are children of the dialog, so the added one is found as the one without the
    // name of Qt's own box.
    for (QLineEdit* each : dialog.findChildren<QLineEdit*>())
        if (each->objectName() != "fileNameEdit")
            edit = each;
    ASSERT_NE(edit, nullptr);

    // Editable, it is the user's to type in: the cursor stays at the end.
    dialog.setLineEditText(text);
    EXPECT_EQ(edit->cursorPosition(), text.size());
    EXPECT_EQ(edit->toolTip(), "");
    // Turning read-only has to treat the text that is already there: the cursor moves to 0 so that
    // the start shows, and the whole text becomes the tool tip.
    dialog.setLineEditReadOnly(true);
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(edit->toolTip(), text);
    // A text set while read-only must renew both as well, or the cursor would stand at the end and
    // the tool tip would keep the old text.
    dialog.setLineEditText("Lab 7");
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(edit->toolTip(), "Lab 7");
}

} // namespace
