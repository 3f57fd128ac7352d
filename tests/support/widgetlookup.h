#pragma once

// Widgets as tests find them: commands by text, controls by name, menus
// as text, and the deletions that closing widgets leaves pending.

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <memory>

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

// An action anywhere in a widget (a panel's own commands), by text; a
// missing one fails the test and gives nullptr.
inline QAction* findActionIn(const QWidget* widget, const QString& text)
{
    for (QAction* each : widget->findChildren<QAction*>())
        if (each->text() == text)
            return each;
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
}

// A control of a dialog or panel by its object name; a missing one (or a
// missing parent) fails the test and gives nullptr.
template <class Control>
Control* findControl(const QObject* parent, const char* name)
{
    auto* found = parent ? parent->findChild<Control*>(QLatin1String(name)) : nullptr;
    if (!found)
        ADD_FAILURE() << "no control " << name;
    return found;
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

// The texts of a menu's entries as they read, "-" for a separator.
inline QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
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

// The same for an entry that must be there: a missing one fails the test.
inline QAction* menuEntry(const QMenu* menu, const QString& text)
{
    QAction* entry = findMenuEntry(menu, text);
    if (!entry)
        ADD_FAILURE() << "no entry " << text.toStdString();
    return entry;
}

// The texts of the checked entries of a menu.
inline QStringList checkedEntries(const QMenu* menu)
{
    QStringList checked;
    for (QAction* action : menu->actions())
        if (action->isChecked())
            checked << action->text();
    return checked;
}

// The commands of a test's main window: its actions, tool buttons and the
// entries of a tool button's menu, by text.
template <class Window>
class WindowCommands {
protected:
    QAction* action(const QString& text) const { return findAction(window.get(), text); }
    QToolButton* toolButton(const QString& text) const { return findToolButton(window.get(), text); }
    QAction* menuEntry(const QString& buttonText, const QString& entryText) const
    {
        QToolButton* button = toolButton(buttonText);
        return button ? ::menuEntry(button->menu(), entryText) : nullptr;
    }

    std::unique_ptr<Window> window;
};

// Runs the deletions that closed windows and dialogs left pending.
inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
