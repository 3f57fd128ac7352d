#pragma once

#include <QPixmap>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
class QTextEdit;
namespace SharedSettings {
struct BalloonColourKeys;
}

// A frameless tool-tip window shaped as a speech balloon: a rounded body with
// an arrow pointing at a screen position, a bold title with a close button
// and a read-only rich-text area. It hides after a time-out unless the
// pointer rests on it, and when its parent widget is pressed, double-clicked,
// focused or unfocused, resized, closed, (de)activated or wheeled.
class QBalloonTip : public QWidget {
    Q_OBJECT

public:
    // Which program's preferences hold the balloon's colours
    // (SharedSettings::analysisBalloon or acquisitionBalloon).
    enum SettingsGroup {
        AnalysisSettings,
        AcquisitionSettings,
    };

    explicit QBalloonTip(QWidget* parent, SettingsGroup group = AnalysisSettings);

    // Shows title and HTML at the position; msecs < 0 means 10000 ms, 0 no
    // time-out.
    void showBalloon(const QString& title, const QString& html, const QPoint& globalPos, int msecs);
    // Lays the balloon out beside the position, moves and shows it; with
    // msecs > 0 a new time-out replaces the pending one.
    void balloon(const QPoint& globalPos, int msecs);
    // Moves a shown balloon; a pending time-out stays in force.
    void updateBalloonPosition(const QPoint& globalPos);
    void hideBalloon();
    bool isBalloonVisible() const;
    // Reads the back and text colours and the transparency from the settings.
    void applyColorsFromSettings();
    // The text and back colours stored for this balloon's program ("colorBalloonText",
    // default black; "colorBalloonBack", default 100,149,237), and storing
    // them; applyColorsFromSettings shows what is stored.
    QColor storedTextColor() const;
    QColor storedBackColor() const;
    void storeTextColor(const QColor& colour) const;
    void storeBackColor(const QColor& colour) const;

    // The group of the colour keys: their common path.
    QString settingsGroup() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createChildWidgets();
    const SharedSettings::BalloonColourKeys& colourKeys() const;

    SettingsGroup group;
    QPixmap pixmap;
    int timerId = -1;
    bool showArrow = true;
    QLabel* titleLabel = nullptr;
    QPushButton* closeButton = nullptr;
    QTextEdit* textEdit = nullptr;
    QGridLayout* gridLayout = nullptr;
};
