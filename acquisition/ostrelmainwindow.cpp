/*
 * Builds the main window and ties its actions and timers to the slots that drive the units. The
 * constructor lays out the widgets, then makes the actions, the tool bars and the timers, and
 * restores the window's geometry last. From then on signals drive the window: actions and timer
 * ticks call its slots, and a tab change runs updateStatus, which also sets the enabled state of
 * many actions. Closing the window stores its geometry and then leaves it to disconnectAll whether
 * the window may go.
 */
#include "acquisition/ostrelmainwindow.h"

#include "acquisition/ostrelwidget.h"
#include "acquisition/plots/ostrelsettings.h"
#include "common/aboutbox.h"
#include "common/messagebox.h"
#include "common/toolbarparts.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Not passed through tr(), so the title and the about box show the same word in every language.
const char* const productWord = "Ostrel";

} // namespace

// Each widget gets a parent here, so Qt's object tree owns it and the form just keeps pointers.
// The 800 x 600 size is provisional: readSettings replaces it at the end of the constructor.
void OstrelMainWindowForm::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("OstrelMainWindow"));
    window->resize(800, 600);
    centralwidget = new QWidget(window);
    centralwidget->setObjectName(QStringLiteral("centralwidget"));
    verticalLayout = new QVBoxLayout(centralwidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    tabWidgetVarnok = new QTabWidget(centralwidget);
    tabWidgetVarnok->setObjectName(QStringLiteral("tabWidgetVarnok"));
    tabWidgetVarnok->setTabShape(QTabWidget::Rounded);
    verticalLayout->addWidget(tabWidgetVarnok);
    window->setCentralWidget(centralwidget);
    menubar = new QMenuBar(window);
    menubar->setObjectName(QStringLiteral("menubar"));
    menubar->setGeometry(QRect(0, 0, 800, 20));
    window->setMenuBar(menubar);
    statusbar = new QStatusBar(window);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    window->setStatusBar(statusbar);
    retranslateUi(window);
    tabWidgetVarnok->setCurrentIndex(-1);
}

void OstrelMainWindowForm::retranslateUi(QMainWindow* window)
{
    window->setWindowTitle(QCoreApplication::translate("OstrelMainWindow", "OstrelMainWindow"));
}

OstrelMainWindow::OstrelMainWindow(QWidget* parent) : QMainWindow(parent), form(new OstrelMainWindowForm)
{
    form->setupUi(this);
    // Replaces the title that retranslateUi set; calling retranslateUi again would bring the
    // form's own title back.
    setWindowTitle(QLatin1String(productWord));
    form->tabWidgetVarnok->clear();
    // updateStatus uses the actions, labels and timers, which are still null here. No tab may be
    // added before createActions and createTimers have run, since the first tab emits
    // currentChanged.
    connect(form->tabWidgetVarnok, &QTabWidget::currentChanged, this, [this] { updateStatus(); });

    // The actions and axisButtons must exist before createToolBars, which places them on the main
    // tool bar.
    createActions();
    createToolBars();
    createTimers();
    // Runs last because defaultSize asks for the window's size hint, which counts the tool bars
    // only once they are there.
    readSettings();
}

OstrelMainWindow::~OstrelMainWindow()
{
    // Frees the struct of pointers alone; the widgets it points to are children of the window and
    // go with the QWidget base.
    delete form;
}

QAction* OstrelMainWindow::createAction(const QString& text, const QString& toolTip, const char* iconFile,
                                        bool checkable, bool enabled)
{
    return ToolBarParts::createAction(this, text, toolTip, iconFile, checkable, enabled);
}

// Only the connect and looking-for actions start enabled, as the others need a unit. updateStatus
// later enables the view actions while there is a current unit, and sets the power, setup, start
// and stop actions from what it reads from that unit.
void OstrelMainWindow::createActions()
{
    connectAction = createAction(tr("&Connect"), tr("Look for and connect device"), "Connect.png", false, true);
    connect(connectAction, &QAction::triggered, this, &OstrelMainWindow::onConnectTriggered);
    disconnectAction = createAction(tr("&Disconnect"), tr("Disconnect device"), "Disconnect.png", false, false);
    connect(disconnectAction, &QAction::triggered, this, &OstrelMainWindow::disconnectAll);
    lookingForAction = createAction(tr("&Looking for"), tr("Continuously looking for connected devices"),
                                    "Watching.png", true, true);
    // toggled also fires when code changes the check state, so setLookingFor follows the button
    // however it is switched.
    connect(lookingForAction, &QAction::toggled, this, &OstrelMainWindow::setLookingFor);

    powerOnAction = createAction(tr("Power O&N"), tr("Switch the device power ON"), "Power.png", false, false);
    connect(powerOnAction, &QAction::triggered, this, [this] { setPower(true); });
    powerOffAction = createAction(tr("Power O&FF"), tr("Switch the device power OFF"), "PowerOFF.png", false, false);
    connect(powerOffAction, &QAction::triggered, this, [this] { setPower(false); });
    refreshAction = createAction(tr("&Refresh"), tr("Refresh the device data"), "Refresh.png", false, false);
    connect(refreshAction, &QAction::triggered, this, &OstrelMainWindow::refreshProbes);

    mcsSetupAction = createAction(tr("&MCS Setup"), tr("Sets the parameters for the device"), "Tools.png", false, false);
    connect(mcsSetupAction, &QAction::triggered, this, &OstrelMainWindow::mcsSetup);
    clearAction = createAction(tr("&Clear"), tr("Clear all data from device"), "Clean.png", false, false);
    connect(clearAction, &QAction::triggered, this, &OstrelMainWindow::clearAll);
    startAction = createAction(tr("&Start all"), tr("Starts data acquisition for all devices"), "Start.png", false,
                               false);
    connect(startAction, &QAction::triggered, this, &OstrelMainWindow::startAll);
    stopAction = createAction(tr("St&op all"), tr("Stops data acquisition for all devices"), "Stop.png", false, false);
    connect(stopAction, &QAction::triggered, this, &OstrelMainWindow::stopAll);

    fullViewAction = createAction(tr("Full &view"), tr("Show the full spectrum"), "FullSpct.png", false, false);
    connect(fullViewAction, &QAction::triggered, this, [this] { setShortViewAll(false); });
    shortViewAction = createAction(tr("Short vie&w"), tr("Show the spectrum with the defined size"), "ROI.png", false,
                                   false);
    connect(shortViewAction, &QAction::triggered, this, [this] { setShortViewAll(true); });
    gridsAction = createAction(tr("&Grids"), tr("Show spectrum grids"), "Grids.png", true, false);
    // Only this action stores the grids setting, so it is read once here.
    gridsAction->setChecked(OstrelSettings::plotGrids.read());
    // Connected after setChecked, so restoring the stored state does not run setGridsAll, which
    // would write the setting back.
    connect(gridsAction, &QAction::toggled, this, &OstrelMainWindow::setGridsAll);

    // The callbacks go through the window, so one choice on the axis controls reaches all units
    // and not just the current tab.
    axisButtons = ToolBarParts::createSpectrumAxisButtons(
        this, [this](int type) { setYScaleTypeAll(type); }, [this] { setXAxisChannelAll(); },
        [this](int code) { setTimeUnitAll(code); });

    // Unlike setGridsAll, the handlers of this action and the next store no setting.
    axisYAction = createAction(tr("Axis &Y"), tr("Show spectrum Y axis in calibrated units"), "Scale.png", true, false);
    connect(axisYAction, &QAction::toggled, this, &OstrelMainWindow::onAxisYToggled);
    normYAction = createAction(tr("&Norm Y"), tr("Normalize Y scale for all probes"), "ScaleYnorm.png", true, false);
    connect(normYAction, &QAction::toggled, this, &OstrelMainWindow::onNormYToggled);

    // Pointers to the label members, so that the loop can fill them. The index picks the member,
    // its object name and its place in the status bar: position 1 is modeLabel, the second field.
    QLabel** labels[] = {&connectedLabel, &modeLabel, &statusLabel};
    const char* const labelNames[] = {"connectedLabel", "modeLabel", "statusLabel"};
    for (int position = 0; position < 3; ++position) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(labelNames[position]));
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Widgets added with insertWidget can be covered by showMessage, so a temporary problem
        // message may hide these fields until it times out.
        statusBar()->insertWidget(position, label, 0);
        *labels[position] = label;
    }
}

void OstrelMainWindow::createToolBars()
{
    mainToolBar = ToolBarParts::addMainToolBar(this);
    mainToolBar->addSeparator();
    mainToolBar->addActions({connectAction, disconnectAction, lookingForAction});
    mainToolBar->addSeparator();
    mainToolBar->addActions({powerOnAction, powerOffAction, refreshAction});
    mainToolBar->addSeparator();
    mainToolBar->addAction(mcsSetupAction);
    mainToolBar->addSeparator();
    mainToolBar->addActions({clearAction, startAction, stopAction});
    mainToolBar->addSeparator();
    mainToolBar->addActions({fullViewAction, shortViewAction, gridsAction});
    axisButtons.addTo(mainToolBar);
    mainToolBar->addActions({axisYAction, normYAction});
    mainToolBar->addSeparator();

    ToolBarParts::addLogoToolBar(this, [this] { showAbout(); });
}

// No timer starts here. updateStatus starts and stops the status and autosave timers by whether
// the current unit acquires, and pauseTimers and resumeTimers halt all three around device work
// and dialogs.
void OstrelMainWindow::createTimers()
{
    discoveryTimer = new QTimer(this);
    discoveryTimer->setObjectName(QStringLiteral("discoveryTimer"));
    discoveryTimer->setInterval(5000);
    connect(discoveryTimer, &QTimer::timeout, this, &OstrelMainWindow::lookForDevices);
    statusTimer = new QTimer(this);
    statusTimer->setObjectName(QStringLiteral("statusTimer"));
    statusTimer->setInterval(500);
    connect(statusTimer, &QTimer::timeout, this, &OstrelMainWindow::updateStatus);
    autosaveTimer = new QTimer(this);
    autosaveTimer->setObjectName(QStringLiteral("autosaveTimer"));
    // At 10000 ms against 500 ms there are about 20 status ticks to one autosave. Each
    // resumeTimers that restarts this timer begins the full interval again.
    autosaveTimer->setInterval(10000);
    connect(autosaveTimer, &QTimer::timeout, this, &OstrelMainWindow::onAutosaveTimeout);
}

QSize OstrelMainWindow::defaultSize(const QRect& availableScreen) const
{
    // The window's size hint holds the tool bars side by side in full.
    const QSize wanted(std::max(800, sizeHint().width()), 600);
    // A hint 1300 wide on a 1280 x 1000 area gives 1280 x 600; a hint of 700 gives 800 x 600
    // there.
    return wanted.boundedTo(availableScreen.size());
}

void OstrelMainWindow::readSettings()
{
    // Without this check a first start would have no geometry to restore; defaultSize is used
    // then.
    if (OstrelSettings::mainWindowGeometry.isStored())
        restoreGeometry(OstrelSettings::mainWindowGeometry.read());
    else
        resize(defaultSize(screen()->availableGeometry()));
}

void OstrelMainWindow::writeSettings()
{
    OstrelSettings::mainWindowGeometry.write(saveGeometry());
}

void OstrelMainWindow::closeEvent(QCloseEvent* event)
{
    // Done before disconnectAll, so the geometry is stored even when the window then stays open;
    // the next close writes it again.
    writeSettings();
    // The window stays open when the user keeps units whose steps could not
    // be written.
    if (disconnectAll())
        event->accept();
    else
        event->ignore();
}

void OstrelMainWindow::showAbout()
{
    AboutBox::show(this, QLatin1String(productWord) + QLatin1Char(' ') + tr("Software"));
}

void OstrelMainWindow::showCriticalMessage(const QString& text, const QString& informativeText)
{
    Messages::critical(this, text, informativeText);
}
