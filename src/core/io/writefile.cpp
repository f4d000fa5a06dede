// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/writefile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace carnea {
namespace {

std::function<int(qint64)> &writeFault()
{
    static std::function<int(qint64)> fault;
    return fault;
}

FileWriteResult ioError(int e)
{
    FileWriteResult r;
    r.error = FileWriteResult::Error::Io;
    r.sysErrno = e != 0 ? e : EIO;
    return r;
}

// The file that is replaced: path itself, or where its symbolic links lead.
// Empty with the result set when the target may not be replaced.
QByteArray resolveTarget(const QByteArray &native, FileWriteResult &result, mode_t &mode, bool &exists)
{
    struct stat st
    {
    };
    exists = false;
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT) {
            result = ioError(errno);
            return {};
        }
        return native; // nothing there yet: it is made
    }
    QByteArray target = native;
    if (S_ISLNK(st.st_mode)) {
        if (::stat(native.constData(), &st) != 0) {
            if (errno != ENOENT) {
                result = ioError(errno);
                return {};
            }
            // A link to nothing yet: the file is made where it points.
            const QByteArray linked = QFile::encodeName(QFile::symLinkTarget(QFile::decodeName(native)));
            return linked.isEmpty() ? native : linked;
        }
        char *real = ::realpath(native.constData(), nullptr);
        if (!real) {
            result = ioError(errno);
            return {};
        }
        target = QByteArray(real);
        std::free(real);
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = FileWriteResult::Error::NotRegular;
        return {};
    }
    exists = true;
    mode = st.st_mode & 07777;
    return target;
}

// Data is written in pieces of at most this size, so that a failure half-way
// (the disk filling up) is a real case that the tests can make.
constexpr qint64 kPiece = 256 * 1024;

bool writeAll(int fd, QByteArrayView data, int &err)
{
    qint64 done = 0;
    const qint64 total = data.size();
    while (done < total) {
        if (const auto &fault = writeFault()) {
            if (const int e = fault(done)) {
                err = e;
                return false;
            }
        }
        const ssize_t n = ::write(fd, data.data() + done, size_t(std::min(kPiece, total - done)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

QString FileWriteResult::text() const
{
    switch (error) {
    case Error::None:
        return QString();
    case Error::NotRegular:
        return QStringLiteral("exists and is not a regular file");
    case Error::Io:
        return QString::fromLocal8Bit(std::strerror(sysErrno));
    }
    return QString();
}

void ignoreFileSizeSignal()
{
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

namespace {

// One file written beside its target: the temporary file holds the whole
// data, still open until it is flushed and closed, and then ready to be
// renamed over the target.
struct Written
{
    QByteArray target;
    QByteArray temp;
    int fd = -1;
};

FileWriteResult writeBeside(const QString &path, QByteArrayView data, Written &out)
{
    FileWriteResult result;
    if (path.isEmpty())
        return ioError(ENOENT);
    mode_t mode = 0;
    bool exists = false;
    const QByteArray target = resolveTarget(QFile::encodeName(path), result, mode, exists);
    if (target.isEmpty())
        return result;

    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return ioError(errno);
    auto fail = [&](int e) {
        ::close(fd);
        ::unlink(temp.constData());
        return ioError(e);
    };
    if (!exists) {
        // A new file gets what the umask allows, as open(2) would give it.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    int err = 0;
    if (!writeAll(fd, data, err))
        return fail(err);
#if defined(__linux__)
    // The disk starts on the data now, so that the files written together
    // are on their way at once and each flush below waits less. (A failure
    // here is the flush's to tell.)
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    out = Written{target, temp, fd};
    return result;
}

// The data of a file written beside its target flushed to the disk and the
// file closed; on an error it is removed.
FileWriteResult finish(Written &w)
{
    const int fd = std::exchange(w.fd, -1);
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int e = errno;
        ::close(fd);
        ::unlink(w.temp.constData());
        return ioError(e);
    }
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(w.temp.constData());
        return ioError(e);
    }
    return FileWriteResult();
}

} // namespace

FileWriteResult writeFileSafely(const QString &path, QByteArrayView data) { return writeFilesSafely({{path, data}}); }

FileWriteResult writeFilesSafely(const std::vector<std::pair<QString, QByteArrayView>> &files, int *failed)
{
    ignoreFileSizeSignal();
    // Every file is written first and then each flushed and closed, in the
    // same order, so that the disk takes them together; what fails first in
    // that order is the error, as if each file were written and flushed
    // before the next.
    std::vector<Written> written;
    written.reserve(files.size());
    FileWriteResult result;
    size_t failedAt = 0;
    for (size_t i = 0; i < files.size() && result.ok(); ++i) {
        Written w;
        result = writeBeside(files[i].first, files[i].second, w);
        if (result.ok())
            written.push_back(std::move(w));
        else
            failedAt = i;
    }
    // Every file written comes before the one whose write failed, if any:
    // a failed flush is the first failure.
    for (size_t i = 0; i < written.size(); ++i) {
        const FileWriteResult flushed = finish(written[i]);
        if (!flushed.ok()) {
            result = flushed;
            failedAt = i;
            // The rest are not flushed: nothing of them is kept.
            for (size_t j = i + 1; j < written.size(); ++j) {
                ::close(std::exchange(written[j].fd, -1));
                ::unlink(written[j].temp.constData());
            }
            break;
        }
    }
    if (!result.ok()) {
        for (size_t i = 0; i < written.size() && i < failedAt; ++i)
            ::unlink(written[i].temp.constData());
        if (failed)
            *failed = int(failedAt);
        return result;
    }
    for (size_t i = 0; i < written.size(); ++i) {
        if (::rename(written[i].temp.constData(), written[i].target.constData()) != 0) {
            const int e = errno;
            for (size_t j = i; j < written.size(); ++j)
                ::unlink(written[j].temp.constData());
            if (failed)
                *failed = int(i);
            return ioError(e);
        }
    }
    return FileWriteResult();
}

void setWriteFaultForTesting(std::function<int(qint64 written)> fault) { writeFault() = std::move(fault); }

} // namespace carnea
