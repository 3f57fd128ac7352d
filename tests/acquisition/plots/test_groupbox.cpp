#include "acquisition/plots/customstyle.h"
#include "acquisition/plots/mygroupbox.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the pixels of a colour inside a rectangle of the picture.
int pixelsOf(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    // Clipping keeps pixel() within the picture. Where the two do not meet, the rectangle is
    // empty, its bottom lies above its top and the count stays 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += QColor(image.pixel(x, y)) == colour ? 1 : 0;
    return count;
}

QImage painted(myGroupBox& box)
{
    box.resize(240, 80);
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    box.render(&image);
    return image;
}

// The probe panel's group box: title in black, the user ID right after it in blue.
TEST(GroupBox, TitleAndSecondTextInTheirOwnColours)
{
    myGroupBox box;
    QPalette palette = box.palette();
    // Neither text is given green, so a green pixel would mean that a text fell back on the
    // palette.
    palette.setColor(QPalette::WindowText, Qt::green);
    palette.setColor(QPalette::Window, Qt::white);
    box.setPalette(palette);
    box.setTitleColor(Qt::black);
    box.setSubtitleColor(Qt::blue);
    box.setTitle("Port A");
    box.setSubtitle("  ID-0042");
    const QImage image = painted(box);
    const QRect titleLine(0, 0, 240, 20);
    EXPECT_GT(pixelsOf(image, titleLine, Qt::black), 10);
    EXPECT_GT(pixelsOf(image, titleLine, Qt::blue), 10);
    EXPECT_EQ(pixelsOf(image, titleLine, Qt::green), 0);

    // The second text stands right of the title.
    int rightmostBlack = -1;
    // Without blue pixels this stays 1000 and the comparison below would pass; the count of blue
    // pixels above catches that case.
    int leftmostBlue = 1000;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 240; ++x) {
            const QColor c(image.pixel(x, y));
            if (c == QColor(Qt::black))
                rightmostBlack = std::max(rightmostBlack, x);
            if (c == QColor(Qt::blue))
                leftmostBlue = std::min(leftmostBlue, x);
        }
    // Neighbouring letters may overlap slightly: with blue from column 60 on, black may reach
    // column 61.
    EXPECT_LT(rightmostBlack, leftmostBlue + 2);
}

// The columns of the picture that hold any ink.
int inkWidth(const QImage& image)
{
    // The ends start reversed, so a blank picture yields 0. Gaps between letters count as well:
    // ink in columns 5 and 9 alone gives 5.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) != QColor(Qt::white)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

// The second text alone, as the style paints it (no frame, no title).
QImage paintedSubtitle(const QString& subtitle)
{
    myStyleOptionGroupBox option;
    option.rect = QRect(0, 0, 240, 40);
    option.subControls = QStyle::SC_GroupBoxLabel;
    option.textAlignment = Qt::AlignLeft;
    option.state = QStyle::State_Enabled;
    option.subtitle = subtitle;
    option.subtitleColor = Qt::blue;
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CustomStyle().drawComplexControl(QStyle::CC_GroupBox, &option, &painter);
    return image;
}

// The second text is the probe's user ID: an "&" in it is shown, not taken
// as the mark of a shortcut letter.
TEST(GroupBox, AnAmpersandInTheSecondTextIsShown)
{
    // Taken as a shortcut mark, the "&" would vanish and both pictures would be equally wide. Half
    // its advance is enough, since the advance includes blank space beside the letter; more than 2
    // keeps that half at 1 or above.
    const int ampersand = QFontMetrics(QFont()).horizontalAdvance('&');
    ASSERT_GT(ampersand, 2);
    EXPECT_GE(inkWidth(paintedSubtitle("R&D")), inkWidth(paintedSubtitle("RD")) + ampersand / 2);
}

TEST(GroupBox, InvalidColoursDrawInThePalettesTextColour)
{
    myGroupBox box;
    QPalette palette = box.palette();
    palette.setColor(QPalette::WindowText, Qt::darkGreen);
    box.setPalette(palette);
    box.setTitle("Port B");
    box.setSubtitle("probe");
    const QImage image = painted(box);
    EXPECT_GT(pixelsOf(image, QRect(0, 0, 240, 20), Qt::darkGreen), 20);
}

TEST(GroupBox, TheStoredTitleWinsOverTheBaseTitleUnlessEmpty)
{
    myGroupBox stored;
    stored.setTitle("Port C");
    // The qualified call sets the title held by the base class and leaves the stored one alone.
    // title() reports the stored one, while painting falls back on the base title.
    stored.QGroupBox::setTitle("Other");
    myGroupBox base;
    base.QGroupBox::setTitle("Other");
    myGroupBox same;
    same.setTitle("Other");
    EXPECT_EQ(stored.title(), "Port C");
    EXPECT_TRUE(base.title().isEmpty());
    // The base title shows only while nothing is stored.
    EXPECT_TRUE(painted(base) == painted(same));
    EXPECT_FALSE(painted(stored) == painted(base));
}

TEST(GroupBox, APictureWithoutBackgroundGetsTheWindowColour)
{
    myGroupBox box;
    QPalette palette = box.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    box.setPalette(palette);
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    box.setPixmap(picture);
    box.setPixmapMargins(3, 4);
    box.setTitleIndent(6);
    box.setTitle("Port D");
    // The picture starts at column 14. It is fully transparent, so all 12 * 12 = 144 pixels must
    // show the colour behind it.
    const QRect pictureRect(6 + 3 + 5, 0, 12, 12); // indent + left margin + 5
    EXPECT_EQ(pixelsOf(painted(box), pictureRect, QColor(10, 200, 30)), 144);

    box.setPixmapBackground(Qt::red);
    EXPECT_EQ(pixelsOf(painted(box), pictureRect, Qt::red), 144);
}

// A title given at construction is the box's title as a set one is.
TEST(GroupBox, ATitleGivenAtConstructionIsDrawnAsASetOne)
{
    myGroupBox constructed("Port E");
    myGroupBox set;
    set.setTitle("Port E");
    myGroupBox untitled;
    EXPECT_TRUE(painted(constructed) == painted(set));
    EXPECT_FALSE(painted(constructed) == painted(untitled));
}

// The leftmost column of the title line (above the frame) that holds colour.
int leftmostOf(const QImage& image, const QColor& colour)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < 12; ++y)
            if (QColor(image.pixel(x, y)) == colour)
                return x;
    return -1;
}

// The title follows the picture with the picture's right margin; the
// picture stands at the indent, its left margin and a gap of 5 pixels.
TEST(GroupBox, ThePicturesMarginsAndTheIndentPlaceThePictureAndTheTitle)
{
    const auto box = [](int rightMargin) {
        auto made = std::make_unique<myGroupBox>();
        QPixmap picture(12, 12);
        picture.fill(Qt::red);
        made->setPixmap(picture);
        made->setPixmapMargins(2, rightMargin);
        made->setTitleIndent(4);
        made->setTitleColor(Qt::black);
        made->setTitle("Port F");
        return made;
    };
    const auto close = box(0);
    const auto apart = box(9);
    const QImage closeImage = painted(*close);
    const QImage apartImage = painted(*apart);
    EXPECT_EQ(leftmostOf(closeImage, Qt::red), 4 + 2 + 5);
    EXPECT_EQ(leftmostOf(apartImage, Qt::red), 4 + 2 + 5);
    ASSERT_GT(leftmostOf(closeImage, Qt::black), 4 + 2 + 5 + 12);
    EXPECT_EQ(leftmostOf(apartImage, Qt::black) - leftmostOf(closeImage, Qt::black), 9);
}

// A style option whose colours were not set draws title and second text in
// black, whatever the palette's text colour.
TEST(GroupBox, AnOptionsOwnColoursAreBlackUntilSet)
{
    myStyleOptionGroupBox option;
    option.rect = QRect(0, 0, 240, 40);
    option.subControls = QStyle::SC_GroupBoxLabel;
    option.textAlignment = Qt::AlignLeft;
    option.state = QStyle::State_Enabled;
    option.palette.setColor(QPalette::WindowText, Qt::green);
    option.text = option.title = QStringLiteral("Port G");
    option.subtitle = QStringLiteral("ID");
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CustomStyle().drawComplexControl(QStyle::CC_GroupBox, &option, &painter);
    painter.end();
    EXPECT_GT(pixelsOf(image, option.rect, Qt::black), 20);
    EXPECT_EQ(pixelsOf(image, option.rect, Qt::green), 0);
}

// Controls other than the group box are drawn exactly as the common style
// draws them; a group box without its option draws nothing.
TEST(GroupBox, OtherControlsAreTheCommonStylesOwn)
{
    QStyleOptionSlider dial;
    dial.rect = QRect(0, 0, 100, 30);
    dial.maximum = 10;
    dial.sliderPosition = 3;
    dial.subControls = QStyle::SC_All;
    dial.state = QStyle::State_Enabled;
    const auto drawn = [](const QStyle& style, QStyle::ComplexControl control, const QStyleOptionComplex* option) {
        QImage image(100, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        style.drawComplexControl(control, option, &painter);
        return image;
    };
    QImage blank(100, 30, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const CustomStyle custom;
    const QImage ours = drawn(custom, QStyle::CC_Dial, &dial);
    EXPECT_FALSE(ours == blank);
    EXPECT_TRUE(ours == drawn(QCommonStyle(), QStyle::CC_Dial, &dial));
    EXPECT_TRUE(drawn(custom, QStyle::CC_GroupBox, nullptr) == blank);
}

} // namespace
