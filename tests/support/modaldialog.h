#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

// Runs act on the next modal dialog of type Dialog from within its exec()
// and closes whatever is still modal afterwards, so no test blocks. Call it
// just before the code that opens the dialog.
template <class Dialog>
void whenModal(std::function<void(Dialog*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal);
        if (dialog)
            act(dialog);
        else
            ADD_FAILURE() << "no modal dialog of the expected type";
        if (QWidget* still = QApplication::activeModalWidget(); still && still == modal)
            still->close();
    });
}

// Runs act on the next pop-up menu from within its exec() and closes it
// afterwards when it is still shown, so no test blocks. Call it just before
// the code that opens the menu.
inline void whenPopup(std::function<void(QMenu*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu)
            act(menu);
        else
            ADD_FAILURE() << "no pop-up menu";
        if (QWidget* still = QApplication::activePopupWidget(); still && still == menu)
            still->close();
    });
}
