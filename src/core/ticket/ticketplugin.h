// SPDX-License-Identifier: GPL-3.0-or-later
// Ticket plug-ins (".4SP"): declarative UTF-8 text files that describe the
// numbered ticket drawn at each stop. A plug-in is data only: it declares its
// capability record, notes, company names and the ticket's items (texts with
// fields, lines, boxes, barcodes, pictures inside its own folder). Nothing in
// it can run code, reach the network or name a file outside its folder.
//
//   carnea-ticket-plugin 1               first statement: format and version
//   PrevWidth 220                        capability record, one value a line
//   notes "one line of the notes"        repeatable
//   company "市営バス"                    repeatable
//   text "{ticket}" x=110 y=4 size=40 bold=1 align=center
//   line x1=0 y1=50 x2=220 y2=50
//   box x=0 y=0 w=220 h=93 width=2
//   barcode codabar "A{route:3}{ticket:3}A" x=8 y=60 h=26 module=2
//   picture "logo.png" x=4 y=4 w=32 h=32
//
// docs/file-formats.md describes every statement. This file holds what a
// plug-in is once read; ticketpluginreader.h reads the text, and drawing
// (fonts, barcodes, pictures) is the ticket engine's.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace carnea {

// The capability record of a plug-in, fourteen signed 32-bit values in this
// order.
struct PlgInfo
{
    qint32 HeadValue = 0;
    qint32 PrevWidth = 0;
    qint32 PrevHeight = 0;
    qint32 CanPrintDate = 0;
    qint32 CanPrintTime = 0;
    qint32 CanPrintRoute = 0;
    qint32 CanPrintStop = 0;
    qint32 CanPrintBarcode = 0;
    qint32 BarcodeCount = 0;
    qint32 MaxRoute = 0;
    qint32 BarcodeRouteMode = 0;
    qint32 StopRangeFrom = 0;
    qint32 StopRangeTo = 0;
    qint32 CorpSwitch = 0;

    static constexpr int kFieldCount = 14;
    // Field i (0 .. 13) in record order, and its name.
    qint32 &field(int i);
    qint32 field(int i) const;
    static const char *fieldName(int i);

    friend bool operator==(const PlgInfo &, const PlgInfo &) = default;
};
static_assert(sizeof(PlgInfo) == PlgInfo::kFieldCount * sizeof(qint32));

// The lines the options page lists for a plug-in: date, time, route, stop,
// barcode, the four barcode lines only when CanPrintBarcode is 1, then the
// company switch.
QStringList plgInfoLines(const PlgInfo &info);

// What a ticket is drawn with.
struct TicketFields
{
    QString stop;
    QString date; // "MM-dd-yyyy" or "yyyy/MM/dd" (core/ticket/ticketdate.h)
    QString time;
    qint32 route = 0;
    qint16 ticket = 0;
    qint16 row = 0;
    QString company;
    int companyPosition = 0; // the printed company's place in the list, 0 first
};

// A text with fields: "{stop}", "{date}", "{time}", "{company}", the parts
// of the date "{era}" (令和8年), "{eraname}" (令和), "{weekday}" (日), and
// the numbers "{route}", "{ticket}", "{row}", "{year}", "{month}", "{day}",
// "{erayear}", "{companyno}", which may carry a width of zero padding
// ("{route:3}" gives 007). "{{" and "}}" stand for the braces. The date's
// parts are empty when the date text is neither of its two shapes.
class FieldTemplate
{
public:
    enum class Field {
        Literal,
        Stop,
        Date,
        Time,
        Route,
        Ticket,
        Row,
        Company,
        Year,
        Month,
        Day,
        Era,
        EraName,
        EraYear,
        Weekday,
        CompanyNo
    };
    // Whether a field is a number (and so takes a width).
    static bool isNumber(Field field);
    struct Piece
    {
        Field field = Field::Literal;
        QString literal;
        int width = 0;
    };

    QString expand(const TicketFields &fields) const;
    const QList<Piece> &pieces() const { return m_pieces; }
    // Appends; used by the reader.
    void append(Piece piece) { m_pieces.append(std::move(piece)); }

private:
    QList<Piece> m_pieces;
};

enum class TicketFace { Gothic, Mincho };
enum class TicketAlign { Left, Center, Right };
enum class BarcodeKind { Codabar, Itf, Code128, Qr };

struct TicketItem
{
    enum class Kind { Text, Line, Box, Barcode, Picture };
    Kind kind = Kind::Text;
    // Where the statement stands in the file (1-based), for messages.
    int line = 0;
    int column = 0;

    // Text: x is the left edge, the centre or the right edge by align; y is
    // the top of the line. Line: (x, y) to (x2, y2). Box, picture: x, y, w, h
    // (a picture without w and h keeps its own size: w = h = 0). Barcode: top
    // left corner, h the bar height (linear kinds only).
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
    int w = 0;
    int h = 0;

    FieldTemplate text; // text, barcode data
    TicketFace face = TicketFace::Gothic;
    int size = 12; // text: pixel size of the face
    bool bold = false;
    TicketAlign align = TicketAlign::Left;
    quint32 colour = 0x000000; // 0xRRGGBB
    int penWidth = 1;          // line, box
    bool fill = false;         // box
    BarcodeKind barcode = BarcodeKind::Codabar;
    int module = 2;  // barcode: pixels per module
    QString picture; // path relative to the plug-in's folder, '/' separated
};

struct TicketPlugin
{
    int version = 0;
    PlgInfo info;
    QStringList notes;
    QStringList companies;
    QList<TicketItem> items;

    // The company printed for list position index: that entry, or the first
    // one when index is -1 or outside the list; empty without companies.
    QString companyAt(int index) const;
    // The list position of that company: index, or 0 where the first one
    // stands in.
    int companyPositionAt(int index) const;
};

struct TicketPluginError
{
    int line = 0;   // 1-based; 0 when the error is not at a place in the text
    int column = 0; // 1-based, in characters
    QString message;

    // "line 3, column 7: message", or the message alone.
    QString toString() const;
};

// Limits of the format.
namespace ticketlimits {
constexpr int kFormatVersion = 1;
constexpr qint64 kMaxFileBytes = 64 * 1024;
constexpr int kMaxLineChars = 1024;
constexpr int kMaxItems = 200;
constexpr int kMaxTicketSide = 1024; // PrevWidth, PrevHeight, pixels
constexpr int kMaxCoordinate = 2048; // any position or size, -kMax .. kMax
constexpr int kMaxNotes = 64;
constexpr int kMaxTextChars = 256; // a note, a company, a text template
constexpr int kMaxCompanies = 16;
constexpr int kMaxFieldWidth = 10;
constexpr int kMinTextSize = 4;
constexpr int kMaxTextSize = 256;
constexpr int kMaxPenWidth = 32;
constexpr int kMaxModule = 16;
constexpr qint64 kMaxPictureBytes = 2 * 1024 * 1024;
constexpr int kMaxPictureSide = 1024; // a picture's own width and height
constexpr int kMaxPictures = 16;
} // namespace ticketlimits

// Whether path is a plain relative path that stays inside the plug-in's
// folder: not empty, not absolute, no drive, no backslash, no "." or ".."
// component. Says why not in why.
bool isInsideRelativePath(const QString &path, QString *why = nullptr);

} // namespace carnea
