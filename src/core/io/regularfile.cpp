// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/regularfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace carnea {
namespace {

FileReadError fromErrno(int e)
{
    switch (e) {
    case ENOENT:
    case ENOTDIR:
        return FileReadError::NotFound;
    case EACCES:
    case EPERM:
        return FileReadError::PermissionDenied;
    case ENXIO: // a socket, or a device without its driver
    case ENODEV:
    case EISDIR:
        return FileReadError::NotRegular;
    case EFBIG:
    case EOVERFLOW:
    case ENOMEM:
        return FileReadError::TooLarge;
    default:
        return FileReadError::ReadFailed;
    }
}

// The descriptor of the regular file at path, or -1 with error set; size,
// when given, receives the file's size.
int openDescriptor(const QString &path, FileReadError &error, int &sysErrno, qint64 *size = nullptr)
{
    error = FileReadError::None;
    sysErrno = 0;
    if (path.isEmpty()) {
        error = FileReadError::NotFound;
        sysErrno = ENOENT;
        return -1;
    }
    const QByteArray native = QFile::encodeName(path);
    if (native.contains('\0')) {
        error = FileReadError::NotFound;
        sysErrno = ENOENT;
        return -1;
    }

    // Look before opening, so a device is never opened at all ...
    struct stat st
    {
    };
    if (::stat(native.constData(), &st) != 0) {
        sysErrno = errno;
        error = fromErrno(sysErrno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = FileReadError::NotRegular;
        return -1;
    }

    // ... and check the descriptor itself, since the name may have been
    // replaced meanwhile. O_NONBLOCK keeps open() from waiting for a FIFO's
    // writer; O_NOCTTY keeps a terminal from becoming ours.
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        sysErrno = errno;
        error = fromErrno(sysErrno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        sysErrno = errno;
        error = FileReadError::ReadFailed;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = FileReadError::NotRegular;
        ::close(fd);
        return -1;
    }
    // Of the flags F_SETFL sets (O_APPEND, O_ASYNC, O_DIRECT, O_NOATIME,
    // O_NONBLOCK) the descriptor has only O_NONBLOCK, from open() above:
    // setting none clears it, without a call to read them first.
    ::fcntl(fd, F_SETFL, 0);
    if (size)
        *size = st.st_size;
    return fd;
}

} // namespace

int openRegularDescriptor(const QString &path, FileReadError *error, int *sysErrno)
{
    FileReadError e;
    int n;
    const int fd = openDescriptor(path, e, n);
    if (error)
        *error = e;
    if (sysErrno)
        *sysErrno = n;
    return fd;
}

FileReadError openRegularFile(QFile &file, const QString &path, int *sysErrno, QIODevice::OpenMode mode)
{
    if (file.isOpen())
        file.close();
    FileReadError error;
    int e;
    const int fd = openDescriptor(path, error, e);
    if (sysErrno)
        *sysErrno = e;
    if (fd < 0)
        return error;
    mode &= QIODevice::Unbuffered;
    if (!file.open(fd, QIODevice::ReadOnly | mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileReadError::ReadFailed;
    }
    return FileReadError::None;
}

RegularFileReader::~RegularFileReader() { close(); }

FileReadError RegularFileReader::open(const QString &path, int *sysErrno)
{
    close();
    FileReadError error;
    int e;
    m_fd = openDescriptor(path, error, e, &m_size);
    if (sysErrno)
        *sysErrno = e;
    if (m_fd < 0)
        return error;
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return FileReadError::None;
}

void RegularFileReader::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_size = 0;
    if (isOpen())
        QIODevice::close();
}

qint64 RegularFileReader::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize) {
        const ssize_t got = ::pread(m_fd, data + done, static_cast<size_t>(maxSize - done), pos() + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

qint64 RegularFileReader::writeData(const char *, qint64) { return -1; }

FileReadResult readUpTo(QFile &file, qint64 maxBytes)
{
    FileReadResult result;
    if (maxBytes <= 0)
        return result;
    // Grow with what actually arrives, so a size that lies costs nothing.
    constexpr qint64 kChunk = 1 << 16;
    try {
        qint64 have = 0;
        while (have < maxBytes) {
            const qint64 want = qMin(kChunk, maxBytes - have);
            result.data.resize(have + want);
            const qint64 got = file.read(result.data.data() + have, want);
            if (got < 0) {
                result.data.clear();
                result.error = FileReadError::ReadFailed;
                result.sysErrno = errno;
                return result;
            }
            have += got;
            if (got == 0)
                break;
        }
        result.data.resize(have);
    } catch (const std::bad_alloc &) {
        result.data = QByteArray();
        result.error = FileReadError::TooLarge;
        result.sysErrno = ENOMEM;
    }
    return result;
}

FileReadResult readRegularFile(const QString &path, qint64 cap)
{
    FileReadResult result;
    QFile file;
    result.error = openRegularFile(file, path, &result.sysErrno);
    if (!result.ok())
        return result;
    if (cap < 0)
        cap = 0;
    if (file.size() > cap) {
        result.error = FileReadError::TooLarge;
        return result;
    }
    // One byte past the cap tells a file that grew (or whose size the system
    // does not know) from one that fits.
    result = readUpTo(file, cap + 1);
    if (result.ok() && result.data.size() > cap) {
        result.data = QByteArray();
        result.error = FileReadError::TooLarge;
    }
    return result;
}

QString fileReadErrorText(FileReadError error, int sysErrno)
{
    switch (error) {
    case FileReadError::None:
        return QString();
    case FileReadError::NotFound:
        return QStringLiteral("no such file");
    case FileReadError::NotRegular:
        return QStringLiteral("not a regular file");
    case FileReadError::PermissionDenied:
        return QStringLiteral("permission denied");
    case FileReadError::TooLarge:
        return QStringLiteral("file too large");
    case FileReadError::ReadFailed:
        break;
    }
    if (sysErrno != 0)
        return QStringLiteral("cannot read: %1").arg(QString::fromLocal8Bit(std::strerror(sysErrno)));
    return QStringLiteral("cannot read");
}

bool isNonRegularTarget(const QString &path)
{
    struct stat st
    {
    };
    const QByteArray native = QFile::encodeName(path);
    return ::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

} // namespace carnea
