/*
 * Builds tool bar parts for a main window and hands most of them back for the caller to place.
 * createSpectrumAxisButtons makes each menu first and then the button that drops it down; choosing
 * an entry runs the caller's callback. The window is the parent of the new actions, menus and
 * buttons and the context of their connections, so its destruction ends both. Menu buttons stay
 * disabled until the caller enables them, for the axis pair through
 * SpectrumAxisButtons::setEnabled.
 */
#include "common/toolbarparts.h"

#include "common/timeunitchoices.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace ToolBarParts {

QIcon icon(const char* fileName)
{
    return QIcon(QStringLiteral(":/main/icons/") + QLatin1String(fileName));
}

QToolBar* addMainToolBar(QMainWindow* window)
{
    QToolBar* toolBar = window->addToolBar(QCoreApplication::translate("ToolBarParts", "Main toolbar"));
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return toolBar;
}

QAction* createAction(QMainWindow* window, const QString& text, const QString& toolTip, const char* iconFile,
                      bool checkable, bool enabled)
{
    auto* action = new QAction(text, window);
    action->setToolTip(toolTip);
    action->setIcon(icon(iconFile));
    // Set explicitly, the icon text is used as it stands; otherwise Qt derives it from the text
    // and strips ampersands and a trailing ellipsis.
    action->setIconText(text);
    action->setCheckable(checkable);
    action->setEnabled(enabled);
    return action;
}

QToolButton* createMenuButton(QMainWindow* window, const QString& text, const QString& toolTip,
                              const char* iconFile, QMenu* menu)
{
    auto* button = new QToolButton(window);
    button->setText(text + QLatin1Char(' '));
    button->setToolTip(toolTip);
    button->setIcon(icon(iconFile));
    // A tool button added with QToolBar::addWidget does not follow the tool bar's button style, so
    // the style of addMainToolBar is repeated here.
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership: the menu needs a parent of its own, which the two menu
    // builders below provide.
    button->setMenu(menu);
    button->setEnabled(false);
    return button;
}

QMenu* createScaleTypeMenu(QMainWindow* window, const std::function<void(int)>& onType)
{
    auto* menu = new QMenu(window);
    // The position in this array is the number passed to onType, so reordering the entries changes
    // what callers receive.
    const std::pair<const char*, const char*> scaleTypes[] = {{"Lin", "Lin.png"}, {"Log", "Log.png"},
                                                              {"Sqrt", "Sqrt.png"}};
    for (int type = 0; type < 3; ++type) {
        QAction* entry = menu->addAction(icon(scaleTypes[type].second), QLatin1String(scaleTypes[type].first));
        // Both captures are copies, because the entry is triggered long after the loop variable
        // and the caller's function object may be gone.
        QObject::connect(entry, &QAction::triggered, window, [onType, type] { onType(type); });
    }
    return menu;
}

QMenu* createAxisXMenu(QMainWindow* window, const std::function<void()>& onChannel,
                       const std::function<void(int)>& onTimeUnit)
{
    auto* menu = new QMenu(window);
    QObject::connect(menu->addAction(QObject::tr("Channel")), &QAction::triggered, window, onChannel);
    QMenu* timeMenu = menu->addMenu(icon("ScaleTime.png"), QObject::tr("Time"));
    for (const TimeUnitChoices::Choice& choice : TimeUnitChoices::choices) {
        // Stopping at the first code above days relies on the table running shortest first: days
        // (6) is still added, weeks (7) ends the loop. A longer unit placed before days would cut
        // off those after it.
        if (choice.code > TimeUnitChoices::daysCode)
            break;
        const int code = choice.code;
        QObject::connect(timeMenu->addAction(TimeUnitChoices::name(choice)), &QAction::triggered, window,
                         [onTimeUnit, code] { onTimeUnit(code); });
    }
    return menu;
}

void SpectrumAxisButtons::addTo(QToolBar* toolBar) const
{
    // The tool bar takes ownership of the widgets added to it, while their menus remain children
    // of the window.
    toolBar->addWidget(scaleYButton);
    toolBar->addWidget(axisXButton);
}

// Needs both button pointers set, as createSpectrumAxisButtons leaves them; a default-constructed
// struct holds null pointers.
void SpectrumAxisButtons::setEnabled(bool on) const
{
    scaleYButton->setEnabled(on);
    axisXButton->setEnabled(on);
}

SpectrumAxisButtons createSpectrumAxisButtons(QMainWindow* window, const std::function<void(int)>& onScaleType,
                                              const std::function<void()>& onChannel,
                                              const std::function<void(int)>& onTimeUnit)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("ToolBarParts", text); };
    SpectrumAxisButtons buttons;
    buttons.scaleYMenu = createScaleTypeMenu(window, onScaleType);
    buttons.scaleYButton = createMenuButton(window, tr("Sca&le Y"), tr("Set spectrum Y scale type"), "Scale-Y.png",
                                            buttons.scaleYMenu);
    buttons.axisXMenu = createAxisXMenu(window, onChannel, onTimeUnit);
    buttons.axisXButton = createMenuButton(window, tr("Axis &X"), tr("Show spectrum X axis in selected units"),
                                           "Scale2.png", buttons.axisXMenu);
    return buttons;
}

void addLogoToolBar(QMainWindow* window, const std::function<void()>& onLogo)
{
    auto* logoAction = new QAction(window);
    logoAction->setIcon(icon("DravikLogo.png"));
    QObject::connect(logoAction, &QAction::triggered, window, onLogo);
    auto* spacer = new QWidget(window);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QToolBar* logoToolBar = window->addToolBar(QString());
    // QMainWindow::saveState and restoreState identify a tool bar by its object name, so changing
    // it would detach this bar from a saved layout.
    logoToolBar->setObjectName(QStringLiteral("appLogo"));
    logoToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    logoToolBar->addWidget(spacer);
    logoToolBar->addAction(logoAction);
    logoToolBar->setMovable(false);
    logoToolBar->setIconSize(QSize(128, 32));
}

} // namespace ToolBarParts
