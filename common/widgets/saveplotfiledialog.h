#pragma once

#include <QFileDialog>
#include <QSize>

class QCheckBox;
class QLabel;
class QSpinBox;

// The file dialog of every plot image export: below Qt's widget file dialog
// a row with the image width and height in pixels (1 to 10000) and a "keep
// aspect ratio" box that keeps the ratio of the last setImageSize().
class SavePlotFileDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit SavePlotFileDialog(QWidget* parent);
    ~SavePlotFileDialog() override;

    // Presets both boxes (each clamped to its range) and the ratio width /
    // height of the arguments; a height of 0 or less keeps the ratio.
    void setImageSize(int width, int height);
    QSize imageSize() const;

    void setKeepAspectRatio(bool keep);
    bool keepAspectRatio() const;
    void setKeepAspectRatioEnabled(bool enabled);
    bool isKeepAspectRatioEnabled() const;

public slots:
    void widthChanged();
    void heightChanged();

private:
    void initUi();

    QWidget* sizePanel = nullptr;
    QCheckBox* keepAspectCheckBox = nullptr;
    QSpinBox* widthSpinBox = nullptr;
    QSpinBox* heightSpinBox = nullptr;
    QLabel* widthLabel = nullptr;
    QLabel* heightLabel = nullptr;
    double aspectRatio = 1.0;
};
