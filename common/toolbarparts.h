#pragma once

#include <QString>

#include <functional>

class QAction;
class QIcon;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

// The pieces both programs build their main tool bars from: commands with
// their icon under ":/main/icons/", tool buttons that drop down a menu, the
// Y scale-type and X axis menus of the spectrum plots with their buttons,
// and the logo tool bar that opens the About box.
namespace ToolBarParts {

// The icon ":/main/icons/" + fileName.
QIcon icon(const char* fileName);

// Adds the window's main tool bar "Main toolbar": neither floatable nor
// movable, 32 x 32 icons with their text under them. The caller fills it.
QToolBar* addMainToolBar(QMainWindow* window);

// A command of the window: the text (also its icon text, shown under the
// icon), its tooltip and icon; checkable or not (unchecked), enabled or not.
// The window is its parent.
QAction* createAction(QMainWindow* window, const QString& text, const QString& toolTip, const char* iconFile,
                      bool checkable, bool enabled);

// A disabled tool button that drops down menu at once when pressed; its text
// is text with one blank appended, shown under the icon.
QToolButton* createMenuButton(QMainWindow* window, const QString& text, const QString& toolTip,
                              const char* iconFile, QMenu* menu);

// The Y scale-type menu: "Lin", "Log" and "Sqrt" with their icons; each
// entry's triggered calls onType with 0, 1 or 2.
QMenu* createScaleTypeMenu(QMainWindow* window, const std::function<void(int)>& onType);

// The X axis menu: "Channel" (calls onChannel) and the submenu "Time" with
// the time units from milliseconds to days (each calls onTimeUnit with its
// time-unit code, 2 to 6).
QMenu* createAxisXMenu(QMainWindow* window, const std::function<void()>& onChannel,
                       const std::function<void(int)>& onTimeUnit);

// The two tool buttons of the spectrum plots' axes: "Sca&le Y" (icon
// "Scale-Y.png") over the Y scale-type menu and "Axis &X" (icon
// "Scale2.png") over the X axis menu, built as createMenuButton builds them
// (disabled), with their menus.
struct SpectrumAxisButtons {
    QMenu* scaleYMenu = nullptr;
    QToolButton* scaleYButton = nullptr;
    QMenu* axisXMenu = nullptr;
    QToolButton* axisXButton = nullptr;

    // Adds both buttons to the tool bar, "Sca&le Y" first.
    void addTo(QToolBar* toolBar) const;
    void setEnabled(bool on) const;
};

// The axis buttons; their menus call onScaleType, onChannel and onTimeUnit
// as createScaleTypeMenu and createAxisXMenu say.
SpectrumAxisButtons createSpectrumAxisButtons(QMainWindow* window, const std::function<void(int)>& onScaleType,
                                              const std::function<void()>& onChannel,
                                              const std::function<void(int)>& onTimeUnit);

// Adds the second tool bar of the window (object name "appLogo", icons only,
// not movable, 128 x 32): a spacer that pushes the logo to the far end, and
// the logo action "DravikLogo.png", which calls onLogo.
void addLogoToolBar(QMainWindow* window, const std::function<void()>& onLogo);

} // namespace ToolBarParts
