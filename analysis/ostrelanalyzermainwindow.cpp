/*
 * Runs an MDI window in which each subwindow holds one spectrum document, and keeps a single set
 * of toolbar commands in step with the active one. Files enter through open() and openFile(),
 * which load a document or import one document per probe, and addDocument() then places it in the
 * area and connects its signals. Scale, axis and grid commands go to all documents, while the view
 * and save commands go to the active one. State flows back through updateMenus(), which reads the
 * active plot and sets the checks without triggering the commands. Closing the window asks every
 * document first and stores the settings only if none remains.
 */
#include "analysis/ostrelanalyzermainwindow.h"

#include "analysis/ostrelanalyzerwidget.h"
#include "analysis/plot/analyzersettings.h"
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "analysis/spectrafileimport.h"
#include "common/aboutbox.h"
#include "common/filenames.h"
#include "common/messagebox.h"
#include "common/ostrelcalibration.h"
#include "common/overridecursor.h"
#include "common/savingdirs.h"
#include "common/toolbarparts.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Kept apart from the translated words it is joined with, so a translation cannot change it in the
// file filters or the about title.
const char* const productWord = "Ostrel";

QString spectraFileFilter()
{
    return QLatin1String(productWord) + QLatin1Char(' ') + OstrelanalyzerMainWindow::tr("spectra file")
           + QStringLiteral(" (*.vetra)");
}

QString documentFileFilter()
{
    return QLatin1String(productWord) + QLatin1Char(' ') + OstrelanalyzerMainWindow::tr("file")
           + QStringLiteral(" (*.ostrel)");
}

// saveAs() recognises this filter by the literal "(*.txt)" in its text, so the pattern here and
// the test there must change together.
QString textFileFilter()
{
    return OstrelanalyzerMainWindow::tr("Plain text format") + QStringLiteral(" (*.txt)");
}

// The suffix is given without its dot and is what follows the last dot of the name, in either
// case: "run.TXT" matches "txt", and "run.ostrel.txt" matches "txt" but not "ostrel".
bool hasSuffix(const QString& name, const char* suffix)
{
    return QFileInfo(name).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// The document file the Save dialog proposes for a document's name: a
// document-file name as it is, a text export's name with ".ostrel" in place
// of ".txt", any other name (an imported document's) with ".ostrel"
// appended; relative names in the working folder.
QString proposedDocumentFile(const QString& name)
{
    if (hasSuffix(name, "txt"))
        return documentFileName(name);
    return QFileInfo(OstrelanalyzerWidget::saveTarget(name).path).absoluteFilePath();
}

// A stored 1 gives TabbedView, while 0 and a stray 7 both give SubWindowView, so a number that is
// no valid mode never reaches setViewMode().
QMdiArea::ViewMode viewModeFromSetting(int stored)
{
    // Only the two modes of the area; any other stored number is the default.
    return stored == QMdiArea::TabbedView ? QMdiArea::TabbedView : QMdiArea::SubWindowView;
}

} // namespace

// The order of the steps matters. The area must exist before createActions(), which connects
// commands to its slots, and the actions must exist before the toolbars that show them.
// updateMenus() comes last because it touches the actions and takes the view mode that
// readSettings() has just given the area.
OstrelanalyzerMainWindow::OstrelanalyzerMainWindow(QWidget* parent) : QMainWindow(parent)
{
    buildForm();
    setWindowTitle(QStringLiteral("Ostrel Analyzer"));

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &OstrelanalyzerMainWindow::onSubWindowActivated);

    createActions();
    createToolBars();
    createStatusBarLabels();
    readSettings();
    updateMenus();
}

OstrelanalyzerMainWindow::~OstrelanalyzerMainWindow()
{
    // The area still announces activations while the base class hides and
    // deletes it; by then this window can no longer follow them.
    disconnect(mdiArea, nullptr, this, nullptr);
}

// Gives the window its default 800 x 600 size, which stays in force when readSettings() finds no
// stored geometry.
void OstrelanalyzerMainWindow::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OstrelanalyzerMainWindow"));
    resize(800, 600);
    auto* menubar = new QMenuBar(this);
    menubar->setObjectName(QStringLiteral("menubar"));
    menubar->setGeometry(QRect(0, 0, 800, 20));
    setMenuBar(menubar);
    auto* statusbar = new QStatusBar(this);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    setStatusBar(statusbar);
}

void OstrelanalyzerMainWindow::createActions()
{
    using ToolBarParts::createAction;

    openAction = createAction(this, tr("&Open"), tr("Open spectrum from file"), "Open-2.png", false, true);
    connect(openAction, &QAction::triggered, this, &OstrelanalyzerMainWindow::open);
    saveAction = createAction(this, tr("&Save"), tr("Save file into file"), "Save-2.png", false, false);
    // The active document is looked up when the command is triggered, not when it is connected. It
    // may be null then, which save() and saveAs() ignore.
    connect(saveAction, &QAction::triggered, this, [this] { save(activeDocument()); });
    saveAsAction = createAction(this, tr("&Save as"), tr("Save file into new file"), "SaveAs-2.png", false, false);
    connect(saveAsAction, &QAction::triggered, this, [this] { saveAs(activeDocument()); });
    closeAction = createAction(this, tr("&Close"), tr("Close current file"), "Close.png", false, false);
    connect(closeAction, &QAction::triggered, mdiArea, &QMdiArea::closeActiveSubWindow);
    closeAllAction = createAction(this, tr("&Close all"), tr("Close all files"), "CloseAll.png", false, false);
    connect(closeAllAction, &QAction::triggered, this, &OstrelanalyzerMainWindow::closeAllDocuments);

    tabbedAction = createAction(this, tr("Tabbed"), tr("Show spectra as tabbed subwindows"), "Tabs.png", true, false);
    connect(tabbedAction, &QAction::toggled, this, &OstrelanalyzerMainWindow::setTabbedView);

    tileMenu = new QMenu(this);
    connect(tileMenu->addAction(ToolBarParts::icon("Tiles.png"), QStringLiteral("Tile")), &QAction::triggered,
            mdiArea, &QMdiArea::tileSubWindows);
    connect(tileMenu->addAction(ToolBarParts::icon("ViewCascade.png"), QStringLiteral("Cascade")),
            &QAction::triggered, mdiArea, &QMdiArea::cascadeSubWindows);
    connect(tileMenu->addAction(ToolBarParts::icon("ViewHorizontal.png"), QStringLiteral("Tile horizontally")),
            &QAction::triggered, this, &OstrelanalyzerMainWindow::tileSubWindowsHorizontally);
    connect(tileMenu->addAction(ToolBarParts::icon("ViewVertical.png"), QStringLiteral("Tile vertically")),
            &QAction::triggered, this, &OstrelanalyzerMainWindow::tileSubWindowsVertically);
    tileButton = ToolBarParts::createMenuButton(this, tr("Tile..."), tr("Show spectra as subwindow tiles"),
                                                "Tiles.png", tileMenu);

    // Both view commands ask the plot for their view whichever way they were
    // toggled; updateMenus then checks them as the plot shows.
    fullAction = createAction(this, tr("Full"), tr("Show the full spectrum"), "FullSpct.png", true, false);
    fullAction->setChecked(true);
    connect(fullAction, &QAction::toggled, this, [this] { setFullView(true); });
    workingRegionAction = createAction(this, tr("&WR"), tr("Show the working region"), "ROI.png", true, false);
    connect(workingRegionAction, &QAction::toggled, this, [this] { setFullView(false); });
    gridsAction = createAction(this, tr("&Grids"), tr("Show spectrum grids"), "Grids.png", true, false);
    // The check is set before the connection is made. The other way round, a stored "on" would run
    // setGridsForAll() during construction and write the setting straight back.
    gridsAction->setChecked(AnalyzerSettings::plotGrids.read());
    connect(gridsAction, &QAction::toggled, this, &OstrelanalyzerMainWindow::setGridsForAll);

    // The menu entries call back into this window, which passes the choice on to the plots of all
    // documents.
    axisButtons = ToolBarParts::createSpectrumAxisButtons(
        this, [this](int type) { setYScaleTypeForAll(type); }, [this] { setXAxisChannelsForAll(); },
        [this](int code) { setXAxisTimeUnitForAll(code); });
    // The entries are taken by position, and updateMenus() relies on the same order: scale type 1
    // checks the second entry, 2 the third and any other value the first. Reordering the menu
    // would check the wrong entry, and fewer than three entries would break the at() calls below.
    const QList<QAction*> scaleTypeEntries = axisButtons.scaleYMenu->actions();
    // In an exclusive group checking one entry clears the others, so updateMenus() only has to
    // check the entry that applies.
    auto* scaleTypes = new QActionGroup(this);
    scaleTypes->setExclusive(true);
    for (QAction* entry : scaleTypeEntries) {
        entry->setCheckable(true);
        scaleTypes->addAction(entry);
    }
    linAction = scaleTypeEntries.at(0);
    logAction = scaleTypeEntries.at(1);
    sqrtAction = scaleTypeEntries.at(2);

    axisYAction = createAction(this, tr("Axis &Y"), tr("Show spectrum Y axis in calibrated units"), "Scale.png",
                               true, false);
    connect(axisYAction, &QAction::toggled, this, &OstrelanalyzerMainWindow::setYAxisCalibratedForAll);
    calibrationAction = createAction(this, tr("&Calibration"), tr("Calibrate the device"), "Calibrate2.png", false,
                                     true);
    connect(calibrationAction, &QAction::triggered, this, &OstrelanalyzerMainWindow::openCalibrationDialog);
}

void OstrelanalyzerMainWindow::createToolBars()
{
    QToolBar* mainToolBar = ToolBarParts::addMainToolBar(this);
    mainToolBar->addSeparator();
    mainToolBar->addActions({openAction, saveAction, saveAsAction, closeAction, closeAllAction});
    mainToolBar->addSeparator();
    mainToolBar->addAction(tabbedAction);
    mainToolBar->addWidget(tileButton);
    mainToolBar->addSeparator();
    mainToolBar->addActions({fullAction, workingRegionAction, gridsAction});
    axisButtons.addTo(mainToolBar);
    mainToolBar->addAction(axisYAction);
    mainToolBar->addSeparator();
    mainToolBar->addAction(calibrationAction);
    mainToolBar->addSeparator();

    ToolBarParts::addLogoToolBar(this, [this] { about(); });
}

void OstrelanalyzerMainWindow::createStatusBarLabels()
{
    // The document-status icon, the message of the file flows and two fields
    // that stay empty; all but the icon stretch.
    const char* const names[] = {"documentStatusLabel", "messageLabel", "spareLabel1", "spareLabel2"};
    for (int index = 0; index < 4; ++index) {
        // The window owns the labels as their parent. Only the first two are kept in members,
        // since the code writes to no others.
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(names[index]));
        if (index > 0)
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        statusBar()->insertWidget(index, label, 0);
        if (index == 0) {
            documentStatusLabel = label;
        } else if (index == 1) {
            // The messages carry file names and the parser's words.
            label->setTextFormat(Qt::PlainText);
            messageLabel = label;
        }
    }
}

// The view mode is set on the area alone. The Tabbed command catches up in updateMenus(), which
// the constructor calls afterwards.
void OstrelanalyzerMainWindow::readSettings()
{
    if (AnalyzerSettings::mainWindowGeometry.isStored())
        restoreGeometry(AnalyzerSettings::mainWindowGeometry.read());
    mdiArea->setViewMode(viewModeFromSetting(AnalyzerSettings::mainWindowViewMode.read()));
}

// Called from closeEvent() only once no subwindow is left. The mode is stored as the plain number
// that viewModeFromSetting() turns back into a mode.
void OstrelanalyzerMainWindow::writeSettings()
{
    AnalyzerSettings::mainWindowGeometry.write(saveGeometry());
    AnalyzerSettings::mainWindowViewMode.write(static_cast<int>(mdiArea->viewMode()));
}

// Asks for the current subwindow rather than the active one, because the area has no active
// subwindow while another top-level window, such as a dialog, holds the activation. Returns null
// when the area is empty or the subwindow holds some other widget, so callers must check.
OstrelanalyzerWidget* OstrelanalyzerMainWindow::activeDocument() const
{
    QMdiSubWindow* window = mdiArea->currentSubWindow();
    return window ? qobject_cast<OstrelanalyzerWidget*>(window->widget()) : nullptr;
}

// Returns a list of its own in the order the windows were created, so activating windows while
// walking through it does not disturb the loop.
QList<OstrelanalyzerWidget*> OstrelanalyzerMainWindow::documents() const
{
    QList<OstrelanalyzerWidget*> result;
    for (QMdiSubWindow* window : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* document = qobject_cast<OstrelanalyzerWidget*>(window->widget()))
            result << document;
    return result;
}

// Only compares pointers and never reads through the document. Null, or a document that is in no
// subwindow, gives null.
QMdiSubWindow* OstrelanalyzerMainWindow::windowOf(const OstrelanalyzerWidget* document) const
{
    for (QMdiSubWindow* window : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (document && window->widget() == document)
            return window;
    return nullptr;
}

// The names are compared as exact text, case included, so a file counts as open only if it is
// asked for in the same form the document holds. open() passes absolute paths.
QMdiSubWindow* OstrelanalyzerMainWindow::findDocumentWindow(const QString& fileName) const
{
    for (QMdiSubWindow* window : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        const auto* document = qobject_cast<OstrelanalyzerWidget*>(window->widget());
        if (document && document->currentFile() == fileName)
            return window;
    }
    return nullptr;
}

// Hands the document to the area, which wraps it in a subwindow and takes over its ownership. In
// the tabbed view the new window fills the area; in the subwindow view every added document tiles
// all windows anew. The signals are connected here, so what a document emits earlier, while it is
// being loaded or filled, does not reach this window.
void OstrelanalyzerMainWindow::addDocument(OstrelanalyzerWidget* document)
{
    QMdiSubWindow* window = mdiArea->addSubWindow(document);
    window->setWindowIcon(QIcon(QStringLiteral(":/main/appicon.png")));
    if (mdiArea->viewMode() == QMdiArea::TabbedView) {
        window->showMaximized();
    } else {
        document->show();
        mdiArea->tileSubWindows();
    }
    window->raise();
    setDocumentStatus(document->isSaved());

    connect(document, &OstrelanalyzerWidget::setDocSavedAtMW, this, &OstrelanalyzerMainWindow::setDocumentStatus);
    // The document asks to be saved before it closes: it is saved as Save
    // saves it, whichever document is active.
    connect(document, &OstrelanalyzerWidget::saveDocumentRequested, this, [this, window, document] {
        mdiArea->setActiveSubWindow(window);
        save(document);
    });
    // Any plot may send these signals, not just the active one. updateMenus() still reads only the
    // active document, so a report from a background plot cannot put that plot's state into the
    // commands.
    connect(document->plot, &OstrelanalyzerSpectrumPlotWidget::updateMenusAtMW, this,
            &OstrelanalyzerMainWindow::updateMenus);
    connect(document->plot, &OstrelanalyzerSpectrumPlotWidget::updateFromSettingsAtMW, this,
            &OstrelanalyzerMainWindow::reloadSettingsForAll);
}

void OstrelanalyzerMainWindow::setDocumentStatus(bool saved)
{
    const QString icon = saved ? QStringLiteral("Saved.png") : QStringLiteral("Warning.png");
    documentStatusLabel->setPixmap(QPixmap(QStringLiteral(":/main/icons/") + icon));
    documentStatusLabel->setToolTip(tr("Current document status") + QStringLiteral(": ")
                                    + (saved ? tr("Saved") : tr("Changed")));
    // The icon follows the document that reported; Save follows the active one.
    updateSaveAction();
}

// Save is enabled only for an active document with unsaved changes. It is called on status reports
// as well as from updateMenus(), because either the saved state or the active document may have
// changed.
void OstrelanalyzerMainWindow::updateSaveAction()
{
    const OstrelanalyzerWidget* document = activeDocument();
    saveAction->setEnabled(document && !document->isSaved());
}

void OstrelanalyzerMainWindow::onSubWindowActivated(QMdiSubWindow* window)
{
    // A null activation (after the last document closed) changes nothing.
    if (!window || !mdiArea->subWindowList().contains(window))
        return;
    auto* document = qobject_cast<OstrelanalyzerWidget*>(window->widget());
    // Coming back to the same document, for instance after a dialog has closed, needs no update:
    // changes of its state arrive through its own signals in the meantime.
    if (!document || document == lastActiveDocument)
        return;
    lastActiveDocument = document;
    updateMenus();
    setDocumentStatus(document->isSaved());
}

// Brings the commands into line with the active document and its plot. It may be called at any
// time, also without a document, when the commands that need one are disabled. Opening stays
// possible throughout, and the calibration command is not touched here.
void OstrelanalyzerMainWindow::updateMenus()
{
    OstrelanalyzerWidget* document = activeDocument();
    const bool hasDocument = document != nullptr;

    openAction->setEnabled(true);
    for (QAction* action : {closeAction, closeAllAction, saveAsAction, fullAction, workingRegionAction, gridsAction,
                            axisYAction})
        action->setEnabled(hasDocument);
    axisButtons.setEnabled(hasDocument);
    updateSaveAction();

    {
        // Without the blocker a changed check would run setGridsForAll(), which sets the grids of
        // every document and writes the setting.
        const QSignalBlocker blockGrids(gridsAction);
        gridsAction->setChecked(AnalyzerSettings::plotGrids.read());
    }

    if (hasDocument) {
        const OstrelanalyzerSpectrumPlotWidget* plot = document->plot;
        {
            // The handlers of these three act on every toggle, in either direction. If the plot
            // shows its working region, unchecking Full with signals on would call
            // setFullView(true), throw the plot back to the full view and enter this method again.
            // A changed Axis Y check would likewise impose the active plot's scale on all
            // documents.
            const QSignalBlocker blockFull(fullAction);
            const QSignalBlocker blockWorkingRegion(workingRegionAction);
            const QSignalBlocker blockAxisY(axisYAction);
            fullAction->setChecked(plot->isFullXView());
            workingRegionAction->setChecked(plot->isWorkingRegionView());
            axisYAction->setChecked(plot->yScale() == 1);
        }
        // Checking does not trigger, and the scale-type entries act on triggered.
        switch (plot->yScaleType()) {
        case 1:
            logAction->setChecked(true);
            break;
        case 2:
            sqrtAction->setChecked(true);
            break;
        default:
            linAction->setChecked(true);
            break;
        }
    }

    // A change of the check switches the view through setTabbedView.
    tabbedAction->setEnabled(hasDocument);
    tabbedAction->setChecked(mdiArea->viewMode() == QMdiArea::TabbedView);
    // Must follow the setChecked() above: setTabbedView() may have run from it and set this button
    // by the view mode alone, without regard to whether there is a document.
    tileButton->setEnabled(hasDocument && !tabbedAction->isChecked());
}

// Lets the user pick one or more files and opens them one after another, so a file that is refused
// does not stop the rest. Cancelling changes neither the stored folder nor the stored filter.
void OstrelanalyzerMainWindow::open()
{
    const QStringList filters{spectraFileFilter(), documentFileFilter()};
    QFileDialog dialog(this, tr("Open spectrum from a file..."));
    dialog.setNameFilters(filters);
    // The whole filter text is stored, not an index. With nothing stored yet the spectra filter is
    // preselected.
    dialog.selectNameFilter(AnalyzerSettings::lastUsedFileFormat.isStored()
                                ? AnalyzerSettings::lastUsedFileFormat.read()
                                : filters.first());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(baseSavingFolder());
    if (dialog.exec() != QDialog::Accepted)
        return;

    setBaseSavingFolder(dialog.directory().absolutePath());
    const QStringList files = dialog.selectedFiles();
    const QString filter = dialog.selectedNameFilter();
    for (const QString& file : files)
        openFile(QFileInfo(file).absoluteFilePath());
    AnalyzerSettings::lastUsedFileFormat.write(filter);
    updateMenus();
}

// A file that is already open is only brought to the front and not read again, so its unsaved
// changes stay. Otherwise the suffix alone decides how the file is read: "ostrel" loads a
// document, "vetra" imports spectra, and anything else is refused.
void OstrelanalyzerMainWindow::openFile(const QString& fileName)
{
    if (QMdiSubWindow* open = findDocumentWindow(fileName)) {
        mdiArea->setActiveSubWindow(open);
        return;
    }
    // At least 500 x 200 pixels, so a long path wraps in the box.
    const auto refuse = [&](const QString& text) {
        MessageRequest request;
        request.icon = QMessageBox::Critical;
        request.text = text;
        request.informativeText = fileName;
        request.minimumSize = QSize(500, 200);
        Messages::show(this, request);
    };
    // isFile() is also false for a folder, which is therefore refused with the same message as a
    // missing file.
    if (!QFileInfo(fileName).isFile()) {
        refuse(tr("File does not exist!"));
        return;
    }
    if (hasSuffix(fileName, "ostrel")) {
        auto* document = new OstrelanalyzerWidget(this);
        // The document is loaded before it is added to the area, so a file that fails to load
        // never appears as a subwindow.
        if (document->load(fileName)) {
            addDocument(document);
            messageLabel->setText(tr("Ostrel file successfully opened"));
            document->show();
        } else {
            refuse(tr("Failed to open file") + QLatin1Char(':'));
            document->close();
        }
    } else if (hasSuffix(fileName, "vetra")) {
        importSpectraFile(fileName);
    } else {
        refuse(tr("File is not a valid Ostrel or spectra file..."));
    }
}

// Opens one document for each probe that has a spectrum and sums the result up in the status bar.
// A refused file opens nothing, while a damaged one still yields the probes that could be read.
void OstrelanalyzerMainWindow::importSpectraFile(const QString& path)
{
    // The leading :: is needed: inside the class the plain name finds this method, which hides the
    // free function that parses the file.
    const SpectraFileImport file = ::importSpectraFile(path);
    if (file.outcome == SpectraFileImport::Outcome::Refused) {
        Messages::warning(nullptr, SpectraFileImport::warningText(), SpectraFileImport::warningInformativeText());
        return;
    }

    QString outcome;
    // Unlike outcome, which each probe overwrites, these notes add up, one for every document with
    // dropped steps.
    QStringList notShown;
    for (const ImportedProbe& probe : file.probes) {
        if (!probe.hasSpectrum) {
            outcome = tr("Spectrum data was not found in file!!!");
            continue;
        }
        auto* document = new OstrelanalyzerWidget(this);
        // The spectrum, calibrations, device and name are all set before addDocument(), which
        // reads the saved state for the status icon and starts listening to the document's
        // signals.
        document->setSpectrumData(probe.steps, probe.counts);
        OstrelanalyzerSpectrumPlotWidget* plot = document->plot;
        // A missing start time leaves the plot's own value alone. The calibrations and device data
        // below are guarded in the same way, so a probe without usable values does not overwrite
        // anything.
        if (probe.acquisitionStart.isValid())
            plot->acquisitionStart = probe.acquisitionStart;
        if (probe.timeCalibrationUsable())
            plot->setTimeCalibration(probe.settings.dwell, probe.settings.maxSteps, probe.settings.master);
        if (probe.calibrationUsable())
            plot->setCalibration(probe.intercept, probe.slope);
        if (probe.hasDevice)
            document->deviceInfo = probe.deviceInfo;
        document->setCurrentFile(probe.documentName());
        addDocument(document);
        outcome = tr("Ostrel spectra successfully imported");
        document->show();
        // The report is appended after the data, the calibrations and the name are in place.
        document->appendReport(0);
        // With 12 dropped steps the note reads "the first 12 steps of ... are not shown". Both
        // values go into one arg() call, which fills the places in a single pass, so a file name
        // that itself contains "%1" is inserted as it stands.
        if (probe.droppedSteps > 0)
            notShown << tr("the first %1 steps of %2 are not shown")
                            .arg(QString::number(probe.droppedSteps), document->currentFile());
    }
    // Replaces a success message from the loop, so that a partial import is not reported as a
    // complete one.
    if (file.outcome == SpectraFileImport::Outcome::Damaged)
        outcome = tr("The spectra file is damaged and was imported as far as it could be read: "
                     "reading stopped at line %1, column %2 (%3)")
                      .arg(QString::number(file.line), QString::number(file.column), file.problem);
    // A file without any probe block (written before a probe had counted)
    // opens nothing; the user learns which file that was.
    if (outcome.isEmpty())
        outcome = tr("No probe spectrum was found in %1").arg(QDir::toNativeSeparators(path));
    // The notes follow the main message, as in "outcome; note 1; note 2". Without notes the
    // outcome stands alone.
    messageLabel->setText((QStringList(outcome) + notShown).join(QStringLiteral("; ")));
}

// A name that documentFileName() leaves unchanged is already that of a document file and is
// written directly. Any other, such as "run.txt", which would become "run.ostrel", leads to the
// Save as dialog, so Save does not write a text export again in place of the document.
void OstrelanalyzerMainWindow::save(OstrelanalyzerWidget* document)
{
    if (!document)
        return;
    const QString name = document->currentFile();
    if (documentFileName(name) == name)
        saveFile(document, name);
    else
        saveAs(document);
}

void OstrelanalyzerMainWindow::saveAs(OstrelanalyzerWidget* document)
{
    if (!document)
        return;
    // Taken before the dialog, because setCurrentFile() below overwrites the name that is needed
    // again at the end.
    const QString old = document->currentFile();
    const QString proposal = proposedDocumentFile(old);

    QFileDialog dialog(this, tr("Save the document into a file..."));
    dialog.setDirectory(QFileInfo(proposal).absolutePath());
    dialog.selectFile(proposal);
    dialog.setNameFilters({documentFileFilter(), textFileFilter()});
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ostrel"));
    // The default suffix is added to a name typed without one, so it has to follow the chosen
    // filter. Otherwise "run" typed under the text filter would become "run.ostrel" and be saved
    // as a document.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(QLatin1String("(*.txt)")) ? QStringLiteral("txt")
                                                                          : QStringLiteral("ostrel"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;

    // The final path and the kind of file come from saveTarget(), which goes by the selected path
    // and not by the filter.
    const OstrelanalyzerWidget::SaveTarget target = OstrelanalyzerWidget::saveTarget(dialog.selectedFiles().first());
    // The document carries the new name while it is written. If "run.ostrel" is exported as
    // "run.txt", it goes back to "run.ostrel" below; a document without a document file so far
    // keeps "run.txt".
    document->setCurrentFile(target.path);
    saveFile(document, target.path);
    // A text export leaves a document that has its document file tied to it.
    if (target.textExport && hasSuffix(old, "ostrel"))
        document->setCurrentFile(old);
}

// Returns false if the document has no subwindow in the area or could not be written. The folder
// is remembered only after a successful save.
bool OstrelanalyzerMainWindow::saveFile(OstrelanalyzerWidget* document, const QString& fileName)
{
    QMdiSubWindow* window = windowOf(document);
    if (!window)
        return false;
    mdiArea->setActiveSubWindow(window);
    if (!document->saveToFile(fileName))
        return false;
    AnalyzerSettings::programSaveDir.write(QFileInfo(fileName).absolutePath());
    return true;
}

// Closes the windows in the order they were created, each brought to the front first so the user
// sees which document is asking. The first one that refuses to close ends the run, and those after
// it stay open.
void OstrelanalyzerMainWindow::closeAllDocuments()
{
    for (QMdiSubWindow* window : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        mdiArea->setActiveSubWindow(window);
        if (!window->close())
            return;
    }
}

// Runs when the user toggles Tabbed and also when updateMenus() changes the check. Leaving the
// tabbed view tiles all windows.
void OstrelanalyzerMainWindow::setTabbedView(bool tabbed)
{
    tileButton->setEnabled(!tabbed);
    if (tabbed) {
        mdiArea->setViewMode(QMdiArea::TabbedView);
    } else {
        mdiArea->setViewMode(QMdiArea::SubWindowView);
        mdiArea->tileSubWindows();
    }
}

// Clicking Full while it is already checked unchecks it, which still arrives here as a request for
// the full view. The final updateMenus() then checks it again, so the two view commands behave as
// a pair without being an exclusive group.
void OstrelanalyzerMainWindow::setFullView(bool full)
{
    OstrelanalyzerWidget* document = activeDocument();
    if (!document)
        return;
    if (full)
        document->plot->showFullView();
    else
        document->plot->showWorkingRegion();
    updateMenus();
}

void OstrelanalyzerMainWindow::setYScaleTypeForAll(int type)
{
    for (OstrelanalyzerWidget* document : documents())
        document->plot->setYScaleType(type);
}

void OstrelanalyzerMainWindow::setXAxisChannelsForAll()
{
    for (OstrelanalyzerWidget* document : documents())
        document->plot->setXScaleChannel();
}

void OstrelanalyzerMainWindow::setXAxisTimeUnitForAll(int unitCode)
{
    for (OstrelanalyzerWidget* document : documents())
        document->plot->setXScaleTime(unitCode);
}

void OstrelanalyzerMainWindow::setYAxisCalibratedForAll(bool calibrated)
{
    for (OstrelanalyzerWidget* document : documents())
        document->plot->setYScaleCalibrated(calibrated);
}

void OstrelanalyzerMainWindow::setGridsForAll(bool on)
{
    for (OstrelanalyzerWidget* document : documents())
        document->plot->setGrids(on);
    // The setting has to be written as well, because updateMenus() takes the check of the Grids
    // command from it and would otherwise undo the user's choice at its next call.
    AnalyzerSettings::plotGrids.write(on);
}

// Triggered by the signal of a single plot, so that settings changed there take effect in every
// open document.
void OstrelanalyzerMainWindow::reloadSettingsForAll()
{
    for (OstrelanalyzerWidget* document : documents())
        document->plot->loadSettings();
}

void OstrelanalyzerMainWindow::openCalibrationDialog()
{
    OstrelCalibration::run(this, [this](double intercept, double slope, bool applyToAll) {
        applyCalibration(intercept, slope, applyToAll);
    });
}

// The calibration command is available without a document. If the values are meant for the active
// document and there is none, nothing happens.
void OstrelanalyzerMainWindow::applyCalibration(double intercept, double slope, bool applyToAll)
{
    // Shows the busy cursor until the method returns, whichever branch runs.
    const OverrideCursor busy(Qt::BusyCursor);
    if (applyToAll) {
        for (OstrelanalyzerWidget* document : documents())
            document->applyCalibration(intercept, slope);
    } else if (OstrelanalyzerWidget* document = activeDocument()) {
        document->applyCalibration(intercept, slope);
    }
}

void OstrelanalyzerMainWindow::tileSubWindowsHorizontally()
{
    tileSubWindowsAlong(Qt::Horizontal);
}

void OstrelanalyzerMainWindow::tileSubWindowsVertically()
{
    tileSubWindowsAlong(Qt::Vertical);
}

// Lays the windows side by side or one below the other in creation order. Three windows in an area
// 1000 x 600 pixels in size get 333 x 600 each and start at 0, 333 and 666, leaving one pixel over
// from the integer division.
void OstrelanalyzerMainWindow::tileSubWindowsAlong(Qt::Orientation orientation)
{
    const QList<QMdiSubWindow*> windows = mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Without windows the division below would be by zero.
    if (windows.isEmpty())
        return;
    const bool horizontal = orientation == Qt::Horizontal;
    const QSize share = horizontal ? QSize(mdiArea->width() / windows.size(), mdiArea->height())
                                   : QSize(mdiArea->width(), mdiArea->height() / windows.size());
    // Each starts where the one before ends, as wide (tall) as it became.
    int position = 0;
    for (QMdiSubWindow* window : windows) {
        window->resize(share);
        window->move(horizontal ? QPoint(position, 0) : QPoint(0, position));
        // The window's real size is added, not the share, because resize() does not go below a
        // minimum size. If each of three windows needs 400 pixels instead of 333, they start at 0,
        // 400 and 800 without overlapping, and the area's scroll bar reaches the rest.
        position += horizontal ? window->width() : window->height();
    }
}

void OstrelanalyzerMainWindow::about()
{
    AboutBox::show(this, QLatin1String(productWord) + QLatin1Char(' ') + tr("Analysis Software"));
}

void OstrelanalyzerMainWindow::closeEvent(QCloseEvent* event)
{
    // Every document is asked once, the current one first. A document that
    // stays open keeps the window open.
    const int count = mdiArea->subWindowList().size();
    // Guarded pointers, because a closed window may be deleted while the loop still runs. Its
    // entry then becomes null and cannot be mistaken for another window that gets the same
    // address.
    QList<QPointer<QMdiSubWindow>> asked;
    for (int turn = 0; turn < count; ++turn) {
        QMdiSubWindow* window = mdiArea->currentSubWindow();
        // A document that refused to close usually stays current, so another window has to be
        // found or the same one would be asked again.
        if (!window || asked.contains(window)) {
            window = nullptr;
            // There is no break on purpose of the order: the list runs from the least to the most
            // recently activated window, so the last match is the latest one not asked yet. With
            // A, B and C activated in turn and C refusing, B is next, then A.
            for (QMdiSubWindow* each : mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder))
                if (!asked.contains(each))
                    window = each;
        }
        if (!window)
            break;
        asked << window;
        mdiArea->setActiveSubWindow(window);
        window->close();
    }
    if (!mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // Reached only when the window really closes, so an abandoned close leaves the stored geometry
    // and view mode as they were.
    writeSettings();
    event->accept();
}
