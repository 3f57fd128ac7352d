#include "messagebox.h"
#include "recordingmessages.h"
#include "testenvironment.h"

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
    EXPECT_EQ(Messages::question(nullptr, "Saving device settings", "Overwrite?"), QMessageBox::No);
    EXPECT_EQ(Messages::question(nullptr, "q", "", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
              QMessageBox::Yes);
    EXPECT_EQ(messages.last().icon, QMessageBox::Question);
    EXPECT_EQ(messages.unusedAnswers(), 0);
}
