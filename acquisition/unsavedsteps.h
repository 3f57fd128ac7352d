#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class OstrelWidget;
class QWidget;

// What a save of the spectra file gave: written, or the file it was to go
// to and the system's reason why it was not written.
struct SpectraSaveResult {
    bool written = true;
    QString path;
    QString reason;
};

// The steps read from the units that no spectra file holds yet, and what the
// main window says or asks when the save that must come before an action
// fails. Nothing read from a unit may be dropped, or given to another run's
// file, without the user's explicit word.
namespace UnsavedSteps {

// The most time steps that any probe plot of the units keeps for the next
// save. Plots with zeros only are not counted: a save writes nothing of
// them.
qint64 count(const QList<OstrelWidget*>& units);

// A new file begins after a save that wrote all the counts: what the plots
// still keep is only zeros that no save writes, and they belong to the run
// that ended, so they are let go rather than join the next one.
void forgetZeros(const QList<OstrelWidget*>& units);

// The critical box after the save before a new file failed: names the file
// and the reason, says what was not done (notDone) and that the units keep
// their data.
void showNotWritten(QWidget* parent, const SpectraSaveResult& failed, const QString& notDone);

enum class CloseChoice {
    Retry,       // try the save again
    CloseAnyway, // close the units; the steps are lost
    KeepOpen     // keep the units (also when the question is dismissed)
};
// The question before the units close after a failed save: names the file,
// the reason and how many steps would be lost.
CloseChoice askBeforeClosing(QWidget* parent, const SpectraSaveResult& failed, qint64 steps);

} // namespace UnsavedSteps
