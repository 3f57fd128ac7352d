#pragma once

#include <QFileDialog>
#include <QPointer>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

// A widget file dialog with up to five check boxes, a label and line-edit row
// that the program fills, and, in open mode, an Open button that only the
// program can enable: while it is held disabled, the dialog also refuses to
// accept by a double-click on a file or by Enter.
//
// In open mode a name typed into the file-name box highlights as a click
// does: when it names a file or folder (in the folder shown, or by its whole
// path) the dialog emits currentChanged with that entry's absolute path, and
// when it names none, currentChanged with an empty path; the program then
// decides on Open as for a click, and Open (or Enter) opens the file named.
//
// A read-only line edit shows the start of its text, and its whole text as
// its tool tip.
class ExtFileDialog : public QFileDialog {
    Q_OBJECT

public:
    static constexpr int kMaxCheckBoxes = 5;

    ExtFileDialog(QWidget* parent, int checkBoxCount);
    ~ExtFileDialog() override;

    int checkBoxCount() const { return boxCount; }
    void setCheckBoxText(int index, const QString& text);
    void setCheckBoxToolTip(int index, const QString& tip);
    void setCheckBoxChecked(int index, bool checked);
    void setCheckBoxEnabled(int index, bool enabled);
    bool isCheckBoxChecked(int index) const;

    void setLabelText(const QString& text);
    void setLineEditToolTip(const QString& tip);
    void setLineEditText(const QString& text);
    void setLineEditStyleSheet(const QString& styleSheet);
    void setLineEditReadOnly(bool readOnly);
    void setLineEditEnabled(bool enabled);
    QString lineEditText() const;
    void setLineEditVisible(bool visible);
    bool isLineEditVisible() const;

    // Enables or disables the watched Open button; nothing when none is
    // watched (the dialog was not in open mode at construction, or switched).
    void setAcceptButtonEnabled(bool enable);
    bool isAcceptButtonWatched() const { return !acceptButton.isNull(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void accept() override;

signals:
    void checkBoxToggled();

private:
    void initUi();
    void onFileNameEdited(const QString& text);
    // The absolute path of the entry a typed name names, or empty.
    QString namedEntry(const QString& text) const;
    void showLineEditStart();
    QCheckBox* checkBoxAt(int index) const;
    QWidget* watchedButton() const;

    QWidget* checkBoxPanel = nullptr;
    int boxCount = 0;
    std::array<QCheckBox*, kMaxCheckBoxes> checkBoxes{};
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    // Kept as a QObject: the filter sees the button's events while it is
    // being destroyed, when it no longer is a QPushButton.
    QPointer<QObject> acceptButton;
    bool enablingAcceptButton = false;
    // The file dialog's own file-name box, when it has one.
    QLineEdit* fileNameEdit = nullptr;
    // The entry last reported by currentChanged, by a click or a typed name.
    QString highlighted;
};
