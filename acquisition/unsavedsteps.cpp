/*
 * Builds the message boxes for a failed save of measured spectra. Both open with the same sentence
 * naming the file and the reason; one only informs, the other turns the pressed button into a
 * CloseChoice for the caller to act on.
 */
#include "acquisition/unsavedsteps.h"

#include "acquisition/spectrafilewriter.h"
#include "common/messagebox.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("UnsavedSteps", text);
}

QString notWrittenText(const SpectraSaveResult& failed)
{
    // Both values go in with one arg() call, so a path that itself contains %2 is left as it is.
    return tr("The spectra file %1 could not be written: %2").arg(failed.path, failed.reason);
}

} // namespace

namespace UnsavedSteps {

void showNotWritten(QWidget* parent, const SpectraSaveResult& failed, const QString& notDone)
{
    Messages::critical(parent, notWrittenText(failed),
                       notDone + QLatin1Char(' ')
                           + tr("The units keep their data, and every step not written stays for the next save."));
}

CloseChoice askBeforeClosing(QWidget* parent, const SpectraSaveResult& failed)
{
    MessageRequest request;
    request.icon = QMessageBox::Warning;
    request.text = notWrittenText(failed);
    request.informativeText =
        tr("Measured steps not written, which would be lost: %1.").arg(failed.unsavedSteps) + QLatin1Char(' ')
        + tr("Retry tries the save again; Discard closes the units anyway and loses them; Cancel keeps the units "
             "open.");
    request.buttons = QMessageBox::Retry | QMessageBox::Discard | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Cancel;
    switch (Messages::show(parent, request)) {
    case QMessageBox::Retry:
        return CloseChoice::Retry;
    case QMessageBox::Discard:
        return CloseChoice::CloseAnyway;
    // Cancel lands here with every answer other than Retry and Discard, so only an explicit
    // Discard gives up the steps.
    default:
        return CloseChoice::KeepOpen;
    }
}

} // namespace UnsavedSteps
