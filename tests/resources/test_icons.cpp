// The icons the two programs load from ":/main/icons/": each is present at
// its size and shows a drawing, no two are the same picture, and the folder
// holds nothing else.
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// One row of the table that drives the tests: fileName is relative to the icon folder and must
// contain a dot, because testName reads up to the first one.
struct ExpectedIcon {
    const char* fileName;
    QSize size;
};

// Exact sizes, not upper limits: the parameterised test compares them with QPixmap::size() for
// equality.
const QSize toolBarIcon(64, 64);
const QSize statusBarPixmap(24, 24);
const QSize logo(128, 32);

// The one list that the size, folder and duplicate tests share, so an icon added to the resources
// needs a row here or the folder test fails.
const std::vector<ExpectedIcon>& expectedIcons()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<ExpectedIcon> icons = {
        {"appicon.png", toolBarIcon},         {"BackgroundColor.png", toolBarIcon},
        {"Calibrate2.png", toolBarIcon},      {"ChangeROI.png", toolBarIcon},
        {"Clean.png", toolBarIcon},           {"Close.png", toolBarIcon},
        {"CloseAll.png", toolBarIcon},        {"Connect.png", toolBarIcon},
        {"DelROis.png", toolBarIcon},         {"Disconnect.png", toolBarIcon},
        {"DravikLogo.png", logo},             {"FitMethod.png", toolBarIcon},
        {"FullScreen-02.png", toolBarIcon},   {"FullSpct.png", toolBarIcon},
        {"Grids.png", toolBarIcon},           {"Label.png", toolBarIcon},
        {"Lin.png", toolBarIcon},             {"Log.png", toolBarIcon},
        {"Master.png", toolBarIcon},          {"MenuList.png", toolBarIcon},
        {"Open-2.png", toolBarIcon},          {"PHA_spectrum.png", toolBarIcon},
        {"Power.png", toolBarIcon},           {"PowerOFF.png", toolBarIcon},
        {"ROI-2.png", toolBarIcon},           {"ROI.png", toolBarIcon},
        {"Refresh.png", toolBarIcon},         {"Save-2.png", toolBarIcon},
        {"SaveAs-2.png", toolBarIcon},        {"Saved.png", statusBarPixmap},
        {"Scale-Y.png", toolBarIcon},         {"Scale.png", toolBarIcon},
        {"Scale2.png", toolBarIcon},          {"Scale3.png", toolBarIcon},
        {"ScaleTime.png", toolBarIcon},       {"ScaleYnorm.png", toolBarIcon},
        {"SettingsFromFile.png", toolBarIcon}, {"Spectrum.png", toolBarIcon},
        {"Sqrt.png", toolBarIcon},            {"Start.png", toolBarIcon},
        {"Stop.png", toolBarIcon},            {"Tabs.png", toolBarIcon},
        {"Tiles.png", toolBarIcon},           {"ToLeft-2.png", toolBarIcon},
        {"ToLeft.png", toolBarIcon},          {"ToRight-2.png", toolBarIcon},
        {"ToRight.png", toolBarIcon},         {"Tools.png", toolBarIcon},
        {"ViewCascade.png", toolBarIcon},     {"ViewHorizontal.png", toolBarIcon},
        {"ViewVertical.png", toolBarIcon},    {"WR.png", toolBarIcon},
        {"Warning.png", statusBarPixmap},     {"Watching.png", toolBarIcon},
    };
    return icons;
}

QString resourcePath(const char* fileName)
{
    return QStringLiteral(":/main/icons/") + QString::fromLatin1(fileName);
}

// The share of pixels that are not fully transparent.
double paintedShare(const QImage& image)
{
    // One known format with 8 bits of alpha per pixel, whatever the PNG was stored as. Any alpha
    // above 0 counts as painted, so faint smoothed edges count in full.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            painted += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
    // The cast comes before the division; with integers the share would come out as 0 for every
    // image not fully painted. An empty image would divide 0 by 0, so callers check for a null
    // pixmap first.
    return double(painted) / (argb.width() * argb.height());
}

class IconResource : public testing::TestWithParam<ExpectedIcon> {};

TEST_P(IconResource, LoadsAtItsSizeWithADrawingOnATransparentGround)
{
    const ExpectedIcon& icon = GetParam();
    const QPixmap pixmap(resourcePath(icon.fileName));
    // Ends the test here when the icon is missing, before a share is computed from an image
    // without pixels.
    ASSERT_FALSE(pixmap.isNull()) << icon.fileName;
    EXPECT_EQ(pixmap.size(), icon.size) << icon.fileName;

    // More than a speck is drawn, and the drawing does not fill its whole
    // square, so it sits on the tool bar's own background.
    const double share = paintedShare(pixmap.toImage());
    // For a 64 x 64 icon, 4096 pixels, the two limits allow 410 to 3891 painted pixels; for a 24 x
    // 24 one, 576 pixels, 58 to 547.
    EXPECT_GT(share, 0.1) << icon.fileName;
    EXPECT_LT(share, 0.95) << icon.fileName;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and each name must
// be unique. "FullScreen-02.png" becomes "FullScreen_02"; two files that differ only in their
// extension would clash.
std::string testName(const testing::TestParamInfo<ExpectedIcon>& info)
{
    std::string name;
    // The dot is the loop's only end. The cast to unsigned char keeps std::isalnum defined for
    // characters that are negative as plain char.
    for (const char* c = info.param.fileName; *c != '.'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Gives each row its own test, so one bad icon fails under its own name and the others still run.
INSTANTIATE_TEST_SUITE_P(Icons, IconResource, testing::ValuesIn(expectedIcons()), testName);

// Comparing whole lists catches both directions: a file missing from the folder and a file no row
// names. A row entered twice fails too, as the folder lists each name once.
TEST(IconFolder, HoldsExactlyTheIconsTheProgramsLoad)
{
    QStringList expected;
    for (const ExpectedIcon& icon : expectedIcons())
        expected << QString::fromLatin1(icon.fileName);
    QStringList present = QDir(QStringLiteral(":/main/icons")).entryList(QDir::Files);
    // Both lists go through the same sort, since the table's order and the order of entryList need
    // not agree.
    expected.sort();
    present.sort();
    EXPECT_EQ(present, expected);
}

TEST(IconFolder, NoTwoIconsShowTheSamePicture)
{
    const std::vector<ExpectedIcon>& icons = expectedIcons();
    std::vector<QImage> images;
    // QImage counts images of different formats as unequal, so without the common format two
    // identical pictures stored differently would pass as distinct. The images keep the order of
    // the rows, which lets the message below name them by index.
    for (const ExpectedIcon& icon : icons)
        images.push_back(QImage(resourcePath(icon.fileName)).convertToFormat(QImage::Format_ARGB32));
    // Starting at i + 1 compares each pair once and never an image with itself.
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << icons[i].fileName << " and " << icons[j].fileName;
}

// Every icon the analysis program names: its main window's commands, menus,
// status icon and document windows, and the context menu of its plot.
TEST(IconFolder, HoldsEveryIconOfTheAnalysisProgram)
{
    const char* const analysisIcons[] = {
        "Open-2.png", "Save-2.png", "SaveAs-2.png", "Close.png", "CloseAll.png", "Tabs.png", "Tiles.png",
        "ViewCascade.png", "ViewHorizontal.png", "ViewVertical.png", "FullSpct.png", "ROI.png", "Grids.png",
        "Scale-Y.png", "Lin.png", "Log.png", "Sqrt.png", "Scale2.png", "ScaleTime.png", "Scale.png",
        "Calibrate2.png", "DravikLogo.png", "Saved.png", "Warning.png",
        // The plot's context menu.
        "Label.png", "ChangeROI.png", "FitMethod.png", "DelROis.png", "BackgroundColor.png", "WR.png",
        "ToLeft.png", "ToRight.png",
    };
    // EXPECT rather than ASSERT, so one run reports every missing icon.
    for (const char* fileName : analysisIcons)
        EXPECT_FALSE(QPixmap(resourcePath(fileName)).isNull()) << fileName;
    // This path lies outside the icons folder, so the folder listing above does not cover it.
    EXPECT_FALSE(QPixmap(QStringLiteral(":/main/appicon.png")).isNull());
}

TEST(IconFolder, ApplicationIconIsAlsoTheDocumentWindowIcon)
{
    // Document sub-windows take their icon from ":/main/appicon.png".
    const QImage windowIcon(QStringLiteral(":/main/appicon.png"));
    // Two null images compare equal, so without this check the test would pass with both files
    // missing.
    ASSERT_FALSE(windowIcon.isNull());
    EXPECT_EQ(windowIcon, QImage(resourcePath("appicon.png")));
}

} // namespace
