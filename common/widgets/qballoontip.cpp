/*
 * Draws a speech-balloon window whose outline is one painted path, used for both the window mask
 * and the body. showBalloon() fills in the texts and hands over to balloon(), which picks the side
 * of the target point that has room, moves the window, builds mask and pixmap, starts the time-out
 * and shows the result; paintEvent() only copies the pixmap. Colours travel from the settings into
 * the palette and reach the body at the next balloon(). The timer, the close button, hideBalloon()
 * and eventFilter() hide the window.
 */
#include "common/widgets/qballoontip.h"

// The balloon's keys are the shared settings module's: a header of the
// library above this one, which needs nothing but Qt.
#include "common/sharedsettings.h"

#include <QBitmap>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTimerEvent>

namespace {

constexpr int kDefaultTimeout = 10000;
constexpr int kCornerDiameter = 40; // corners of radius 20
constexpr int kArrowHeight = 18;
constexpr int kArrowOffset = 18;
constexpr int kArrowWidth = 18;
constexpr int kScreenMargin = 2;
constexpr int kCloseButtonSize = 15;

QRect availableGeometryAt(const QPoint& globalPos)
{
    // A point between or outside the screens belongs to none, so the primary screen stands in;
    // without any screen the rectangle is null.
    QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QBalloonTip::QBalloonTip(QWidget* parent, SettingsGroup settings) : QWidget(parent, Qt::ToolTip), group(settings)
{
    createChildWidgets();
}

const SharedSettings::BalloonColourKeys& QBalloonTip::colourKeys() const
{
    return group == AcquisitionSettings ? SharedSettings::acquisitionBalloon : SharedSettings::analysisBalloon;
}

QString QBalloonTip::settingsGroup() const
{
    return colourKeys().group();
}

void QBalloonTip::createChildWidgets()
{
    titleLabel = new QLabel(this);
    QFont titleFont = titleLabel->font();
    titleFont.setWeight(75);
    titleLabel->setFont(titleFont);
    titleLabel->setTextFormat(Qt::PlainText);

    closeButton = new QPushButton(this);
    closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeButton->setIconSize(QSize(kCloseButtonSize, kCloseButtonSize));
    closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    closeButton->setFixedSize(kCloseButtonSize, kCloseButtonSize);
    connect(closeButton, &QPushButton::clicked, this, &QBalloonTip::hide);

    textEdit = new QTextEdit(this);
    textEdit->setReadOnly(true);
    textEdit->setFrameStyle(0);
    // The viewport must not fill its background, or it would cover the balloon body painted
    // beneath it.
    textEdit->viewport()->setAutoFillBackground(false);

    gridLayout = new QGridLayout;
    gridLayout->addWidget(titleLabel, 0, 0, 1, 2);
    gridLayout->addWidget(closeButton, 0, 2);
    gridLayout->addWidget(textEdit, 1, 0, 1, 3);
    // Keeps the window at its size hint, the same size balloon() uses for the mask and the pixmap.
    gridLayout->setSizeConstraint(QLayout::SetFixedSize);
    gridLayout->setContentsMargins(3, 3, 3, 3);
    setLayout(gridLayout);
    applyColorsFromSettings();
}

QColor QBalloonTip::storedTextColor() const
{
    return colourKeys().text.read();
}

QColor QBalloonTip::storedBackColor() const
{
    return colourKeys().back.read();
}

void QBalloonTip::storeTextColor(const QColor& colour) const
{
    colourKeys().text.write(colour);
}

void QBalloonTip::storeBackColor(const QColor& colour) const
{
    colourKeys().back.write(colour);
}

void QBalloonTip::applyColorsFromSettings()
{
    const QColor back = storedBackColor();
    const QColor text = storedTextColor();
    const int transparency = colourKeys().transparency.read();

    QPalette colours = palette();
    colours.setBrush(QPalette::All, QPalette::Window, QBrush(back));
    colours.setBrush(QPalette::All, QPalette::WindowText, QBrush(text));
    setPalette(colours);
    // The setting is a percentage: a transparency of 25 gives an opacity of 0.75.
    setWindowOpacity(1.0 - transparency * 0.01);
}

void QBalloonTip::showBalloon(const QString& title, const QString& html, const QPoint& globalPos, int msecs)
{
    titleLabel->setText(title);
    textEdit->setHtml(html);
    balloon(globalPos, msecs < 0 ? kDefaultTimeout : msecs);
}

void QBalloonTip::balloon(const QPoint& globalPos, int msecs)
{
    const QRect screen = availableGeometryAt(globalPos);
    const int px = globalPos.x();
    const int py = globalPos.y();
    QSize hint = sizeHint();
    // The balloon sits above the point by default. With the point at y 50, a height of 120 and a
    // screen top of 0, 50 - 120 is not below the top edge, so the body hangs under the point with
    // its arrow on top.
    const bool arrowAtTop = py - hint.height() <= screen.top();
    const bool arrowAtLeft = px + hint.width() < screen.right();
    // The side with the arrow gets 21 pixels, the arrow's 18 plus the usual 3, so the child
    // widgets stay inside the body. The margins change the size hint, which is why it is read
    // again below.
    setContentsMargins(4, arrowAtTop ? 21 : 3, 4, arrowAtTop ? 3 : 21);
    updateGeometry();
    hint = sizeHint();
    const int w = hint.width();
    const int h = hint.height();
    // top and bottom bound the rounded body without its arrow. For a height of 120 they are 18 and
    // 119 with the arrow on top, 0 and 101 with it below.
    const int top = arrowAtTop ? kArrowHeight : 0;
    const int bottom = arrowAtTop ? h - 1 : h - kArrowHeight - 1;
    // Shifts the window so that the arrow tip, 18 pixels in from its side, meets the point: for x
    // 500 the window starts at 482. Close to a screen edge the 2-pixel margin wins and the tip no
    // longer lines up.
    const int leftX = qMax(px - kArrowOffset, screen.left() + kScreenMargin);
    const int rightX = qMin(px - w + kArrowOffset, screen.right() - w - kScreenMargin);
    const int radius = kCornerDiameter / 2;

    // The outline runs clockwise from the left end of the top edge, so the arrow is inserted while
    // its edge is being drawn: left to right on top, right to left at the bottom. Each corner arc
    // turns by -90 degrees, which is clockwise in Qt.
    QPainterPath path;
    path.moveTo(radius, top);
    if (arrowAtTop && arrowAtLeft) {
        if (showArrow) {
            path.lineTo(kArrowOffset, top);
            path.lineTo(kArrowOffset, top - kArrowHeight);
            path.lineTo(kArrowOffset + kArrowWidth, top);
        }
        move(leftX, py);
    } else if (arrowAtTop) {
        if (showArrow) {
            path.lineTo(w - kArrowOffset - kArrowWidth - 1, top);
            path.lineTo(w - kArrowOffset - 1, top - kArrowHeight);
            path.lineTo(w - kArrowOffset - 1, top);
        }
        move(rightX, py);
    }
    path.lineTo(w - radius - 1, top);
    path.arcTo(QRectF(w - kCornerDiameter - 1, top, kCornerDiameter, kCornerDiameter), 90, -90);
    path.lineTo(w - 1, bottom - radius);
    path.arcTo(QRectF(w - kCornerDiameter - 1, bottom - kCornerDiameter, kCornerDiameter, kCornerDiameter), 0, -90);
    if (!arrowAtTop && !arrowAtLeft) {
        if (showArrow) {
            path.lineTo(w - kArrowOffset - 1, bottom);
            path.lineTo(w - kArrowOffset - 1, bottom + kArrowHeight);
            path.lineTo(w - kArrowOffset - kArrowWidth - 1, bottom);
        }
        move(rightX, py - h);
    } else if (!arrowAtTop) {
        if (showArrow) {
            path.lineTo(kArrowOffset + kArrowWidth, bottom);
            path.lineTo(kArrowOffset, bottom + kArrowHeight);
            path.lineTo(kArrowOffset, bottom);
        }
        move(leftX, py - h);
    }
    path.lineTo(radius, bottom);
    path.arcTo(QRectF(0, bottom - kCornerDiameter, kCornerDiameter, kCornerDiameter), -90, -90);
    path.lineTo(0, top + radius);
    path.arcTo(QRectF(0, top, kCornerDiameter, kCornerDiameter), 180, -90);

    // Only pixels set to color1 stay part of the window. Pen and brush both use it, so the border
    // line is kept along with the filling.
    QBitmap mask(hint);
    mask.fill(Qt::color0);
    QPainter maskPainter(&mask);
    maskPainter.setPen(QPen(Qt::color1, 1));
    maskPainter.setBrush(QBrush(Qt::color1));
    maskPainter.drawPath(path);
    maskPainter.end();
    setMask(mask);

    // Painted from the same path as the mask, so the border follows the window's edge. The pixmap
    // needs no fill first, since the mask cuts off whatever lies outside the path.
    pixmap = QPixmap(hint);
    QPainter bodyPainter(&pixmap);
    const QColor back = palette().color(QPalette::Window);
    bodyPainter.setPen(QPen(back.darker(160), 1));
    bodyPainter.setBrush(QBrush(back));
    bodyPainter.drawPath(path);
    bodyPainter.end();

    if (msecs > 0) {
        // Only the newest time-out counts; the one before must not go on firing.
        if (timerId != -1)
            killTimer(timerId);
        timerId = startTimer(msecs, Qt::CoarseTimer);
    }
    show();
}

void QBalloonTip::updateBalloonPosition(const QPoint& globalPos)
{
    // Hiding first makes the window reappear at its new place with its new shape; the 0 skips the
    // timer code in balloon().
    hide();
    balloon(globalPos, 0);
}

void QBalloonTip::hideBalloon()
{
    if (isVisible())
        hide();
}

bool QBalloonTip::isBalloonVisible() const
{
    return isVisible();
}

bool QBalloonTip::eventFilter(QObject* watched, QEvent* event)
{
    // Takes effect only once the filter is installed on the parent, which the constructor does not
    // do. Events of other objects, and all events while the balloon is hidden, pass through.
    if (!isVisible() || watched != parentWidget())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Resize:
    case QEvent::Close:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        hide();
        // Returning true keeps the event from the parent, whereas a wheel event below hides the
        // balloon and still scrolls.
        return true;
    case QEvent::Wheel:
        hide();
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void QBalloonTip::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // Qt timers repeat, so this one is stopped at its first tick. If the pointer is over the
    // balloon then, the balloon stays up with no timer left, until something else hides it.
    killTimer(timerId);
    timerId = -1;
    if (!underMouse())
        hide();
}

void QBalloonTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), pixmap, pixmap.rect());
}
