#include "zipsource.h"

#include "core/io/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <zip.h>

#include <unistd.h>

namespace carnea::gtfs {

struct ZipSource::Archive
{
    zip_t *zip = nullptr;
    QHash<QString, zip_uint64_t> entries; // feed file name -> entry index
    ~Archive()
    {
        if (zip)
            zip_discard(zip); // opened read-only: nothing to write back
    }
};

ZipSource::~ZipSource() = default;

std::unique_ptr<ZipSource> ZipSource::open(const QString &path, QString &error)
{
    QFile file;
    int sysErrno = 0;
    const FileReadError opened = openRegularFile(file, path, &sysErrno);
    if (opened != FileReadError::None) {
        error = fileReadErrorText(opened, sysErrno);
        return nullptr;
    }
    const int fd = ::dup(file.handle());
    file.close();
    if (fd < 0) {
        error = QString::fromLocal8Bit(strerror(errno));
        return nullptr;
    }
    int code = 0;
    zip_t *zip = zip_fdopen(fd, ZIP_RDONLY, &code);
    if (!zip) {
        ::close(fd);
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = QStringLiteral("not a zip file that can be read (%1)").arg(QString::fromLocal8Bit(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return nullptr;
    }
    std::unique_ptr<ZipSource> source(new ZipSource);
    source->m_archive = std::make_unique<Archive>();
    source->m_archive->zip = zip;

    // The files at the top, or else those of the one folder that holds
    // stops.txt.
    QHash<QString, zip_uint64_t> top;
    QHash<QString, QHash<QString, zip_uint64_t>> folders;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            continue;
        const QString name = QString::fromUtf8(raw);
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        if (slash < 0)
            top.insert(name, static_cast<zip_uint64_t>(i));
        else if (name.indexOf(QLatin1Char('/'), slash + 1) < 0)
            folders[name.left(slash)].insert(name.mid(slash + 1), static_cast<zip_uint64_t>(i));
    }
    if (top.contains(QStringLiteral("stops.txt"))) {
        source->m_archive->entries = top;
    } else {
        int holding = 0;
        for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
            if (it->contains(QStringLiteral("stops.txt"))) {
                source->m_archive->entries = *it;
                ++holding;
            }
        }
        if (holding != 1)
            source->m_archive->entries = top;
    }
    return source;
}

FeedFile ZipSource::read(const QString &name, qint64 cap)
{
    FeedFile f;
    const auto it = m_archive->entries.constFind(name);
    if (it == m_archive->entries.cend())
        return f;
    f.present = true;
    zip_t *zip = m_archive->zip;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, *it, 0, &st) != 0) {
        f.error = QString::fromLocal8Bit(zip_strerror(zip));
        return f;
    }
    const QString tooLarge = tooLargeText(cap) + QStringLiteral(" unpacked");
    // The stored size is checked first, and the data read is capped too,
    // since the stored size may lie.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(cap)) {
        f.error = tooLarge;
        return f;
    }
    zip_file_t *zf = zip_fopen_index(zip, *it, 0);
    if (!zf) {
        f.error = QString::fromLocal8Bit(zip_strerror(zip));
        return f;
    }
    QByteArray data;
    if (st.valid & ZIP_STAT_SIZE)
        data.reserve(static_cast<qsizetype>(st.size));
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t got = zip_fread(zf, buffer, sizeof buffer);
        if (got < 0) {
            f.error = QString::fromLocal8Bit(zip_file_strerror(zf));
            break;
        }
        if (got == 0)
            break;
        if (data.size() + got > cap) {
            f.error = tooLarge;
            break;
        }
        data.append(buffer, static_cast<qsizetype>(got));
    }
    zip_fclose(zf);
    if (f.error.isEmpty())
        f.data = std::move(data);
    return f;
}

std::unique_ptr<FeedSource> openFeed(const QString &path, QString &error)
{
    const QFileInfo info(path);
    if (info.isDir())
        return std::make_unique<FolderSource>(path);
    if (!info.exists()) {
        error = QStringLiteral("no such file or folder");
        return nullptr;
    }
    return ZipSource::open(path, error);
}

} // namespace carnea::gtfs
