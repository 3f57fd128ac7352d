#pragma once

struct SpectraSaveResult;
class QString;
class QWidget;

// What the main window says or asks when the save of the spectra file that
// must come before an action fails: nothing read from a unit may be dropped,
// or given to another run's file, without the user's explicit word.
namespace UnsavedSteps {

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
// the reason and how many steps would be lost (failed.unsavedSteps).
CloseChoice askBeforeClosing(QWidget* parent, const SpectraSaveResult& failed);

} // namespace UnsavedSteps
