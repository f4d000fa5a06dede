// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ticket/ticketpluginreader.h"

#include "core/io/regularfile.h"
#include "core/io/utf8.h"

#include <QSet>

#include <array>
#include <utility>

namespace carnea {
namespace {

using namespace ticketlimits;

// Reads the text of a ticket plug-in into a TicketPlugin, or stops at the first error with its
// line and column. Reader::read() cuts the bytes into lines, checks each line's encoding and
// characters, and hands it to tokenize(), which splits it into a keyword, positional values and
// named attributes. statement() then sends it to the header, capability, text or item handler,
// which checks the values and adds to the plug-in being built. The header must come before the
// other statements, and a false from a handler ends the whole read, so no half-read plug-in is
// returned.
const QString kHeaderWord = QStringLiteral("carnea-ticket-plugin");

// One word or quoted string of a statement, with where each character stood.
struct Token
{
    QString key; // "x" of x=10; empty for a positional value
    int keyColumn = 0;
    QString text;
    int column = 0; // 1-based column of the value's first character
    bool quoted = false;
    // An escape takes two characters in the file but one in text, so an index into text is not a
    // column. In text "a\"{foo}" the brace is index 2 of the value but stands in column 10.
    QList<int> charColumns; // column of each character of text
};

// One line after tokenize(), which guarantees an unquoted keyword, positional values written
// before the attributes, and no attribute name twice. The handlers rely on this and do not check
// it again.
struct Statement
{
    int line = 0;
    Token keyword;
    QList<Token> positional;
    QList<Token> attributes;
};

// Holds the state of reading one text. The flags and counts are not reset and read() moves the
// plug-in out at the end, so each text needs a new Reader.
class Reader
{
public:
    explicit Reader(TicketPluginError *error)
        : m_error(error)
    {
    }

    std::optional<TicketPlugin> read(const QByteArray &text);

private:
    bool fail(int line, int column, const QString &message)
    {
        // The first message wins, so a later failure cannot hide the cause. The return value is
        // false so that a check can report and leave in one statement.
        if (m_error && m_error->message.isEmpty()) {
            m_error->line = line;
            m_error->column = column;
            m_error->message = message;
        }
        return false;
    }
    bool fail(const Token &t, const QString &message) { return fail(m_line, t.column, message); }

    bool tokenize(const QString &line, Statement &out);
    bool statement(const Statement &s);
    bool header(const Statement &s);
    bool infoField(const Statement &s, int index);
    bool textLine(const Statement &s, QStringList &into, int max, const char *what);
    bool item(const Statement &s);

    bool integer(const Token &t, qint64 min, qint64 max, qint64 &out);
    bool fieldTemplate(const Token &t, FieldTemplate &out);
    bool barcodeData(const Token &t, BarcodeKind kind, const FieldTemplate &data);

    // Belongs to the caller and may be null, in which case errors are still returned as false but
    // not described.
    TicketPluginError *m_error;
    TicketPlugin m_plugin;
    // read() sets this before it tokenizes a line; the handlers take the line of their messages
    // from here.
    int m_line = 0;
    bool m_seenHeader = false;
    // Kept apart from the values because a field written as 0 looks the same as one not written.
    // It serves the duplicate test, the required sizes and the HeadValue default.
    std::array<bool, PlgInfo::kFieldCount> m_seenField{};
    int m_pictures = 0;
};

// Attributes of one statement, taken by name; whatever is left over is an
// unknown attribute.
class Attributes
{
public:
    Attributes(const Statement &s)
        : m_s(s)
    {
    }

    // Marks the attribute as taken even if its value is refused later. The pointer leads into the
    // statement, which must outlive it; a null result means the line does not give that name.
    const Token *find(const char *name)
    {
        const QString key = QString::fromLatin1(name);
        for (int i = 0; i < m_s.attributes.size(); ++i) {
            if (m_s.attributes[i].key == key) {
                m_used.insert(i);
                return &m_s.attributes[i];
            }
        }
        return nullptr;
    }

    // The first attribute not taken.
    const Token *leftOver() const
    {
        // The attributes are in line order, so the one reported is the leftmost that no handler
        // asked for.
        for (int i = 0; i < m_s.attributes.size(); ++i)
            if (!m_used.contains(i))
                return &m_s.attributes[i];
        return nullptr;
    }

private:
    const Statement &m_s;
    QSet<int> m_used;
};

// Splits one line at spaces and tabs, keeping 1-based columns for messages. Each turn of the loop
// reads one token: a quoted text, a bare word or name=value. The order rules are applied as each
// token is stored. The caller has skipped blank lines, so out has a keyword when this returns
// true.
bool Reader::tokenize(const QString &line, Statement &out)
{
    const int n = int(line.size());
    int i = 0;
    bool first = true;
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (true) {
        while (i < n && isSpace(line[i]))
            ++i;
        if (i >= n)
            break;
        Token t;
        const int start = i;
        // Reads a value starting at i and leaves i just behind it. For a quoted text the column is
        // that of the opening quote. Shared by all three token forms, so they follow the same
        // quoting rules.
        auto readValue = [&](Token &tok) -> bool {
            tok.column = i + 1;
            if (i < n && line[i] == u'"') {
                tok.quoted = true;
                ++i;
                while (true) {
                    if (i >= n)
                        return fail(m_line, tok.column, QStringLiteral("the quoted text has no closing \""));
                    QChar c = line[i];
                    if (c == u'"') {
                        ++i;
                        break;
                    }
                    if (c == u'\\') {
                        if (i + 1 >= n)
                            return fail(m_line, i + 1, QStringLiteral("\\ at the end of the line"));
                        const QChar e = line[i + 1];
                        if (e == u'"' || e == u'\\')
                            c = e;
                        else if (e == u'n')
                            c = u'\n';
                        else
                            return fail(m_line, i + 1,
                                        QStringLiteral("unknown escape \\%1 (use \\\", \\\\ or \\n)").arg(e));
                        // The column recorded is that of the backslash, where the escape begins.
                        tok.charColumns.append(i + 1);
                        tok.text.append(c);
                        i += 2;
                        continue;
                    }
                    tok.charColumns.append(i + 1);
                    tok.text.append(c);
                    ++i;
                }
                // Without this, "a"b would be read as two values.
                if (i < n && !isSpace(line[i]))
                    return fail(m_line, i + 1, QStringLiteral("a space must follow the quoted text"));
                return true;
            }
            while (i < n && !isSpace(line[i]) && line[i] != u'=' && line[i] != u'"') {
                tok.charColumns.append(i + 1);
                tok.text.append(line[i]);
                ++i;
            }
            // Reached by x==5, where the value would begin at the second '='. A quoted empty text
            // has returned above and is allowed at this stage.
            if (tok.text.isEmpty())
                return fail(m_line, i + 1, QStringLiteral("a value is missing"));
            // The loop also stops at '=' and '"', so 10=5 and ab"c" are refused here rather than
            // split into two tokens.
            if (i < n && !isSpace(line[i]))
                return fail(m_line, i + 1, QStringLiteral("unexpected '%1'").arg(line[i]));
            return true;
        };

        if (line[i] == u'"') {
            if (!readValue(t))
                return false;
        } else {
            QString word;
            // Looks ahead to learn whether the word is a name before '=' or a value of its own.
            while (i < n && !isSpace(line[i]) && line[i] != u'=' && line[i] != u'"')
                word.append(line[i++]);
            if (i < n && line[i] == u'=') {
                // x=10 at the start of a line is a named value with no keyword to belong to.
                if (first)
                    return fail(m_line, start + 1, QStringLiteral("a statement starts with its keyword"));
                if (word.isEmpty())
                    return fail(m_line, start + 1, QStringLiteral("'=' without a name before it"));
                t.key = word;
                t.keyColumn = start + 1;
                ++i;
                if (i >= n || isSpace(line[i]))
                    return fail(m_line, i + 1, QStringLiteral("%1= has no value").arg(word));
                if (!readValue(t))
                    return false;
            } else {
                // Goes back to the start of the word, because the look-ahead recorded no columns
                // and readValue() does.
                i = start;
                if (!readValue(t))
                    return false;
            }
        }

        if (first) {
            if (t.quoted)
                return fail(m_line, t.column, QStringLiteral("a statement starts with its keyword"));
            out.keyword = t;
            first = false;
        } else if (!t.key.isEmpty()) {
            // Refusing repeats here lets Attributes::find() stop at its first match without
            // overlooking another.
            for (const Token &other : std::as_const(out.attributes))
                if (other.key == t.key)
                    return fail(m_line, t.keyColumn, QStringLiteral("%1 is given twice").arg(t.key));
            out.attributes.append(t);
        } else {
            if (!out.attributes.isEmpty())
                return fail(m_line, t.column, QStringLiteral("values without a name come before the named ones"));
            out.positional.append(t);
        }
    }
    return true;
}

// Accepts an unquoted decimal number with an optional '-', within min .. max. out is written on
// success only, so a caller's default survives a failure.
bool Reader::integer(const Token &t, qint64 min, qint64 max, qint64 &out)
{
    const QString &s = t.text;
    // Twelve characters hold every 32-bit value (-2147483648 has eleven) and stay far inside the
    // range of toLongLong().
    bool ok = !t.quoted && !s.isEmpty() && s.size() <= 12;
    int start = 0;
    if (ok && s[0] == u'-')
        start = 1;
    // A lone '-' has no digits after start and is refused here.
    ok = ok && s.size() > start;
    for (int k = start; ok && k < s.size(); ++k)
        ok = s[k] >= u'0' && s[k] <= u'9';
    if (!ok)
        return fail(t, QStringLiteral("'%1' is not a whole number").arg(s.left(40)));
    const qint64 v = s.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return fail(t, QStringLiteral("%1 is outside %2 .. %3").arg(s).arg(min).arg(max));
    out = v;
    return true;
}

// Splits a quoted text into literal and field pieces, appended to out in the order they will be
// printed. Field names and widths are checked here, so expand() has no error to report. On failure
// out may already hold some pieces; the caller then drops the item.
bool Reader::fieldTemplate(const Token &t, FieldTemplate &out)
{
    if (!t.quoted)
        return fail(t, QStringLiteral("the text must be in double quotes"));
    const QString &s = t.text;
    if (s.isEmpty())
        return fail(t, QStringLiteral("the text is empty"));
    if (s.size() > kMaxTextChars)
        return fail(t, QStringLiteral("the text is longer than %1 characters").arg(kMaxTextChars));
    QString literal;
    // Runs before each field and at the end, so text between two fields becomes one piece. It adds
    // no empty literal, which barcodeData() needs when it takes the first and last character of a
    // piece.
    auto flush = [&] {
        if (!literal.isEmpty()) {
            out.append({FieldTemplate::Field::Literal, literal, 0});
            literal.clear();
        }
    };
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        // If no column was recorded for this character, the token's own column stands in.
        const int col = t.charColumns.value(i, t.column);
        // Reached for a brace outside a field only, since a field's closing brace is passed over
        // below. The pair "}}" gives one '}' in the literal.
        if (c == u'}') {
            if (i + 1 < n && s[i + 1] == u'}') {
                literal.append(c);
                ++i;
                continue;
            }
            return fail(m_line, col, QStringLiteral("a single '}' (write '}}' for the brace itself)"));
        }
        if (c != u'{') {
            literal.append(c);
            continue;
        }
        // Tested before a field is looked for, so "{{route}}" prints {route} and is not a field.
        if (i + 1 < n && s[i + 1] == u'{') {
            literal.append(c);
            ++i;
            continue;
        }
        const int close = int(s.indexOf(u'}', i + 1));
        if (close < 0)
            return fail(m_line, col, QStringLiteral("the field has no closing '}'"));
        // For "{route:3}" at i = 0, close is 8 and inner is "route:3"; the colon at 5 splits it
        // into the name route and the width 3. "{}" gives an empty name and fails as an unknown
        // field.
        const QString inner = s.mid(i + 1, close - i - 1);
        const qsizetype colon = inner.indexOf(u':');
        const QString name = colon < 0 ? inner : inner.left(colon);
        static const QList<std::pair<QString, FieldTemplate::Field>> names = {
            {QStringLiteral("stop"), FieldTemplate::Field::Stop},
            {QStringLiteral("date"), FieldTemplate::Field::Date},
            {QStringLiteral("time"), FieldTemplate::Field::Time},
            {QStringLiteral("route"), FieldTemplate::Field::Route},
            {QStringLiteral("ticket"), FieldTemplate::Field::Ticket},
            {QStringLiteral("row"), FieldTemplate::Field::Row},
            {QStringLiteral("company"), FieldTemplate::Field::Company},
            {QStringLiteral("year"), FieldTemplate::Field::Year},
            {QStringLiteral("month"), FieldTemplate::Field::Month},
            {QStringLiteral("day"), FieldTemplate::Field::Day},
            {QStringLiteral("era"), FieldTemplate::Field::Era},
            {QStringLiteral("eraname"), FieldTemplate::Field::EraName},
            {QStringLiteral("erayear"), FieldTemplate::Field::EraYear},
            {QStringLiteral("weekday"), FieldTemplate::Field::Weekday},
            {QStringLiteral("companyno"), FieldTemplate::Field::CompanyNo},
        };
        FieldTemplate::Piece piece;
        bool known = false;
        for (const auto &[fieldName, field] : names) {
            if (fieldName == name) {
                piece.field = field;
                known = true;
            }
        }
        if (!known)
            return fail(m_line, col,
                        QStringLiteral("unknown field {%1} (stop, date, time, route, ticket, row, company, year, "
                                       "month, day, era, eraname, erayear, weekday, companyno)")
                            .arg(name.left(40)));
        if (colon >= 0) {
            if (!FieldTemplate::isNumber(piece.field))
                return fail(m_line, col,
                            QStringLiteral("only the number fields (route, ticket, row, year, month, "
                                           "day, erayear, companyno) take a width"));
            bool ok = false;
            const QString widthText = inner.mid(colon + 1);
            const int width = widthText.toInt(&ok);
            // toInt() alone would also take a sign, so the characters are checked too: "+3" is
            // refused, "03" is width 3, and 11 is over the limit. An empty width, as in
            // "{route:}", is refused as well.
            bool digits = !widthText.isEmpty() && widthText.size() <= 2;
            for (QChar d : widthText)
                digits = digits && d >= u'0' && d <= u'9';
            if (!ok || !digits || width < 1 || width > kMaxFieldWidth)
                return fail(m_line, col, QStringLiteral("the width must be 1 .. %1").arg(kMaxFieldWidth));
            piece.width = width;
        }
        // The text before the field has to go out first, or the pieces would be out of order.
        flush();
        out.append(piece);
        // Stands on the closing brace; the loop's ++i then steps past it.
        i = close;
    }
    flush();
    return true;
}

// Checks that a parsed template fits the barcode kind, before any ticket exists: literals by their
// characters, fields by their type. Errors point at the start of the data, because pieces do not
// keep their columns.
bool Reader::barcodeData(const Token &t, BarcodeKind kind, const FieldTemplate &data)
{
    using F = FieldTemplate::Field;
    // Every number field fits every kind; the date and time texts fit those
    // that hold '-', '/' and ':'; names only a QR code.
    const QSet<F> numbers = {F::Route, F::Ticket, F::Row, F::Year, F::Month, F::Day, F::EraYear, F::CompanyNo};
    QSet<F> allowed = numbers;
    QString chars; // allowed literal characters; empty: any
    switch (kind) {
    case BarcodeKind::Codabar:
        allowed += QSet<F>{F::Date, F::Time};
        chars = QStringLiteral("0123456789-$:/.+ABCD");
        break;
    case BarcodeKind::Itf:
        chars = QStringLiteral("0123456789");
        break;
    case BarcodeKind::Code128:
        allowed += QSet<F>{F::Date, F::Time};
        // The printable ASCII characters, 0x20 to 0x7E; Japanese text in a literal is therefore
        // refused for this kind.
        for (char16_t c = 0x20; c < 0x7F; ++c)
            chars.append(QChar(c));
        break;
    case BarcodeKind::Qr:
        // chars stays empty here, so the literals of a QR code are not checked.
        allowed += QSet<F>{F::Stop, F::Date, F::Time, F::Company, F::Era, F::EraName, F::Weekday};
        break;
    }
    const QList<FieldTemplate::Piece> &pieces = data.pieces();
    for (const FieldTemplate::Piece &p : pieces) {
        if (p.field != F::Literal && !allowed.contains(p.field))
            return fail(t, QStringLiteral("this barcode cannot hold that field"));
        if (p.field == F::Literal && !chars.isEmpty()) {
            for (QChar c : p.literal) {
                if (!chars.contains(c))
                    return fail(t, QStringLiteral("this barcode cannot hold the character '%1'").arg(c));
            }
        }
    }
    if (kind == BarcodeKind::Codabar) {
        // Start and stop characters A to D at both ends, and nowhere else.
        const QString start = QStringLiteral("ABCD");
        // Both outer pieces must be literals, since a field cannot supply the letter. A lone
        // literal needs two characters, or the "A" of a one-letter text would count as both start
        // and stop. The emptiness test comes first because first() and last() need a piece.
        const bool ends = !pieces.isEmpty() && pieces.first().field == F::Literal && pieces.last().field == F::Literal
            && (pieces.size() >= 2 || pieces.first().literal.size() >= 2)
            && start.contains(pieces.first().literal.front()) && start.contains(pieces.last().literal.back());
        if (!ends)
            return fail(t, QStringLiteral("NW-7 data starts and ends with one of A, B, C, D"));
        for (int k = 0; k < pieces.size(); ++k) {
            // Field pieces have an empty literal and are passed over by the inner loop.
            // "A{route:3}A" passes: its letters are the first character of piece 0 and the last of
            // piece 2. "AB{route:3}A" fails at B.
            const QString &lit = pieces[k].literal;
            for (int c = 0; c < lit.size(); ++c) {
                const bool atStart = k == 0 && c == 0;
                const bool atEnd = k == pieces.size() - 1 && c == lit.size() - 1;
                if (!atStart && !atEnd && start.contains(lit[c]))
                    return fail(t, QStringLiteral("A, B, C, D stand only at the ends of NW-7 data"));
            }
        }
    }
    return true;
}

// Handles the first statement of the text, whatever its keyword is, so a file of another kind is
// reported as such and not as an unknown statement.
bool Reader::header(const Statement &s)
{
    if (s.keyword.text != kHeaderWord)
        return fail(m_line, 1,
                    QStringLiteral("not a ticket plug-in: the file must begin with \"%1 %2\"")
                        .arg(kHeaderWord)
                        .arg(kFormatVersion));
    if (s.positional.size() != 1 || !s.attributes.isEmpty())
        return fail(s.keyword, QStringLiteral("the header is \"%1 %2\"").arg(kHeaderWord).arg(kFormatVersion));
    qint64 version = 0;
    // The range is wider than the one supported version so that the message below can name the
    // version found.
    if (!integer(s.positional[0], 0, 999999, version))
        return false;
    if (version != kFormatVersion)
        return fail(s.positional[0],
                    QStringLiteral("format version %1 is not supported (this program reads version %2)")
                        .arg(version)
                        .arg(kFormatVersion));
    m_plugin.version = int(version);
    m_seenHeader = true;
    return true;
}

// Stores one capability value at position index of the record. A second value for the same field
// is an error rather than a replacement.
bool Reader::infoField(const Statement &s, int index)
{
    if (m_seenField[index])
        return fail(s.keyword, QStringLiteral("%1 is given twice").arg(s.keyword.text));
    if (s.positional.size() != 1 || !s.attributes.isEmpty())
        return fail(s.keyword, QStringLiteral("%1 takes one whole number").arg(s.keyword.text));
    // Positions 1 and 2 are PrevWidth and PrevHeight, the ticket's sides in pixels, and must be 1
    // .. 1024. The other fields take the full signed 32-bit range, so the cast below loses
    // nothing.
    const bool size = index == 1 || index == 2;
    qint64 v = 0;
    if (!integer(s.positional[0], size ? 1 : -2147483648LL, size ? kMaxTicketSide : 2147483647LL, v))
        return false;
    m_plugin.info.field(index) = qint32(v);
    m_seenField[index] = true;
    return true;
}

// Shared by notes and company: each statement adds one entry to into, in file order, up to max
// entries. what is the plural used in the message.
bool Reader::textLine(const Statement &s, QStringList &into, int max, const char *what)
{
    if (s.positional.size() != 1 || !s.attributes.isEmpty() || !s.positional[0].quoted)
        return fail(s.keyword, QStringLiteral("%1 takes one text in double quotes").arg(s.keyword.text));
    const Token &t = s.positional[0];
    if (into.size() >= max)
        return fail(s.keyword, QStringLiteral("more than %1 %2").arg(max).arg(QLatin1String(what)));
    // Only the upper length is checked: notes "" is accepted and adds an empty line.
    if (t.text.size() > kMaxTextChars)
        return fail(t, QStringLiteral("the text is longer than %1 characters").arg(kMaxTextChars));
    into.append(t.text);
    return true;
}

// Builds one drawn item from its statement. The keyword chooses which attributes are asked for,
// and those that nobody asked for are refused at the end. The item joins the plug-in only after
// every check has passed; attributes left out keep the defaults of TicketItem.
bool Reader::item(const Statement &s)
{
    const QString &kw = s.keyword.text;
    TicketItem it;
    it.line = m_line;
    it.column = s.keyword.column;
    Attributes a(s);

    auto number = [&](const char *name, qint64 min, qint64 max, int &out, bool required) -> bool {
        const Token *t = a.find(name);
        if (!t) {
            if (required)
                return fail(s.keyword, QStringLiteral("%1 needs %2=").arg(kw, QLatin1String(name)));
            // A missing optional attribute is a success that leaves out alone, which is how the
            // defaults of TicketItem survive.
            return true;
        }
        qint64 v = 0;
        if (!integer(*t, min, max, v))
            return false;
        out = int(v);
        return true;
    };
    auto coordinate = [&](const char *name, int &out, bool required = true) {
        return number(name, -kMaxCoordinate, kMaxCoordinate, out, required);
    };
    // A width or height starts at 1, which leaves 0 free to mean "not given" for pictures.
    auto extent = [&](const char *name, int &out, bool required = true) {
        return number(name, 1, kMaxCoordinate, out, required);
    };
    auto flag = [&](const char *name, bool &out) -> bool {
        int v = out ? 1 : 0;
        if (!number(name, 0, 1, v, false))
            return false;
        out = v != 0;
        return true;
    };
    // The '#' is optional: FF8000 and #FF8000 both give 0xFF8000.
    auto colour = [&]() -> bool {
        const Token *t = a.find("color");
        if (!t)
            return true;
        QString hex = t->text;
        if (hex.startsWith(u'#'))
            hex.remove(0, 1);
        bool ok = hex.size() == 6;
        const uint v = hex.toUInt(&ok, 16);
        if (!ok || hex.size() != 6)
            return fail(*t, QStringLiteral("a colour is six hexadecimal digits RRGGBB"));
        it.colour = v;
        return true;
    };
    // Gives the position of the value in names. The callers cast it to an enum, so names must be
    // in the enum's order: align=right gives 2, which is TicketAlign::Right.
    auto choice = [&](const char *name, const QStringList &names, int &out) -> bool {
        const Token *t = a.find(name);
        if (!t)
            return true;
        const qsizetype k = names.indexOf(t->text);
        if (k < 0)
            return fail(*t,
                        QStringLiteral("%1 is one of %2").arg(QLatin1String(name), names.join(QStringLiteral(", "))));
        out = int(k);
        return true;
    };
    auto positional = [&](int count, const char *what) -> bool {
        if (s.positional.size() != count)
            return fail(s.keyword, QStringLiteral("%1 takes %2").arg(kw, QLatin1String(what)));
        return true;
    };

    bool ok = true;
    if (kw == u"text") {
        it.kind = TicketItem::Kind::Text;
        int face = 0;
        int align = 0;
        // The && chain stops at the first failure. With several mistakes in a line, the one
        // reported follows the order here, not the order in the line.
        ok = positional(1, "its text in double quotes, then x= and y=") && fieldTemplate(s.positional[0], it.text)
            && coordinate("x", it.x) && coordinate("y", it.y)
            && number("size", kMinTextSize, kMaxTextSize, it.size, false)
            && choice("face", {QStringLiteral("gothic"), QStringLiteral("mincho")}, face) && flag("bold", it.bold)
            && choice("align", {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}, align)
            && colour();
        it.face = TicketFace(face);
        it.align = TicketAlign(align);
    } else if (kw == u"line") {
        it.kind = TicketItem::Kind::Line;
        // The start point shares x and y with the other kinds; just the end point has members of
        // its own.
        ok = positional(0, "x1=, y1=, x2=, y2=") && coordinate("x1", it.x) && coordinate("y1", it.y)
            && coordinate("x2", it.x2) && coordinate("y2", it.y2)
            && number("width", 1, kMaxPenWidth, it.penWidth, false) && colour();
    } else if (kw == u"box") {
        it.kind = TicketItem::Kind::Box;
        ok = positional(0, "x=, y=, w=, h=") && coordinate("x", it.x) && coordinate("y", it.y) && extent("w", it.w)
            && extent("h", it.h) && number("width", 1, kMaxPenWidth, it.penWidth, false) && flag("fill", it.fill)
            && colour();
    } else if (kw == u"barcode") {
        it.kind = TicketItem::Kind::Barcode;
        ok = positional(2, "its kind (codabar, itf, code128, qr) and its data in double quotes");
        if (ok) {
            static const QStringList kinds = {QStringLiteral("codabar"), QStringLiteral("itf"),
                                              QStringLiteral("code128"), QStringLiteral("qr")};
            // The list follows the order of BarcodeKind, so the position found converts directly
            // to the kind.
            const qsizetype k = kinds.indexOf(s.positional[0].text);
            if (k < 0 || s.positional[0].quoted)
                ok = fail(s.positional[0], QStringLiteral("the barcode kind is codabar, itf, code128 or qr"));
            it.barcode = BarcodeKind(k);
        }
        // The template has to be parsed before barcodeData() can look at its pieces.
        ok = ok && fieldTemplate(s.positional[1], it.text) && barcodeData(s.positional[1], it.barcode, it.text)
            && coordinate("x", it.x) && coordinate("y", it.y) && number("module", 1, kMaxModule, it.module, false);
        // A QR code never asks for h=, so one given there stays untaken and is refused below as an
        // unknown attribute.
        if (ok && it.barcode != BarcodeKind::Qr)
            ok = extent("h", it.h);
    } else if (kw == u"picture") {
        it.kind = TicketItem::Kind::Picture;
        ok = positional(1, "its file name in double quotes, then x= and y=");
        if (ok) {
            const Token &file = s.positional[0];
            QString why;
            if (!file.quoted)
                ok = fail(file, QStringLiteral("the file name must be in double quotes"));
            else if (!isInsideRelativePath(file.text, &why))
                ok = fail(file, why);
            else if (m_pictures >= kMaxPictures)
                ok = fail(s.keyword, QStringLiteral("more than %1 pictures").arg(kMaxPictures));
            it.picture = file.text;
        }
        ok = ok && coordinate("x", it.x) && coordinate("y", it.y) && extent("w", it.w, false)
            && extent("h", it.h, false);
        // extent() does not accept 0, so 0 here means the attribute was left out. w=32 without h=
        // would leave the height open and is refused.
        if (ok && (it.w == 0) != (it.h == 0))
            ok = fail(s.keyword, QStringLiteral("a picture takes both w= and h=, or neither"));
        if (ok)
            ++m_pictures;
    } else {
        return fail(s.keyword, QStringLiteral("unknown statement '%1'").arg(kw.left(40)));
    }
    if (!ok)
        return false;
    // Comes after the branches because each kind takes its own attributes there; bold=1 on a line
    // statement ends up here.
    if (const Token *t = a.leftOver())
        return fail(m_line, t->keyColumn, QStringLiteral("%1 has no attribute %2").arg(kw, t->key.left(40)));
    if (m_plugin.items.size() >= kMaxItems)
        return fail(s.keyword, QStringLiteral("more than %1 items").arg(kMaxItems));
    // Items keep the order of their statements in the file.
    m_plugin.items.append(std::move(it));
    return true;
}

// Sends a statement to its handler by keyword, compared exactly and with case. The first statement
// goes to header() whatever it is; capability names, notes and company follow, and the rest goes
// to item(), which also reports unknown keywords.
bool Reader::statement(const Statement &s)
{
    if (!m_seenHeader)
        return header(s);
    const QString &kw = s.keyword.text;
    if (kw == kHeaderWord)
        return fail(s.keyword, QStringLiteral("the header is given twice"));
    for (int i = 0; i < PlgInfo::kFieldCount; ++i)
        if (kw == QLatin1String(PlgInfo::fieldName(i)))
            return infoField(s, i);
    if (kw == u"notes")
        return textLine(s, m_plugin.notes, kMaxNotes, "notes lines");
    if (kw == u"company")
        return textLine(s, m_plugin.companies, kMaxCompanies, "companies");
    return item(s);
}

// Runs the whole read: size limit, then line by line, then the checks that need the complete text.
// Every failure returns nothing, with the reason in the error object if there is one.
std::optional<TicketPlugin> Reader::read(const QByteArray &raw)
{
    if (raw.size() > kMaxFileBytes) {
        fail(0, 0, QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes));
        return std::nullopt;
    }
    QByteArray data = raw;
    // A byte order mark is dropped before lines are cut, so it takes no column on the first line.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);

    int lineNo = 0;
    qsizetype pos = 0;
    // With <= a text ending in a line feed gives one more, empty line, which is skipped below. An
    // empty text also passes once, so lineNo is at least 1 afterwards.
    while (pos <= data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        if (end < 0)
            end = data.size();
        QByteArray bytes = data.mid(pos, end - pos);
        // Allows CR LF line ends. One CR is taken off; another elsewhere in the line is refused as
        // a control character.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        ++lineNo;
        m_line = lineNo;
        // Moves on before the checks, because the continue for blank lines would otherwise repeat
        // the same line forever.
        pos = end + 1;

        // Checked on the bytes, since fromUtf8() would replace bad sequences without reporting
        // them.
        const qsizetype bad = firstInvalidUtf8(bytes);
        if (bad >= 0) {
            // Decodes the good part to count characters, not bytes: after one 停 of three bytes,
            // the bad byte is in column 2.
            fail(lineNo, int(QString::fromUtf8(bytes.left(bad)).size()) + 1,
                 QStringLiteral("the text is not valid UTF-8"));
            return std::nullopt;
        }
        const QString line = QString::fromUtf8(bytes);
        if (line.size() > kMaxLineChars) {
            fail(lineNo, kMaxLineChars + 1, QStringLiteral("the line is longer than %1 characters").arg(kMaxLineChars));
            return std::nullopt;
        }
        // Tabs are let through as separators. A line feed inside a value can therefore come from
        // the \n escape only.
        for (int c = 0; c < line.size(); ++c) {
            const char16_t u = line[c].unicode();
            if ((u < 0x20 && u != u'\t') || u == 0x7F) {
                fail(lineNo, c + 1, QStringLiteral("a control character (code %1)").arg(int(u)));
                return std::nullopt;
            }
        }
        // Used for the blank and comment tests alone; tokenize() gets the full line, so columns
        // still count the indentation. '#' starts a comment only as the first visible character.
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;

        Statement s;
        s.line = lineNo;
        if (!tokenize(line, s) || !statement(s))
            return std::nullopt;
    }

    // Only blank and comment lines lead here, as any other first statement would have failed in
    // header().
    if (!m_seenHeader) {
        fail(1, 1, QStringLiteral("not a ticket plug-in: the file is empty"));
        return std::nullopt;
    }
    // Width and height are the only required fields; the others stay 0 when left out. Nothing in
    // the text marks the gap, so the last line is reported.
    for (int i : {1, 2}) {
        if (!m_seenField[i]) {
            fail(lineNo, 1,
                 QStringLiteral("%1 is missing (the ticket's %2 in pixels)")
                     .arg(QLatin1String(PlgInfo::fieldName(i)),
                          i == 1 ? QStringLiteral("width") : QStringLiteral("height")));
            return std::nullopt;
        }
    }
    // Without its own statement HeadValue takes the format version, which is 1. A HeadValue that
    // was written stays as it is, even 0.
    if (!m_seenField[0])
        m_plugin.info.HeadValue = m_plugin.version;
    return std::move(m_plugin);
}

} // namespace

// Clears error before reading. This is needed, not just tidy: fail() keeps a message that is
// already there, so one left from an earlier read would hide the new one. error may be null.
std::optional<TicketPlugin> parseTicketPlugin(const QByteArray &text, TicketPluginError *error)
{
    if (error)
        *error = TicketPluginError{};
    Reader reader(error);
    return reader.read(text);
}

std::optional<TicketPlugin> readTicketPluginFile(const QString &path, TicketPluginError *error)
{
    if (error)
        *error = TicketPluginError{};
    // Gives the file reader the same size limit that Reader::read() applies to text from
    // elsewhere.
    const FileReadResult file = readRegularFile(path, ticketlimits::kMaxFileBytes);
    if (!file.ok()) {
        if (error) {
            // Uses the wording of Reader::read() for a file that is too large. Line and column
            // stay 0, so toString() gives the message without a place.
            error->message = file.error == FileReadError::TooLarge
                ? QStringLiteral("the file is larger than %1 bytes").arg(ticketlimits::kMaxFileBytes)
                : QStringLiteral("cannot read the file: %1").arg(fileReadErrorText(file.error, file.sysErrno));
        }
        return std::nullopt;
    }
    return parseTicketPlugin(file.data, error);
}

} // namespace carnea
