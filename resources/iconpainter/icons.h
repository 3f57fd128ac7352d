#pragma once

#include <QString>
#include <functional>
#include <vector>

class QPainter;

// One icon of the programs: its resource file name, its size in pixels and
// the function that paints it onto a transparent square of that size.
struct IconDefinition {
    QString fileName;
    int size;
    std::function<void(QPainter&, int size)> paint;
};

const std::vector<IconDefinition>& iconDefinitions();
