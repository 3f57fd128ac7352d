// The report log: entries accumulate in the HTML body, and the view that
// shows them holds the same document as setting the whole page at once.
#include "analysis/reportlog.h"
#include "common/reportstyle.h"
#include "tests/analysis/reportfixture.h"
#include "tests/support/scopeddefaultlocale.h"
#include "tests/support/testenvironment.h"

#include <QFont>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A format without the document's internal numbering of its objects, which
// depends on the document's history (a shown view numbers them differently
// from a hidden one); which table a block belongs to is compared through the
// frames and cells.
QTextFormat withoutObjectIndex(QTextFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    return format;
}

QImage imageResource(const QTextDocument& document, const QString& name)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.type() == QVariant::ByteArray)
        return QImage::fromData(resource.toByteArray());
    return resource.value<QImage>();
}

void expectSameFrames(QTextFrame* actual, QTextFrame* expected, const std::string& where)
{
    EXPECT_EQ(withoutObjectIndex(actual->frameFormat()), withoutObjectIndex(expected->frameFormat())) << where;
    EXPECT_EQ(actual->firstPosition(), expected->firstPosition()) << where;
    EXPECT_EQ(actual->lastPosition(), expected->lastPosition()) << where;
    auto* actualTable = qobject_cast<QTextTable*>(actual);
    auto* expectedTable = qobject_cast<QTextTable*>(expected);
    ASSERT_EQ(actualTable != nullptr, expectedTable != nullptr) << where;
    if (actualTable) {
        ASSERT_EQ(actualTable->rows(), expectedTable->rows()) << where;
        ASSERT_EQ(actualTable->columns(), expectedTable->columns()) << where;
        for (int r = 0; r < actualTable->rows(); ++r) {
            for (int c = 0; c < actualTable->columns(); ++c) {
                const QTextTableCell a = actualTable->cellAt(r, c);
                const QTextTableCell e = expectedTable->cellAt(r, c);
                const std::string cell = where + " cell " + std::to_string(r) + "," + std::to_string(c);
                EXPECT_EQ(withoutObjectIndex(a.format()), withoutObjectIndex(e.format())) << cell;
                EXPECT_EQ(a.firstPosition(), e.firstPosition()) << cell;
                EXPECT_EQ(a.lastPosition(), e.lastPosition()) << cell;
            }
        }
    }
    const QList<QTextFrame*> actualChildren = actual->childFrames();
    const QList<QTextFrame*> expectedChildren = expected->childFrames();
    ASSERT_EQ(actualChildren.size(), expectedChildren.size()) << where;
    for (int i = 0; i < actualChildren.size(); ++i)
        expectSameFrames(actualChildren.at(i), expectedChildren.at(i), where + "/" + std::to_string(i));
}

// Block by block and fragment by fragment: text, block and character
// formats, frames, tables and cells, and the images the fragments show.
// Returns the number of images compared.
int expectSameDocument(const QTextDocument& actual, const QTextDocument& expected)
{
    EXPECT_EQ(actual.toPlainText(), expected.toPlainText());
    EXPECT_EQ(actual.blockCount(), expected.blockCount());
    int images = 0;
    for (QTextBlock a = actual.begin(), e = expected.begin(); a.isValid() && e.isValid(); a = a.next(), e = e.next()) {
        const std::string where = "block " + std::to_string(a.blockNumber()) + " \"" + a.text().left(40).toStdString()
                                  + "\"";
        EXPECT_EQ(a.text(), e.text()) << where;
        EXPECT_EQ(a.position(), e.position()) << where;
        EXPECT_EQ(a.blockFormat(), e.blockFormat()) << where;
        EXPECT_EQ(withoutObjectIndex(a.charFormat()), withoutObjectIndex(e.charFormat())) << where;
        QTextBlock::iterator fa = a.begin();
        QTextBlock::iterator fe = e.begin();
        for (; !fa.atEnd() && !fe.atEnd(); ++fa, ++fe) {
            const QTextFragment x = fa.fragment();
            const QTextFragment y = fe.fragment();
            EXPECT_EQ(x.text(), y.text()) << where;
            EXPECT_EQ(x.position(), y.position()) << where;
            EXPECT_EQ(withoutObjectIndex(x.charFormat()), withoutObjectIndex(y.charFormat()))
                << where << " fragment \"" << x.text().left(20).toStdString() << "\"";
            if (x.charFormat().isImageFormat() && y.charFormat().isImageFormat()) {
                const QImage shown = imageResource(actual, x.charFormat().toImageFormat().name());
                EXPECT_FALSE(shown.isNull()) << where;
                EXPECT_EQ(shown, imageResource(expected, y.charFormat().toImageFormat().name())) << where;
                ++images;
            }
        }
        EXPECT_TRUE(fa.atEnd() && fe.atEnd()) << where << ": the numbers of fragments differ";
    }
    expectSameFrames(actual.rootFrame(), expected.rootFrame(), "root");
    return images;
}

struct AppendCase {
    const char* name;
    bool emptyDocument; // no ROIs, no device information, no logo
    std::vector<int> codes;
};

void PrintTo(const AppendCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportLogAppend : public testing::TestWithParam<AppendCase> {};

} // namespace

// After every append the view's document is the one that setting the whole
// page gives: entries that end in a line break, in text ("?TABFIT", the short
// forms) and in a bare time stamp, followed by each other in every order, in
// a view whose own font is not the page's.
TEST_P(ReportLogAppend, GivesTheDocumentOfTheWholePage)
{
    const AppendCase& c = GetParam();
    ReportFixture fixture;
    fixture.input.rois[1].label = QStringLiteral("peak_1 <b>");
    QString programFolder = ReportFixture::writeLogoFolder();
    if (c.emptyDocument) {
        fixture.input.rois.clear();
        fixture.input.deviceInfo = ProbeDeviceInfo();
        programFolder = TestEnvironment::homeDir();
    }
    QTextEdit view;
    view.setReadOnly(true);
    view.setFont(QFont(QStringLiteral("Serif"), 13));
    view.resize(600, 400);
    view.show();
    ReportLog log(&view);
    const QDateTime stamp(QDate(2024, 3, 5), QTime(15, 30));
    int images = 0;
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1) + ", code " + std::to_string(c.codes[i]));
        if (c.codes[i] == 4 && !c.emptyDocument)
            fixture.input.rois << ReportFixture::manyRois(2);
        log.append(ReportSections(fixture.input, ReportSettings(), programFolder).sectionForCode(c.codes[i]), stamp);
        QTextEdit whole;
        whole.setFont(view.font());
        whole.setHtml(log.page());
        images = expectSameDocument(*view.document(), *whole.document());
        if (HasFailure())
            return;
    }
    EXPECT_EQ(images > 0, !c.emptyDocument);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ReportLogAppend,
    testing::Values(AppendCase{"DocumentSession", false, {0, 4, 3, 7, 9, 1, 14, 8, 2, 4, 5, 0}},
                    AppendCase{"BareStamps", false, {1, 6, 16, 4, 15, 15, 1, 7, 16, 9}},
                    AppendCase{"ShortForms", true, {0, 4, 14, 1, 4, 9, 14, 2, 3}}),
    [](const testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

TEST(ReportLog, KeepsTheBodyAndShowsTheNewestEntry)
{
    ReportFixture fixture;
    fixture.input.rois = ReportFixture::manyRois(30);
    QTextEdit view;
    view.setReadOnly(true);
    view.resize(500, 300);
    view.show();
    ReportLog log(&view);
    const QDateTime stamp(QDate(2024, 3, 5), QTime(15, 30));
    QString body;
    for (int i = 0; i < 4; ++i) {
        const QString section = ReportSections(fixture.input, ReportSettings()).sectionForCode(4);
        log.append(section, stamp);
        body += "<br><hr class=s1>\n<h4>3/5/24 3:30 PM</h4>\n" + section;
        EXPECT_EQ(log.reportHtml(), body);
        EXPECT_EQ(view.textCursor().position(), view.document()->characterCount() - 1);
        // The end is in sight, far down a page taller than the view.
        EXPECT_GT(view.verticalScrollBar()->value(), 0);
        EXPECT_GE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum() - 10);
        EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect()));
    }
}

TEST(ReportLog, ThePageHasTheHeadAndTheTableAndRuleAttributes)
{
    const ScopedDefaultLocale english(ScopedDefaultLocale::english());
    ReportLog log;
    log.append(QStringLiteral("<table class=TableRes>\n<table class=TableParams>\n<hr class=blockTitle>"),
               QDateTime(QDate(2024, 3, 5), QTime(15, 30)));
    const QString tableAttributes
        = " table border=\"1\" style=\"border-style:solid\" cellspacing=\"-1\" cellpadding=\"2\"";
    EXPECT_EQ(log.page(), reportHtmlHead(true, "Arial", 8) + "<body>\n<br><hr class=s1>\n<h4>3/5/24 3:30 PM</h4>\n"
                              + "<table class=TableRes" + tableAttributes + ">\n<table class=TableParams"
                              + tableAttributes + ">\n"
                              + "<hr class=\"blockTitle\" style=\"border-bottom: 2px solid #1063E7;\">"
                              + "</body>\n</html>\n");
    // The body keeps the section as it was built.
    EXPECT_TRUE(log.reportHtml().endsWith("<hr class=blockTitle>"));
}
