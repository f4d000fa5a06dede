// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ticketengine.h"

#include "core/io/regularfile.h"
#include "core/ticket/ticketpluginreader.h"
#include "platform/loadpicture.h"
#include "platform/ticketbarcode.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <QSet>

#include <cerrno>

#include <sys/stat.h>

#include <cstring>
#include <limits>
#include <optional>

namespace carnea {
namespace {

using namespace ticketlimits;

// Loads ticket plug-ins and paints them onto images. load() answers from its cache while the
// stamped files are unchanged; otherwise read() parses the plug-in, decodes its pictures, tries
// its barcodes with sample values and measures its straight lines. draw() then paints the items in
// order, later ones over earlier ones, taking fonts, shaped lines, text patches and barcode
// symbols from caches that fill as tickets are drawn. The QV4_ functions work on the one shared
// engine and call load() each time, so a changed plug-in file is picked up at the next call.
QString faceFamily(TicketFace face)
{
    return face == TicketFace::Mincho ? QStringLiteral("IPAMincho") : QStringLiteral("IPAGothic");
}

// The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128 and blue 0, and higher bits
// are ignored.
QColor rgb(quint32 colour) { return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF); }

// The sample a plug-in's barcodes are tried with when it is read.
TicketFields sampleFields(const TicketPlugin &plugin)
{
    return TicketFields{QStringLiteral("停留所"), QStringLiteral("01-01-2024"), QStringLiteral("00:00:00"), 1, 1, 1,
                        plugin.companyAt(-1)};
}

// The picture path names inside folder, symbolic links resolved, or why not.
bool resolveInside(const QString &folder, const QString &relative, QString &resolved, QString &why)
{
    // Both paths are compared in canonical form, so neither ".." nor a symbolic link can make a
    // place outside the folder look like one inside it.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty()) {
        why = QStringLiteral("the plug-in's folder cannot be found");
        return false;
    }
    const QFileInfo target(canonicalFolder + QLatin1Char('/') + relative);
    if (!target.exists()) {
        why = QStringLiteral("the picture \"%1\" is not in the plug-in's folder").arg(relative);
        return false;
    }
    const QString canonical = target.canonicalFilePath();
    // The closing slash keeps out a sibling whose name merely begins alike: for the folder
    // /a/tickets, /a/tickets2/x.png would pass without it. The root folder already ends in one.
    const QString prefix =
        canonicalFolder.endsWith(QLatin1Char('/')) ? canonicalFolder : canonicalFolder + QLatin1Char('/');
    if (canonical.isEmpty() || !canonical.startsWith(prefix)) {
        why = QStringLiteral("the picture \"%1\" leads outside the plug-in's folder").arg(relative);
        return false;
    }
    resolved = canonical;
    return true;
}

// Reads and decodes a picture of at most the picture limits. A file with
// more than one name is refused as a symbolic link leading out would be: its
// other name may lie outside the plug-in's folder.
bool decodePicture(const QString &path, const QString &relative, QImage &out, QString &why)
{
    QFile file;
    int sysErrno = 0;
    const FileReadError opened = openRegularFile(file, path, &sysErrno);
    if (opened != FileReadError::None) {
        why =
            QStringLiteral("the picture \"%1\" cannot be read: %2").arg(relative, fileReadErrorText(opened, sysErrno));
        return false;
    }
    struct stat st
    {
    };
    // Asked of the open handle and not of the path, so the link count and the size belong to the
    // very file that is read below.
    if (::fstat(file.handle(), &st) != 0) {
        why = QStringLiteral("the picture \"%1\" cannot be read: %2")
                  .arg(relative, fileReadErrorText(FileReadError::ReadFailed, errno));
        return false;
    }
    if (st.st_nlink > 1) {
        why = QStringLiteral("the picture \"%1\" has more than one name (a hard link), which may lead outside "
                             "the plug-in's folder")
                  .arg(relative);
        return false;
    }
    if (st.st_size > kMaxPictureBytes) {
        why = QStringLiteral("the picture \"%1\" is larger than %2 bytes").arg(relative).arg(kMaxPictureBytes);
        return false;
    }
    // One byte more than the limit is asked for, so that a file that has grown since fstat() is
    // refused as too large and not silently cut at the limit.
    const FileReadResult read = readUpTo(file, kMaxPictureBytes + 1);
    if (!read.ok()) {
        why = QStringLiteral("the picture \"%1\" cannot be read: %2")
                  .arg(relative, fileReadErrorText(read.error, read.sysErrno));
        return false;
    }
    if (read.data.size() > kMaxPictureBytes) {
        why = QStringLiteral("the picture \"%1\" is larger than %2 bytes").arg(relative).arg(kMaxPictureBytes);
        return false;
    }
    QImage image;
    switch (decodeWholePicture(read.data, image, kMaxPictureSide)) {
    case PictureVerdict::Picture:
        break;
    case PictureVerdict::NotAPicture:
        why = QStringLiteral("the picture \"%1\" is not a PNG, BMP, GIF or JPEG picture").arg(relative);
        return false;
    case PictureVerdict::Damaged:
        why = QStringLiteral("the picture \"%1\" is damaged or cut short").arg(relative);
        return false;
    case PictureVerdict::TooLarge:
        why = QStringLiteral("the picture \"%1\" is larger than %2 x %2 pixels").arg(relative).arg(kMaxPictureSide);
        return false;
    }
    // All pictures are kept in the format QPainter blends directly, so the conversion is paid once
    // here and not at every ticket.
    out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

// The patches of text kept: a few for each line, a few megabytes in all.
constexpr std::size_t kPatchesPerLine = 4;
// Measured against m_patchBytes, which counts both images of every patch. A patch of 200 x 20
// pixels costs 2 x 200 x 20 x 4 = 32000 bytes, so about 262 of them fit.
constexpr qsizetype kPatchBudget = 8 * 1024 * 1024;

// The smallest rectangle holding every pixel a drawing on a transparent
// probe left with any alpha.
QRect inkedArea(const QImage &probe)
{
    // Starts as a null rectangle, which adds nothing to a union; a probe without ink therefore
    // gives an empty result.
    QRect covered;
    for (int y = 0; y < probe.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                covered |= QRect(x, y, 1, 1);
        }
    }
    return covered;
}

// Every pixel drawing runs at (0, 0) may touch: the glyphs' boxes and what
// drawing them actually covers, with a margin for the antialiased edges of
// any kind of target.
QRect inkOf(const QList<QGlyphRun> &runs)
{
    QRectF bounds;
    for (const QGlyphRun &run : runs)
        bounds |= run.boundingRect();
    if (bounds.isEmpty())
        return {};
    // The probe reaches 8 pixels beyond the glyphs' boxes on each side, so that ink spilling over
    // them is measured as well.
    const QRect box = bounds.toAlignedRect().adjusted(-8, -8, 8, 8);
    QImage probe(box.size(), QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    {
        QPainter q(&probe);
        q.setPen(Qt::black);
        for (const QGlyphRun &run : runs)
            q.drawGlyphRun(-box.topLeft(), run);
    }
    const QRect covered = inkedArea(probe);
    // covered counts from the probe's corner; adding box.topLeft() takes it back to the runs' own
    // coordinates. With a box starting at -8, probe column 8 is column 0 of the text.
    return (bounds.toAlignedRect() | covered.translated(box.topLeft())).adjusted(-2, -2, 2, 2);
}

// Whether area of target holds exactly the pixels of patch.
bool samePixels(const QImage &target, const QRect &area, const QImage &patch)
{
    // Four bytes a pixel holds because drawTextLine() comes here only with RGB32 targets, and
    // patches are copies of those. The area must lie inside the target and have the patch's size.
    // Rows are compared one by one, since the target's scan lines go on beyond the area.
    const std::size_t bytes = std::size_t(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y) {
        const uchar *have = target.constScanLine(area.top() + y) + std::size_t(area.left()) * 4;
        if (std::memcmp(have, patch.constScanLine(y), bytes) != 0)
            return false;
    }
    return true;
}

// Flat caps end the stroke at its end points, where Qt's default square caps would lengthen it by
// half the width at each end. solidLineArea() and draw() share this pen so that a measured line
// and a stroked one come out alike.
QPen linePen(const QColor &colour, int width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// The rectangle a level or upright line fills, found by drawing it once;
// nothing when it is slanted or its pixels are not one solid rectangle.
std::optional<QRect> solidLineArea(const TicketItem &item)
{
    // A line from (10, 5) to (10, 50) is upright and goes on; one from (10, 5) to (20, 50) differs
    // in both directions and is left to the painter.
    if (item.x != item.x2 && item.y != item.y2)
        return std::nullopt;
    // Leaves room for the whole thickness of the stroke, to whichever side the painter rounds it.
    const int margin = item.penWidth + 2;
    const QRect box = QRect(QPoint(std::min(item.x, item.x2), std::min(item.y, item.y2)),
                            QPoint(std::max(item.x, item.x2), std::max(item.y, item.y2)))
                          .adjusted(-margin, -margin, margin, margin);
    QImage probe(box.size(), QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    {
        QPainter q(&probe);
        q.setRenderHint(QPainter::Antialiasing, false);
        q.setPen(linePen(Qt::black, item.penWidth));
        // The line keeps its ticket coordinates and is shifted by whole pixels only, so rounding
        // falls as it will on the ticket.
        q.translate(-box.topLeft());
        q.drawLine(item.x, item.y, item.x2, item.y2);
    }
    const QRect covered = inkedArea(probe);
    // When the line left no ink, covered is empty, the loops do not run, and an empty rectangle is
    // returned as a valid answer: there is nothing to fill.
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
        for (int x = covered.left(); x <= covered.right(); ++x) {
            // The probe was drawn in opaque black without antialiasing, so any other value inside
            // the bounds is a gap that a filled rectangle would wrongly cover.
            if (line[x] != qRgb(0, 0, 0))
                return std::nullopt;
        }
    }
    return covered.translated(box.topLeft());
}

// Skips a width or height of zero or less, which the box borders in draw() rely on: a box 3 high
// with a border of 3 asks for side bands 3 - 6 = -3 high.
void drawBand(QPainter &p, int x, int y, int w, int h, const QColor &c)
{
    if (w > 0 && h > 0)
        p.fillRect(x, y, w, h, c);
}

// Where a barcode's symbol of one pixel a module lands on the ticket.
QRect symbolArea(const TicketItem &item, const QImage &symbol)
{
    const int w = symbol.width() * item.module;
    // A QR symbol keeps its proportions, while the other kinds take the height the item gives. A
    // QR image of 33 x 33 at module 4 covers 132 x 132 pixels, whatever item.h says.
    const int h = item.barcode == BarcodeKind::Qr ? symbol.height() * item.module : item.h;
    return QRect(item.x, item.y, w, h);
}

// A barcode that cannot be drawn shows as a crossed-out box, so that nobody
// takes the ticket for one without a barcode.
void drawMissingBarcode(QPainter &p, const QRect &area, const QColor &colour)
{
    p.fillRect(area, Qt::white);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    // A pen 2 wide reaches one pixel to either side of its path. For an area from 0 to 40 the path
    // runs from 1 to 39, and the frame fills the area exactly without leaving it.
    const QRect inner = area.adjusted(1, 1, -1, -1);
    p.drawRect(inner);
    p.drawLine(inner.topLeft(), inner.bottomRight());
    p.drawLine(inner.bottomLeft(), inner.topRight());
    p.restore();
}

} // namespace

const TicketEngine::TextFace &TicketEngine::textFace(const TicketItem &item)
{
    // Size, weight and face sit in separate bits, so different fonts do not share a key: size 24,
    // bold, with a face of value 1 gives 0x180101.
    const TextFaceKey key = (quint64(quint32(item.size)) << 16) | (item.bold ? 0x100u : 0u) | quint8(item.face);
    auto it = m_faces.find(key);
    if (it == m_faces.end()) {
        QFont font(faceFamily(item.face));
        // Set in pixels and not in points, so the text keeps its size on the ticket whatever the
        // screen's resolution.
        font.setPixelSize(item.size);
        font.setBold(item.bold);
        font.setStyleStrategy(QFont::PreferAntialias);
        const QFontMetrics metrics(font);
        it = m_faces.insert(key, TextFace{font, metrics.ascent(), metrics.lineSpacing(), {}});
    }
    return *it;
}

const TicketEngine::TextLine &TicketEngine::textLine(const TextFace &face, const QString &line)
{
    auto it = face.lines.constFind(line);
    if (it != face.lines.constEnd())
        return *it;
    // Laid out once: its glyphs where the painter would place them for the
    // text drawn with its baseline at the face's ascent. A face keeps the
    // few hundred lines a route's tickets have.
    if (face.lines.size() >= 1024) {
        // Must come before the lines are cleared: their patches go with them, and m_patchBytes
        // would keep counting images that no longer exist.
        forgetPatches(face);
        face.lines.clear();
    }
    TextLine shaped;
    shaped.width = QFontMetrics(face.font).horizontalAdvance(line);
    QTextLayout layout(line, face.font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    if (l.isValid()) {
        // Wide enough that the text does not wrap. Only one line is created from the layout, so
        // anything wrapped to a second would be missing.
        l.setLineWidth(std::numeric_limits<int>::max() / 4);
        // Puts the baseline at the face's ascent even when the line's own differs, as it can with
        // glyphs from a substitute font: a face ascent of 20 and a line ascent of 18 move the line
        // down by 2.
        l.setPosition(QPointF(0, face.ascent - l.ascent()));
    }
    layout.endLayout();
    shaped.runs = layout.glyphRuns();
    return *face.lines.insert(line, shaped);
}

// Takes off m_patchBytes what drawTextLine() added for each patch, both images together. The
// shaped glyphs and the measured ink stay, so the lines remain usable.
void TicketEngine::forgetPatches(const TextFace &face)
{
    for (const TextLine &line : std::as_const(face.lines)) {
        for (const TextPatch &patch : line.patches)
            m_patchBytes -= patch.before.sizeInBytes() + patch.after.sizeInBytes();
        line.patches.clear();
    }
}

void TicketEngine::drawTextLine(QPainter &p, const TextLine &line, QPoint origin, QRgb colour, const QImage &target)
{
    // Only opaque targets at their own scale are patched (a patch is then
    // laid down by copying it), and only lines drawn before.
    const bool patched = target.format() == QImage::Format_RGB32 && target.devicePixelRatio() == 1.0;
    // The first drawing only marks the line, so a text that is shown once costs neither a probe
    // nor copies; patches begin with the second.
    if (!patched || !line.drawn) {
        line.drawn = true;
        for (const QGlyphRun &run : line.runs)
            p.drawGlyphRun(origin, run);
        return;
    }
    // Measured once with the text at (0, 0), then moved to each origin.
    if (!line.ink)
        line.ink = inkOf(line.runs);
    // Cut to the target, because samePixels() reads its scan lines directly and must not leave
    // them.
    const QRect area = line.ink->translated(origin) & target.rect();
    if (area.isEmpty())
        return; // drawn, it would all be clipped away
    for (const TextPatch &patch : line.patches) {
        // Antialiased edges mix the text's colour with what lies beneath, so a patch fits only
        // where the background is the same, pixel for pixel. The area is compared too, as it
        // depends on the target's size.
        if (patch.origin == origin && patch.colour == colour && patch.area == area
            && samePixels(target, area, patch.before)) {
            p.drawImage(area.topLeft(), patch.after);
            return;
        }
    }
    // Taken before the glyphs go down: this is the background a later call must find again for the
    // patch to apply.
    const QImage before = target.copy(area);
    for (const QGlyphRun &run : line.runs)
        p.drawGlyphRun(origin, run);
    // The few backgrounds a line is drawn on (a ticket's own items under it)
    // are kept; the oldest goes first.
    if (line.patches.size() >= kPatchesPerLine) {
        const TextPatch &oldest = line.patches.front();
        m_patchBytes -= oldest.before.sizeInBytes() + oldest.after.sizeInBytes();
        line.patches.erase(line.patches.begin());
    }
    // Painting on a QImage takes effect at once, so the second copy already holds the finished
    // text.
    TextPatch patch{origin, colour, area, before, target.copy(area)};
    const qsizetype bytes = patch.before.sizeInBytes() + patch.after.sizeInBytes();
    // Everything is dropped together, this line's own patches included, which brings the count
    // back to 0 before the new patch is added. A patch larger than the whole budget is still kept,
    // and goes when the next one comes.
    if (m_patchBytes + bytes > kPatchBudget) {
        for (const TextFace &face : std::as_const(m_faces))
            forgetPatches(face);
    }
    m_patchBytes += bytes;
    line.patches.push_back(std::move(patch));
}

TicketEngine::TicketEngine() = default;
TicketEngine::~TicketEngine() = default;

TicketEngine &TicketEngine::instance()
{
    static TicketEngine engine;
    return engine;
}

// Plug-ins already handed out by load() live on through their shared pointers, but references into
// m_faces or m_barcodes must not be used after this.
void TicketEngine::clear()
{
    m_entries.clear();
    m_barcodes.clear();
    m_faces.clear();
    // The patches were held by the lines in m_faces and went with them.
    m_patchBytes = 0;
}

TicketEngine::Stamp TicketEngine::stampOf(const QString &path)
{
    // One stat() of the file, its time as the system keeps it: the check
    // runs at every ticket drawn, and a time in local time would read the
    // time zone each time.
    Stamp s;
    s.path = path;
    struct stat st
    {
    };
    // If the file cannot be examined, size and modified stay as a new Stamp has them.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        s.size = st.st_size;
        // Whole milliseconds: 5 s and 250000000 ns give 5250.
        s.modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    }
    return s;
}

std::shared_ptr<const LoadedTicketPlugin> TicketEngine::load(const QString &path, TicketPluginError *error)
{
    if (path.isEmpty()) {
        if (error)
            *error = TicketPluginError{0, 0, QStringLiteral("no plug-in file is given")};
        return nullptr;
    }
    auto it = m_entries.find(path);
    if (it != m_entries.end()) {
        // An entry without stamps counts as changed, since nothing could show that it is still
        // current.
        bool same = !it->stamps.empty();
        for (const Stamp &s : it->stamps)
            same = same && stampOf(s.path) == s;
        if (same) {
            // Failures are cached like successes: the same error and a null plug-in come back
            // until one of the stamped files changes.
            if (error)
                *error = it->error;
            return it->plugin;
        }
    }
    Entry entry;
    std::shared_ptr<const LoadedTicketPlugin> plugin = read(path, entry);
    // Copied out before the entry is moved into the map.
    if (error)
        *error = entry.error;
    // Replaces an outdated entry; a caller still holding the old plug-in keeps it through its
    // shared pointer.
    m_entries.insert(path, std::move(entry));
    return plugin;
}

std::shared_ptr<const LoadedTicketPlugin> TicketEngine::read(const QString &path, Entry &entry)
{
    // Counts real readings only, as answers from the cache do not come through here.
    ++m_reads;
    // Stamped before reading: a change while reading reads again next time.
    entry.stamps.push_back(stampOf(path));
    std::optional<TicketPlugin> parsed = readTicketPluginFile(path, &entry.error);
    if (!parsed)
        return nullptr;

    auto loaded = std::make_shared<LoadedTicketPlugin>();
    loaded->path = path;
    loaded->plugin = std::move(*parsed);
    const QString folder = QFileInfo(path).absolutePath();
    const TicketFields sample = sampleFields(loaded->plugin);
    // Position in items, the key of barcodeAreas and lineAreas. draw() looks them up by the same
    // count, so it must go up for every item, whatever its kind.
    int index = 0;
    for (const TicketItem &item : std::as_const(loaded->plugin.items)) {
        QString why;
        // Keyed by the name the plug-in gives, so a picture used by several items is decoded once.
        if (item.kind == TicketItem::Kind::Picture && !loaded->pictures.contains(item.picture)) {
            QString resolved;
            QImage image;
            if (!resolveInside(folder, item.picture, resolved, why)) {
                entry.error = TicketPluginError{item.line, item.column, why};
                return nullptr;
            }
            // Stamped before decoding, and kept even if decoding fails, so that replacing a
            // damaged picture leads to a new reading.
            entry.stamps.push_back(stampOf(resolved));
            if (!decodePicture(resolved, item.picture, image, why)) {
                entry.error = TicketPluginError{item.line, item.column, why};
                return nullptr;
            }
            loaded->pictures.insert(item.picture, image);
        } else if (item.kind == TicketItem::Kind::Barcode) {
            // Tried with sample values now, so that a barcode that cannot work is reported with
            // its line and column at loading and not at a stop.
            const QImage symbol = makeBarcode(item.barcode, item.text.expand(sample), &why);
            if (symbol.isNull()) {
                entry.error = TicketPluginError{item.line, item.column,
                                                QStringLiteral("the barcode cannot be made: %1").arg(why)};
                return nullptr;
            }
            // Where a stop's values cannot be drawn, a mark of this size
            // stands in.
            loaded->barcodeAreas.insert(index, symbolArea(item, symbol));
        } else if (item.kind == TicketItem::Kind::Line) {
            // A line without a single solid rectangle gets no entry, which tells draw() to stroke
            // it with a pen.
            if (const std::optional<QRect> area = solidLineArea(item))
                loaded->lineAreas.insert(index, *area);
        }
        ++index;
    }
    // Reached only when every item has passed; the early returns leave the entry with an error and
    // no plug-in.
    entry.plugin = loaded;
    return loaded;
}

const TicketEngine::Symbol &TicketEngine::barcodeSymbol(const TicketItem &item, const QString &data)
{
    // The first two parts are plain numbers, so their bars end them clearly even when the data
    // contains a bar: "1|2|A|B" can only be kind 1, module 2 and data "A|B".
    const QString key =
        QString::number(int(item.barcode)) + QLatin1Char('|') + QString::number(item.module) + QLatin1Char('|') + data;
    auto it = m_barcodes.constFind(key);
    if (it != m_barcodes.constEnd())
        return *it;
    // A few hundred symbols at most are kept: a route has at most 301 stops.
    if (m_barcodes.size() >= 1024)
        m_barcodes.clear();
    Symbol symbol;
    symbol.image = makeDrawnBarcode(item.barcode, data, item.module, &symbol.row, &symbol.why);
    // A symbol that failed is kept as well, so its reason must not be empty: draw() repeats it
    // each time without asking for the symbol again.
    if (symbol.image.isNull() && symbol.why.isEmpty())
        symbol.why = QStringLiteral("the symbol cannot be made");
    // The reference may not outlast the next change to m_barcodes; draw() finishes with one symbol
    // before it asks for another.
    return *m_barcodes.insert(key, std::move(symbol));
}

QList<TicketPluginError> TicketEngine::draw(const LoadedTicketPlugin &loaded, QImage &target,
                                            const TicketFields &fields)
{
    QList<TicketPluginError> problems;
    if (target.isNull())
        return problems;
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The colour of the pen texts were last drawn with while it is still set.
    bool textPenSet = false;
    QRgb textPen = 0;
    for (int index = 0; index < loaded.plugin.items.size(); ++index) {
        const TicketItem &item = loaded.plugin.items.at(index);
        const QColor colour = rgb(item.colour);
        switch (item.kind) {
        case TicketItem::Kind::Text: {
            if (!textPenSet || textPen != colour.rgb()) {
                p.setPen(colour);
                textPenSet = true;
                textPen = colour.rgb();
            }
            const TextFace &face = textFace(item);
            // Split after the fields are filled in, so a line break inside a value starts a new
            // line too. An empty line draws nothing but still moves the next one down.
            const QStringList lines = item.text.expand(fields).split(QLatin1Char('\n'));
            int top = item.y;
            for (const QString &line : lines) {
                const TextLine &shaped = textLine(face, line);
                // item.x is the left edge, the middle or the right edge of each line. With x at
                // 100 and a width of 41, a centred line starts at 100 - 20 = 80 and a
                // right-aligned one at 59.
                int left = item.x;
                if (item.align == TicketAlign::Center)
                    left -= shaped.width / 2;
                else if (item.align == TicketAlign::Right)
                    left -= shaped.width;
                drawTextLine(p, shaped, QPoint(left, top), colour.rgb(), target);
                top += face.lineSpacing;
            }
            break;
        }
        case TicketItem::Kind::Line: {
            const auto area = loaded.lineAreas.constFind(index);
            if (area != loaded.lineAreas.constEnd()) {
                if (!area->isEmpty())
                    p.fillRect(*area, colour);
                break;
            }
            p.setPen(linePen(colour, item.penWidth));
            // The pen now belongs to this line, so the next text has to set its own again even if
            // its colour has not changed.
            textPenSet = false;
            p.drawLine(item.x, item.y, item.x2, item.y2);
            break;
        }
        case TicketItem::Kind::Box:
            if (item.fill) {
                p.fillRect(item.x, item.y, item.w, item.h, colour);
            } else {
                // The border is held to the box's own sides, so it cannot spill outside: a pen of
                // 5 on a box 3 wide and 10 high becomes 3.
                const int b = std::min({item.penWidth, item.w, item.h});
                // The top and bottom bands take the corners, and the side bands run between them.
                drawBand(p, item.x, item.y, item.w, b, colour);
                drawBand(p, item.x, item.y + item.h - b, item.w, b, colour);
                drawBand(p, item.x, item.y + b, b, item.h - 2 * b, colour);
                drawBand(p, item.x + item.w - b, item.y + b, b, item.h - 2 * b, colour);
            }
            break;
        case TicketItem::Kind::Barcode: {
            const QString data = item.text.expand(fields);
            const Symbol &symbol = barcodeSymbol(item, data);
            if (symbol.image.isNull()) {
                textPenSet = false;
                // The area was measured with the sample values in read(); 40 x 20 serves only if
                // the item has none recorded.
                drawMissingBarcode(p, loaded.barcodeAreas.value(index, QRect(item.x, item.y, 40, 20)), colour);
                problems.append(TicketPluginError{
                    item.line, item.column,
                    QStringLiteral("the barcode cannot be drawn with \"%1\": %2").arg(data.left(80), symbol.why)});
                break;
            }
            if (symbol.row) {
                // Every row of the bars is the same row of pixels.
                const QRect area(item.x, item.y, symbol.image.width(), item.h);
                if (!area.isEmpty()) {
                    QBrush bars(symbol.image);
                    // A texture repeats from the painter's origin and not from the filled area.
                    // Without the shift, a barcode at x 30 would begin 30 pixels into its bars.
                    bars.setTransform(QTransform::fromTranslate(item.x, item.y));
                    p.fillRect(area, bars);
                }
            } else {
                // The image has one pixel a module and is enlarged by drawing; smooth scaling is
                // not turned on, so the modules keep hard edges.
                p.drawImage(symbolArea(item, symbol.image), symbol.image);
            }
            break;
        }
        case TicketItem::Kind::Picture: {
            const auto pic = loaded.pictures.constFind(item.picture);
            if (pic == loaded.pictures.constEnd())
                break;
            // A width of 0 stands for the picture's own size, and item.h then has no effect.
            if (item.w > 0)
                p.drawImage(QRect(item.x, item.y, item.w, item.h), *pic);
            else
                p.drawImage(item.x, item.y, *pic);
            break;
        }
        }
    }
    return problems;
}

qint32 QV4_GetPlgInfo(const QString &path, PlgInfo &info)
{
    const auto loaded = TicketEngine::instance().load(path);
    if (!loaded)
        return 0;
    // Reached only after a successful load; on failure info keeps what the caller had in it.
    info = loaded->plugin.info;
    return 1;
}

void QV4_SetPlgComment(const QString &path, QWidget *commentBox)
{
    const auto loaded = TicketEngine::instance().load(path);
    if (!loaded || !commentBox)
        return;
    const QString text = loaded->plugin.notes.join(QLatin1Char('\n'));
    // The two text editors are separate classes in Qt, so each is tried in turn; a widget of any
    // other kind is left as it is.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(commentBox))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(commentBox))
        rich->setPlainText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(commentBox))
        line->setText(text);
}

void QV4_SetCorpAddList(const QString &path, QComboBox *list)
{
    const auto loaded = TicketEngine::instance().load(path);
    if (!loaded || !list)
        return;
    // Added after whatever the list already holds; a caller that wants only these names has to
    // empty it first.
    list->addItems(loaded->plugin.companies);
}

TicketFields ticketFieldsOf(const TicketPlugin &plugin, const QString &stop, const QString &date, const QString &time,
                            qint32 route, qint16 ticket, qint16 row, qint16 company)
{
    return TicketFields{
        stop, date, time, route, ticket, row, plugin.companyAt(company), plugin.companyPositionAt(company)};
}

void QV4_DrawSeiriken(const QString &path, QImage &surface, const QString &stop, const QString &date,
                      const QString &time, qint32 route, qint16 ticket, qint16 row, qint16 company)
{
    TicketEngine &engine = TicketEngine::instance();
    const auto loaded = engine.load(path);
    // The surface stays untouched when the plug-in cannot be loaded.
    if (!loaded)
        return;
    const QList<TicketPluginError> problems =
        engine.draw(*loaded, surface, ticketFieldsOf(loaded->plugin, stop, date, time, route, ticket, row, company));
    // Said once for each plug-in, stop and item: the ticket is drawn again at
    // every visit of the stop.
    static QSet<QString> told;
    for (const TicketPluginError &problem : problems) {
        const QString key = QStringLiteral("%1\n%2\n%3\n%4").arg(path).arg(row).arg(stop).arg(problem.line);
        if (told.contains(key))
            continue;
        // Keeps the set from growing without end; once it is emptied, a problem already told can
        // be printed again.
        if (told.size() >= 4096)
            told.clear();
        told.insert(key);
        qWarning("carnea: %s: stop %d (%s): %s", qPrintable(QDir::toNativeSeparators(path)), int(row), qPrintable(stop),
                 qPrintable(problem.toString()));
    }
}

} // namespace carnea
