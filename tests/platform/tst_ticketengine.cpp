// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ticketengine.h"

#include "testsupport.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace carnea;

namespace {

// Writes small ticket plug-ins into a temporary folder, loads them through the engine and checks
// the parsed values, the reported errors and the pixels drawn on white images. The QV4_ functions
// take a path and load it themselves, while TicketEngine::load and draw also hand back errors with
// line and column. The engine is one shared instance that keeps what it has read, so it is cleared
// before each test; the folder and its files stay for the whole run. Expected pixels come from the
// declared coordinates, from a QPainter drawing the same text, or from makeBarcode.
const QByteArray kHeader = "carnea-ticket-plugin 1\nPrevWidth 60\nPrevHeight 40\n";

// Encodes into memory, so a test can write the bytes whole or cut them short before they reach the
// disk.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The default size matches PrevWidth and PrevHeight in kHeader; a test whose plug-in declares
// another size passes it here. The RGB32 format keeps every pixel opaque, so pixel() can be
// compared directly with qRgb().
QImage whiteTicket(int w = 60, int h = 40)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Counts pixels whose grey value is below 128. Pure red also counts as dark, because qGray gives
// 255 * 11 / 32 = 87. The area must lie inside the image.
int darkPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside the area, so both loops
    // include them.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// rows for the test of the same name, and init runs again before every row.
class TestTicketEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void infoOfAPlugin();
    void rejectedFileLeavesTheRecordZero();
    void notesAndCompanies();
    void keptUntilTheFileChanges();
    void boxAndLinePixels();
    void textLandsWhereDeclared();
    void textIsDrawnAsThePainterDrawsIt();
    void barcodeIsTheSymbolScaled();
    void barcodeThatCannotBeDrawnIsMarked();
    void datePartsAndCompanyPositionReachTheTicket();
    void pictureInsideIsDrawn();
    void pictureOutside_data();
    void pictureOutside();
    void damagedPictureRejected();
    void cutPictureRejected_data();
    void cutPictureRejected();
    void hardLinkedPictureRejected();
    void fifoIsNotAPlugin();

private:
    QString write(const QString &name, const QByteArray &text);
    // Shared by all tests, so fixtures keep distinct names unless a test means to replace a file.
    // A second mkfifo on a name already present would fail.
    QTemporaryDir m_dir;
};

// Writes a fixture below the test folder and returns its full path; an existing file of that name
// is replaced. A failed write ends the whole run with qFatal, since QVERIFY returns without a
// value and cannot be used in a function that returns a string.
QString TestTicketEngine::write(const QString &name, const QByteArray &text)
{
    const QString path = m_dir.filePath(name);
    if (!test::writeFile(path, text))
        qFatal("cannot write a fixture");
    return path;
}

// A plug-in kept from an earlier test must not answer for a later one. The rows of
// cutPictureRejected, for example, all write the same plug-in text to the same path and differ in
// the picture beside it.
void TestTicketEngine::init() { TicketEngine::instance().clear(); }

void TestTicketEngine::infoOfAPlugin()
{
    const QString path = write(QStringLiteral("a.4SP"), kHeader + "CanPrintDate 1\nMaxRoute 999\nCorpSwitch 2\n");
    PlgInfo info;
    QCOMPARE(QV4_GetPlgInfo(path, info), 1);
    QCOMPARE(info.PrevWidth, 60);
    QCOMPARE(info.PrevHeight, 40);
    QCOMPARE(info.CanPrintDate, 1);
    QCOMPARE(info.MaxRoute, 999);
    QCOMPARE(info.CorpSwitch, 2);
    // The text has no HeadValue key, so this value has to be supplied by the load itself.
    QCOMPARE(info.HeadValue, 1);
}

void TestTicketEngine::rejectedFileLeavesTheRecordZero()
{
    const QString path = write(QStringLiteral("bad.4SP"), "carnea-ticket-plugin 1\nPrevWidth x\n");
    PlgInfo info;
    QCOMPARE(QV4_GetPlgInfo(path, info), 0);
    // A failed load must leave the record equal to a freshly built one, with nothing of the partly
    // read file in it.
    QCOMPARE(info, PlgInfo{});
    // A file that does not exist and an empty path give the same 0 as a file that cannot be
    // parsed.
    QCOMPARE(QV4_GetPlgInfo(m_dir.filePath(QStringLiteral("missing.4SP")), info), 0);
    QCOMPARE(QV4_GetPlgInfo(QString(), info), 0);
    TicketPluginError error;
    QVERIFY(!TicketEngine::instance().load(path, &error));
    QCOMPARE(error.toString(), QStringLiteral("line 2, column 11: 'x' is not a whole number"));

    // Nothing drawn for a rejected plug-in.
    QImage image = whiteTicket();
    QV4_DrawSeiriken(path, image, QStringLiteral("a"), QString(), QString(), 1, 1, 1, -1);
    QCOMPARE(image, whiteTicket());
}

void TestTicketEngine::notesAndCompanies()
{
    const QString path =
        write(QStringLiteral("n.4SP"),
              kHeader + "notes \"一行目\"\nnotes \"二行目\"\ncompany \"甲バス\"\ncompany \"乙交通\"\n");
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("old"));
    // The notes replace what the box held and are joined by line breaks, one line for each notes
    // entry.
    QV4_SetPlgComment(path, &box);
    QCOMPARE(box.toPlainText(), QStringLiteral("一行目\n二行目"));

    QComboBox list;
    list.addItem(QStringLiteral("kept"));
    // Companies are appended behind the items already there: one kept item and two companies make
    // three. Emptying the list is left to the caller.
    QV4_SetCorpAddList(path, &list);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.itemText(0), QStringLiteral("kept"));
    QCOMPARE(list.itemText(2), QStringLiteral("乙交通"));

    // A rejected plug-in changes neither.
    const QString bad = write(QStringLiteral("b.4SP"), "nothing");
    QV4_SetPlgComment(bad, &box);
    QV4_SetCorpAddList(bad, &list);
    QCOMPARE(box.toPlainText(), QStringLiteral("一行目\n二行目"));
    QCOMPARE(list.count(), 3);
}

void TestTicketEngine::keptUntilTheFileChanges()
{
    TicketEngine &engine = TicketEngine::instance();
    const QString path = write(QStringLiteral("c.4SP"), kHeader + "CanPrintTime 1\n");
    const auto first = engine.load(path);
    QVERIFY(first);
    // Taken after the first load, because the test relies on how far the counter moves and not on
    // where it starts.
    const int reads = engine.reads();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(engine.load(path), first);
    QCOMPARE(engine.reads(), reads);

    // Another size: read again.
    write(QStringLiteral("c.4SP"), kHeader + "CanPrintTime 0\nCanPrintDate 1\n");
    // The new text has one more line, so its size differs even if both writes fall into the same
    // tick of the file clock.
    const auto second = engine.load(path);
    QVERIFY(second);
    QCOMPARE(engine.reads(), reads + 1);
    QCOMPARE(second->plugin.info.CanPrintTime, 0);

    // Same size, later time: read again.
    write(QStringLiteral("c.4SP"), kHeader + "CanPrintTime 1\nCanPrintDate 1\n");
    // This text has exactly as many bytes as the one before, so the size cannot reveal the change.
    // The time is set ten seconds ahead, so a coarse file clock cannot make the two versions look
    // alike. Opening with ReadWrite does not truncate the file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(engine.load(path)->plugin.info.CanPrintTime, 1);

    // A file turned bad is seen as bad.
    write(QStringLiteral("c.4SP"), "broken");
    // The earlier good result for this path must not be handed out once the file no longer parses.
    QVERIFY(!engine.load(path));
}

void TestTicketEngine::boxAndLinePixels()
{
    const QString path = write(QStringLiteral("box.4SP"),
                               kHeader
                                   + "box x=2 y=3 w=10 h=6 width=2\n"
                                     "box x=20 y=20 w=4 h=4 fill=1 color=FF0000\n"
                                     "line x1=30 y1=5 x2=50 y2=5\n");
    QImage image = whiteTicket();
    QV4_DrawSeiriken(path, image, {}, {}, {}, 0, 0, 0, -1);
    // The outline is exactly 2 pixels inside the 10 x 6 area.
    QCOMPARE(darkPixels(image, QRect(2, 3, 10, 6)), 10 * 6 - 6 * 2);
    // With a border of 2 the hollow is 10 - 4 = 6 wide and 6 - 4 = 2 high, which leaves 60 - 12 =
    // 48 dark pixels. Its first white pixel is (2 + 2, 3 + 2) = (4, 5). The box covers x 2 to 11,
    // so x 1 and x 12 next to it stay white.
    QCOMPARE(image.pixel(4, 5), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(1, 3), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(12, 3), qRgb(255, 255, 255));
    // The filled box starts at 20 and is 4 wide and high, so it covers 20 to 23 and leaves 24
    // white.
    QCOMPARE(image.pixel(20, 20), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(23, 23), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(24, 24), qRgb(255, 255, 255));
    // From x1 up to x2, which is where the next piece would begin.
    QCOMPARE(darkPixels(image, QRect(30, 5, 20, 1)), 20);
    // The line covers x 30 to 49, which is 20 pixels, and leaves x 50 free, so two lines that
    // share an end point do not overlap.
    QCOMPARE(image.pixel(50, 5), qRgb(255, 255, 255));
    // The rows above and below must be empty: the line is one pixel thick and is not smoothed into
    // its neighbours.
    QCOMPARE(darkPixels(image, QRect(30, 4, 21, 1)) + darkPixels(image, QRect(30, 6, 21, 1)), 0);
}

void TestTicketEngine::textLandsWhereDeclared()
{
    const QString path = write(QStringLiteral("t.4SP"),
                               "carnea-ticket-plugin 1\nPrevWidth 200\nPrevHeight 60\n"
                               "text \"{ticket}\" x=150 y=5 size=40 bold=1 align=center\n"
                               "text \"{stop}\" x=5 y=40 size=14 face=mincho\n");
    QImage image = whiteTicket(200, 60);
    QV4_DrawSeiriken(path, image, QStringLiteral("駅前"), {}, {}, 0, 42, 0, -1);
    // The number around x 150, the name at the bottom left, nothing elsewhere.
    QVERIFY(darkPixels(image, QRect(120, 5, 60, 40)) > 100);
    // The counts are low limits, because the exact number of dark pixels depends on the shapes in
    // the font. The empty areas below are checked exactly.
    QVERIFY(darkPixels(image, QRect(5, 40, 30, 16)) > 20);
    QCOMPARE(darkPixels(image, QRect(0, 0, 100, 35)), 0);
    QCOMPARE(darkPixels(image, QRect(185, 0, 15, 60)), 0);
}

// Lines shaped once and kept are drawn pixel for pixel as the painter draws
// the text itself, for every alignment, both faces, bold, two lines and the
// same line drawn again.
void TestTicketEngine::textIsDrawnAsThePainterDrawsIt()
{
    const QString path = write(QStringLiteral("same.4SP"),
                               "carnea-ticket-plugin 1\nPrevWidth 220\nPrevHeight 120\n"
                               "text \"{stop}\" x=6 y=4 size=14\n"
                               "text \"系統 {route}\" x=214 y=4 size=12 align=right\n"
                               "text \"{ticket}\" x=110 y=20 size=52 bold=1 face=mincho align=center\n"
                               "text \"{date}\\n{time}\" x=6 y=80 size=11 face=mincho\n");
    struct Line
    {
        QString text;
        // y is the top of the text, not its baseline. x is the left edge, the middle or the right
        // edge, depending on align.
        int x, y, size;
        bool bold, mincho;
        int align; // 0 left, 1 centre, 2 right
    };
    // The names differ in length and script: a long one, one mixing Latin letters, digits and a
    // space, and a single character.
    for (const QString &stop :
         {QStringLiteral("市立中央病院前"), QStringLiteral("NHK前 3号通"), QStringLiteral("駅")}) {
        // One and two digits give different widths, which moves the left edge of the centred
        // number.
        for (int ticket : {1, 7, 42}) {
            QImage drawn = whiteTicket(220, 120);
            // Route, date and time stay the same through all nine rounds and the engine is not
            // cleared between them, so those lines are drawn repeatedly from whatever the engine
            // keeps.
            QV4_DrawSeiriken(path, drawn, stop, QStringLiteral("01-05-2024"), QStringLiteral("07:08:09"), 12,
                             qint16(ticket), 0, -1);
            // The plug-in's date and time form one text with a line break; here they are two
            // entries with the same y, and the loop moves the second one down.
            const Line lines[] = {{stop, 6, 4, 14, false, false, 0},
                                  {QStringLiteral("系統 12"), 214, 4, 12, false, false, 2},
                                  {QString::number(ticket), 110, 20, 52, true, true, 1},
                                  {QStringLiteral("01-05-2024"), 6, 80, 11, false, true, 0},
                                  {QStringLiteral("07:08:09"), 6, 80, 11, false, true, 0}};
            QImage expected = whiteTicket(220, 120);
            QPainter p(&expected);
            p.setPen(Qt::black);
            int lastTop = -1;
            for (const Line &l : lines) {
                QFont font(l.mincho ? QStringLiteral("IPAMincho") : QStringLiteral("IPAGothic"));
                font.setPixelSize(l.size);
                font.setBold(l.bold);
                // The strategy affects how glyph edges are smoothed, and the images are compared
                // pixel for pixel, so the font settings here have to give the same result as the
                // engine's.
                font.setStyleStrategy(QFont::PreferAntialias);
                p.setFont(font);
                const QFontMetrics metrics(font);
                // Only the second entry at y 80 finds lastTop already at 80 and goes one line
                // spacing lower. Every other entry keeps its declared top.
                const int top = l.y == 80 && lastTop == 80 ? 80 + metrics.lineSpacing() : l.y;
                lastTop = l.y;
                const int width = metrics.horizontalAdvance(l.text);
                // The halving is done in whole pixels: a width of 53 centred on 110 starts at 110
                // - 26 = 84. Rounding the other way would shift the text by a pixel and break the
                // comparison.
                const int left = l.align == 1 ? l.x - width / 2 : l.align == 2 ? l.x - width : l.x;
                // drawText takes the baseline, so the ascent is added to the top.
                p.drawText(left, top + metrics.ascent(), l.text);
            }
            // Ends the painting so that the image is complete before it is compared.
            p.end();
            QVERIFY2(drawn == expected, qPrintable(stop + QString::number(ticket)));
        }
    }
}

void TestTicketEngine::barcodeIsTheSymbolScaled()
{
    const QString path = write(QStringLiteral("bar.4SP"),
                               "carnea-ticket-plugin 1\nPrevWidth 300\nPrevHeight 80\n"
                               "barcode itf \"{route:3}{ticket:3}\" x=5 y=10 h=30 module=2\n"
                               "barcode qr \"{stop}\" x=200 y=2 module=2\n");
    QImage image = whiteTicket(300, 80);
    QV4_DrawSeiriken(path, image, QStringLiteral("駅前"), {}, {}, 12, 34, 0, -1);
    // The width in the braces pads with zeros: route 12 becomes 012 and ticket 34 becomes 034,
    // which together give the six digits.
    const QImage itf = makeBarcode(BarcodeKind::Itf, QStringLiteral("012034"));
    QVERIFY(!itf.isNull());
    // The linear symbol is a single row of pixels; the h of the plug-in decides how far down that
    // row is repeated.
    QCOMPARE(itf.height(), 1);
    // With module=2 each symbol column fills two image columns, so x 6 and 7 both show column 3.
    // Rows 10 and 39 are the first and last of the 30 declared, and row 40 must be empty again.
    for (int x = 0; x < itf.width() * 2; ++x) {
        const QRgb want = itf.pixel(x / 2, 0);
        QCOMPARE(image.pixel(5 + x, 10), want);
        QCOMPARE(image.pixel(5 + x, 39), want);
    }
    QCOMPARE(darkPixels(image, QRect(5, 40, itf.width() * 2, 1)), 0);
    const QImage qr = makeBarcode(BarcodeKind::Qr, QStringLiteral("駅前"));
    QVERIFY(!qr.isNull());
    QCOMPARE(qr.width(), qr.height());
    // A QR symbol has two dimensions, so the module size scales its rows as well as its columns,
    // and no height is declared for it.
    for (int y = 0; y < qr.height() * 2; ++y)
        for (int x = 0; x < qr.width() * 2; ++x)
            QCOMPARE(image.pixel(200 + x, 2 + y), qr.pixel(x / 2, y / 2));
}

namespace {

// A Qt message handler is a plain function without a context argument, so what it collects has to
// live outside the test object.
QStringList g_warnings;

// Keeps warnings and drops every other kind of message while it is installed.
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

} // namespace

void TestTicketEngine::barcodeThatCannotBeDrawnIsMarked()
{
    QString why;
    QVERIFY(makeBarcode(BarcodeKind::Itf, QStringLiteral("-5")).isNull());
    // A failed symbol is a null image, and the reason goes to the third argument, which may be
    // left out as in the line above.
    QVERIFY(makeBarcode(BarcodeKind::Codabar, QStringLiteral("A1"), &why).isNull());
    QVERIFY(!why.isEmpty());
    // A negative ticket number puts "-" into ITF data: the symbol cannot be
    // made, and a crossed-out box of the symbol's size stands in its place.
    const QString path = write(QStringLiteral("neg.4SP"),
                               "carnea-ticket-plugin 1\nPrevWidth 120\nPrevHeight 40\n"
                               "barcode itf \"{ticket:3}\" x=2 y=4 h=20 module=1\n");
    TicketEngine &engine = TicketEngine::instance();
    const auto loaded = engine.load(path);
    QVERIFY(loaded);
    // ITF codes digits in pairs, so the three digits of {ticket:3} get a leading zero, as in 0005
    // for ticket 5. Symbols of four digits are equally wide, so 0001 gives the width expected of
    // the crossed-out box.
    const QImage sample = makeBarcode(BarcodeKind::Itf, QStringLiteral("0001"));
    const QRect area(2, 4, sample.width(), 20);
    // The whole box has to fit on the ticket, or its right-hand corners could not be read below.
    QVERIFY(area.right() < 120);

    QImage image = whiteTicket(120, 40);
    const QList<TicketPluginError> problems =
        engine.draw(*loaded, image, ticketFieldsOf(loaded->plugin, {}, {}, {}, 0, -5, 0, -1));
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0].line, 4);
    QCOMPARE(problems[0].column, 1);
    // The message quotes the data after padding: the digits are filled up to three and the sign
    // stays in front, so -5 reads "-005".
    QVERIFY2(problems[0].message.contains(QStringLiteral("\"-005\"")), qPrintable(problems[0].message));
    QVERIFY2(problems[0].message.contains(QStringLiteral("digits")), qPrintable(problems[0].message));
    // The outline and both diagonals, inside the area only.
    QVERIFY(darkPixels(image, area) > 2 * area.width());
    // The top and bottom edges alone give about twice the width in dark pixels, so the count above
    // also needs the sides and diagonals. The corners and the centre show that the lines reach the
    // ends and cross.
    for (const QPoint &corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()})
        QVERIFY(qGray(image.pixel(corner)) < 128);
    QVERIFY(qGray(image.pixel(area.center())) < 128);
    // Equal counts for the whole image and for the area mean that nothing dark lies outside the
    // box.
    QCOMPARE(darkPixels(image, image.rect()), darkPixels(image, area));
    // A ticket number that fits gives the symbol and no problem.
    QImage good = whiteTicket(120, 40);
    QVERIFY(engine.draw(*loaded, good, ticketFieldsOf(loaded->plugin, {}, {}, {}, 0, 5, 0, -1)).isEmpty());
    // With module=1 one symbol column is one image column, and since the symbol has one row, row 0
    // serves for any height.
    QCOMPARE(good.pixel(area.center()),
             makeBarcode(BarcodeKind::Itf, QStringLiteral("0005")).pixel(area.width() / 2, 0));

    // In the program the reason goes to standard error once for each stop.
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    // Three draws for the first stop and one for the second make four failed symbols but two
    // warnings. Each draw must still show the crossed-out box, whether or not it warns.
    for (int i = 0; i < 3; ++i) {
        QImage shown = whiteTicket(120, 40);
        QV4_DrawSeiriken(path, shown, QStringLiteral("駅前"), {}, {}, 0, -5, 3, -1);
        QCOMPARE(shown, image);
    }
    QImage other = whiteTicket(120, 40);
    QV4_DrawSeiriken(path, other, QStringLiteral("市役所"), {}, {}, 0, -5, 4, -1);
    // Put back before the warnings are counted, because a failing check leaves the function at
    // once.
    qInstallMessageHandler(previous);
    QCOMPARE(g_warnings.size(), 2);
    QVERIFY2(g_warnings[0].contains(QStringLiteral("neg.4SP")) && g_warnings[0].contains(QStringLiteral("駅前"))
                 && g_warnings[0].contains(QStringLiteral("line 4, column 1")),
             qPrintable(g_warnings[0]));
    QVERIFY(g_warnings[1].contains(QStringLiteral("市役所")));
}

void TestTicketEngine::datePartsAndCompanyPositionReachTheTicket()
{
    // The same plug-in prints one shape whatever the date rule passes.
    const QString path = write(QStringLiteral("date.4SP"),
                               "carnea-ticket-plugin 1\nPrevWidth 200\nPrevHeight 60\n"
                               "company \"甲\"\ncompany \"乙\"\n"
                               "text \"{era}{month}月{day}日\" x=2 y=2 size=14\n"
                               "barcode itf \"{companyno:2}{year}{month:2}{day:2}\" x=2 y=30 h=20 module=1\n");
    TicketEngine &engine = TicketEngine::instance();
    const auto loaded = engine.load(path);
    QVERIFY(loaded);
    QImage system = whiteTicket(200, 60);
    QImage fixed = whiteTicket(200, 60);
    // One date is written month first with dashes and the other year first with slashes. Both must
    // split into the same year, month and day, so the two tickets are equal.
    QVERIFY(
        engine.draw(*loaded, system, ticketFieldsOf(loaded->plugin, {}, QStringLiteral("12-20-2026"), {}, 1, 1, 1, 1))
            .isEmpty());
    QVERIFY(
        engine.draw(*loaded, fixed, ticketFieldsOf(loaded->plugin, {}, QStringLiteral("2026/12/20"), {}, 1, 1, 1, 1))
            .isEmpty());
    QCOMPARE(system, fixed);
    // The data is 01 for the company, 2026, 12 and 20. That makes ten digits, an even count, so no
    // leading zero is added.
    const QImage symbol = makeBarcode(BarcodeKind::Itf, QStringLiteral("0120261220"));
    // Row 40 lies within the bars, which cover rows 30 to 49.
    for (int x = 0; x < symbol.width(); ++x)
        QCOMPARE(system.pixel(2 + x, 40), symbol.pixel(x, 0));
    QVERIFY(darkPixels(system, QRect(2, 2, 150, 20)) > 50);
}

void TestTicketEngine::pictureInsideIsDrawn()
{
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The plug-in names the picture relative to the folder it lies in, subfolder included.
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("img/red.png")), pngOf(red)));
    const QString path = write(QStringLiteral("p.4SP"),
                               kHeader
                                   + "picture \"img/red.png\" x=10 y=10\n"
                                     "picture \"img/red.png\" x=30 y=10 w=8 h=6\n");
    TicketPluginError error;
    QVERIFY2(TicketEngine::instance().load(path, &error), qPrintable(error.toString()));
    QImage image = whiteTicket();
    QV4_DrawSeiriken(path, image, {}, {}, {}, 0, 0, 0, -1);
    // Without w and h the picture keeps its own 4 x 3 pixels and covers x 10 to 13 and y 10 to 12,
    // so x 14 is white.
    QCOMPARE(image.pixel(10, 10), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(13, 12), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(14, 12), qRgb(255, 255, 255));
    // Scaled to 8 x 6 it covers x 30 to 37 and y 10 to 15, so (37, 15) is its last pixel.
    QCOMPARE(image.pixel(37, 15), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(38, 15), qRgb(255, 255, 255));
}

void TestTicketEngine::pictureOutside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file outside") << QStringLiteral("file");
    QTest::newRow("link to a folder outside") << QStringLiteral("folder");
    QTest::newRow("missing") << QStringLiteral("missing");
}

void TestTicketEngine::pictureOutside()
{
    QFETCH(QString, kind);
    QTemporaryDir outside;
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(test::writeFile(outside.filePath(QStringLiteral("secret.png")), pngOf(red)));
    // Each row works in its own folder, so a link made for one row cannot be found by another.
    const QString folder = m_dir.filePath(kind);
    QVERIFY(QDir().mkpath(folder));
    QString name = QStringLiteral("logo.png");
    if (kind == u"file") {
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("secret.png")), folder + QStringLiteral("/logo.png")));
    } else if (kind == u"folder") {
        // Here the picture itself is an ordinary file and the link is a folder on the way to it,
        // so looking at the last part of the path alone would not show that it leads out.
        QVERIFY(QFile::link(outside.path(), folder + QStringLiteral("/img")));
        name = QStringLiteral("img/secret.png");
    }
    QVERIFY(
        test::writeFile(folder + QStringLiteral("/p.4SP"), kHeader + "\npicture \"" + name.toUtf8() + "\" x=0 y=0\n"));
    TicketPluginError error;
    QVERIFY(!TicketEngine::instance().load(folder + QStringLiteral("/p.4SP"), &error));
    QCOMPARE(error.line, 5);
    QCOMPARE(error.column, 1);
    QVERIFY2(error.message.contains(kind == u"missing" ? QStringLiteral("is not in") : QStringLiteral("outside")),
             qPrintable(error.message));
}

void TestTicketEngine::damagedPictureRejected()
{
    QImage big(40, 40, QImage::Format_RGB32);
    big.fill(Qt::blue);
    const QByteArray png = pngOf(big);
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("cut.png")), png.left(png.size() / 2)));
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("text.png")), "not a picture"));
    // A valid picture one pixel wider than the limit, so its size is the sole reason to refuse it.
    // One row at one bit per pixel keeps it small.
    QImage huge(ticketlimits::kMaxPictureSide + 1, 1, QImage::Format_Mono);
    huge.fill(0);
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("huge.png")), pngOf(huge)));
    // A FIFO named as a picture is refused without blocking.
    QCOMPARE(mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("fifo.png"))).constData(), 0600), 0);
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("folder.png"))));
    for (const char *name : {"cut.png", "text.png", "huge.png", "fifo.png", "folder.png"}) {
        const QString path = write(QStringLiteral("d.4SP"), kHeader + "picture \"" + QByteArray(name) + "\" x=0 y=0\n");
        TicketPluginError error;
        // The loop has no data rows, so the file name is given as the message to tell which
        // picture was accepted.
        QVERIFY2(!TicketEngine::instance().load(path, &error), name);
        QCOMPARE(error.line, 4);
    }
}

void TestTicketEngine::cutPictureRejected_data()
{
    QTest::addColumn<QByteArray>("data");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 10, 10));
    // Draws a white line from the top left to the bottom right corner: x 0 gives row 0 and x 39
    // gives 39 * 29 / 39 = row 29. The lower part of the picture therefore holds detail too.
    for (int x = 0; x < 40; ++x)
        image.setPixel(x, x * 29 / 39, qRgb(255, 255, 255));
    auto encoded = [&](const char *format, bool progressive) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setProgressiveScanWrite(progressive);
        writer.write(image);
        return out;
    };
    const QByteArray jpeg = encoded("jpeg", false);
    const QByteArray progressive = encoded("jpeg", true);
    const QByteArray bmp = encoded("bmp", false);
    // Qt reads GIF but does not write it, so this picture comes from the source tree.
    const QByteArray gif = test::readFile(QStringLiteral(CARNEA_SOURCE_DIR "/tests/platform/data/panel.gif"));
    // An encoder that is not installed or a file that cannot be read would leave no bytes to cut.
    // The last row also needs more than 40 bytes of JPEG.
    QVERIFY(jpeg.size() > 200 && progressive.size() > 200 && bmp.size() > 200 && gif.size() > 200);
    // The image library draws each of these in part, grey or black below.
    QTest::newRow("jpeg cut short") << jpeg.left(jpeg.size() * 3 / 4);
    QTest::newRow("progressive jpeg cut short") << progressive.left(progressive.size() * 3 / 4);
    QTest::newRow("gif cut short") << gif.left(gif.size() * 3 / 4);
    QTest::newRow("bmp cut short") << bmp.left(bmp.size() * 3 / 4);
    // FF D9 is the JPEG end marker. It is put in 40 bytes before the end, and the real last bytes
    // follow, so the file still ends properly and a look at its tail would find nothing wrong.
    QTest::newRow("jpeg with a stray end marker")
        << jpeg.left(jpeg.size() - 40) + QByteArray("\xFF\xD9", 2) + jpeg.right(40);
}

void TestTicketEngine::cutPictureRejected()
{
    QFETCH(QByteArray, data);
    // The suffix names no picture format, so the format has to be found from the content.
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("cut/logo.img")), data));
    const QString path = write(QStringLiteral("cut/p.4SP"), kHeader + "picture \"logo.img\" x=0 y=0\n");
    TicketPluginError error;
    QVERIFY(!TicketEngine::instance().load(path, &error));
    QCOMPARE(error.line, 4);
    QVERIFY2(error.message.contains(QStringLiteral("damaged")), qPrintable(error.message));
}

void TestTicketEngine::hardLinkedPictureRejected()
{
    // A second name of a file outside the folder is refused like a symbolic
    // link that leads out.
    QTemporaryDir outside;
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(test::writeFile(outside.filePath(QStringLiteral("secret.png")), pngOf(red)));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("hard"))));
    const QString inside = m_dir.filePath(QStringLiteral("hard/logo.png"));
    // A hard link cannot cross file systems, and the two temporary folders may be on different
    // ones; the test is then skipped and not failed.
    if (::link(QFile::encodeName(outside.filePath(QStringLiteral("secret.png"))).constData(),
               QFile::encodeName(inside).constData())
        != 0)
        QSKIP("the temporary folders do not allow a hard link between them");
    const QString path = write(QStringLiteral("hard/p.4SP"), kHeader + "picture \"logo.png\" x=0 y=0\n");
    TicketPluginError error;
    QVERIFY(!TicketEngine::instance().load(path, &error));
    QCOMPARE(error.line, 4);
    QVERIFY2(error.message.contains(QStringLiteral("hard link")), qPrintable(error.message));
    // With its other name gone it is the folder's own picture.
    QVERIFY(QFile::remove(outside.filePath(QStringLiteral("secret.png"))));
    // The plug-in's text has not changed, only the link count of its picture. Moving the plug-in's
    // time on makes the engine read it again, as keptUntilTheFileChanges shows.
    QFile touch(path);
    QVERIFY(touch.open(QIODevice::ReadWrite));
    QVERIFY(touch.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    touch.close();
    QVERIFY2(TicketEngine::instance().load(path, &error), qPrintable(error.toString()));
}

// Opening a FIFO for reading normally waits for a writer, and there is none here, so a load that
// simply opened the path would hang the test.
void TestTicketEngine::fifoIsNotAPlugin()
{
    const QString path = m_dir.filePath(QStringLiteral("fifo.4SP"));
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    PlgInfo info;
    QCOMPARE(QV4_GetPlgInfo(path, info), 0);
}

QTEST_MAIN(TestTicketEngine)
#include "tst_ticketengine.moc"
