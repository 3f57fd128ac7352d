#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

// Dialogs and pop-up menus that a test answers from within their exec(), so
// that no test blocks.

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
// and closes whatever is still modal afterwards. Call it just before the code
// that opens the dialog.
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

// While it lives, a modal dialog that opens fails the test and is closed:
// for showing that an action opens none.
class NoModalDialog {
public:
    NoModalDialog()
    {
        QObject::connect(&check_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a dialog opened: " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        check_.start(0);
    }
    NoModalDialog(const NoModalDialog&) = delete;
    NoModalDialog& operator=(const NoModalDialog&) = delete;

private:
    QTimer check_;
};

// --- File dialogs -------------------------------------------------------------

// Types path into a file dialog and presses its accept button (the file
// dialog's own accept, which checks the typed name as the button does).
inline void chooseFile(QFileDialog* dialog, const QString& path)
{
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
}

// Runs act on the file dialog the next call opens; act answers it (one that
// act leaves open is closed, as a cancel).
inline void whenFileDialog(std::function<void(QFileDialog*)> act)
{
    whenModal<QFileDialog>(std::move(act));
}

// What a file dialog showed when it opened.
struct SeenFileDialog {
    QString title;
    QString proposed; // the first selected file
    QStringList filters;
    QString selectedFilter;
    QString folder;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QString defaultSuffix;
};

// Records the next file dialog into seen, then runs act on it.
inline void whenFileDialog(SeenFileDialog& seen, std::function<void(QFileDialog*)> act)
{
    whenFileDialog([&seen, act](QFileDialog* dialog) {
        seen = {dialog->windowTitle(),        dialog->selectedFiles().value(0),    dialog->nameFilters(),
                dialog->selectedNameFilter(), dialog->directory().absolutePath(), dialog->fileMode(),
                dialog->acceptMode(),         dialog->defaultSuffix()};
        act(dialog);
    });
}

// The next file dialog (of type Dialog) is answered with path, or cancelled.
template <class Dialog = QFileDialog>
void answerFileDialog(const QString& path)
{
    whenModal<Dialog>([path](Dialog* dialog) { chooseFile(dialog, path); });
}

inline void cancelFileDialog()
{
    whenFileDialog([](QFileDialog* dialog) { dialog->reject(); });
}
