#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>

class QTextEdit;

// The report of one analysis document: a log of entries, each a dashed rule,
// a time stamp and a section, only ever appended to. The log keeps the
// accumulated HTML body and shows it in a read-only text view of its own.
//
// Showing an entry costs what the entry costs, not what the whole log costs:
// the entry alone is parsed and added at the end of the view's document. The
// view's document is then the same (text, block and character formats,
// tables, images) as the one that setting the whole page gives.
class ReportLog {
public:
    // view shows the log (none: the log only accumulates). Nothing else may
    // change the view's document; its undo history is switched off.
    explicit ReportLog(QTextEdit* view = nullptr);

    // The accumulated HTML body: every entry so far, in order; empty at first.
    const QString& reportHtml() const { return reportHtml_; }

    // Appends the entry "<br><hr class=s1>\n", "<h4>" + stamp in the default
    // locale's short date-and-time form + "</h4>\n", then section, and shows
    // it at the end of the view, scrolled into sight. A section ends with a
    // line break, a closing tag or text, never with a blank.
    void append(const QString& section, const QDateTime& stamp = QDateTime::currentDateTime());

    // The whole page of the log as setting it at once would show it.
    QString page() const { return pageOf(reportHtml_); }

    // A report page around a body: the report head, the body, and the table
    // and rule styles written out as attributes the text view understands.
    static QString pageOf(const QString& body);

private:
    void show(const QString& entry);

    QPointer<QTextEdit> view_;
    QString reportHtml_;
    QString lastEntry_;
};
