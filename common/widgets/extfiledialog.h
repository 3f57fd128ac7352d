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
};
