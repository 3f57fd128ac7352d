/*
 * Checks the message boxes raised through the static functions of Messages. The first two tests
 * read back what the recording presenter of the test environment collected, so no box needs a
 * user. The last test swaps that presenter for the default one, inspects a real QMessageBox and
 * puts the recorder back. The presenter is shared state, which is why it has to be restored.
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
    // One answer is queued, so it serves the first question alone. The second question finds the
    // queue empty and gets No, while the third gets Yes because the caller passes Yes as the last
    // argument.
    messages.answerNext(QMessageBox::Yes);
    EXPECT_EQ(Messages::question(nullptr, "Saving device settings", "Overwrite?"), QMessageBox::Yes);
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
    // Both formats start as AutoText, so the checks for PlainText can pass only if the timer
    // callback ran and read the labels.
    Qt::TextFormat textFormat = Qt::AutoText;
    Qt::TextFormat informativeFormat = Qt::AutoText;
    QString informativeText;
    // Queued before the box is raised, because the call to critical blocks in the modal event
    // loop. The callback runs inside that loop, reads the labels and ends the box with done, which
    // lets critical return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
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
