/*
 * Checks chooseColor in both of its modes: with the real QColorDialog, answered by a handler given
 * to whenModal, and with a function installed by setColorChooser that replies in place of the
 * dialog.
 */
#include "common/widgets/colorchooser.h"
#include "tests/support/modaldialog.h"

#include <QColorDialog>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ColorChooser, TheDialogStartsAtTheColourAndACancelGivesNone)
{
    QWidget parent;
    // Set up first, because chooseColor does not return before the dialog is closed.
    whenModal<QColorDialog>([&parent](QColorDialog* dialog) {
        EXPECT_EQ(dialog->currentColor(), QColor(10, 20, 30));
        EXPECT_EQ(dialog->parentWidget(), &parent);
        dialog->setCurrentColor(QColor(40, 50, 60));
        dialog->accept();
    });
    EXPECT_EQ(chooseColor(&parent, QColor(10, 20, 30)), QColor(40, 50, 60));

    whenModal<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(chooseColor(&parent, QColor(10, 20, 30)).isValid());
}

TEST(ColorChooser, AReplacementAnswersUntilItIsTakenAway)
{
    QWidget parent;
    QColor asked;
    setColorChooser([&asked](QWidget*, const QColor& start) {
        asked = start;
        return QColor(Qt::green);
    });
    EXPECT_EQ(chooseColor(&parent, QColor(Qt::red)), QColor(Qt::green));
    EXPECT_EQ(asked, QColor(Qt::red));

    // An empty function brings the dialog back, and keeps the replacement from reaching later
    // tests.
    setColorChooser({});
    whenModal<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(chooseColor(&parent, QColor(Qt::red)).isValid());
}

} // namespace
