// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fare/farefile.h"

#include "core/base/apperror.h"
#include "core/io/cp932.h"
#include "core/fare/hy3format.h"
#include "core/base/messages.h"
#include "core/io/regularfile.h"
#include "core/fare/routeentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>

namespace carnea {

namespace farefile_messages {
QString missingFile(const QString &path)
{
    // The file looked for, on a line of its own under the message.
    return QStringLiteral("指定した系統のデータがありません...\r\n  ファイル：%1").arg(QDir::toNativeSeparators(path));
}
QString noRecords() { return QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります..."); }
QString sectionTooLarge()
{
    return QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
}
} // namespace farefile_messages

namespace {

// Where only a differently cased name exists (12.HY3 for 12.hy3), that file.
QString resolveCase(const QString &path)
{
    QFileInfo info(path);
    QDir dir = info.dir();
    if (!dir.exists())
        return path;
    const QStringList hits = dir.entryList({info.fileName()}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : hits) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return path;
}

QString cutMessage(const QString &path, const hy3::FileShape &r)
{
    QString where;
    if (r.cutAt == hy3::CutAt::Count)
        where = QStringLiteral("データの数の途中で");
    else
        where = QStringLiteral("%1件目のデータの途中で").arg(r.cutRecord);
    return QStringLiteral("指定した系統のデータが途中で終わっています...\r\n"
                          "  ファイル：%1\r\n"
                          "  %2ファイルが終わりました(データの数：%3).")
        .arg(QDir::toNativeSeparators(path), where)
        .arg(r.count);
}

void fail(const QString &text) { showMessage(text); }

} // namespace

QString fareFilePath(const QString &folder, const QString &routeText)
{
    return withTrailingSeparator(folder) + routeNumberText(routeText) + QStringLiteral(".hy3");
}

bool ReadFareFile(const QString &folder, RouteState &route, FareTable &table)
{
    // Opening it is the existence check: a missing file is reported and never
    // created. Only a regular file is opened, so a FIFO or device named like
    // the route never blocks or floods the board. Where the name is not
    // found as written, a differently cased one is tried.
    QString path = fareFilePath(folder, route.RouteText);
    RegularFileReader file;
    int sysErrno = 0;
    FileReadError opened = file.open(path, &sysErrno);
    if (opened == FileReadError::NotFound) {
        const QString other = resolveCase(path);
        if (other != path) {
            path = other;
            opened = file.open(path, &sysErrno);
        }
    }
    const QFileInfo info(path);
    if (opened == FileReadError::NotFound && sysErrno == ENOENT && info.dir().exists()) {
        fail(farefile_messages::missingFile(path));
        return false;
    }
    if (opened != FileReadError::None) {
        fail(AppError::standardDescription(AppError::fileErrorNumber(opened, sysErrno, path)));
        return false;
    }

    // Reading, in one pass: the count, then the records the table has rows
    // for. Any records after those are only measured, never read or kept, so
    // a long or damaged file costs no more than a full table. The file is
    // closed before any message is shown.
    const hy3::ScanResult parsed = hy3::scan(file, kFareRows);
    file.close();
    if (parsed.error != FileReadError::None) {
        fail(AppError::standardDescription(parsed.error == FileReadError::TooLarge ? ErrorNumber::OutOfMemory
                                                                                   : ErrorNumber::DeviceIO));
        return false;
    }

    // The count, taken over at once.
    if (parsed.cutAt == hy3::CutAt::Count) {
        fail(cutMessage(path, parsed));
        return false;
    }
    const qint16 n = parsed.count;
    route.RowCount = n;

    // A route without records.
    if (n == 0) {
        fail(farefile_messages::noRecords());
        return false;
    }

    // The section must be at most N - 1. N - 1 of -32768 does not fit in
    // 16 bits.
    if (n == std::numeric_limits<qint16>::min()) {
        fail(AppError::standardDescription(ErrorNumber::Overflow));
        return false;
    }
    if (n - 1 < route.SectionNo) {
        fail(farefile_messages::sectionTooLarge());
        return false;
    }

    // The first row shown. Kept inside the table whatever section the
    // caller passed.
    route.CurrentIndex = static_cast<qint16>(qBound(0, route.SectionNo - 1, kFareRows - 1));

    // All N records must be in the file; a file that ends early changes
    // nothing in the table.
    if (!parsed.complete()) {
        fail(cutMessage(path, parsed));
        return false;
    }

    // The table replaced, record by record: every row the file has is set
    // (name, ticket number, then Fare(1) .. Fare(150), what setting the
    // cells one by one gives, in one row access), every row after it
    // cleared. A 302nd record has no row: the first 301 stay in the table
    // and the load stops with the index error.
    try {
        int e = 1;
        for (const hy3::RecordView &rec : parsed.records) {
            FareRecord &row = table.row(e);
            cp932::decodeInto(rec.name, row.Chimei);
            row.SeiriNum = rec.seiriNum;
            rec.faresInto(row.Fare);
            ++e;
        }
        table.clearRowsFrom(e);
        if (n > kFareRows)
            (void)table.row(kFareRows + 1);
    } catch (const AppError &error) {
        fail(error.description());
        return false;
    }
    return true;
}

} // namespace carnea
