#pragma once

#include "common/toolbarparts.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class OstrelanalyzerWidget;
class QAction;
class QCloseEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;

// The main window of the analysis program: every open document (an
// OstrelanalyzerWidget) in a sub-window of one multiple-document area, shown
// tabbed or as free sub-windows; every command on one tool bar (the menu bar
// stays empty) and the logo tool bar that opens the About box.
//
// The commands follow the active document: Save is enabled exactly while the
// active document is unsaved, the view commands mirror its plot's state
// (without sending anything to the plots), and with no document only Open,
// Calibration and the logo can be used. The plot-wide commands (scale type,
// axis units, calibrated Y axis, grids) go to every open document. The
// status-bar icon shows whether the document that reported last is saved.
//
// The window restores its geometry and view mode at construction and stores
// them when it closes; it closes only after every document has closed, and a
// document closes unsaved only when the user said so.
//
// The file dialogs are modal QFileDialog objects with the window as parent,
// run with exec(): whoever drives the window (a test) answers them as the
// active modal widget.
class OstrelanalyzerMainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit OstrelanalyzerMainWindow(QWidget* parent = nullptr);
    ~OstrelanalyzerMainWindow() override;

    // The document in the MDI area's current sub-window, or none.
    OstrelanalyzerWidget* activeDocument() const;
    // The first sub-window, in creation order, whose document's current file
    // name equals fileName exactly, or none.
    QMdiSubWindow* findDocumentWindow(const QString& fileName) const;
    // Shows the document in a new sub-window (maximised in tabbed view, else
    // with all sub-windows tiled), shows its saved state and follows its
    // reports from then on.
    void addDocument(OstrelanalyzerWidget* document);
    // The status icon and its tooltip for a document that is saved or not.
    void setDocumentStatus(bool saved);
    // Brings every command into line with the active document.
    void updateMenus();

    // --- Files ---
    // The Open dialog (spectra files and document files, one or more): each
    // file chosen goes to openFile in the dialog's order; the dialog's folder
    // and filter are stored. A cancelled dialog changes nothing.
    void open();
    // Opens one file given by its absolute path: activates the document that
    // already carries that name; else loads a document file (suffix "ostrel"
    // in any case) into a new document or imports a spectra file ("vetra" in
    // any case). A missing file, a document file that does not load and any
    // other suffix get a critical box of at least 500 x 200 pixels with the
    // path as informative text.
    void openFile(const QString& fileName);
    // Makes one document per probe block of the spectra file at path, in the
    // file's order, each with its report; the message label tells the
    // outcome: that the spectra were imported (or that a block had no
    // spectrum), the steps the 65,536-point limit left out per document, and
    // for a damaged file that it was imported only as far as it could be read
    // and where reading stopped; a file without any probe block opens nothing
    // and the label names it. A file that is no spectra file gets the
    // warning box "Loading spectra file" and opens nothing.
    void importSpectraFile(const QString& path);
    // Saves document under its name when that already is the absolute path
    // of a document file ending in ".ostrel"; otherwise runs saveAs. Nothing
    // without a document.
    void save(OstrelanalyzerWidget* document);
    // The Save dialog for document, proposing its name as a document file.
    // The name chosen becomes the document's and the document is saved to it
    // (OstrelanalyzerWidget::saveTarget decides how); a text export leaves a
    // document that had a document-file name with that name. A cancelled
    // dialog changes nothing.
    void saveAs(OstrelanalyzerWidget* document);
    // Writes document to fileName (OstrelanalyzerWidget::saveToFile) after
    // making its sub-window the active one, and on success stores the file's
    // folder as "preferences/program/saveDir". False when the document is
    // not one of this window's or the write failed (the document has shown
    // why).
    bool saveFile(OstrelanalyzerWidget* document, const QString& fileName);

    // Close all: closes the documents in creation order, each made the
    // active one first; the first that stays open (its user answered Cancel,
    // or its save was cancelled or failed) ends the command, and the
    // documents after it are not asked.
    void closeAllDocuments();

    // Tabbed view, or free sub-windows tiled over the area.
    void setTabbedView(bool tabbed);
    // The active document's plot shows its full spectrum or its working
    // region; nothing without an active document.
    void setFullView(bool full);

    // Sent to every document's plot in creation order.
    void setYScaleTypeForAll(int type);             // 0 linear, 1 logarithmic, 2 square root
    void setXAxisChannelsForAll();
    void setXAxisTimeUnitForAll(int unitCode);      // 2 ms, 3 s, 4 min, 5 h, 6 d
    void setYAxisCalibratedForAll(bool calibrated);
    void setGridsForAll(bool on);                   // also stored as the grids setting
    void reloadSettingsForAll();

    // The calibration dialog, modal; each Apply goes to the active document,
    // each Apply to All to every document.
    void openCalibrationDialog();
    void applyCalibration(double intercept, double slope, bool applyToAll);

    // The sub-windows side by side, each the area's height and 1/n of its
    // width (or stacked, each the area's width and 1/n of its height), in
    // creation order; a sub-window wider (taller) than its share pushes the
    // next one on.
    void tileSubWindowsHorizontally();
    void tileSubWindowsVertically();

    void about();

protected:
    // Closes the documents one by one, starting with the current one; while
    // one of them stays open the window stays open and stores nothing.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void createActions();
    void createToolBars();
    void createStatusBarLabels();
    void readSettings();
    void writeSettings();
    void onSubWindowActivated(QMdiSubWindow* window);
    void updateSaveAction();
    void tileSubWindowsAlong(Qt::Orientation orientation);
    // The documents of all sub-windows in creation order.
    QList<OstrelanalyzerWidget*> documents() const;
    // The sub-window that shows document, or none.
    QMdiSubWindow* windowOf(const OstrelanalyzerWidget* document) const;

    QMdiArea* mdiArea = nullptr;
    QPointer<OstrelanalyzerWidget> lastActiveDocument;

    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* closeAction = nullptr;
    QAction* closeAllAction = nullptr;
    QAction* tabbedAction = nullptr;
    QMenu* tileMenu = nullptr;
    QToolButton* tileButton = nullptr;
    QAction* fullAction = nullptr;
    QAction* workingRegionAction = nullptr;
    QAction* gridsAction = nullptr;
    ToolBarParts::SpectrumAxisButtons axisButtons;
    QAction* linAction = nullptr;
    QAction* logAction = nullptr;
    QAction* sqrtAction = nullptr;
    QAction* axisYAction = nullptr;
    QAction* calibrationAction = nullptr;

    QLabel* documentStatusLabel = nullptr;
    // Set by the open and import flows to their success messages.
    QLabel* messageLabel = nullptr;
};
