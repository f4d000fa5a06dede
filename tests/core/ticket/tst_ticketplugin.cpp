// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ticket/ticketdate.h"
#include "core/ticket/ticketpluginreader.h"

#include <QTest>

using namespace carnea;

namespace {

const QByteArray kHeader = "carnea-ticket-plugin 1\nPrevWidth 220\nPrevHeight 93\n";

// Sets the record by field number and leaves the others at 0, so a row lists only what matters to
// it. field() gives a reference, which is why it can be assigned to.
PlgInfo infoWith(const QList<std::pair<int, qint32>> &values)
{
    PlgInfo info;
    for (const auto &[field, value] : values)
        info.field(field) = value;
    return info;
}

} // namespace

class TestTicketPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capabilityLines_data();
    void capabilityLines();
    void readsACompletePlugin();
    void rejects_data();
    void rejects();
    void fieldsExpand_data();
    void fieldsExpand();
    void dateParts_data();
    void dateParts();
    void fixedDates_data();
    void fixedDates();
    void barcodesHoldTheNumberParts_data();
    void barcodesHoldTheNumberParts();
    void companyAtFallsBackToTheFirst();
    void insidePaths_data();
    void insidePaths();
    void largeFileRejectedBeforeReading();
    void itemCountIsCapped();
};

void TestTicketPlugin::capabilityLines_data()
{
    QTest::addColumn<PlgInfo>("info");
    QTest::addColumn<QStringList>("lines");

    const QString no = QStringLiteral("---> 不可");
    const QString yes = QStringLiteral("---> 可能");
    // Builds the six lines that are there for any record, in their fixed order. The barcode line
    // has index 4 and the company line index 5; the rows with barcode details rely on this when
    // they insert.
    auto six = [&](const QString &d, const QString &t, const QString &r, const QString &s, const QString &b,
                   const QString &c) {
        return QStringList{QStringLiteral("日付の印字 ") + d,     QStringLiteral("時刻の印字 ") + t,
                           QStringLiteral("系統番号の印字 ") + r, QStringLiteral("停名の印字 ") + s,
                           QStringLiteral("バーコード印字 ") + b, QStringLiteral("社名切り替え:") + c};
    };

    QTest::newRow("all zero") << PlgInfo{} << six(no, no, no, no, no, no);
    // Field 7, the barcode switch, is left at 0, so its line says impossible while the others say
    // possible.
    QTest::newRow("all one, no barcode") << infoWith({{3, 1}, {4, 1}, {5, 1}, {6, 1}, {13, 1}})
                                         << six(yes, yes, yes, yes, no, yes);
    // 2 is not 1: impossible; a company switch of 2 is still possible.
    QTest::newRow("value 2") << infoWith({{3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {13, 2}})
                             << six(no, no, no, no, no, yes);
    // Barcode values without CanPrintBarcode 1 add no lines.
    QTest::newRow("barcode fields but no barcode")
        << infoWith({{7, 0}, {8, 3}, {9, 999}, {10, 1}, {11, 1}, {12, 40}}) << six(no, no, no, no, no, no);
    // Only the value 1 turns the barcode on. With 2 the count and the route range in fields 8 and
    // 9 are left out, just as with 0.
    QTest::newRow("barcode fields with barcode 2")
        << infoWith({{7, 2}, {8, 3}, {9, 999}}) << six(no, no, no, no, no, no);

    QStringList barcode = six(yes, yes, yes, yes, yes, no);
    // The four detail lines go in at 5 to 8, between the barcode line and the company line, which
    // ends up last. The values come from fields 8 (count), 10 (route method), 9 (highest route),
    // and 11 and 12 (stop range).
    barcode.insert(5, QStringLiteral("バーコード本数 ---> 1"));
    barcode.insert(6, QStringLiteral("バーコード系統方式 ---> 連番式"));
    barcode.insert(7, QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"));
    barcode.insert(8, QStringLiteral("停留所認識範囲 ---> 1 ～ 300"));
    QTest::newRow("barcode, serial") << infoWith(
        {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 999}, {10, 1}, {11, 1}, {12, 300}})
                                     << barcode;

    // Fields not set are still written, as a count of 0 and a stop range of 0 to 0. The negative
    // highest route is written as it is, and the 1 before it does not come from field 11, which is
    // 0 here.
    QStringList mode2 = six(no, no, no, no, yes, no);
    mode2.insert(5, QStringLiteral("バーコード本数 ---> 0"));
    mode2.insert(6, QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"));
    mode2.insert(7, QStringLiteral("設定可能な系統範囲 ---> 1 ～ -5"));
    mode2.insert(8, QStringLiteral("停留所認識範囲 ---> 0 ～ 0"));
    QTest::newRow("barcode, route mode 2, negative route") << infoWith({{7, 1}, {9, -5}, {10, 2}}) << mode2;
}

void TestTicketPlugin::capabilityLines()
{
    QFETCH(PlgInfo, info);
    QFETCH(QStringList, lines);
    QCOMPARE(plgInfoLines(info), lines);
}

void TestTicketPlugin::readsACompletePlugin()
{
    // Mixes what an editor may leave behind: a byte order mark, CR LF beside LF, a comment before
    // the first statement and an indented one. None of it may disturb the statements or the line
    // numbers.
    const QByteArray text = "\xEF\xBB\xBF# a ticket\r\n"
                            "carnea-ticket-plugin 1\r\n"
                            "HeadValue 7\n"
                            "PrevWidth 200\nPrevHeight 90\n"
                            "CanPrintDate 1\nCanPrintBarcode 1\nMaxRoute 999\nCorpSwitch 1\n"
                            "  # indented comment\n"
                            "notes \"first \\\"line\\\"\"\nnotes \"二行目\"\n"
                            "company \"市営バス\"\ncompany \"港交通\"\n"
                            "text \"{ticket:2} 番\" x=100 y=4 size=40 face=mincho bold=1 align=center color=#FF0000\n"
                            "line x1=0 y1=50 x2=200 y2=50 width=2\n"
                            "box x=0 y=0 w=200 h=90 fill=1 color=00ff00\n"
                            "barcode codabar \"A{route:3}{ticket:3}B\" x=8 y=60 h=20 module=3\n"
                            "barcode qr \"{stop} {company}\" x=150 y=40\n"
                            "picture \"images/logo.png\" x=4 y=4 w=32 h=16\n";
    // The parser gives no value on failure, so the result is checked before it is used, and the
    // error's own text is shown if the check fails.
    TicketPluginError error;
    const std::optional<TicketPlugin> p = parseTicketPlugin(text, &error);
    QVERIFY2(p, qPrintable(error.toString()));
    QCOMPARE(p->version, 1);
    QCOMPARE(p->info.HeadValue, 7);
    QCOMPARE(p->info.PrevWidth, 200);
    QCOMPARE(p->info.PrevHeight, 90);
    QCOMPARE(p->info.CanPrintBarcode, 1);
    QCOMPARE(p->info.MaxRoute, 999);
    // A capability the text doesn't name stays 0.
    QCOMPARE(p->info.CanPrintTime, 0);
    // Repeated notes and companies add up in the order written, and \" inside a text becomes a
    // plain quote.
    QCOMPARE(p->notes, (QStringList{QStringLiteral("first \"line\""), QStringLiteral("二行目")}));
    QCOMPARE(p->companies, (QStringList{QStringLiteral("市営バス"), QStringLiteral("港交通")}));
    QCOMPARE(p->items.size(), 6);

    const TicketItem &text0 = p->items[0];
    QCOMPARE(text0.kind, TicketItem::Kind::Text);
    QCOMPARE(text0.line, 15);
    QCOMPARE(text0.x, 100);
    QCOMPARE(text0.size, 40);
    QCOMPARE(text0.face, TicketFace::Mincho);
    QVERIFY(text0.bold);
    QCOMPARE(text0.align, TicketAlign::Center);
    // The colour is read as RRGGBB in hexadecimal; the # is optional, as the box below shows with
    // 00ff00.
    QCOMPARE(text0.colour, 0xFF0000u);
    TicketFields f;
    f.ticket = 7;
    // {ticket:2} fills 7 up to two digits, and the text after the field is kept.
    QCOMPARE(text0.text.expand(f), QStringLiteral("07 番"));

    QCOMPARE(p->items[1].kind, TicketItem::Kind::Line);
    QCOMPARE(p->items[1].penWidth, 2);
    QCOMPARE(p->items[1].x2, 200);
    QCOMPARE(p->items[2].kind, TicketItem::Kind::Box);
    QVERIFY(p->items[2].fill);
    QCOMPARE(p->items[2].colour, 0x00FF00u);
    QCOMPARE(p->items[3].barcode, BarcodeKind::Codabar);
    QCOMPARE(p->items[3].module, 3);
    QCOMPARE(p->items[3].h, 20);
    // A QR code is accepted without h=, unlike the linear codes.
    QCOMPARE(p->items[4].barcode, BarcodeKind::Qr);
    QCOMPARE(p->items[5].picture, QStringLiteral("images/logo.png"));
    QCOMPARE(p->items[5].w, 32);

    // Without HeadValue the record carries the format version there.
    const std::optional<TicketPlugin> plain = parseTicketPlugin(kHeader, &error);
    QVERIFY(plain);
    QCOMPARE(plain->info.HeadValue, 1);
    // A plug-in that draws nothing is still valid: only the size is required, not items.
    QVERIFY(plain->items.isEmpty());
}

// Each row has one mistake and the place where it must be reported. Lines and columns count from
// 1. A wrong value is reported where the value begins, while something missing from a statement is
// reported at the statement's first column.
void TestTicketPlugin::rejects_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("contains");

    QTest::newRow("empty") << QByteArray() << 1 << 1 << QStringLiteral("empty");
    QTest::newRow("only comments") << QByteArray("# x\n\n") << 1 << 1 << QStringLiteral("empty");
    // The QByteArray made from this literal ends before the zero byte, so three bytes are left.
    // 0x90 cannot begin a UTF-8 character, hence column 3.
    QTest::newRow("other file") << QByteArray("MZ\x90\x00") << 1 << 3 << QStringLiteral("UTF-8");
    QTest::newRow("not a plug-in") << QByteArray("[plugin]\n") << 1 << 1 << QStringLiteral("not a ticket plug-in");
    QTest::newRow("version 2") << QByteArray("carnea-ticket-plugin 2\n") << 1 << 22 << QStringLiteral("version 2");
    QTest::newRow("no width") << QByteArray("carnea-ticket-plugin 1\nPrevHeight 10\n") << 3 << 1
                              << QStringLiteral("PrevWidth is missing");
    QTest::newRow("width 0") << QByteArray("carnea-ticket-plugin 1\nPrevWidth 0\n") << 2 << 11
                             << QStringLiteral("outside 1 .. 1024");
    QTest::newRow("width huge") << QByteArray("carnea-ticket-plugin 1\nPrevWidth 5000\n") << 2 << 11
                                << QStringLiteral("outside");
    QTest::newRow("twice") << kHeader + "PrevWidth 3\n" << 4 << 1 << QStringLiteral("twice");
    QTest::newRow("not a number") << kHeader + "CanPrintDate yes\n" << 4 << 14 << QStringLiteral("not a whole number");
    // One more than the largest signed 32-bit number, 2147483647; it must be refused and not wrap
    // to a negative route.
    QTest::newRow("beyond 32 bits") << kHeader + "MaxRoute 2147483648\n" << 4 << 10 << QStringLiteral("outside");
    QTest::newRow("unknown statement") << kHeader + "script \"rm -rf /\"\n"
                                       << 4 << 1 << QStringLiteral("unknown statement");
    QTest::newRow("unknown attribute") << kHeader + "text \"a\" x=1 y=2 url=x\n"
                                       << 4 << 18 << QStringLiteral("no attribute url");
    QTest::newRow("missing y") << kHeader + "text \"a\" x=1\n" << 4 << 1 << QStringLiteral("y=");
    QTest::newRow("open quote") << kHeader + "text \"abc x=1\n" << 4 << 6 << QStringLiteral("closing");
    // The doubled backslash puts a backslash and a t in the text, not a tab. The column is that of
    // the backslash.
    QTest::newRow("bad escape") << kHeader + "notes \"a\\tb\"\n" << 4 << 9 << QStringLiteral("escape");
    QTest::newRow("unknown field") << kHeader + "text \"x {fare}\" x=1 y=1\n"
                                   << 4 << 9 << QStringLiteral("unknown field {fare}");
    QTest::newRow("width on stop") << kHeader + "text \"{stop:3}\" x=1 y=1\n"
                                   << 4 << 7 << QStringLiteral("take a width");
    QTest::newRow("unclosed field") << kHeader + "text \"{row\" x=1 y=1\n" << 4 << 7 << QStringLiteral("closing '}'");
    // Braces mark fields, so one meant as text has to be doubled. The column is that of the brace,
    // not of the opening quote.
    QTest::newRow("single brace") << kHeader + "text \"a}\" x=1 y=1\n" << 4 << 8 << QStringLiteral("'}}'");
    // The attribute begins at column 18, but the error points to the value after "face=", at 23.
    QTest::newRow("bad face") << kHeader + "text \"a\" x=1 y=1 face=comic\n"
                              << 4 << 23 << QStringLiteral("gothic, mincho");
    QTest::newRow("size too small") << kHeader + "text \"a\" x=1 y=1 size=1\n"
                                    << 4 << 23 << QStringLiteral("outside 4 .. 256");
    QTest::newRow("bad colour") << kHeader + "box x=0 y=0 w=1 h=1 color=red\n"
                                << 4 << 27 << QStringLiteral("hexadecimal");
    // Codabar needs one of A to D at both ends. The check is on the template, before there is a
    // ticket number, and the error points to the opening quote of the text.
    QTest::newRow("codabar without start") << kHeader + "barcode codabar \"{ticket}\" x=0 y=0 h=9\n"
                                           << 4 << 17 << QStringLiteral("A, B, C, D");
    // The second A comes before the last character, where a start or stop letter is not allowed.
    QTest::newRow("codabar with stop in the middle") << kHeader + "barcode codabar \"AA1A\" x=0 y=0 h=9\n"
                                                     << 4 << 17 << QStringLiteral("only at the ends");
    QTest::newRow("itf with letters") << kHeader + "barcode itf \"12A4\" x=0 y=0 h=9\n"
                                      << 4 << 13 << QStringLiteral("character 'A'");
    // What a field can hold decides, not a value: a stop name may be any text, so it is refused
    // when the plug-in is read and not when a ticket is printed.
    QTest::newRow("itf with stop name") << kHeader + "barcode itf \"{stop}\" x=0 y=0 h=9\n"
                                        << 4 << 13 << QStringLiteral("cannot hold that field");
    QTest::newRow("code128 kanji") << kHeader + "barcode code128 \"券{ticket}\" x=0 y=0 h=9\n"
                                   << 4 << 17 << QStringLiteral("character '券'");
    QTest::newRow("linear without height") << kHeader + "barcode code128 \"1\" x=0 y=0\n"
                                           << 4 << 1 << QStringLiteral("h=");
    QTest::newRow("unknown barcode") << kHeader + "barcode ean13 \"1\" x=0 y=0 h=3\n"
                                     << 4 << 9 << QStringLiteral("codabar, itf");
    QTest::newRow("picture absolute") << kHeader + "picture \"/etc/passwd\" x=0 y=0\n"
                                      << 4 << 9 << QStringLiteral("absolute");
    QTest::newRow("picture up") << kHeader + "picture \"img/../../secret.png\" x=0 y=0\n"
                                << 4 << 9 << QStringLiteral("'..'");
    // A drive letter counts as absolute even without a slash after the colon.
    QTest::newRow("picture drive") << kHeader + "picture \"C:logo.bmp\" x=0 y=0\n"
                                   << 4 << 9 << QStringLiteral("absolute");
    // One side alone is refused, not completed from the picture's shape.
    QTest::newRow("picture one side") << kHeader + "picture \"a.png\" x=0 y=0 w=3\n"
                                      << 4 << 1 << QStringLiteral("both w= and h=");
    QTest::newRow("bad utf-8") << kHeader + "notes \"ab\xFF\"\n" << 4 << 10 << QStringLiteral("UTF-8");
    // C0 AF is a two-byte spelling of '/', which UTF-8 allows only as one byte. The error is at
    // the first of the two.
    QTest::newRow("overlong utf-8") << kHeader + "notes \"\xC0\xAF\"\n" << 4 << 8 << QStringLiteral("UTF-8");
    // The length of 11 is given because the array would otherwise end at the zero byte, and the
    // statement would be tested as an unclosed quote instead.
    QTest::newRow("nul") << kHeader + QByteArray("notes \"a\0\"\n", 11) << 4 << 9 << QStringLiteral("control");
    QTest::newRow("positional after named") << kHeader + "text x=1 \"a\" y=1\n"
                                            << 4 << 10 << QStringLiteral("come before");
    QTest::newRow("attribute twice") << kHeader + "text \"a\" x=1 x=2 y=1\n" << 4 << 14 << QStringLiteral("twice");
    // The column is that of the first character over the limit of 1024.
    QTest::newRow("long line") << kHeader + "notes \"" + QByteArray(1100, 'a') + "\"\n"
                               << 4 << 1025 << QStringLiteral("longer than 1024");
    // With 300 letters the line itself is short enough, so it is the limit for one text that is
    // met here.
    QTest::newRow("long note") << kHeader + "notes \"" + QByteArray(300, 'a') + "\"\n"
                               << 4 << 7 << QStringLiteral("longer than 256");
    QByteArray manyCompanies = kHeader;
    for (int i = 0; i < 17; ++i)
        manyCompanies += "company \"c\"\n";
    QTest::newRow("17 companies") << manyCompanies << 20 << 1 << QStringLiteral("more than 16");
}

void TestTicketPlugin::rejects()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, contains);
    TicketPluginError error;
    QVERIFY(!parseTicketPlugin(text, &error));
    // The message is compared before the place, so a row that fails for another reason shows the
    // whole error first.
    QVERIFY2(error.message.contains(contains), qPrintable(error.toString()));
    QCOMPARE(error.line, line);
    QCOMPARE(error.column, column);
    QVERIFY(error.toString().startsWith(QStringLiteral("line %1, column %2: ").arg(line).arg(column)));
}

void TestTicketPlugin::fieldsExpand_data()
{
    QTest::addColumn<QByteArray>("tmpl");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all") << QByteArray("{stop}|{date}|{time}|{route}|{ticket}|{row}|{company}")
                         << QStringLiteral("駅前|01-05-2024|07:08:09|12|3|4|市営");
    // A width fills up with zeros: route 12 becomes 012, ticket 3 becomes 003, and row 4 already
    // has its one digit.
    QTest::newRow("widths") << QByteArray("A{route:3}{ticket:3}{row:1}B") << QStringLiteral("A0120034B");
    // Read from the left: {{ gives a brace, {ticket} gives 3, and }} gives the closing brace.
    QTest::newRow("braces") << QByteArray("{{{ticket}}}") << QStringLiteral("{3}");
    // The width is the least number of digits; a longer number is never cut, as this would print
    // another route.
    QTest::newRow("wide route") << QByteArray("{route:1}") << QStringLiteral("12");
    QTest::newRow("company position") << QByteArray("{companyno}|{companyno:2}") << QStringLiteral("1|01");
}

void TestTicketPlugin::fieldsExpand()
{
    QFETCH(QByteArray, tmpl);
    QFETCH(QString, expected);
    TicketPluginError error;
    // The template is put between quotes in a text statement, so a quote or backslash in a row
    // would need its escape.
    const auto p = parseTicketPlugin(kHeader + "text \"" + tmpl + "\" x=0 y=0\n", &error);
    QVERIFY2(p, qPrintable(error.toString()));
    // Filled by position, so the order of the members matters: stop, date, time, route, ticket,
    // row, company and company position.
    TicketFields f{QStringLiteral("駅前"),
                   QStringLiteral("01-05-2024"),
                   QStringLiteral("07:08:09"),
                   12,
                   3,
                   4,
                   QStringLiteral("市営"),
                   1};
    QCOMPARE(p->items.first().text.expand(f), expected);
}

void TestTicketPlugin::dateParts_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QByteArray>("tmpl");
    QTest::addColumn<QString>("expected");
    const QByteArray western = "{year}年{month}月{day}日";
    const QByteArray era = "{era}{month}月{day}日";
    // One shape whatever the date rule gives.
    QTest::newRow("system date, western") << "12-20-2026" << western << "2026年12月20日";
    QTest::newRow("fixed date, western") << "2026/12/20" << western << "2026年12月20日";
    // {era} gives the name, the year and 年 together: 2026 is the eighth year counted from 2019, so
    // 令和8年.
    QTest::newRow("system date, era") << "12-20-2026" << era << "令和8年12月20日";
    QTest::newRow("fixed date, era") << "2026/12/20" << era << "令和8年12月20日";
    QTest::newRow("weekday") << "2026/12/20" << QByteArray("{month}/{day}({weekday})") << "12/20(日)";
    // {year:2} still gives all four digits of 2024, since a width never cuts. The month, the day
    // and the era year 6 are filled up to 01, 05 and 06.
    QTest::newRow("widths") << "01-05-2024" << QByteArray("{year:2}{month:2}{day:2}|{erayear:2}") << "20240105|06";
    // Taken apart, the era has no 年 of its own, so the template must write it.
    QTest::newRow("era name and year") << "2024/01/05" << QByteArray("{eraname}{erayear}") << "令和6";
    QTest::newRow("the date text kept") << "01-05-2024" << QByteArray("{date}") << "01-05-2024";
    // Where the eras meet; the first year of an era is 元年.
    QTest::newRow("last day of 平成") << "2019/04/30" << QByteArray("{era}") << "平成31年";
    QTest::newRow("first day of 令和") << "2019/05/01" << QByteArray("{era}") << "令和元年";
    QTest::newRow("last day of 昭和") << "1989/01/07" << QByteArray("{era}") << "昭和64年";
    QTest::newRow("first day of 平成") << "1989/01/08" << QByteArray("{era}") << "平成元年";
    QTest::newRow("last day of 大正") << "1926/12/24" << QByteArray("{era}") << "大正15年";
    // The day on which the eras change belongs to the new one, here and for 大正 below.
    QTest::newRow("first day of 昭和") << "1926/12/25" << QByteArray("{era}") << "昭和元年";
    QTest::newRow("last day of 明治") << "1912/07/29" << QByteArray("{era}") << "明治45年";
    QTest::newRow("first day of 大正") << "1912/07/30" << QByteArray("{era}") << "大正元年";
    QTest::newRow("first day of 明治") << "1868/09/08" << QByteArray("{era}") << "明治元年";
    // Before the first era known here, the three era fields are empty, while the western year is
    // still given.
    QTest::newRow("before 明治") << "1868/09/07" << QByteArray("[{era}{eraname}{erayear}]{year}") << "[]1868";
    // A date text of neither shape has no parts.
    QTest::newRow("negative year") << "-1/12/05" << western << "年月日";
    // The shape is right, but the year is before 1601, the first one accepted. The fields become
    // empty and only the template's own characters are left.
    QTest::newRow("year 1600") << "1600/12/31" << western << "年月日";
    // Shape alone is not enough: February has no 30th, so no part is given, not even the year.
    QTest::newRow("no such day") << "02-30-2024" << western << "年月日";
}

void TestTicketPlugin::dateParts()
{
    QFETCH(QString, date);
    QFETCH(QByteArray, tmpl);
    QFETCH(QString, expected);
    TicketPluginError error;
    const auto p = parseTicketPlugin(kHeader + "text \"" + tmpl + "\" x=0 y=0\n", &error);
    QVERIFY2(p, qPrintable(error.toString()));
    const TicketFields f{QStringLiteral("駅前"), date, QStringLiteral("07:08:09"), 12, 3, 4, QString(), 0};
    QCOMPARE(p->items.first().text.expand(f), expected);
}

void TestTicketPlugin::fixedDates_data()
{
    // An invalid QDate stands for a text that must be refused.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("a day") << "2024/01/05" << QDate(2024, 1, 5);
    QTest::newRow("first year") << "1601/01/01" << QDate(1601, 1, 1);
    QTest::newRow("last year") << "9999/12/31" << QDate(9999, 12, 31);
    QTest::newRow("leap day") << "2024/02/29" << QDate(2024, 2, 29);
    QTest::newRow("year 1600") << "1600/12/31" << QDate();
    QTest::newRow("year 0") << "0000/01/01" << QDate();
    QTest::newRow("negative year") << "-1/12/05" << QDate();
    QTest::newRow("five-digit year") << "10000/01/01" << QDate();
    QTest::newRow("no leap day") << "2023/02/29" << QDate();
    // Month and day need two digits, so a valid date has just one way to be written.
    QTest::newRow("one-digit month") << "2024/1/05" << QDate();
    QTest::newRow("system shape") << "01-05-2024" << QDate();
    // Full-width digits are digits to Unicode, but only the ASCII ones are taken.
    QTest::newRow("full-width digits") << "２０２４/01/05" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestTicketPlugin::fixedDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDate> parsed = parseFixedDate(text);
    QCOMPARE(parsed.value_or(QDate()), date);
    // Writing the date back must give the very same text, so parseFixedDate and fixedDateText stay
    // each other's reverse.
    if (date.isValid())
        QCOMPARE(fixedDateText(date), text);
}

void TestTicketPlugin::barcodesHoldTheNumberParts_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<bool>("accepted");
    // The date numbers and the company position are digits whatever the day, so even ITF, which
    // holds digits only, takes them.
    QTest::newRow("itf date numbers and company")
        << QByteArray("barcode itf \"{year}{month:2}{day:2}{companyno:2}\" h=9") << true;
    QTest::newRow("code128 era year") << QByteArray("barcode code128 \"{erayear:2}\" h=9") << true;
    QTest::newRow("codabar company") << QByteArray("barcode codabar \"A{companyno}{ticket:3}A\" h=9") << true;
    QTest::newRow("qr era and weekday") << QByteArray("barcode qr \"{era}{weekday}\"") << true;
    // The era and the weekday expand to kanji, which the linear codes cannot hold; the QR row
    // above takes both.
    QTest::newRow("itf era") << QByteArray("barcode itf \"{era}\" h=9") << false;
    QTest::newRow("code128 weekday") << QByteArray("barcode code128 \"{weekday}\" h=9") << false;
    // A plain text statement refuses this too: {era} takes no width, in contrast to {erayear}.
    QTest::newRow("width on era") << QByteArray("text \"{era:2}\"") << false;
}

void TestTicketPlugin::barcodesHoldTheNumberParts()
{
    QFETCH(QByteArray, statement);
    QFETCH(bool, accepted);
    TicketPluginError error;
    const auto p = parseTicketPlugin(kHeader + statement + " x=0 y=0\n", &error);
    // The position is added here for all rows, so h= and the rest of a row must come before it.
    QVERIFY2(bool(p) == accepted, qPrintable(error.toString()));
}

void TestTicketPlugin::companyAtFallsBackToTheFirst()
{
    TicketPlugin p;
    // Without companies there is no first one to fall back to, and the result is an empty text.
    QCOMPARE(p.companyAt(-1), QString());
    p.companies = {QStringLiteral("甲"), QStringLiteral("乙")};
    QCOMPARE(p.companyAt(-1), QStringLiteral("甲"));
    QCOMPARE(p.companyAt(1), QStringLiteral("乙"));
    // Two companies have positions 0 and 1, so 2 is one past the end and gives the first, as -1
    // does.
    QCOMPARE(p.companyAt(2), QStringLiteral("甲"));
    // The position printed goes with the company printed.
    QCOMPARE(p.companyPositionAt(-1), 0);
    QCOMPARE(p.companyPositionAt(1), 1);
    QCOMPARE(p.companyPositionAt(2), 0);
}

void TestTicketPlugin::insidePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::newRow("plain") << QStringLiteral("logo.png") << true;
    QTest::newRow("sub folder") << QStringLiteral("img/logo.png") << true;
    // Only a part that is exactly ".." leads upwards; two dots within a name are allowed.
    QTest::newRow("dots in name") << QStringLiteral("a..b.png") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("absolute") << QStringLiteral("/tmp/x.png") << false;
    QTest::newRow("home") << QStringLiteral("~/x.png") << false;
    QTest::newRow("up") << QStringLiteral("../x.png") << false;
    QTest::newRow("up inside") << QStringLiteral("a/../x.png") << false;
    // Parts that are "." or empty are refused as well, although they would not leave the folder.
    QTest::newRow("dot") << QStringLiteral("./x.png") << false;
    QTest::newRow("double slash") << QStringLiteral("a//x.png") << false;
    // The backslash is refused on every system, so a plug-in cannot name a path that Windows would
    // split differently.
    QTest::newRow("backslash") << QStringLiteral("a\\x.png") << false;
    QTest::newRow("drive") << QStringLiteral("c:/x.png") << false;
}

void TestTicketPlugin::insidePaths()
{
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QCOMPARE(isInsideRelativePath(path), inside);
}

void TestTicketPlugin::largeFileRejectedBeforeReading()
{
    QByteArray text = kHeader;
    // The header comes on top of the full limit, so the text is too large by the header's length.
    text += QByteArray(ticketlimits::kMaxFileBytes, '#');
    TicketPluginError error;
    QVERIFY(!parseTicketPlugin(text, &error));
    // The run of '#' is also a single very long line. That the message speaks of the file's size
    // shows that the size is checked before the lines are.
    QVERIFY(error.message.contains(QStringLiteral("larger than")));
}

void TestTicketPlugin::itemCountIsCapped()
{
    QByteArray text = kHeader;
    // Exactly the limit must still be accepted; the one line added afterwards must not.
    for (int i = 0; i < ticketlimits::kMaxItems; ++i)
        text += "line x1=0 y1=0 x2=1 y2=1\n";
    TicketPluginError error;
    QVERIFY(parseTicketPlugin(text, &error));
    text += "line x1=0 y1=0 x2=1 y2=1\n";
    QVERIFY(!parseTicketPlugin(text, &error));
    QCOMPARE(error.line, 4 + ticketlimits::kMaxItems);
    QVERIFY(error.message.contains(QStringLiteral("more than 200 items")));
}

// No application object is made, so nothing tested here may depend on one.
QTEST_APPLESS_MAIN(TestTicketPlugin)
#include "tst_ticketplugin.moc"
