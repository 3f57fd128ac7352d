/*
 * Extends Qt's widget file dialog with rows for check boxes and a labelled line edit, and keeps
 * Open disabled until the program enables it. Clicks and typed names both end in currentChanged,
 * whose last path is remembered so that typing does not report the same entry again. The program
 * answers through setAcceptButtonEnabled; the event filter undoes enabling from elsewhere, and
 * accept refuses while the button is disabled.
 */
#include "common/widgets/extfiledialog.h"

#include "common/widgets/filedialoglayout.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// The order matters: the widget dialog must be chosen before its button box and name box are
// looked up as children, and boxCount must be set before initUi builds that many boxes. A count of
// 7 gives 5 boxes, -1 gives none.
ExtFileDialog::ExtFileDialog(QWidget* parent, int count) : QFileDialog(parent, QString(), QString(), QString())
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setWindowFlags(FileDialogLayout::dialogWindowFlags());
    boxCount = std::clamp(count, 0, kMaxCheckBoxes);
    if (acceptMode() == QFileDialog::AcceptOpen) {
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) {
                acceptButton = open;
                open->installEventFilter(this);
            }
        }
    }
    // The file dialog may have enabled Open already (it does for any file
    // name); it starts held like every later enabling.
    setAcceptButtonEnabled(false);
    initUi();

    // Runs also for the signals onFileNameEdited emits, so highlighted follows clicks and typing
    // alike.
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { highlighted = path; });
    // Connected after the file dialog's own handling of the name, so the
    // program decides on Open last.
    fileNameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (fileNameEdit)
        connect(fileNameEdit, &QLineEdit::textChanged, this, &ExtFileDialog::onFileNameEdited);
}

// With a.txt highlighted, changing the name to one that does not exist gives an empty entry, which
// is emitted once; further unmatched names compare equal and stay silent.
void ExtFileDialog::onFileNameEdited(const QString& text)
{
    if (acceptMode() != QFileDialog::AcceptOpen)
        return;
    // A click shows its file's name here too: reported once.
    const QString entry = namedEntry(text);
    if (entry != highlighted)
        emit currentChanged(entry);
}

QString ExtFileDialog::namedEntry(const QString& text) const
{
    if (text.isEmpty())
        return QString();
    // filePath keeps an absolute text and puts a relative one under the shown folder: in /data,
    // sub/../a.txt becomes /data/a.txt if it exists. The cleaned form is what gets compared with
    // highlighted.
    const QFileInfo entry(directory().filePath(text));
    return entry.exists() ? QDir::cleanPath(entry.absoluteFilePath()) : QString();
}

ExtFileDialog::~ExtFileDialog() = default;

void ExtFileDialog::initUi()
{
    checkBoxPanel = new QWidget(this);
    checkBoxPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QVBoxLayout* panelLayout = FileDialogLayout::newVBoxLayout(checkBoxPanel, 0, 5);
    auto* row = new QWidget(checkBoxPanel);
    QHBoxLayout* rowLayout = FileDialogLayout::newHBoxLayout(row, 0, 5);
    for (int i = 0; i < boxCount; ++i) {
        auto* box = new QCheckBox(row);
        connect(box, &QCheckBox::toggled, this, &ExtFileDialog::checkBoxToggled);
        rowLayout->addWidget(box);
        checkBoxes[static_cast<size_t>(i)] = box;
    }
    panelLayout->addWidget(row, 0, Qt::AlignLeft);
    FileDialogLayout::addWidgetRow(this, checkBoxPanel, Qt::Alignment());

    auto* linePanel = new QWidget(this);
    linePanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QHBoxLayout* lineLayout = FileDialogLayout::newHBoxLayout(linePanel, 0, 5);
    label = new QLabel(linePanel);
    lineEdit = new QLineEdit(linePanel);
    lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lineLayout->addWidget(label);
    lineLayout->addWidget(lineEdit);
    const auto* buttons = findChild<QDialogButtonBox*>();
    lineLayout->addSpacing(buttons ? buttons->width() : 0);
    label->hide();
    lineEdit->hide();
    FileDialogLayout::addWidgetRow(this, linePanel, Qt::Alignment());
    resize(sizeHint());
}

QWidget* ExtFileDialog::watchedButton() const
{
    return qobject_cast<QWidget*>(acceptButton.data());
}

// An index outside 0 to boxCount - 1 gives null, so the setters ignore it and isCheckBoxChecked
// answers false.
QCheckBox* ExtFileDialog::checkBoxAt(int index) const
{
    return index >= 0 && index < boxCount ? checkBoxes[static_cast<size_t>(index)] : nullptr;
}

void ExtFileDialog::setCheckBoxText(int index, const QString& text)
{
    if (QCheckBox* box = checkBoxAt(index))
        box->setText(text);
}

void ExtFileDialog::setCheckBoxToolTip(int index, const QString& tip)
{
    if (QCheckBox* box = checkBoxAt(index))
        box->setToolTip(tip);
}

void ExtFileDialog::setCheckBoxChecked(int index, bool checked)
{
    if (QCheckBox* box = checkBoxAt(index))
        box->setChecked(checked);
}

void ExtFileDialog::setCheckBoxEnabled(int index, bool enabled)
{
    if (QCheckBox* box = checkBoxAt(index))
        box->setEnabled(enabled);
}

bool ExtFileDialog::isCheckBoxChecked(int index) const
{
    const QCheckBox* box = checkBoxAt(index);
    return box && box->isChecked();
}

void ExtFileDialog::setLabelText(const QString& text)
{
    label->setText(text);
}

// On a read-only edit the next showLineEditStart replaces the edit's tip with its text; the label
// keeps this one.
void ExtFileDialog::setLineEditToolTip(const QString& tip)
{
    label->setToolTip(tip);
    lineEdit->setToolTip(tip);
}

void ExtFileDialog::setLineEditText(const QString& text)
{
    lineEdit->setText(text);
    showLineEditStart();
}

// Runs after a change of the text and of the read-only state, so callers may set them in either
// order.
void ExtFileDialog::showLineEditStart()
{
    // A text longer than the field would show its end, cut at the front.
    if (!lineEdit->isReadOnly())
        return;
    lineEdit->setCursorPosition(0);
    lineEdit->setToolTip(lineEdit->text());
}

void ExtFileDialog::setLineEditStyleSheet(const QString& styleSheet)
{
    lineEdit->setStyleSheet(styleSheet);
}

void ExtFileDialog::setLineEditReadOnly(bool readOnly)
{
    lineEdit->setReadOnly(readOnly);
    showLineEditStart();
}

void ExtFileDialog::setLineEditEnabled(bool enabled)
{
    lineEdit->setEnabled(enabled);
}

QString ExtFileDialog::lineEditText() const
{
    return lineEdit->text();
}

void ExtFileDialog::setLineEditVisible(bool visible)
{
    label->setVisible(visible);
    lineEdit->setVisible(visible);
}

bool ExtFileDialog::isLineEditVisible() const
{
    // isHidden tells the explicit hide or show, so the answer holds before the dialog is on
    // screen, when isVisible would still be false.
    return !lineEdit->isHidden();
}

void ExtFileDialog::setAcceptButtonEnabled(bool enable)
{
    QWidget* button = watchedButton();
    if (!button)
        return;
    // setEnabled delivers EnabledChange before it returns, so the flag covers just this change;
    // without it the filter would disable the button again.
    enablingAcceptButton = true;
    button->setEnabled(enable);
    enablingAcceptButton = false;
}

bool ExtFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (acceptButton.isNull() || watched != acceptButton.data())
        return QDialog::eventFilter(watched, event);
    QWidget* button = watchedButton();
    if (event->type() == QEvent::EnabledChange && button && button->isEnabled() && !enablingAcceptButton) {
        // This sends a nested EnabledChange, which passes the filter because the button is now
        // disabled; the outer event is swallowed, as the state it announced no longer holds.
        button->setEnabled(false);
        return true;
    }
    return false;
}

void ExtFileDialog::accept()
{
    // A double-click on a file or Enter would accept past the held button.
    const QWidget* button = watchedButton();
    if (button && !button->isEnabled())
        return;
    // The file named in the file-name box is the one that opens: the file
    // dialog would take first what its completion left selected while the
    // name was typed (such as the folder of a whole path).
    if (acceptMode() == QFileDialog::AcceptOpen && fileNameEdit) {
        const QString named = namedEntry(fileNameEdit->text());
        // A folder, or a name that matches nothing, goes to the base class without a new
        // selection.
        if (QFileInfo(named).isFile())
            selectFile(named);
    }
    QFileDialog::accept();
}
