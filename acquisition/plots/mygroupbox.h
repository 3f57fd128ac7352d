#pragma once

#include <QColor>
#include <QGroupBox>
#include <QPixmap>
#include <QString>

// A group box whose title line carries, after the title, a second text in
// its own colour, and optionally a picture with its own background, margins
// and an extra indent. Painted by CustomStyle.
class myGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit myGroupBox(QWidget* parent = nullptr);
    myGroupBox(const QString& title, QWidget* parent = nullptr);

    QPixmap pixmap() const { return pixmap_; }
    QColor pixmapBackground() const { return pixmapBackground_; }
    QColor titleColor() const { return titleColor_; }
    QColor subtitleColor() const { return subtitleColor_; }
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    int titleIndent() const { return titleIndent_; }
    int pixmapMarginLeft() const { return pixmapMarginLeft_; }
    int pixmapMarginRight() const { return pixmapMarginRight_; }

    void setPixmap(const QPixmap& pixmap);
    void setPixmapBackground(const QColor& colour);
    void setTitleColor(const QColor& colour);
    void setSubtitleColor(const QColor& colour);
    // Stores the title and gives it to the group box as well.
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setTitleIndent(int indent);
    void setPixmapMarginLeft(int margin);
    void setPixmapMarginRight(int margin);
    void setPixmapMargins(int left, int right);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmap_;
    QColor pixmapBackground_;
    QColor titleColor_;
    QColor subtitleColor_;
    QString title_;
    QString subtitle_;
    int titleIndent_ = 0;
    int pixmapMarginLeft_ = 0;
    int pixmapMarginRight_ = 0;
};
