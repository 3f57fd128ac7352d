/*
 * Routes each colour request through one replaceable function shared by the whole program, and
 * opens Qt's colour dialog while that function is empty.
 */
#include "common/widgets/colorchooser.h"

#include <QColorDialog>
#include <QString>

#include <utility>

namespace {

ColorChooser& replacement()
{
    static ColorChooser chooser;
    return chooser;
}

} // namespace

QColor chooseColor(QWidget* parent, const QColor& start)
{
    if (replacement())
        return replacement()(parent, start);
    return QColorDialog::getColor(start, parent, QString());
}

void setColorChooser(ColorChooser chooser)
{
    replacement() = std::move(chooser);
}
