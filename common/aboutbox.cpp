/*
 * Builds the About dialog's title and HTML body from translated words and the product title, then
 * passes both to Messages::about.
 */
#include "common/aboutbox.h"

#include "common/applicationsetup.h"
#include "common/messagebox.h"

#include <QCoreApplication>

namespace {

const char* const releaseYear = "2021";

// Returns the text unchanged when no installed translator has an entry for it in the "AboutBox"
// context.
QString translated(const char* text)
{
    return QCoreApplication::translate("AboutBox", text);
}

} // namespace

namespace AboutBox {

QString title(const QString& productTitle)
{
    return translated("About") + QLatin1Char(' ') + productTitle;
}

QString text(const QString& productTitle)
{
    // The product title is the program's own text, not outside text.
    const QString date = QStringLiteral("%1 %2").arg(translated("Nov"), QLatin1String(releaseYear));
    // The version is read straight from ApplicationSetup, so it doesn't depend on initApplication
    // having run; untranslated, the date reads "Nov 2021".
    return QStringLiteral("<h2> ") + productTitle + QStringLiteral(" </h2>") + QStringLiteral("<i>")
        + translated("Version") + QStringLiteral(": ") + QLatin1String(ApplicationSetup::applicationVersion)
        + QStringLiteral("</i>") + QStringLiteral("<p>") + translated("Release date") + QStringLiteral(": ") + date
        + QStringLiteral("</p></br>") + QStringLiteral("<br />");
}

void show(QWidget* parent, const QString& productTitle)
{
    Messages::about(parent, title(productTitle), text(productTitle));
}

} // namespace AboutBox
