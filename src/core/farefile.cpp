#include "core/farefile.h"

#include "core/apperror.h"
#include "core/cp932.h"
#include "core/hy3format.h"
#include "core/messages.h"
#include "core/routeentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace carnea {

namespace farefile_messages {
QString missingFile()
{
    return QStringLiteral("指定した系統のデータがありません...");
}
QString noRecords()
{
    return QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
}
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
    if (info.exists())
        return path;
    QDir dir = info.dir();
    if (!dir.exists())
        return path;
    const QStringList hits = dir.entryList({info.fileName()}, QDir::Files | QDir::Hidden | QDir::System,
                                           QDir::Name);
    for (const QString &name : hits) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return path;
}

QString cutMessage(const QString &path, const hy3::ParseResult &r)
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

ErrorNumber openError(QFileDevice::FileError e, const QFileInfo &info)
{
    if (!info.dir().exists())
        return ErrorNumber::PathNotFound;
    switch (e) {
    case QFileDevice::PermissionsError:
        return ErrorNumber::PermissionDenied;
    case QFileDevice::ReadError:
        return ErrorNumber::DeviceIO;
    default:
        return ErrorNumber::PathFileAccess;
    }
}

void fail(const QString &text)
{
    showMessage(text);
}

} // namespace

QString fareFilePath(const QString &folder, const QString &routeText)
{
    return withTrailingSeparator(folder) + routeNumberText(routeText) + QStringLiteral(".hy3");
}

bool ReadFareFile(const QString &folder, RouteState &route, FareTable &table)
{
    // 1. The path.
    const QString path = resolveCase(fareFilePath(folder, route.RouteText));
    const QFileInfo info(path);

    // 2. The existence check; a missing file is never created.
    if (!info.exists() && info.dir().exists()) {
        fail(farefile_messages::missingFile());
        return false;
    }

    // 3. Open for binary reading; the file is read whole and closed at once.
    QByteArray data;
    {
        QFile file(path);
        if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
            const ErrorNumber e = info.isDir() ? ErrorNumber::PathFileAccess : openError(file.error(), info);
            fail(AppError::standardDescription(e));
            return false;
        }
        data = file.readAll();
        const bool readFailed = file.error() != QFileDevice::NoError;
        file.close();
        if (readFailed) {
            fail(AppError::standardDescription(ErrorNumber::DeviceIO));
            return false;
        }
    }

    // 4. The count, taken over at once.
    const hy3::ParseResult parsed = hy3::parse(data);
    if (parsed.cutAt == hy3::CutAt::Count) {
        fail(cutMessage(path, parsed));
        return false;
    }
    const qint16 n = parsed.count;
    route.RowCount = n;

    // 5. No records.
    if (n == 0) {
        fail(farefile_messages::noRecords());
        return false;
    }

    // 6. The section must be at most N - 1. N - 1 of -32768 does not fit in
    // 16 bits.
    if (n == std::numeric_limits<qint16>::min()) {
        fail(AppError::standardDescription(ErrorNumber::Overflow));
        return false;
    }
    if (n - 1 < route.SectionNo) {
        fail(farefile_messages::sectionTooLarge());
        return false;
    }

    // 7. The first row shown. Kept inside the table whatever section the
    // caller passed.
    route.CurrentIndex = static_cast<qint16>(qBound(0, route.SectionNo - 1, kFareRows - 1));

    // 8. All N records must be in the file; a file that ends early changes
    // nothing in the table.
    if (!parsed.complete()) {
        fail(cutMessage(path, parsed));
        return false;
    }

    // 9 and 10. Replace the table; a 302nd record has no row.
    table.ClearFareTable();
    try {
        int e = 1;
        for (const hy3::Record &rec : parsed.records) {
            // Name, ticket number, then Fare(1) .. Fare(150): what setting
            // the cells one by one gives, in one row access.
            FareRecord &row = table.row(e);
            row.Chimei = cp932::decode(rec.name);
            row.SeiriNum = rec.seiriNum;
            row.Fare = rec.fares;
            ++e;
        }
    } catch (const AppError &error) {
        fail(error.description());
        return false;
    }
    return true;
}

} // namespace carnea
