// Closing, preferences, Store on Device and the device settings files of the
// probe setup dialog.
#include "acquisition/ostrelprobesetup.h"
#include "ui_ostrelprobesetup.h"

#include "acquisition/plots/ostrelsettings.h"
#include "common/devicesettingsboxes.h"
#include "common/devicesettingsfile.h"
#include "common/filenames.h"
#include "common/messagebox.h"
#include "common/savingdirs.h"
#include "common/widgets/extfiledialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

namespace {

// onLoadFileSelected puts one of these two styles on the load dialog's line edit: plain bold for a
// settings ID, bold red for the reason a file cannot be loaded.
const char* const boldLineEdit = "QLineEdit { font-weight: bold; }";
const char* const boldRedLineEdit = "QLineEdit { font-weight: bold; color: red;}";

// A probe's serial number as part of a file name: characters that could
// lead the name into another folder or are not allowed in file names become
// "_".
QString fileNamePart(const QString& text)
{
    // One character comes out for each one that goes in, so "12/3 A" becomes "12_3_A". Letters and
    // digits are judged by Unicode, so those of other scripts stay as they are.
    QString part;
    part.reserve(text.size());
    for (const QChar c : text)
        part += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.'))
            ? c
            : QLatin1Char('_');
    return part;
}

} // namespace

void OstrelProbeSetup::keyPressEvent(QKeyEvent* event)
{
    // The dialog closes only through its Close button or the window's close
    // button: neither a default button nor Escape may close it.
    switch (event->key()) {
    // Returning without calling the base class is what swallows the key: QDialog would click the
    // default button on Return or Enter and reject the dialog on Escape.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void OstrelProbeSetup::closeEvent(QCloseEvent* event)
{
    // A scan holds the Store button disabled: it is ended first, which puts
    // the probe's own levels back and lets the question below see whether
    // settings are unsaved.
    if (scanning)
        abortPhaScan();

    if (hasUnsavedSettings()) {
        const QString question = tr("The latest device settings are not yet saved into permanent memory.")
            + QLatin1Char('\n') + tr("They will be lost after power to the device is removed.")
            + QStringLiteral("\n\n") + tr("Do you want to save them now?");
        const auto answer = Messages::question(this, tr("Device settings"), question,
                                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel, or any answer other than Yes and No, keeps the dialog open. The event is ignored
        // before the probe is detached, so work can go on; only a scan that was running has ended.
        if (answer != QMessageBox::Yes && answer != QMessageBox::No) {
            event->ignore();
            return;
        }
        // Storing has to come before the detach below, because storeOnDevice refuses to work on a
        // probe that is not open.
        if (answer == QMessageBox::Yes)
            storeOnDevice();
    }

    ui->checkBoxPHA->setChecked(false);
    probe.detach();
    ui->labelStatus->setText(tr("Not connected"));
    cpsTimer->stop();
    saveSettings();
    event->accept();
}

// --- Preferences --------------------------------------------------------------

void OstrelProbeSetup::restoreGeometrySetting()
{
    // With nothing stored yet, the dialog keeps the geometry it already has.
    if (OstrelSettings::probeSetupGeometry.isStored())
        restoreGeometry(OstrelSettings::probeSetupGeometry.read());
}

void OstrelProbeSetup::saveSettings()
{
    OstrelSettings::probeSetupGeometry.write(saveGeometry());
    savePhaPreferences();
}

void OstrelProbeSetup::saveDialogSize(bool withScanPanel)
{
    // Two widths are remembered, with and without the scan panel, but one height serves both. The
    // caller says which width is meant; the check box is not asked, so a size can be filed under
    // the state the dialog is just leaving.
    const SettingsKey<int>& width =
        withScanPanel ? OstrelSettings::probeSetupWidthWithScan : OstrelSettings::probeSetupWidth;
    OstrelSettings::probeSetupHeight.write(geometry().height());
    width.write(geometry().width());
}

void OstrelProbeSetup::restoreDialogSize()
{
    // The width is chosen by the current state of checkBoxPHA, so the box must be set before this
    // call. A value that was never stored leaves that side alone: a 600 by 400 dialog with only a
    // stored width of 900 becomes 900 by 400. The top left corner does not move.
    QRect area = geometry();
    const SettingsKey<int>& width =
        ui->checkBoxPHA->isChecked() ? OstrelSettings::probeSetupWidthWithScan : OstrelSettings::probeSetupWidth;
    area.setWidth(width.readOr(area.width()));
    area.setHeight(OstrelSettings::probeSetupHeight.readOr(area.height()));
    setGeometry(area);
}

// --- Store on Device ----------------------------------------------------------

void OstrelProbeSetup::storeOnDevice()
{
    if (!probe.isOpen()) {
        showError(tr("Device is not connected."));
        ui->pushButtonStoreOnDevice->setEnabled(false);
        return;
    }
    // This runs ahead of the save, so that what it sends to the device is there when the settings
    // go into permanent memory.
    writeUserId();
    // After a failure the modified mark is left as it was, so the settings do not pass for saved.
    if (!probe.saveSettingsInDevice()) {
        showError(tr("Failed to save settings."));
        return;
    }
    setModified(false);
    Messages::information(this, tr("Device settings"), tr("Settings successfully saved into permanent memory."));
}

// --- Device settings files ----------------------------------------------------

void OstrelProbeSetup::exportToFile()
{
    if (!probe.isOpen()) {
        showError(tr("Device is not connected"));
        return;
    }
    const QString folder = devicesSavingFolder();
    QString baseName = QStringLiteral("device-settings");
    QString serialNumber;
    // Without a readable serial number the plain base name is proposed. With the serial number
    // "12/7" the proposal is built from "device-settings_12_7.dev".
    if (probe.readSerialNumber(serialNumber) && !serialNumber.isEmpty())
        baseName += QLatin1Char('_') + fileNamePart(serialNumber);
    const QString proposed = deviceFileName(QDir(folder).absoluteFilePath(baseName + QStringLiteral(".dev")));

    ExtFileDialog dialog(this, 0);
    dialog.setWindowTitle(tr("Export the device settings into a file..."));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is asked below, for the name with its ".dev".
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilters({tr("Device settings format") + QStringLiteral(" (*.dev)")});
    dialog.setDirectory(folder);
    dialog.selectFile(proposed);
    dialog.setLineEditVisible(true);
    dialog.setLineEditEnabled(true);
    dialog.setLabelText(tr("Set device settings ID:"));
    dialog.setLineEditText(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;

    // The chosen name passes through deviceFileName before the check, so the file asked about is
    // the very one that is written.
    const QString path = deviceFileName(dialog.selectedFiles().constFirst());
    if (QFileInfo::exists(path)) {
        const auto answer = Messages::question(this, tr("File already exists"),
                                               tr("Overwrite this file?") + QLatin1Char('\n') + path);
        if (answer != QMessageBox::Yes)
            return;
    }
    // The settings ID is optional here: an empty or blank line edit is passed on as an empty text.
    DeviceSettingsBoxes::save(this, probe, path, dialog.lineEditText().trimmed());
}

void OstrelProbeSetup::loadFromFile()
{
    ExtFileDialog dialog(this, 0);
    dialog.setWindowTitle(tr("Load the device settings from a file..."));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilters({tr("Device settings file") + QStringLiteral(" (*.dev)")});
    dialog.setDirectory(devicesSavingFolder());
    dialog.setLineEditVisible(true);
    dialog.setLineEditEnabled(true);
    dialog.setLineEditReadOnly(true);
    dialog.setLabelText(tr("Device settings ID from selected file:"));
    // The line edit only displays in this dialog; onLoadFileSelected fills it whenever the
    // highlighted entry changes. Capturing the local dialog by reference holds because the
    // connection ends when the dialog, its sender, is destroyed.
    connect(&dialog, &QFileDialog::currentChanged, this,
            [this, &dialog](const QString& path) { onLoadFileSelected(&dialog, path); });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        DeviceSettingsBoxes::load(this, probe, dialog.selectedFiles().constFirst());
        // The fields are filled from the probe and not from the file, so they show what the device
        // holds after the load. The modified mark is set last, so it stands whatever the reading
        // does to it.
        readFromDevice();
        setModified(true);
    }
}

void OstrelProbeSetup::onLoadFileSelected(ExtFileDialog* dialog, const QString& path)
{
    QString style = QLatin1String(boldLineEdit);
    // An empty path highlights nothing: a name typed into the dialog that
    // names no file or folder.
    if (path.isEmpty()) {
        dialog->setAcceptButtonEnabled(false);
        dialog->setLineEditText(QString());
        dialog->setLineEditStyleSheet(style);
        return;
    }
    QString serialNumber;
    probe.readSerialNumber(serialNumber);
    // The function takes a list and answers in the same order, so a single path has its ID at
    // index 0; value(0) gives an empty text if the list comes back empty.
    QString shown = settingsIdsForSerial({path}, serialNumber).value(0);
    // A folder skips the file check and stays openable, so the accept button can still be used to
    // enter it.
    bool openable = true;
    if (QFileInfo(path).isFile()) {
        // A damaged file says why, as loading it would.
        const DeviceSettingsHead head = readDeviceSettingsFile(path).head;
        const bool damaged = head.kind == DeviceSettingsHead::Kind::Damaged;
        // A file needs both an undamaged head and an ID that is not blank. An undamaged file with
        // a blank ID is reported as belonging to a device with another serial number; for a
        // damaged one the damage text takes precedence.
        openable = !damaged && !shown.trimmed().isEmpty();
        if (!openable) {
            shown = damaged ? tr("Damaged file: %1").arg(head.damage) : tr("Device with different SN");
            style = QLatin1String(boldRedLineEdit);
        }
    }
    // Button, text and style are set together on each change, so nothing from the entry
    // highlighted before remains.
    dialog->setAcceptButtonEnabled(openable);
    dialog->setLineEditText(shown);
    dialog->setLineEditStyleSheet(style);
}
