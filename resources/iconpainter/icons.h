#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

// One icon of the programs: its resource file name, its size in pixels, the
// grid its paint function draws in (64 x 64 for the square icons) and that
// function. The painter is scaled from the grid to the pixel size and starts
// on a transparent image.
struct IconDefinition {
    QString fileName;
    QSize size;
    QSize grid;
    std::function<void(QPainter&)> paint;
};

const std::vector<IconDefinition>& iconDefinitions();

// The application icon is listed a second time directly under "/main"
// (":/main/appicon.png"): the analysis program's document sub-windows take
// their window icon from there.
inline const QString applicationIconFileName = QStringLiteral("appicon.png");
