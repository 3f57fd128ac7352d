/*
 * Shows one probe port and turns the tool bar's commands into work on the probe. State, serial
 * number, frame titles and status label change together in setProbeInfo, where both setPortInfo
 * and refreshProbeInfo end. The device handle and the port must be set before the probe can be
 * identified or attached. The Set command and the configurations menu meet in openProbeSetup,
 * which asks for the main window's timer to be off while it works with the probe. Saving goes
 * through writeXml, which uses the serial number held here to name the probe's block.
 */
#include "acquisition/ostrelprobewidget.h"

#include "acquisition/deviceparameters.h"
#include "acquisition/ostrelprobesetup.h"
#include "acquisition/plots/mygroupbox.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "acquisition/spectrafilenames.h"
#include "common/devicesettingsboxes.h"
#include "common/messagebox.h"
#include "common/ostrelcalibration.h"
#include "common/portletters.h"
#include "common/probedevice.h"
#include "common/savingdirs.h"
#include "common/widgets/mymenu.h"
#include "kovlink/kovlink.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int probeSerialSize = KOVLINK_TEXT_SIZE;
constexpr int userIdSize = KOVLINK_TEXT_SIZE;
constexpr int portsPerUnit = KOVLINK_PORT_COUNT;

const char* const alertStyle = "QLabel { color: red; background-color: #FFCCCC; }";
const char* const connectedStyle = "QLabel { color: green; background-color: #CCFFCC; }";
const char* const plainStyle = "QLabel { color: black; }";

QIcon icon(const char* fileName)
{
    return QIcon(QStringLiteral(":/main/icons/") + QLatin1String(fileName));
}

QFont fontOfSize(const QWidget* widget, int pointSize, int weight = QFont::Normal)
{
    // Starting from the widget's own font keeps its family and other traits; only size and weight
    // change.
    QFont font = widget->font();
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

} // namespace

OstrelProbeWidget::OstrelProbeWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OstrelProbeWidget"));
    resize(422, 243);
    setWindowTitle(QString());

    groupBox = new myGroupBox(this);
    groupBox->setTitleColor(Qt::black);
    groupBox->setSubtitleColor(Qt::blue);
    auto* grid = new QGridLayout(groupBox);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);

    serialLabel = new QLabel(groupBox);
    serialLabel->setFont(fontOfSize(serialLabel, 10));
    // Hidden from the start, yet setProbeInfo keeps its text up to date.
    serialLabel->hide();
    statusCaptionLabel = new QLabel(tr("Status: "), groupBox);
    statusCaptionLabel->setFont(fontOfSize(statusCaptionLabel, 10));
    statusCaptionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusCaptionLabel->hide();
    statusLabel = new QLabel(groupBox);
    statusLabel->setFont(fontOfSize(statusLabel, 12, 75));
    statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    toolBar = new QToolBar(groupBox);
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(24, 24));
    grid->addWidget(serialLabel, 0, 0);
    grid->addWidget(statusCaptionLabel, 0, 1);
    grid->addWidget(statusLabel, 0, 2);
    grid->addWidget(toolBar, 0, 3, 1, 2, Qt::AlignRight);

    // The panel is only the first parent: adding the plot to the grid makes it a child of the
    // group box, which owns that layout.
    spectrumPlot = new OstrelSpectrumPlotWidget(this);
    spectrumPlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(spectrumPlot, 1, 0, 1, 5);

    groupBox->setStyleSheet(QStringLiteral("QGroupBox{font-size: 12pt; font-weight: bold;}"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox);

    // This comes last because it fills the tool bar created above.
    createActions();
}

OstrelProbeWidget::~OstrelProbeWidget() = default;

void OstrelProbeWidget::createActions()
{
    setAction = new QAction(icon("Tools.png"), tr("S&et"), this);
    setAction->setToolTip(tr("Sets the parameters for the device"));
    connect(setAction, &QAction::triggered, this, &OstrelProbeWidget::onSetTriggered);

    configurationsMenu = new myMenu(this);
    // The menu is built anew each time it opens, so it matches the files in the folder and the
    // serial number of that moment.
    connect(configurationsMenu, &QMenu::aboutToShow, this, &OstrelProbeWidget::updateConfigurationsMenu);
    configurationsButton = new QToolButton(this);
    configurationsButton->setText(tr("&Configurations") + QLatin1Char(' '));
    configurationsButton->setToolTip(tr("Set device settings from configuration file"));
    configurationsButton->setIcon(icon("MenuList.png"));
    configurationsButton->setPopupMode(QToolButton::InstantPopup);
    configurationsButton->setMenu(configurationsMenu);

    calibrationAction = new QAction(icon("Calibrate2.png"), tr("&Calibration"), this);
    calibrationAction->setToolTip(tr("Calibrate the device"));
    connect(calibrationAction, &QAction::triggered, this, &OstrelProbeWidget::openCalibration);

    fullViewAction = new QAction(icon("FullScreen-02.png"), tr("&Full view"), this);
    fullViewAction->setToolTip(tr("Show only this device in full view"));
    fullViewAction->setCheckable(true);
    connect(fullViewAction, &QAction::toggled, this, &OstrelProbeWidget::onFullViewToggled);

    // A tool button shows the icon text, which Qt would otherwise derive from the text without its
    // "&". Setting it explicitly keeps the keyboard mnemonic of a text such as "S&et".
    for (QAction* action : {setAction, calibrationAction, fullViewAction})
        action->setIconText(action->text());

    toolBar->addSeparator();
    toolBar->addAction(setAction);
    toolBar->addWidget(configurationsButton);
    toolBar->addSeparator();
    toolBar->addAction(calibrationAction);
    toolBar->addSeparator();
    toolBar->addAction(fullViewAction);
    toolBar->addSeparator();
}

void OstrelProbeWidget::setPortInfo(int port, bool onSecondBank, const QString& userId, const QString& serial,
                                    int newState)
{
    // Port and bank are stored first, because setProbeInfo builds the title from them.
    portIndex = port;
    secondBank = onSecondBank;
    setProbeInfo(userId, serial, newState);
}

QString OstrelProbeWidget::portTitle(const QString& userId) const
{
    QString title = tr("Port") + QLatin1Char(' ') + portLetter(portIndex + (secondBank ? portsPerUnit : 0));
    // The ending ": " leads over to the user ID, which the frame shows as its subtitle.
    // runProbeSetupDialog and onProbeIdUpdated rely on exactly these two characters when they
    // remove it.
    if (!userId.isEmpty())
        title += QLatin1String(": ");
    return title;
}

void OstrelProbeWidget::setProbeInfo(const QString& userId, const QString& serial, int newState)
{
    // The probe commands work only on a connected probe. Full view is not switched here, since it
    // concerns the layout and needs no probe.
    setActionsEnabled(newState == connectedState);
    state = newState;
    serialNumber = serial;

    groupBox->setTitle(portTitle(userId));
    groupBox->setSubtitle(userId);
    serialLabel->setText(QStringLiteral("SN: ") + serial);

    switch (newState) {
    case powerOffState:
    case notConnectedState:
        statusLabel->setText(QLatin1Char(' ') + stateText(newState) + QLatin1Char(' '));
        statusLabel->setStyleSheet(QLatin1String(alertStyle));
        break;
    case connectedState:
        statusLabel->setText(QLatin1Char(' ') + stateText(newState) + QLatin1Char(' '));
        statusLabel->setStyleSheet(QLatin1String(connectedStyle));
        break;
    // The power-on, read-failed and unknown states show an empty label, although stateText has
    // words for them.
    default:
        statusLabel->clear();
        statusLabel->setStyleSheet(QLatin1String(plainStyle));
        break;
    }
}

bool OstrelProbeWidget::refreshProbeInfo()
{
    // The port is -1 until setPortInfo has been called.
    if (portIndex < 0)
        return false;
    // The handle is shared by all ports of the unit, so the port is selected before anything is
    // read; the serial number and user ID below are then those of this port.
    if (DeviceParameters::writeInt32(deviceHandle, DEF_VARNOK_PARAM_PORT, portIndex) != 0)
        return false;

    QString serial;
    if (DeviceParameters::readText(deviceHandle, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, probeSerialSize, serial) != 0) {
        setProbeInfo(QString(), QString(), notConnectedState);
        // A port without a readable probe is still a valid answer, hence true.
        // OstrelWidget::refreshProbes reports an error only on false.
        return true;
    }
    QString userId;
    // The result is not looked at: the serial number alone decides whether a probe is connected,
    // and a user ID that cannot be read does not change that.
    DeviceParameters::readText(deviceHandle, DEF_VARNOK_PARAM_USER_ID, userIdSize, userId);
    setProbeInfo(userId, serial, connectedState);
    return true;
}

QString OstrelProbeWidget::stateText(int code)
{
    switch (code) {
    case readFailedState: return tr("Read Failed");
    case powerOnState: return tr("Power ON");
    case powerOffState: return tr("Power OFF");
    case notConnectedState: return tr("Not connected");
    case connectedState: return tr("Connected");
    default: return tr("Unknown");
    }
}

void OstrelProbeWidget::setDwellTime(double seconds)
{
    // Without a change the plot's view is not touched.
    if (spectrumPlot->dwellTime == seconds)
        return;
    spectrumPlot->dwellTime = seconds;
    // On the time axis the window's seconds follow the dwell time.
    spectrumPlot->applyViewRangeIfFollowing();
}

void OstrelProbeWidget::setActionsEnabled(bool on)
{
    setAction->setEnabled(on);
    calibrationAction->setEnabled(on);
    configurationsButton->setEnabled(on);
}

void OstrelProbeWidget::writeXml(QDomDocument document, QDomElement unitBlock)
{
    // Asked once, before any identification. A connected probe with counts goes straight to
    // writing under the serial number already held. One in another state is identified first,
    // because the block name needs its serial number.
    const bool hasCounts = spectrumPlot->hasPendingCounts();
    if (state == connectedState && !hasCounts)
        refreshProbeInfo();
    if (!hasCounts)
        return;
    if (state != connectedState)
        refreshProbeInfo();
    // This check comes after the identification, so the panel is brought up to date even when
    // there is no unit block to write into.
    if (unitBlock.isNull())
        return;

    const QString name = SpectraFileNames::probeBlockName(serialNumber);
    // Repeated saves into one document find the block again and add to it, so a serial number has
    // one block in each unit block. The DOM objects are handles to shared nodes, so passing them
    // by value still changes the caller's document.
    QDomElement block = unitBlock.firstChildElement(name);
    if (block.isNull()) {
        block = document.createElement(name);
        unitBlock.appendChild(block);
    }
    if (block.firstChildElement(QStringLiteral("DEVICE")).isNull()) {
        QDomElement device = document.createElement(QStringLiteral("DEVICE"));
        // The element is appended before the probe is tried. Its mere presence is what keeps later
        // saves from reading the device again.
        block.appendChild(device);
        // Left empty for good when the probe cannot be reached now.
        ProbeDevice probe;
        if (probe.attach(deviceHandle, portIndex)) {
            probe.writeDeviceBlock(document, device, true);
            probe.detach();
        }
    }
    spectrumPlot->writeXml(document, block);
}

void OstrelProbeWidget::openCalibration()
{
    OstrelCalibration::run(this, [this](double intercept, double slope, bool applyToAll) {
        onCalibrationUpdated(intercept, slope, applyToAll);
    });
}

void OstrelProbeWidget::onCalibrationUpdated(double dIntercept, double dSlope, bool bApplyToAll)
{
    // The data so far belong to the old line: they go to the current file,
    // and the new line starts a new one. When they cannot be written, the
    // line stays, or the file would hold them under the new one.
    bool begun = true;
    // The flag is read right after the signal, so the receiver must answer within the emit, by a
    // direct connection. With no receiver the flag stays true and the calibration applies.
    emit createNewSpectrumFile(&begun);
    if (!begun)
        return;
    // The unit's applyCalibrationToAll covers this panel too, so its own plot is not set
    // separately.
    if (bApplyToAll)
        emit updateCalibrationToAll(dIntercept, dSlope);
    else
        spectrumPlot->setCalibration(dIntercept, dSlope);
}

void OstrelProbeWidget::onFullViewToggled(bool on)
{
    emit viewFull(on);
}

void OstrelProbeWidget::onSetTriggered()
{
    openProbeSetup(QString());
}

void OstrelProbeWidget::updateConfigurationsMenu()
{
    configurationsMenu->clear();

    const QDir folder(devicesSavingFolder());
    QStringList paths;
    for (const QString& name :
         folder.entryList({QStringLiteral("*.dev")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        paths << folder.absoluteFilePath(name);

    // IDs and paths are matched by index, so the list must not be sorted or filtered between the
    // two steps. A blank ID marks a file that does not apply to this probe and gets no entry.
    const QStringList settingsIds = settingsIdsForSerial(paths, serialNumber);
    for (int i = 0; i < paths.size() && i < settingsIds.size(); ++i) {
        if (settingsIds[i].trimmed().isEmpty())
            continue;
        const QString path = paths[i];
        QAction* entry = configurationsMenu->addAction(icon("SettingsFromFile.png"), settingsIds[i]);
        // A file name is outside text: one that looks like markup is shown
        // as it is, never rendered.
        const QString fileName = QFileInfo(path).fileName();
        entry->setToolTip(Qt::mightBeRichText(fileName) ? Qt::convertFromPlainText(fileName) : fileName);
        // The path is captured by value, since the entry is triggered long after this loop has
        // ended.
        connect(entry, &QAction::triggered, this, [this, path] { onConfigurationTriggered(path); });
    }
    if (configurationsMenu->isEmpty())
        configurationsMenu->addAction(tr("None"))->setEnabled(false);
}

void OstrelProbeWidget::onConfigurationTriggered(const QString& path)
{
    applySettingsFile(path);
}

void OstrelProbeWidget::applySettingsFile(const QString& path)
{
    openProbeSetup(path);
}

void OstrelProbeWidget::openProbeSetup(const QString& path)
{
    // The timer is asked off before the probe is attached and on again after the detach. There is
    // no early return in between, so a failed attach also reaches the last line. An empty path
    // opens the dialog; any other path is loaded directly.
    emit setTimerOnMW(false);
    ProbeDevice probe;
    if (!probe.attach(deviceHandle, portIndex))
        Messages::critical(this, tr("Open device"), tr("Device could not be opened..."));
    else if (!path.isEmpty())
        DeviceSettingsBoxes::load(this, probe, path);
    else
        runProbeSetupDialog(probe);
    probe.detach();
    emit setTimerOnMW(true);
}

void OstrelProbeWidget::runProbeSetupDialog(const ProbeDevice& probe)
{
    // The dialog's title takes the port without the ending, so "Port C: " becomes "Port C".
    QString title = groupBox->title();
    if (title.endsWith(QLatin1String(": ")))
        title.chop(2);
    // The dialog must live on the heap, because WA_DeleteOnClose deletes it when it closes; the
    // pointer must not be used after exec returns. The signal is connected before the settings are
    // handed over, so an ID reported at that point already reaches the panel.
    auto* dialog = new OstrelProbeSetup(this, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &OstrelProbeSetup::updateProbeID, this, &OstrelProbeWidget::onProbeIdUpdated);
    dialog->setDeviceSettings(probe);
    dialog->exec();
}

void OstrelProbeWidget::onProbeIdUpdated(const QString& id)
{
    groupBox->setSubtitle(id);
    QString title = groupBox->title();
    // Keeps the title in the form portTitle gives it. A new ID turns "Port C" into "Port C: ", an
    // empty one cuts the two characters off again, and a title already in the right form is left
    // alone.
    if (!id.isEmpty()) {
        if (!title.contains(QLatin1Char(':')))
            groupBox->setTitle(title + QLatin1String(": "));
    } else if (title.contains(QLatin1Char(':'))) {
        title.chop(2);
        groupBox->setTitle(title);
    }
}
