#pragma once

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <QWidgetAction>
#include <gtest/gtest.h>

// The commands of a main window as a test finds them: an action that is a
// direct child of the window, and a tool button anywhere in it, by text. A
// missing one fails the test and gives nullptr.
inline QAction* findAction(const QWidget* window, const QString& text)
{
    for (QAction* each : window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (each->text() == text)
            return each;
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
}

inline QToolButton* findToolButton(const QWidget* window, const QString& text)
{
    for (QToolButton* each : window->findChildren<QToolButton*>())
        if (each->text() == text)
            return each;
    ADD_FAILURE() << "no tool button " << text.toStdString();
    return nullptr;
}

// True when the icon shows the picture of ":/main/icons/" + fileName.
inline bool showsIcon(const QIcon& icon, const QString& fileName)
{
    const QImage expected = QImage(QStringLiteral(":/main/icons/") + fileName).convertToFormat(QImage::Format_ARGB32);
    return !expected.isNull()
        && icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32) == expected;
}

// The entries of a menu as text: "-" a separator, "[text]" a header (a
// widget entry showing a label), "text>" a submenu, else the entry's text.
inline QStringList menuEntries(const QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            entries << "-";
        else if (auto* header = qobject_cast<QWidgetAction*>(action))
            entries << "[" + qobject_cast<QLabel*>(header->defaultWidget())->text() + "]";
        else if (action->menu())
            entries << action->text() + ">";
        else
            entries << action->text();
    }
    return entries;
}

// The entry of that text in the menu or any of its submenus; nullptr when
// there is none.
inline QAction* findMenuEntry(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction* inner = findMenuEntry(action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}
