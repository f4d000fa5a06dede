// SPDX-License-Identifier: GPL-3.0-or-later
// The zip module's work: a zip file's entries read with libzip.
#include "zipmodule.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>

#include <unistd.h>

namespace carnea::gtfs {

// Reads a zip file through libzip behind a table of five functions. linkedZipModule hands out the
// table, its open wraps the libzip handle in a ZipArchive, and the other four take that pointer.
// The index entriesOf gives with a name is what storedSizeOf and openEntryOf expect. Entry devices
// draw on the open archive, so closeArchive comes last.
struct ZipArchive
{
    zip_t *zip = nullptr;
};

namespace {

ZipArchive *openArchive(int fd, QString &error)
{
    int code = 0;
    zip_t *zip = zip_fdopen(fd, ZIP_RDONLY, &code);
    // libzip takes the descriptor over only on success, so after a failure it is still this
    // function's to close.
    if (!zip) {
        ::close(fd);
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return nullptr;
    }
    return new ZipArchive{zip};
}

void closeArchive(ZipArchive *archive)
{
    if (archive)
        zip_discard(archive->zip); // opened read-only: nothing to write back
    delete archive;
}

QList<std::pair<QString, quint64>> entriesOf(ZipArchive *archive)
{
    QList<std::pair<QString, quint64>> entries;
    const zip_int64_t count = zip_get_num_entries(archive->zip, 0);
    // i stays the archive's own index when a name is skipped: with entry 1 unreadable, 0 and 2 are
    // listed.
    for (zip_int64_t i = 0; i < count; ++i) {
        // ZIP_FL_ENC_GUESS has libzip convert names in other encodings to UTF-8, which fromUtf8
        // needs.
        const char *raw = zip_get_name(archive->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (raw)
            entries.append({QString::fromUtf8(raw), static_cast<quint64>(i)});
    }
    return entries;
}

bool storedSizeOf(ZipArchive *archive, quint64 index, qint64 &size, QString &error)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive->zip, index, 0, &st) != 0) {
        error = QString::fromLocal8Bit(zip_strerror(archive->zip));
        return false;
    }
    // Larger than any file is taken as what it says: more than any cap.
    size = (st.valid & ZIP_STAT_SIZE) ? qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX))) : -1;
    return true;
}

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
        // The device is closed while m_file is still valid; zip_fclose then frees the entry this
        // object owns.
        close();
        zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }

protected:
    // libzip's result is handed on unchanged: the bytes read, 0 at the end of the entry, -1 on an
    // error.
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

QIODevice *openEntryOf(ZipArchive *archive, quint64 index, QString &error)
{
    zip_file_t *file = zip_fopen_index(archive->zip, index, 0);
    if (!file) {
        error = QString::fromLocal8Bit(zip_strerror(archive->zip));
        return nullptr;
    }
    return new ZipEntryDevice(file);
}

} // namespace

const ZipModuleApi &linkedZipModule()
{
    static const ZipModuleApi api{openArchive, closeArchive, entriesOf, storedSizeOf, openEntryOf};
    return api;
}

} // namespace carnea::gtfs
