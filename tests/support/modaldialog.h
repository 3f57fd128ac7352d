#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace ModalDialogDetail {

// Runs act on the widget of type Shown that shown() gives once the event loop
// of its exec() runs, then closes it when it is still the one shown.
template <class Shown>
void whenShown(QWidget* (*shown)(), std::function<void(Shown*)> act, const char* what)
{
    QTimer::singleShot(0, [shown, act, what] {
        QWidget* widget = shown();
        if (auto* typed = qobject_cast<Shown*>(widget))
            act(typed);
        else
            ADD_FAILURE() << "no " << what << " of the expected type";
        if (QWidget* still = shown(); still && still == widget)
            still->close();
    });
}

} // namespace ModalDialogDetail

// Runs act on the next modal dialog of type Dialog from within its exec()
// and closes whatever is still modal afterwards, so no test blocks. Call it
// just before the code that opens the dialog.
template <class Dialog>
void whenModal(std::function<void(Dialog*)> act)
{
    ModalDialogDetail::whenShown<Dialog>(&QApplication::activeModalWidget, std::move(act), "modal dialog");
}

// The same for the next pop-up menu.
inline void whenPopup(std::function<void(QMenu*)> act)
{
    ModalDialogDetail::whenShown<QMenu>(&QApplication::activePopupWidget, std::move(act), "pop-up menu");
}
