// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/writefile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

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
// data, flushed and closed, ready to be renamed over the target.
struct Written
{
    QByteArray target;
    QByteArray temp;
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
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        return ioError(e);
    }
    out = Written{target, temp};
    return result;
}

} // namespace

FileWriteResult writeFileSafely(const QString &path, QByteArrayView data) { return writeFilesSafely({{path, data}}); }

FileWriteResult writeFilesSafely(const std::vector<std::pair<QString, QByteArrayView>> &files, int *failed)
{
    ignoreFileSizeSignal();
    std::vector<Written> written;
    written.reserve(files.size());
    const auto dropAll = [&] {
        for (const Written &w : written)
            ::unlink(w.temp.constData());
    };
    for (size_t i = 0; i < files.size(); ++i) {
        Written w;
        const FileWriteResult result = writeBeside(files[i].first, files[i].second, w);
        if (!result.ok()) {
            dropAll();
            if (failed)
                *failed = int(i);
            return result;
        }
        written.push_back(std::move(w));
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
