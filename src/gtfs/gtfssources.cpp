// SPDX-License-Identifier: GPL-3.0-or-later
// Where a GTFS feed's files are read from: a folder or memory, within the
// caps of what one import reads.
#include "gtfs/gtfs.h"

#include "core/io/regularfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace carnea::gtfs {

QString tooLargeText(qint64 cap)
{
    if (cap >= (1 << 20) && cap % (1 << 20) == 0)
        return QStringLiteral("larger than %1 MiB").arg(cap >> 20);
    return QStringLiteral("larger than %1 bytes").arg(cap);
}

FeedStream FeedSource::open(const QString &name)
{
    const qint64 cap = std::max<qint64>(std::min(m_fileCap, m_totalCap - m_used), 0);
    FeedStream f = openFile(name, cap);
    f.cap = cap;
    if (f.tooLarge.isEmpty())
        f.tooLarge = tooLargeText(cap);
    return f;
}

FeedFile FeedSource::file(const QString &name)
{
    FeedStream s = open(name);
    FeedFile f;
    f.present = s.present;
    f.error = s.error;
    if (!s.present || !s.error.isEmpty())
        return f;
    // The whole file in one read where its size is known (one more byte
    // tells that it grew), in growing pieces where it is not.
    QIODevice &device = *s.device;
    qint64 known = s.size;
    if (known < 0 && !device.isSequential())
        known = device.size();
    QByteArray data;
    qint64 have = 0;
    // Never more than one byte past the cap is read.
    qint64 want = std::min(known >= 0 ? known : qint64(1) << 16, s.cap) + 1;
    for (;;) {
        data.resize(qsizetype(have + want));
        const qint64 got = device.read(data.data() + have, want);
        if (got < 0) {
            f.error = device.errorString();
            break;
        }
        if (got == 0)
            break;
        have += got;
        if (have > s.cap) {
            f.error = s.tooLarge;
            break;
        }
        want = std::min(std::max<qint64>(qint64(1) << 16, have), s.cap + 1 - have);
    }
    data.resize(qsizetype(have));
    countRead(have);
    if (f.error.isEmpty())
        f.data = std::move(data);
    return f;
}

FeedStream FolderSource::openFile(const QString &name, qint64 cap)
{
    FeedStream f;
    auto file = std::make_unique<QFile>();
    int sysErrno = 0;
    // The reader takes large pieces: no buffer of the file's own between.
    const FileReadError e =
        openRegularFile(*file, QDir(m_folder).filePath(name), &sysErrno, QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (e == FileReadError::NotFound)
        return f;
    f.present = true;
    if (e != FileReadError::None)
        f.error = fileReadErrorText(e, sysErrno);
    else if (file->size() > cap)
        f.error = tooLargeText(cap);
    else
        f.device = std::move(file);
    return f;
}

qint64 FolderSource::sizeOf(const QString &name) const
{
    struct stat st
    {
    };
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(name));
    if (::stat(path.constData(), &st) != 0)
        return errno == ENOENT ? 0 : -1;
    return S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

std::unique_ptr<FeedSource> FolderSource::beside() const
{
    auto other = std::make_unique<FolderSource>(m_folder);
    other->setCaps(fileCap(), totalCap());
    return other;
}

std::unique_ptr<FeedSource> MemorySource::beside() const
{
    auto other = std::make_unique<MemorySource>();
    other->files = files;
    other->setCaps(fileCap(), totalCap());
    return other;
}

FeedStream MemorySource::openFile(const QString &name, qint64 cap)
{
    FeedStream f;
    const auto it = files.constFind(name);
    if (it == files.cend())
        return f;
    f.present = true;
    if (it->size() > cap) {
        f.error = tooLargeText(cap);
        return f;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(*it);
    buffer->open(QIODevice::ReadOnly);
    f.device = std::move(buffer);
    return f;
}

} // namespace carnea::gtfs
