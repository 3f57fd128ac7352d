#pragma once

#include <QMessageBox>
#include <QSize>
#include <QString>

class QWidget;

// One message box or question as the program asks it: icon, window title,
// main text, informative text, the buttons offered and the default button.
// Texts are plain unless the caller builds rich text itself (and escapes
// every outside text in it).
struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::TextFormat textFormat = Qt::PlainText;
    // The smallest size of the box in pixels; it grows beyond it as its texts
    // need, and long texts (a path among them) wrap inside it rather than
    // being cut. Empty: the box's natural size.
    QSize minimumSize;
    // The standard about box: the window's icon and one Ok button.
    bool aboutBox = false;
};

// Presents message boxes and returns the button the user chose. The programs
// use the QMessageBox presenter; tests install one that records every request
// and answers questions from a script, so nothing blocks headless.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual QMessageBox::StandardButton present(QWidget* parent, const MessageRequest& request) = 0;
};

// Every message box and question of both programs goes through these calls.
namespace Messages {

QMessageBox::StandardButton show(QWidget* parent, const MessageRequest& request);

QMessageBox::StandardButton critical(QWidget* parent, const QString& text,
                                     const QString& informativeText = QString(),
                                     const QString& title = QString());
QMessageBox::StandardButton warning(QWidget* parent, const QString& text,
                                    const QString& informativeText = QString(),
                                    const QString& title = QString());
QMessageBox::StandardButton information(QWidget* parent, const QString& text,
                                        const QString& informativeText = QString(),
                                        const QString& title = QString());
// A Yes/No question unless other buttons are given; returns the button chosen.
QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                     const QString& informativeText = QString(),
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                     const QString& title = QString());

// The about box of a program: rich text (built by the program itself) under
// the title; returns Ok.
QMessageBox::StandardButton about(QWidget* parent, const QString& title, const QString& richText);

// Installs the presenter used from now on; nullptr restores the QMessageBox one.
// The caller keeps ownership.
void setPresenter(MessagePresenter* presenter);
MessagePresenter* presenter();

} // namespace Messages
