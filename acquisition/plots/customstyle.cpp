/*
 * Draws a group box in one pass: it takes the standard rectangles, shifts them to make room for
 * the indent and the picture, and then paints frame, picture, texts and check box in that order.
 * The rectangles worked out first serve both the gap in the frame and the later drawing, so a
 * change of position has to be made before the frame is drawn. Left-to-right and right-to-left
 * layouts are worked out separately. The style keeps no data of its own; all input comes with the
 * option.
 */
#include "acquisition/plots/customstyle.h"

#include <QPainter>

namespace {

// Gaps of the title line in pixels.
constexpr int kPixmapGap = 5;
constexpr int kPixmapGapAfterCheckBox = 10;
constexpr int kCheckBoxGapWidening = 4;

} // namespace

void CustomStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    // This cast checks the option's type and version, which a plain QStyleOptionGroupBox passes
    // too. The static_cast below therefore relies on the caller to pass the derived class.
    const auto* base = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (!base) {
        QCommonStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto& box = *static_cast<const myStyleOptionGroupBox*>(base);

    // 1. Rectangles and measures.
    QRect textRect = subControlRect(CC_GroupBox, &box, SC_GroupBoxLabel, widget);
    // QCommonStyle lays out both rectangles without knowing of the picture or the extra indent,
    // which is why they are moved by hand below.
    QRect checkBoxRect = subControlRect(CC_GroupBox, &box, SC_GroupBoxCheckBox, widget);
    const bool hasPixmap = !box.pixmap.isNull();
    const int indent = box.titleIndent;
    // Margins count with a picture; without one they drop out of all positions.
    const int marginLeft = hasPixmap ? box.pixmapMarginLeft : 0;
    const int marginRight = hasPixmap ? box.pixmapMarginRight : 0;
    const int pixmapWidth = hasPixmap ? box.pixmap.width() : 0;
    const int pixmapHeight = hasPixmap ? box.pixmap.height() : 0;
    const int right = box.rect.right();
    const int textWidth = textRect.width();
    const int subtitleWidth = painter->fontMetrics().horizontalAdvance(box.subtitle);
    const bool leftToRight = box.direction == Qt::LeftToRight;
    const bool hasCheckBox = box.subControls & SC_GroupBoxCheckBox;

    // 2. The check box follows the indent.
    if (hasCheckBox)
        checkBoxRect.translate(leftToRight ? indent : -indent, 0);

    // 3. Shift of the title.
    const int shift = indent + (hasPixmap ? kPixmapGap + marginLeft + pixmapWidth + marginRight : 0);

    // 4. Picture position, at the top edge. Right to left with a check box
    // mirrors left to right: the picture stands beside the check box.
    int pixmapX = 0;
    // Left to right without a check box, indent 10 and left margin 3 put the picture at 10 + 3 + 5
    // = 18. With a width of 16 and a right margin of 2 the title shifts by 10 + 5 + 3 + 16 + 2 =
    // 36, just past the picture.
    if (leftToRight)
        pixmapX = hasCheckBox ? checkBoxRect.right() + marginLeft + kPixmapGapAfterCheckBox
                              : indent + marginLeft + kPixmapGap;
    else
        pixmapX = hasCheckBox ? checkBoxRect.left() - marginRight - pixmapWidth - kPixmapGapAfterCheckBox
                              : right - indent - marginRight - pixmapWidth - kPixmapGap;

    // 5. Title and second text; the second text stands between the title and
    // the picture.
    QRect subtitleRect;
    if (leftToRight) {
        textRect.translate(shift, 0);
        subtitleRect = QRect(textRect.right(), textRect.top(), subtitleWidth, textRect.height());
    } else {
        // The anchor is the right edge of the text line, from which both widths are subtracted.
        // With right 199, indent 10 and neither picture nor check box it is 184; a second text 40
        // wide starts at 144 and a title 60 wide at 84.
        int anchor = 0;
        if (hasPixmap)
            anchor = pixmapX - marginLeft - kPixmapGap;
        else
            anchor = hasCheckBox ? checkBoxRect.left() - indent - kPixmapGap : right - indent - kPixmapGap;
        subtitleRect = QRect(anchor - subtitleWidth, textRect.top(), subtitleWidth, textRect.height());
        textRect = QRect(anchor - subtitleWidth - textWidth, textRect.top(), textWidth, textRect.height());
    }

    // 6. Frame, with a gap for the title line.
    if (box.subControls & SC_GroupBoxFrame) {
        QStyleOptionFrame frame;
        // Copies the common part, such as state, palette and direction. The rectangle copied with
        // it is that of the whole box, so it is replaced below.
        frame.QStyleOption::operator=(box);
        frame.features = box.features;
        frame.lineWidth = box.lineWidth;
        frame.midLineWidth = box.midLineWidth;
        frame.rect = subControlRect(CC_GroupBox, &box, SC_GroupBoxFrame, widget);
        painter->save();
        QRegion region(box.rect);
        // The gap depends on the group box's own text, not on the separate title field.
        if (!box.text.isEmpty()) {
            QRect gap = hasCheckBox ? checkBoxRect.united(textRect) : textRect;
            if (!box.subtitle.isEmpty())
                gap = gap.united(subtitleRect);
            // Widens the gap on the outer side of the check box, so that the frame line stops
            // short of it.
            if (hasCheckBox)
                gap.adjust(leftToRight ? -kCheckBoxGapWidening : 0, 0, leftToRight ? 0 : kCheckBoxGapWidening, 0);
            region -= QRegion(gap);
        }
        painter->setClipRegion(region);
        drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
        // Lifts the clip; the title line lies in the area just cut out and would otherwise not
        // appear.
        painter->restore();
    }

    // 7. Picture on its background.
    if (hasPixmap) {
        const QRect pixmapRect(pixmapX, 0, pixmapWidth, pixmapHeight);
        // The fill comes first, so it shows through the transparent parts of the picture.
        painter->fillRect(pixmapRect,
                          box.pixmapBackground.isValid() ? box.pixmapBackground : box.palette.color(QPalette::Window));
        drawItemPixmap(painter, pixmapRect, Qt::AlignCenter, box.pixmap);
    }

    // 8. Title and second text, each in its colour or the palette's.
    if (box.subControls & SC_GroupBoxLabel) {
        // An empty title falls back to the group box's text, which is also what the label
        // rectangle was measured from.
        const QString title = box.title.isEmpty() ? box.text : box.title;
        if (!title.isEmpty() || !box.subtitle.isEmpty()) {
            int flags = static_cast<int>(box.textAlignment);
            if (!styleHint(SH_UnderlineShortcut, &box, widget))
                flags |= Qt::TextHideMnemonic;
            flags |= Qt::TextShowMnemonic | Qt::AlignHCenter;
            const bool enabled = box.state & State_Enabled;
            if (box.titleColor.isValid())
                painter->setPen(box.titleColor);
            // NoRole makes drawItemText use the pen set just before; WindowText takes the
            // palette's colour instead. An invalid colour thus selects the palette.
            drawItemText(painter, textRect, flags, box.palette, enabled, title,
                         box.titleColor.isValid() ? QPalette::NoRole : QPalette::WindowText);
            if (box.subtitleColor.isValid())
                painter->setPen(box.subtitleColor);
            // The second text is the probe's own (its user ID) and carries
            // no shortcut: an "&" in it is shown as it stands, which is also
            // what its measured width assumes.
            const int subtitleFlags = flags & ~(Qt::TextShowMnemonic | Qt::TextHideMnemonic);
            drawItemText(painter, subtitleRect, subtitleFlags, box.palette, enabled, box.subtitle,
                         box.subtitleColor.isValid() ? QPalette::NoRole : QPalette::WindowText);
            if (box.textColor.isValid())
                painter->setPen(box.textColor);
            if (box.state & State_HasFocus) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(box);
                // One focus frame surrounds both texts.
                focus.rect = box.subtitle.isEmpty() ? textRect : textRect.united(subtitleRect);
                drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
        }
    }

    // 9. Check box.
    if (hasCheckBox) {
        QStyleOptionButton checkBox;
        // The copied state carries the checked and enabled flags that the indicator is drawn from.
        checkBox.QStyleOption::operator=(box);
        checkBox.rect = checkBoxRect;
        drawPrimitive(PE_IndicatorCheckBox, &checkBox, painter, widget);
    }
}
