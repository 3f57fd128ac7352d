/*
 * Keeps one document's file name, saved flag and device information beside its plot, and moves
 * them between the plot, the document file and the report log. The spectrum, calibration and ROIs
 * stay in the plot, so saving and reporting read them from there each time. Every change of the
 * saved flag goes through setDocumentSaved, which keeps the title and the owner's view in step.
 * Closing and saving meet in maybeSave, which hands the save to the owner by signal and then looks
 * at the flag.
 */
#include "analysis/ostrelanalyzerwidget.h"

#include "analysis/documentfile.h"
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "analysis/reportsections.h"
#include "common/messagebox.h"
#include "common/overridecursor.h"
#include "common/plotimageexport.h"
#include "common/wallclock.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

// The report log gets the view made here, which works because reportView is declared before report
// and so is initialised first. The view is created without a parent; the splitter becomes its
// owner when it is added.
OstrelanalyzerWidget::OstrelanalyzerWidget(QWidget* parent)
    : QWidget(parent), reportView(new QTextEdit), plot(new OstrelanalyzerSpectrumPlotWidget(this)),
      report(reportView)
{
    // An accepted close event therefore destroys the document, and an ignored one keeps it.
    setAttribute(Qt::WA_DeleteOnClose);
    setDocumentSaved(true);

    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    splitter->setOpaqueResize(false);
    splitter->addWidget(plot);
    reportView->setReadOnly(true);
    splitter->addWidget(reportView);
    layout->addWidget(splitter);
    splitter->setSizes({300, 100});

    // The plot reports "changed" while the document stores "saved", hence the negation.
    connect(plot, &OstrelanalyzerSpectrumPlotWidget::setDocIsChanged, this,
            [this](bool bDocIsChanged) { setDocumentSaved(!bDocIsChanged); });
    connect(plot, &OstrelanalyzerSpectrumPlotWidget::showReport, this, &OstrelanalyzerWidget::appendReport);
}

void OstrelanalyzerWidget::setSpectrumData(const std::vector<uint32_t>& channels,
                                           const std::vector<uint32_t>& counts)
{
    const OverrideCursor wait(Qt::WaitCursor);
    plot->setSpectrumData(channels, counts);
}

void OstrelanalyzerWidget::applyCalibration(double intercept, double slope)
{
    plot->setCalibration(intercept, slope);
    // The section reads the calibration back from the plot, so the plot must have it first.
    appendReport(3);
    setDocumentSaved(false);
}

void OstrelanalyzerWidget::setCurrentFile(const QString& name)
{
    fileName = name;
    plot->baseName = strippedName();
    updateWindowTitle();
}

QString OstrelanalyzerWidget::currentFile() const
{
    return fileName;
}

QString OstrelanalyzerWidget::strippedName() const
{
    return QFileInfo(fileName).fileName().trimmed();
}

// The signal goes out even when the flag keeps its value, and after the title is already up to
// date.
void OstrelanalyzerWidget::setDocumentSaved(bool isSaved)
{
    saved = isSaved;
    updateWindowTitle();
    emit setDocSavedAtMW(saved);
}

bool OstrelanalyzerWidget::isSaved() const
{
    return saved;
}

// The result is read from the flag right after the signal, so the owner's slot must run directly
// and finish the save before emit returns. With no slot connected, Yes leaves the document open.
bool OstrelanalyzerWidget::maybeSave()
{
    if (saved)
        return true;
    const QMessageBox::StandardButton answer = Messages::question(
        this, strippedName(),
        tr("Document has changed or it has not been saved yet.") + QLatin1Char('\n')
            + tr("Do you want to save the document?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    // The owner saves the document as its Save command does; a cancelled or
    // failed save leaves it unsaved, and it stays open.
    emit saveDocumentRequested();
    return saved;
}

OstrelanalyzerWidget::SaveTarget OstrelanalyzerWidget::saveTarget(const QString& name)
{
    SaveTarget target;
    if (name.isEmpty())
        return target;
    // Only the part after the last dot counts: "run.5" has the suffix "5" and becomes
    // "run.5.ostrel", while "run.TXT" and "run.OSTREL" keep their names.
    const QString suffix = QFileInfo(name).suffix();
    target.textExport = suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
    const bool documentSuffix = suffix.compare(QLatin1String("ostrel"), Qt::CaseInsensitive) == 0;
    target.path = target.textExport || documentSuffix ? name : name + QStringLiteral(".ostrel");
    return target;
}

bool OstrelanalyzerWidget::saveToFile(const QString& path)
{
    const SaveTarget target = saveTarget(path);
    // Returns false so that a failing path can show the box and leave in one expression.
    const auto failed = [&](const QString& reason) {
        Messages::critical(this, savingFailureText(tr("The document could not be saved to the file"), target.path),
                           reason);
        return false;
    };
    if (target.path.isEmpty())
        return failed(tr("No file name was given."));
    QString reason;
    if (target.textExport)
        return plot->writeSpectrumText(target.path, &reason) || failed(reason);

    // Taken once, so a first save without any earlier start date writes the same time as start and
    // last date.
    const QDateTime now = WallClock::now();
    DocumentFileContent content;
    content.startDate = plot->acquisitionStart.isValid() ? plot->acquisitionStart
                        : carriedStartDate.isValid()     ? carriedStartDate
                                                         : now;
    content.lastDate = now;
    writeXml(content);
    if (!writeDocumentFile(target.path, content, &reason))
        return failed(reason);
    // Kept only after a successful write: a failed first save fixes no start date, and later saves
    // never move one already held.
    if (!carriedStartDate.isValid())
        carriedStartDate = content.startDate;
    setDocumentSaved(true);
    return true;
}

bool OstrelanalyzerWidget::loadFromFile(const QString& path)
{
    const DocumentFileLoad file = readDocumentFile(path);
    if (!file.loaded()) {
        if (file.needsWarning())
            Messages::warning(nullptr, DocumentFileLoad::warningText(), DocumentFileLoad::warningInformativeText());
        return false;
    }
    const DocumentFileContent& content = file.content;
    if (file.hasStartDate) {
        plot->acquisitionStart = content.startDate;
        carriedStartDate = content.startDate;
    }
    if (file.hasSettings)
        plot->setTimeCalibration(file.dwellUsable ? content.secondsPerChannel : plot->secondsPerChannel,
                                 content.maxSteps, content.master);
    if (file.hasDevice)
        deviceInfo = content.deviceInfo;
    plot->readXml(content.section);
    setCurrentFile(path);
    // Comes after the plot has read its section, so a change reported during reading cannot leave
    // the fresh document marked unsaved.
    setDocumentSaved(true);
    // Last, because the report takes the file name, device information and plot data as they are
    // at this moment.
    appendReport(0);
    return true;
}

bool OstrelanalyzerWidget::load(const QString& path)
{
    const OverrideCursor wait(Qt::WaitCursor);
    return loadFromFile(path);
}

void OstrelanalyzerWidget::writeXml(DocumentFileContent& content) const
{
    content.secondsPerChannel = plot->secondsPerChannel;
    content.maxSteps = plot->maxSteps;
    content.master = plot->master;
    content.deviceInfo = deviceInfo;
    plot->writeXml(content.section);
}

void OstrelanalyzerWidget::appendReport(int code)
{
    // A snapshot built anew for each entry; entries already in the log keep the values they were
    // written with.
    ReportInput input;
    input.fileName = fileName;
    input.deviceInfo = deviceInfo;
    input.acquisitionStart = plot->acquisitionStart;
    input.channelCount = static_cast<int>(plot->channels.size());
    input.secondsPerChannel = plot->secondsPerChannel;
    plot->calibration(input.intercept, input.slope);
    input.rois = QVector<RoiRecord>(plot->rois.begin(), plot->rois.end());
    input.trazor = plot->trazor();
    report.append(ReportSections(input).sectionForCode(code));
}

const QString& OstrelanalyzerWidget::reportHtml() const
{
    return report.reportHtml();
}

void OstrelanalyzerWidget::closeEvent(QCloseEvent* event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

// Runs on a change of name as well as of flag, since the title depends on both: "run.ostrel"
// becomes "run.ostrel *" while unsaved.
void OstrelanalyzerWidget::updateWindowTitle()
{
    // The mark stays whatever name the document gets, so an unsaved document
    // never looks saved.
    setWindowTitle(saved ? strippedName() : strippedName() + QStringLiteral(" *"));
}
