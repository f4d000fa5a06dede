// SPDX-License-Identifier: GPL-3.0-or-later
// The ticket plug-in engine: reads ".4SP" plug-ins (core/ticket/ticketplugin.h)
// with their pictures, keeps each one until its file changes, and draws
// tickets with Qt's painter, the IPA faces and zint barcodes.
//
// A ticket is drawn at every stop, so the engine keeps what comes back from
// one ticket to the next: each line of text shaped once, and from its second
// drawing on the pixels it gave over the pixels under it (drawn again at the
// same place over the same pixels, it is copied); each barcode's row of bars; the rectangle each level
// or upright line fills. What it draws is pixel for pixel what drawing every
// item afresh gives.
//
// The four calls the options page and the ticket preview use keep the names
// and arguments of the plug-in interface:
//   QV4_GetPlgInfo      the capability record; 0 when the file is no plug-in
//   QV4_SetPlgComment   the notes into a text box
//   QV4_SetCorpAddList  the company names appended to a drop-down list
//   QV4_DrawSeiriken    the ticket drawn into an image from its top left
//
// Everything runs on the thread that calls it; the engine is not shared
// between threads.
#pragma once

#include "core/ticket/ticketplugin.h"
#include "platform/ticketbarcode.h" // makeBarcode

#include <QDateTime>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QPainter;
class QWidget;

namespace carnea {

// A plug-in read from its file, with its pictures decoded.
struct LoadedTicketPlugin
{
    QString path;
    TicketPlugin plugin;
    QHash<QString, QImage> pictures; // by the path the plug-in names
    // Where each barcode stands (by item index), measured on the sample
    // values the plug-in was tried with.
    QHash<int, QRect> barcodeAreas;
    // The pixels of each level or upright line (by item index) where drawing
    // it fills exactly one rectangle, laid down as that rectangle.
    QHash<int, QRect> lineAreas;
};

class TicketEngine
{
public:
    TicketEngine();
    ~TicketEngine();

    // The engine of the program.
    static TicketEngine &instance();

    // The plug-in at path: read now, or the one kept since the plug-in file
    // and its pictures last changed (size and modification time). Null when
    // the file is not a valid plug-in; error then says why.
    std::shared_ptr<const LoadedTicketPlugin> load(const QString &path, TicketPluginError *error = nullptr);

    // Draws the ticket of plugin into target (painting over what is there,
    // clipped to target). A barcode whose data its kind cannot hold (a
    // negative ticket number in ITF data) is drawn as a crossed-out box and
    // named in the result, with its line and column and zint's reason.
    QList<TicketPluginError> draw(const LoadedTicketPlugin &plugin, QImage &target, const TicketFields &fields);

    // Forgets every kept plug-in.
    void clear();

    // How often a plug-in was read from its file (for tests of the cache).
    [[nodiscard]] int reads() const { return m_reads; }

private:
    struct Stamp
    {
        QString path;
        qint64 size = -1;
        qint64 modified = 0; // ms since the epoch
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    struct Entry
    {
        std::vector<Stamp> stamps; // the plug-in file first, then its pictures
        std::shared_ptr<const LoadedTicketPlugin> plugin;
        TicketPluginError error;
    };
    struct Symbol
    {
        // A linear symbol: one row at its drawn width (module pixels a
        // module), laid down as every row of its bars. A 2D symbol: one pixel
        // a module, scaled when drawn. Null when the data does not fit the
        // kind.
        QImage image;
        bool row = false;
        QString why;
    };
    // What drawing a line of text did to the pixels under it: drawn again at
    // the same place over the same pixels, it is the same picture, copied.
    struct TextPatch
    {
        QPoint origin;
        QRgb colour = 0;
        QRect area; // in the target, clipped to it
        QImage before;
        QImage after;
    };
    // A text face of the plug-ins with its measures, and the lines drawn in
    // it so far, each shaped once.
    struct TextLine
    {
        int width = 0;
        QList<QGlyphRun> runs;
        // Every pixel the runs may touch, around their origin: found when the
        // line is drawn the second time, as a line drawn only once (a time
        // of day) is never patched.
        mutable std::optional<QRect> ink;
        mutable bool drawn = false;
        mutable std::vector<TextPatch> patches;
    };
    struct TextFace
    {
        QFont font;
        int ascent = 0;
        int lineSpacing = 0;
        mutable QHash<QString, TextLine> lines;
    };
    using TextFaceKey = quint64; // pixel size, bold and face
    const TextFace &textFace(const TicketItem &item);
    const TextLine &textLine(const TextFace &face, const QString &line);
    void drawTextLine(QPainter &p, const TextLine &line, QPoint origin, QRgb colour, const QImage &target);
    void forgetPatches(const TextFace &face);

    static Stamp stampOf(const QString &path);
    std::shared_ptr<const LoadedTicketPlugin> read(const QString &path, Entry &entry);
    const Symbol &barcodeSymbol(const TicketItem &item, const QString &data);

    QHash<QString, Entry> m_entries;
    // The last symbols made, by kind and data.
    QHash<QString, Symbol> m_barcodes;
    QHash<TextFaceKey, TextFace> m_faces;
    qsizetype m_patchBytes = 0; // of every TextPatch kept
    int m_reads = 0;
};

// The fields a ticket of plugin is drawn with, from the arguments of
// QV4_DrawSeiriken (company is the list position, -1 for none chosen).
TicketFields ticketFieldsOf(const TicketPlugin &plugin, const QString &stop, const QString &date, const QString &time,
                            qint32 route, qint16 ticket, qint16 row, qint16 company);

qint32 QV4_GetPlgInfo(const QString &path, PlgInfo &info);
void QV4_SetPlgComment(const QString &path, QWidget *commentBox);
void QV4_SetCorpAddList(const QString &path, QComboBox *list);
// Draws the ticket; a barcode that cannot be drawn is said on standard error,
// once for each plug-in, stop and barcode.
void QV4_DrawSeiriken(const QString &path, QImage &surface, const QString &stop, const QString &date,
                      const QString &time, qint32 route, qint16 ticket, qint16 row, qint16 company);

} // namespace carnea
