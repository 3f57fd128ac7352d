/*
 * Stores the title-line data and, on each paint, copies it into a style option that a CustomStyle
 * draws. The setters store a value and ask for a repaint, so several changes in a row can share
 * one paint. Colours not set stay invalid, which makes the style use the palette.
 */
#include "acquisition/plots/mygroupbox.h"

#include "acquisition/plots/customstyle.h"

#include <QPainter>

myGroupBox::myGroupBox(QWidget* parent) : QGroupBox(parent) {}

myGroupBox::myGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent), title_(title) {}

void myGroupBox::setPixmap(const QPixmap& pixmap)
{
    pixmap_ = pixmap;
    update();
}

void myGroupBox::setPixmapBackground(const QColor& colour)
{
    pixmapBackground_ = colour;
    update();
}

void myGroupBox::setTitleColor(const QColor& colour)
{
    titleColor_ = colour;
    update();
}

void myGroupBox::setSubtitleColor(const QColor& colour)
{
    subtitleColor_ = colour;
    update();
}

void myGroupBox::setTitle(const QString& title)
{
    title_ = title;
    // The base class needs the text too: the label rectangle and the gap in the frame come from
    // it. QGroupBox::setTitle is not virtual, so a call through a QGroupBox pointer leaves title_
    // unchanged.
    QGroupBox::setTitle(title);
    update();
}

void myGroupBox::setSubtitle(const QString& subtitle)
{
    subtitle_ = subtitle;
    update();
}

void myGroupBox::setTitleIndent(int indent)
{
    titleIndent_ = indent;
    update();
}

void myGroupBox::setPixmapMarginLeft(int margin)
{
    pixmapMarginLeft_ = margin;
    update();
}

void myGroupBox::setPixmapMarginRight(int margin)
{
    pixmapMarginRight_ = margin;
    update();
}

void myGroupBox::setPixmapMargins(int left, int right)
{
    setPixmapMarginLeft(left);
    setPixmapMarginRight(right);
}

void myGroupBox::paintEvent(QPaintEvent*)
{
    CustomStyle style;
    QPainter painter(this);
    myStyleOptionGroupBox option;
    // Fills the standard fields, such as text, state and sub-controls, before the extra ones are
    // added.
    initStyleOption(&option);
    option.pixmap = pixmap_;
    option.pixmapBackground = pixmapBackground_;
    option.titleColor = titleColor_;
    option.subtitleColor = subtitleColor_;
    option.title = title_;
    option.subtitle = subtitle_;
    option.titleIndent = titleIndent_;
    option.pixmapMarginLeft = pixmapMarginLeft_;
    option.pixmapMarginRight = pixmapMarginRight_;
    style.drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
}
