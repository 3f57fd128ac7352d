// Dates and numbers of files and file names are the same text under every
// locale: Arabic, German and the C locale write ASCII digits, points and
// dashes, and the text reads back to the same moment.
#include "common/filetext.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/scopeddefaultlocale.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(FileText, DatesAndNumbersAreTheSameUnderEveryLocale)
{
    const QDateTime moment(QDate(2027, 1, 4), QTime(13, 5, 9, 870));
    for (const QLocale& locale : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale::c()}) {
        const ScopedDefaultLocale shown(locale);
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(FileText::dateTime(moment), "2027-01-04T13:05:09");
        EXPECT_EQ(FileText::fileNameDateTime(moment), "20270104_130509");
        EXPECT_EQ(FileText::fixed(1.0), "1.000000");
        EXPECT_EQ(FileText::fixed(-1234.25), "-1234.250000");
        EXPECT_EQ(FileText::fixed(0.0000004), "0.000000");
    }
    EXPECT_EQ(FileText::dateTime(QDateTime()), "");
}

// A moment given in another zone is written as the local date and time it
// is, and reads back as that moment.
TEST(FileText, AMomentOfAnyZoneIsWrittenInLocalTimeAndReadsBack)
{
    const QDateTime utc(QDate(2024, 1, 31), QTime(23, 59, 59), Qt::UTC);
    const QDateTime ahead(QDate(2024, 7, 1), QTime(0, 30, 0), QTimeZone(5 * 3600 + 1800));
    for (const QDateTime& moment : {utc, ahead}) {
        const QString text = FileText::dateTime(moment);
        EXPECT_EQ(QDateTime::fromString(text, Qt::ISODate), moment) << text.toStdString();
        EXPECT_EQ(QDateTime::fromString(text, Qt::ISODate).timeSpec(), Qt::LocalTime);
    }
}

} // namespace
