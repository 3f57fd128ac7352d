#include "analysis/reportlog.h"

#include "common/reportstyle.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace {

const QString stampEnd = QStringLiteral("</h4>\n");

} // namespace

ReportLog::ReportLog(QTextEdit* view) : view_(view)
{
    // The view only ever grows by whole entries; an undo history would keep
    // a second copy of every entry.
    if (view_)
        view_->document()->setUndoRedoEnabled(false);
}

QString ReportLog::pageOf(const QString& body)
{
    QString page = reportHtmlHead(true, QStringLiteral("Arial"), 8) + "<body>\n" + body + "</body>\n</html>\n";
    const QString tableAttributes
        = QStringLiteral(" table border=\"1\" style=\"border-style:solid\" cellspacing=\"-1\" cellpadding=\"2\"");
    page.replace(QLatin1String("table class=TableRes"), "table class=TableRes" + tableAttributes);
    page.replace(QLatin1String("table class=TableParams"), "table class=TableParams" + tableAttributes);
    page.replace(QLatin1String("hr class=blockTitle"),
                 QLatin1String("hr class=\"blockTitle\" style=\"border-bottom: 2px solid #1063E7;\""));
    return page;
}

void ReportLog::append(const QString& section, const QDateTime& stamp)
{
    const QString entry = "<br><hr class=s1>\n<h4>" + QLocale().toString(stamp, QLocale::ShortFormat) + stampEnd
                          + section;
    const bool first = reportHtml_.isEmpty();
    reportHtml_ += entry;
    if (view_) {
        if (first)
            view_->setHtml(page());
        else
            show(entry);
        view_->moveCursor(QTextCursor::End);
    }
    lastEntry_ = entry;
}

// Adds the entry at the end of the view's document as the whole page would
// show it. Two things differ between the end of a page and the middle of the
// whole page, and both are mended here:
// - The white space after a page's body ends its last block with a blank;
//   in the whole page the next entry's "<br>" follows directly, so no entry
//   keeps a blank at its end.
// - After a time stamp without a section the whole page opens a new block for
//   the next entry's "<br>"; parsed alone, that line break would join the
//   stamp's heading. So the previous entry is parsed along, and only what
//   follows its stamp is added.
void ReportLog::show(const QString& entry)
{
    QTextDocument* document = view_->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    if (cursor.block().text().endsWith(' '))
        cursor.deletePreviousChar();

    const bool afterBareStamp = lastEntry_.endsWith(stampEnd);
    QTextDocument scratch;
    scratch.setDefaultFont(document->defaultFont());
    scratch.setDefaultStyleSheet(document->defaultStyleSheet());
    scratch.setHtml(pageOf(afterBareStamp ? lastEntry_ + entry : entry));
    QTextCursor source(&scratch);
    if (afterBareStamp) {
        QTextBlock stamp = scratch.begin();
        while (stamp.isValid() && stamp.blockFormat().headingLevel() != 4)
            stamp = stamp.next();
        source.setPosition(stamp.position() + stamp.length() - 1);
    }
    source.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertFragment(QTextDocumentFragment(source));
}
