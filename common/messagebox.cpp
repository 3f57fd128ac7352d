/*
 * Turns message calls into a MessageRequest and hands it to whichever presenter is in force at
 * that moment. The four plain kinds fill the request through showKind, about fills its own, and
 * both ways meet in show. The choice of presenter is process-wide state; while none is installed,
 * a default one built on QMessageBox answers.
 */
#include "common/messagebox.h"

#include <QLabel>

namespace {

class QMessageBoxPresenter final : public MessagePresenter {
public:
    QMessageBox::StandardButton present(QWidget* parent, const MessageRequest& request) override
    {
        // QMessageBox::about returns nothing, so Ok is reported for it. Icon, buttons, informative
        // text and text format of the request are not read on this path.
        if (request.aboutBox) {
            QMessageBox::about(parent, request.title, request.text);
            return QMessageBox::Ok;
        }
        // Texts often carry file names, serial numbers and other outside text:
        // unless the request says otherwise they are shown as plain text,
        // never interpreted as markup.
        QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
        box.setTextFormat(request.textFormat);
        // setInformativeText creates the informative label, so its format can be set only
        // afterwards; the label is looked up by the object name Qt gives it.
        if (!request.informativeText.isEmpty()) {
            box.setInformativeText(request.informativeText);
            if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
                informative->setTextFormat(request.textFormat);
        }
        // NoButton leaves the choice of a default to QMessageBox itself.
        if (request.defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(request.defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
};

// Built on first use, so a message shown during static initialisation finds it ready.
QMessageBoxPresenter& defaultPresenter()
{
    static QMessageBoxPresenter instance;
    return instance;
}

// Not owned: an installed presenter must stay alive until another one or nullptr replaces it.
MessagePresenter* installedPresenter = nullptr;

// Leaves textFormat at its PlainText default, so markup in texts of these kinds shows literally.
QMessageBox::StandardButton showKind(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                     const QString& informativeText, const QString& title,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    MessageRequest request;
    request.icon = icon;
    request.title = title;
    request.text = text;
    request.informativeText = informativeText;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return Messages::show(parent, request);
}

} // namespace

namespace Messages {

QMessageBox::StandardButton show(QWidget* parent, const MessageRequest& request)
{
    return presenter()->present(parent, request);
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& text, const QString& informativeText,
                                     const QString& title)
{
    return showKind(parent, QMessageBox::Critical, text, informativeText, title);
}

QMessageBox::StandardButton warning(QWidget* parent, const QString& text, const QString& informativeText,
                                    const QString& title)
{
    return showKind(parent, QMessageBox::Warning, text, informativeText, title);
}

QMessageBox::StandardButton information(QWidget* parent, const QString& text, const QString& informativeText,
                                        const QString& title)
{
    return showKind(parent, QMessageBox::Information, text, informativeText, title);
}

QMessageBox::StandardButton question(QWidget* parent, const QString& text, const QString& informativeText,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton, const QString& title)
{
    return showKind(parent, QMessageBox::Question, text, informativeText, title, buttons, defaultButton);
}

QMessageBox::StandardButton about(QWidget* parent, const QString& title, const QString& richText)
{
    MessageRequest request;
    request.title = title;
    request.text = richText;
    // The default presenter does not read this for an about box, but an installed one can tell
    // from it that the text is markup.
    request.textFormat = Qt::RichText;
    request.aboutBox = true;
    return show(parent, request);
}

void setPresenter(MessagePresenter* presenter)
{
    installedPresenter = presenter;
}

MessagePresenter* presenter()
{
    return installedPresenter ? installedPresenter : &defaultPresenter();
}

} // namespace Messages
