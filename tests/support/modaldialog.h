#pragma once

#include <QApplication>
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
