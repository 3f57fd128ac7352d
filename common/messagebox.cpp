#include "common/messagebox.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

#include <algorithm>

namespace {

// Holds the box at least at size: one spacer over its whole first row as wide,
// and one over its whole first column as high, as size less the margins. The
// box then lays its texts out in that room and grows further as they need
// (Qt wraps a text wider than the room at its separators, and anywhere when
// a single word is wider than the screen allows).
void holdAtLeast(QMessageBox& box, const QSize& size)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width = std::max(0, size.width() - margins.left() - margins.right());
    const int height = std::max(0, size.height() - margins.top() - margins.bottom());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 0, 1,
                  grid->columnCount());
    grid->addItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 0, grid->rowCount(), 1);
}

class QMessageBoxPresenter final : public MessagePresenter {
public:
    QMessageBox::StandardButton present(QWidget* parent, const MessageRequest& request) override
    {
        if (request.aboutBox) {
            QMessageBox::about(parent, request.title, request.text);
            return QMessageBox::Ok;
        }
        // Texts often carry file names, serial numbers and other outside text:
        // unless the request says otherwise they are shown as plain text,
        // never interpreted as markup.
        QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
        box.setTextFormat(request.textFormat);
        if (!request.informativeText.isEmpty()) {
            box.setInformativeText(request.informativeText);
            if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
                informative->setTextFormat(request.textFormat);
        }
        if (request.defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(request.defaultButton);
        // After the texts: setting the informative text lays the box out anew.
        if (!request.minimumSize.isEmpty())
            holdAtLeast(box, request.minimumSize);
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
