#include "analysis/ostrelanalyzerwidget.h"

#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "common/messagebox.h"
#include "common/overridecursor.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

OstrelanalyzerWidget::OstrelanalyzerWidget(QWidget* parent)
    : QWidget(parent), reportView(new QTextEdit), plot(new OstrelanalyzerSpectrumPlotWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setDocumentSaved(true);

    layout = new QVBoxLayout(this);
    splitter = new QSplitter(Qt::Vertical);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    splitter->setOpaqueResize(false);
    splitter->addWidget(plot);
    reportView->setReadOnly(true);
    splitter->addWidget(reportView);
    layout->addWidget(splitter);
    splitter->setSizes({300, 100});

    connect(plot, &OstrelanalyzerSpectrumPlotWidget::setDocIsChanged, this,
            [this](bool bDocIsChanged) { setDocumentSaved(!bDocIsChanged); });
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

void OstrelanalyzerWidget::closeEvent(QCloseEvent* event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

void OstrelanalyzerWidget::updateWindowTitle()
{
    // The mark stays whatever name the document gets, so an unsaved document
    // never looks saved.
    setWindowTitle(saved ? strippedName() : strippedName() + QStringLiteral(" *"));
}
