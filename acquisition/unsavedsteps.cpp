#include "unsavedsteps.h"

#include "messagebox.h"
#include "ostrelprobewidget.h"
#include "ostrelspectrumplotwidget.h"
#include "ostrelwidget.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("UnsavedSteps", text);
}

QString notWrittenText(const SpectraSaveResult& failed)
{
    return tr("The spectra file %1 could not be written: %2").arg(failed.path, failed.reason);
}

} // namespace

namespace UnsavedSteps {

qint64 count(const QList<OstrelWidget*>& units)
{
    qint64 steps = 0;
    for (const OstrelWidget* unit : units)
        for (const OstrelProbeWidget* probe : unit->probes)
            if (probe->spectrumPlot->hasPendingCounts())
                steps = std::max(steps, probe->spectrumPlot->pendingPoints().size());
    return steps;
}

void forgetZeros(const QList<OstrelWidget*>& units)
{
    for (OstrelWidget* unit : units)
        for (OstrelProbeWidget* probe : unit->probes)
            if (!probe->spectrumPlot->hasPendingCounts())
                probe->spectrumPlot->discardPendingPoints();
}

void showNotWritten(QWidget* parent, const SpectraSaveResult& failed, const QString& notDone)
{
    Messages::critical(parent, notWrittenText(failed),
                       notDone + QLatin1Char(' ')
                           + tr("The units keep their data, and every step not written stays for the next save."));
}

CloseChoice askBeforeClosing(QWidget* parent, const SpectraSaveResult& failed, qint64 steps)
{
    MessageRequest request;
    request.icon = QMessageBox::Warning;
    request.text = notWrittenText(failed);
    request.informativeText =
        tr("Measured steps not written, which would be lost: %1.").arg(steps) + QLatin1Char(' ')
        + tr("Retry tries the save again; Discard closes the units anyway and loses them; Cancel keeps the units "
             "open.");
    request.buttons = QMessageBox::Retry | QMessageBox::Discard | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Cancel;
    switch (Messages::show(parent, request)) {
    case QMessageBox::Retry:
        return CloseChoice::Retry;
    case QMessageBox::Discard:
        return CloseChoice::CloseAnyway;
    default:
        return CloseChoice::KeepOpen;
    }
}

} // namespace UnsavedSteps
