// SPDX-License-Identifier: GPL-3.0-or-later
// The ticket engine keeps what it can between tickets (shaped lines, the
// pixels a line of text gave over the pixels under it, barcode rows, the
// rectangles of level lines). Every ticket it draws is compared here, pixel
// for pixel, with the same ticket drawn from nothing by the painter's own
// calls, over several tickets in a row, on plain and patterned backgrounds
// and over the ticket drawn before.
#include "platform/ticketengine.h"

#include "testsupport.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

namespace {

// Every item drawn as the painter draws it, nothing kept.
void drawFromScratch(const LoadedTicketPlugin &loaded, QImage &target, const TicketFields &fields)
{
    // The painter lives for this one call and ends when it returns, so the caller compares the
    // image only after painting has finished.
    QPainter p(&target);
    // Items are painted in the plugin's order, and a later one covers what an earlier one left
    // beneath it.
    for (const TicketItem &item : loaded.plugin.items) {
        // Red sits in the highest of the three bytes: 0xC00000 gives 192, 0, 0.
        const QColor colour((item.colour >> 16) & 0xFF, (item.colour >> 8) & 0xFF, item.colour & 0xFF);
        switch (item.kind) {
        case TicketItem::Kind::Text: {
            QFont font(item.face == TicketFace::Mincho ? QStringLiteral("IPAMincho") : QStringLiteral("IPAGothic"));
            // The size is in pixels, so the result does not depend on the screen's resolution.
            font.setPixelSize(item.size);
            font.setBold(item.bold);
            font.setStyleStrategy(QFont::PreferAntialias);
            p.setFont(font);
            p.setPen(colour);
            const QFontMetrics metrics(font);
            int top = item.y;
            // Fields are put in before the split, so each line is measured and aligned by the text
            // it finally shows.
            for (const QString &line : item.text.expand(fields).split(QLatin1Char('\n'))) {
                const int width = metrics.horizontalAdvance(line);
                const int left = item.align == TicketAlign::Center ? item.x - width / 2
                    : item.align == TicketAlign::Right             ? item.x - width
                                                                   : item.x;
                // drawText wants the baseline, while top is the upper edge of the line, hence the
                // ascent.
                p.drawText(left, top + metrics.ascent(), line);
                top += metrics.lineSpacing();
            }
            break;
        }
        case TicketItem::Kind::Line: {
            QPen pen(colour, item.penWidth);
            // QPen's default square cap would lengthen the line by half its width at both ends.
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(item.x, item.y, item.x2, item.y2);
            break;
        }
        case TicketItem::Kind::Box:
            if (item.fill) {
                p.fillRect(item.x, item.y, item.w, item.h, colour);
            } else {
                // A border wider than the box is cut down to the box's smaller side, so no edge
                // strip reaches outside it.
                const int b = std::min({item.penWidth, item.w, item.h});
                p.fillRect(item.x, item.y, item.w, b, colour);
                p.fillRect(item.x, item.y + item.h - b, item.w, b, colour);
                // The side strips run only between the top and bottom ones. A box 116 high with a
                // border of 3 has sides 110 high.
                p.fillRect(item.x, item.y + b, b, item.h - 2 * b, colour);
                p.fillRect(item.x + item.w - b, item.y + b, b, item.h - 2 * b, colour);
            }
            break;
        case TicketItem::Kind::Barcode: {
            const QImage symbol = makeBarcode(item.barcode, item.text.expand(fields));
            // QVERIFY leaves the function with a plain return, which is why this helper returns
            // void.
            QVERIFY(!symbol.isNull());
            // A QR symbol is scaled by the module both ways to stay square; the other kinds are
            // stretched to the item's own height.
            const int h = item.barcode == BarcodeKind::Qr ? symbol.height() * item.module : item.h;
            // Without the smooth transform hint the painter scales without blending, so the edges
            // of the bars stay sharp.
            p.drawImage(QRect(item.x, item.y, symbol.width() * item.module, h), symbol);
            break;
        }
        case TicketItem::Kind::Picture: {
            const QImage picture = loaded.pictures.value(item.picture);
            // The width alone decides: above zero the picture is scaled to w by h, otherwise it
            // keeps its own size.
            if (item.w > 0)
                p.drawImage(QRect(item.x, item.y, item.w, item.h), picture);
            else
                p.drawImage(item.x, item.y, picture);
            break;
        }
        }
    }
}

// Where two images first differ, for the message.
QString firstDifference(const QImage &a, const QImage &b)
{
    // This has to come first, because the loop reads b at the coordinates of a and compares only
    // colours, not formats.
    if (a.size() != b.size() || a.format() != b.format())
        return QStringLiteral("other size or format");
    // Rows go from the top and each from the left, so the topmost difference is reported. Pixels
    // are printed as alpha, red, green, blue in hex: FFF0C0 reads fffff0c0.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
    return {};
}

// The same arguments always give the same pixels, so separate calls make equal starting images.
QImage background(const QSize &size, bool patterned)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (patterned) {
        // Neighbouring pixels differ, so text blended over one spot would show up wrong over
        // another. At (10, 20) red is 330 & 0xFF = 74, green 30 and blue 155.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7 + y * 13) & 0xFF, (x * 3) & 0xFF, 0xFF - ((y * 5) & 0xFF)));
    }
    return image;
}

// Colours, overlapping texts, lines of every direction and width, two
// lines in one text, items cut by the ticket's edges and three barcode kinds.
const QByteArray kMixed = "carnea-ticket-plugin 1\nPrevWidth 200\nPrevHeight 120\n"
                          "company \"甲バス\"\ncompany \"乙交通\"\n"
                          "box x=0 y=0 w=200 h=120 fill=1 color=FFF0C0\n"
                          "box x=2 y=2 w=196 h=116 width=3 color=204080\n"
                          "line x1=190 y1=30 x2=10 y2=30 width=3\n"
                          "line x1=120 y1=0 x2=120 y2=119 width=2 color=C00000\n"
                          "line x1=-20 y1=70 x2=40 y2=70 width=4\n"
                          "line x1=0 y1=119 x2=199 y2=60\n"
                          "text \"{stop}\\n{company}\" x=6 y=4 size=13 color=0000C0\n"
                          "text \"{ticket}\" x=120 y=24 size=60 bold=1 face=mincho align=center color=800000\n"
                          "text \"{ticket}\" x=120 y=40 size=20 align=center\n"
                          "text \"{route}-{row}\" x=196 y=100 size=12 align=right\n"
                          "text \"{date} {time}\" x=150 y=110 size=14\n"
                          "barcode itf \"{route:3}{ticket:3}\" x=4 y=80 h=20 module=1\n"
                          "barcode code128 \"T{ticket}\" x=60 y=88 h=40 module=2\n"
                          "barcode qr \"{stop}\" x=150 y=50 module=2\n";

} // namespace

// The engine is a single shared instance whose state outlives a test row, so the rows are kept
// apart by init().
class TestTicketDrawing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every data row, so each row starts with an empty engine and fills
    // it only with its own tickets.
    void init() { TicketEngine::instance().clear(); }
    void keptDrawingIsDrawingFromScratch_data();
    void keptDrawingIsDrawingFromScratch();

private:
    // A member, not a local of the data function, because the directory is deleted with its object
    // and the rows still have to load the plugin from it.
    QTemporaryDir m_dir;
};

// Three plugins on two backgrounds make six rows. The mixed plugin is written to disk here, before
// any row runs.
void TestTicketDrawing::keptDrawingIsDrawingFromScratch_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("patterned");
    const QString mixed = m_dir.filePath(QStringLiteral("mixed.4SP"));
    QVERIFY(test::writeFile(mixed, kMixed));
    for (const bool patterned : {false, true}) {
        const char *on = patterned ? "patterned" : "white";
        QTest::addRow("barcode sample, %s", on)
            << QStringLiteral(CARNEA_SOURCE_DIR "/samples/plugins/barcode.4SP") << patterned;
        QTest::addRow("plain sample, %s", on)
            << QStringLiteral(CARNEA_SOURCE_DIR "/samples/plugins/plain.4SP") << patterned;
        QTest::addRow("mixed, %s", on) << mixed << patterned;
    }
}

// Runs one plugin through a series of tickets, drawing each with the engine and with
// drawFromScratch() from equal starting pixels, and demands equal images.
void TestTicketDrawing::keptDrawingIsDrawingFromScratch()
{
    QFETCH(QString, path);
    QFETCH(bool, patterned);
    TicketEngine &engine = TicketEngine::instance();
    TicketPluginError error;
    const auto loaded = engine.load(path, &error);
    QVERIFY2(loaded, qPrintable(error.toString()));
    const QSize size(loaded->plugin.info.PrevWidth, loaded->plugin.info.PrevHeight);
    struct Ticket
    {
        QString stop;
        QString date;
        QString time;
        int route;
        int ticket;
        int company;
    };
    // Tickets come back, as at the stops of a route driven twice.
    const QList<Ticket> tickets = {
        {QStringLiteral("市立中央病院前"), QStringLiteral("01-05-2024"), QStringLiteral("07:08:09"), 12, 1, -1},
        {QStringLiteral("駅前"), QStringLiteral("01-05-2024"), QStringLiteral("07:08:10"), 12, 2, 0},
        {QStringLiteral("NHK前 3号通"), QStringLiteral("2024/01/05"), QStringLiteral("07:08:10"), 7, 48, 1},
        {QStringLiteral("市立中央病院前"), QStringLiteral("01-05-2024"), QStringLiteral("07:08:09"), 12, 1, -1},
        {QStringLiteral("駅前"), QStringLiteral("01-05-2024"), QStringLiteral("07:08:10"), 12, 2, 0},
        {QStringLiteral("NHK前 3号通"), QStringLiteral("2024/01/05"), QStringLiteral("07:08:10"), 7, 48, 1},
        {QStringLiteral("駅前"), QStringLiteral("01-05-2024"), QStringLiteral("07:08:10"), 999, 150, 1},
    };
    // Each ticket on a fresh background, then over the ticket before it.
    QImage drawnOver = background(size, patterned);
    // Both running images start equal and are never reset, so each ticket must be drawn on both or
    // the later comparisons lose their meaning.
    QImage expectedOver = drawnOver;
    // The list already repeats its first three tickets; the second round repeats all seven, with
    // whatever the engine kept from the first.
    for (int round = 0; round < 2; ++round) {
        for (const Ticket &t : tickets) {
            // The remainder gives a number that can differ from the ticket's own: 48 gives 6 and
            // 150 gives 3.
            const TicketFields fields = ticketFieldsOf(loaded->plugin, t.stop, t.date, t.time, t.route,
                                                       qint16(t.ticket), qint16(t.ticket % 7), qint16(t.company));
            const QString which = QStringLiteral("%1 %2 round %3").arg(t.stop).arg(t.ticket).arg(round);
            QImage drawn = background(size, patterned);
            // Copied before the engine draws; QImage shares its data until one copy is written to,
            // so expected keeps the bare background.
            QImage expected = drawn;
            QVERIFY(engine.draw(*loaded, drawn, fields).isEmpty());
            drawFromScratch(*loaded, expected, fields);
            QVERIFY2(drawn == expected, qPrintable(which + QStringLiteral(": ") + firstDifference(drawn, expected)));

            // The same fields again, now over other pixels: anything kept from the draw on the
            // fresh background is right here only if it takes account of what lies beneath.
            engine.draw(*loaded, drawnOver, fields);
            drawFromScratch(*loaded, expectedOver, fields);
            // The check stops at the first failure, so the message names the ticket where the two
            // running images first part.
            QVERIFY2(drawnOver == expectedOver,
                     qPrintable(which + QStringLiteral(" over the last: ") + firstDifference(drawnOver, expectedOver)));
        }
    }
}

// Fonts and their metrics need a GUI application object, so the guiless main would not do here.
QTEST_MAIN(TestTicketDrawing)
#include "tst_ticketdrawing.moc"
