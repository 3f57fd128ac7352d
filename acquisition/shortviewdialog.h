#pragma once

#include <QDialog>

class QSpinBox;

// The modal dialog of "Short view": how many of the newest channels the
// spectrum plots show (10 to 512).
class ShortViewDialog : public QDialog {
    Q_OBJECT

public:
    ShortViewDialog(int channels, QWidget* parent);

    int channels() const;

private:
    QSpinBox* channelsBox;
};
