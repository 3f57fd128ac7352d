/*
 * Checks message boxes from two sides: what callers ask for, and what the user would see. The
 * first tests go through the recorder from TestEnvironment, which keeps each request and answers
 * questions without opening a window. The later ones switch to the program's own presenter with a
 * null pointer, let a real modal box open, read its labels from a timer callback and close it
 * there. Those tests share the one current presenter, so each swap is paired with putting the
 * recorder back.
 */
#include "common/messagebox.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Messages, RecordEveryBoxWithItsParts)
{
    QWidget parent;
    parent.setObjectName("unit");
    Messages::critical(&parent, "1701 SN", "Failed to open Device");
    Messages::warning(nullptr, "Loading device settings", "This is not a Ostrel device file...", "Title");

    const RecordingMessages& shown = TestEnvironment::messages();
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.shown()[0].parentObjectName, "unit");
    EXPECT_EQ(shown.shown()[0].request.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.shown()[1].request.icon, QMessageBox::Warning);
    EXPECT_EQ(shown.shown()[1].request.title, "Title");
    EXPECT_EQ(shown.summaries(),
              QStringList({"1701 SN | Failed to open Device",
                           "Loading device settings | This is not a Ostrel device file..."}));
}

TEST(Messages, QuestionsTakeScriptedAnswersThenNeverAgreeByThemselves)
{
    RecordingMessages& messages = TestEnvironment::messages();
    messages.answerNext(QMessageBox::Yes);
    EXPECT_EQ(Messages::question(nullptr, "Saving device settings", "Overwrite?"), QMessageBox::Yes);
    // The single scripted Yes was used up by the question before, so the same question now gets
    // No. The next call names Yes as its last argument and gets Yes with nothing queued: the
    // fallback is the caller's default button.
    EXPECT_EQ(Messages::question(nullptr, "Saving device settings", "Overwrite?"), QMessageBox::No);
    EXPECT_EQ(Messages::question(nullptr, "q", "", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
              QMessageBox::Yes);
    EXPECT_EQ(messages.last().icon, QMessageBox::Question);
    EXPECT_EQ(messages.unusedAnswers(), 0);
}

// The program's own presenter shows outside text (file names, serials) as
// plain text: a name that looks like markup is never rendered as HTML.
TEST(Messages, DefaultPresenterShowsTextsAsPlainText)
{
    Messages::setPresenter(nullptr);
    Qt::TextFormat textFormat = Qt::AutoText;
    Qt::TextFormat informativeFormat = Qt::AutoText;
    QString informativeText;
    // Queued before the box opens, because the call that shows it blocks until it is closed. The
    // callback then runs in the box's own event loop, and the locals it captures by reference are
    // still alive.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The labels are found by the object names Qt gives them inside QMessageBox, so this
        // depends on Qt's internals.
        textFormat = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->textFormat();
        auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(informative, nullptr);
        informativeFormat = informative->textFormat();
        informativeText = informative->text();
        box->done(QMessageBox::Ok);
    });
    Messages::critical(nullptr, "<b>spectrum.vetra</b>", "<i>/tmp/a&b.dev</i>");
    Messages::setPresenter(&TestEnvironment::messages());
    EXPECT_EQ(textFormat, Qt::PlainText);
    EXPECT_EQ(informativeFormat, Qt::PlainText);
    EXPECT_EQ(informativeText, "<i>/tmp/a&b.dev</i>");
}

namespace {

// What the program's presenter showed of a critical box with a long path.
struct ShownBox {
    QSize size;
    QRect area;
    QRect informative;
    // Height the label needs to show its whole text at the width it was given; a larger value than
    // the actual height means lines are cut off.
    int informativeHeightNeeded = 0;
};

// Opens a real critical box, measures it while it is visible and returns plain values, so nothing
// refers to the box after it closes.
ShownBox showCritical(const QString& path, const QSize& minimumSize)
{
    Messages::setPresenter(nullptr);
    ShownBox shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(informative, nullptr);
        // The label's geometry is relative to its parent, which lets it be compared with the box's
        // own rect.
        shown = {box->size(), box->rect(), informative->geometry(), informative->heightForWidth(informative->width())};
        box->done(QMessageBox::Ok);
    });
    MessageRequest request;
    request.icon = QMessageBox::Critical;
    request.text = "File does not exist!";
    request.informativeText = path;
    request.minimumSize = minimumSize;
    Messages::show(nullptr, request);
    Messages::setPresenter(&TestEnvironment::messages());
    return shown;
}

} // namespace

// A box that asks for a smallest size gets at least that size, and a path
// longer than the box wraps inside it rather than being cut.
TEST(Messages, DefaultPresenterGivesABoxAtLeastItsSmallestSize)
{
    const QString shortPath = "/tmp/a.ostrel";
    const ShownBox natural = showCritical(shortPath, QSize());
    // Guards the checks below: if the natural box already measured 500 by 200, they would pass
    // even with the minimum size ignored.
    EXPECT_TRUE(natural.size.width() < 500 || natural.size.height() < 200) << "a natural box is smaller";

    const ShownBox held = showCritical(shortPath, QSize(500, 200));
    EXPECT_GE(held.size.width(), 500);
    EXPECT_GE(held.size.height(), 200);

    // Eight repeats of 32 characters give 256, and about 300 with both ends, too long for one line
    // of the box.
    const QString longPath = "/home/user/" + QString("measurements of the second unit/").repeated(8) +
                             "spectrum_1701-1702_20240131_235959.vetra";
    const ShownBox wrapped = showCritical(longPath, QSize(500, 200));
    EXPECT_GE(wrapped.size.width(), 500);
    EXPECT_GE(wrapped.size.height(), 200);
    EXPECT_TRUE(wrapped.area.contains(wrapped.informative)) << "the path lies inside the box";
    EXPECT_GE(wrapped.informative.height(), wrapped.informativeHeightNeeded) << "all of its lines are shown";
    EXPECT_GT(wrapped.informativeHeightNeeded, 2 * held.informativeHeightNeeded) << "on several lines";
}
