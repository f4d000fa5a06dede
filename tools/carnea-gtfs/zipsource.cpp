// SPDX-License-Identifier: GPL-3.0-or-later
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
        error =
            QStringLiteral("not a zip file that can be read (%1)").arg(QString::fromLocal8Bit(zip_error_strerror(&ze)));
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

namespace {

// One file of the archive as it unpacks, read a piece at a time.
class ZipEntryDevice : public QIODevice
{
public:
    explicit ZipEntryDevice(zip_file_t *file)
        : m_file(file)
    {
        open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override
    {
        close();
        zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const zip_int64_t got = zip_fread(m_file, data, static_cast<zip_uint64_t>(maxSize));
        if (got < 0)
            setErrorString(QString::fromLocal8Bit(zip_file_strerror(m_file)));
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
};

} // namespace

FeedStream ZipSource::openFile(const QString &name, qint64 cap)
{
    FeedStream f;
    const auto it = m_archive->entries.constFind(name);
    if (it == m_archive->entries.cend())
        return f;
    f.present = true;
    // The stored size is checked first, and what unpacks is capped too,
    // since the stored size may lie.
    f.tooLarge = tooLargeText(cap) + QStringLiteral(" unpacked");
    zip_t *zip = m_archive->zip;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, *it, 0, &st) != 0) {
        f.error = QString::fromLocal8Bit(zip_strerror(zip));
        return f;
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(cap)) {
        f.error = f.tooLarge;
        return f;
    }
    zip_file_t *zf = zip_fopen_index(zip, *it, 0);
    if (!zf) {
        f.error = QString::fromLocal8Bit(zip_strerror(zip));
        return f;
    }
    f.device = std::make_unique<ZipEntryDevice>(zf);
    if (st.valid & ZIP_STAT_SIZE)
        f.size = qint64(st.size);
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
