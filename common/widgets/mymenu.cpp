/*
 * Shows the active action's tool tip at the pointer on each mouse move, and hides it on any event
 * while no action with a non-blank tip is active.
 */
#include "common/widgets/mymenu.h"

#include <QMouseEvent>
#include <QToolTip>

bool myMenu::event(QEvent* event)
{
    const QAction* action = activeAction();
    const QString tip = action ? action->toolTip() : QString();
    const bool hasTip = !tip.trimmed().isEmpty();
    if (action && hasTip && event->type() == QEvent::MouseMove)
        QToolTip::showText(static_cast<QMouseEvent*>(event)->globalPos(), tip, nullptr);
    else if (!action || !hasTip)
        QToolTip::showText(QPoint(0, 0), QString(), nullptr);
    return QMenu::event(event);
}
