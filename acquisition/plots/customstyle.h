#pragma once

#include <QColor>
#include <QCommonStyle>
#include <QPixmap>
#include <QString>
#include <QStyleOptionGroupBox>

// The group-box style option with the extra title-line data of myGroupBox: a
// picture with its background and margins, the title and a second text with
// their colours, and an extra indent. Lives only during one paint.
class myStyleOptionGroupBox : public QStyleOptionGroupBox {
public:
    QPixmap pixmap;
    QColor pixmapBackground;
    QColor titleColor = Qt::black;
    QColor subtitleColor = Qt::black;
    QString title;
    QString subtitle;
    int titleIndent = 0;
    int pixmapMarginLeft = 0;
    int pixmapMarginRight = 0;
};

// Paints a group box from a myStyleOptionGroupBox: the frame with a gap for
// the title line, the picture, the title and the second text each in its own
// colour, the focus frame and the check box. Any other control is
// QCommonStyle's.
class CustomStyle : public QCommonStyle {
    Q_OBJECT

public:
    // A group-box option passed here must be a myStyleOptionGroupBox.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
