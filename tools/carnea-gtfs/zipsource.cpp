// SPDX-License-Identifier: GPL-3.0-or-later
#include "zipsource.h"

#include "core/base/installation.h"
#include "core/io/regularfile.h"
#include "platform/programmodule.h"
#include "zipmodule.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

namespace carnea::gtfs {

struct ZipSource::Archive
{
    const ZipModuleApi *zip = nullptr;
    ZipArchive *archive = nullptr;
    QHash<QString, quint64> entries; // feed file name -> entry index
    ~Archive() { zip->close(archive); }
};

ZipSource::~ZipSource() = default;

namespace {

// The zip module, loaded at the first zip file, or why it cannot be.
struct ZipModule
{
    const ZipModuleApi *api = nullptr;
    QString error;
};

const ZipModule &zipModule()
{
    static const ZipModule module = [] {
        ZipModule m;
        // The modules of the program this tool is installed or copied with:
        // the tool's folder under the program's name, so that a portable
        // copy is known by the program's marker beside it.
        const Installation program(QCoreApplication::applicationDirPath(), QStringLiteral(CARNEA_PROGRAM_NAME));
        const QString name = QStringLiteral("zip");
        m.api = static_cast<const ZipModuleApi *>(
            ProgramModule::loadFile(name, ProgramModule::path(program, name), &m.error));
        return m;
    }();
    return module;
}

// Opens the zip file of a feed as the regular file it must be, or says why
// it cannot be.
bool openZipFile(QFile &file, const QString &path, QString &error)
{
    int sysErrno = 0;
    const FileReadError opened = openRegularFile(file, path, &sysErrno);
    if (opened == FileReadError::None)
        return true;
    error = fileReadErrorText(opened, sysErrno);
    return false;
}

} // namespace

std::unique_ptr<ZipSource> ZipSource::open(const QString &path, QString &error)
{
    QFile file;
    if (!openZipFile(file, path, error))
        return nullptr;
    const ZipModule &module = zipModule();
    if (!module.api) {
        error = QStringLiteral("zip files cannot be read: %1").arg(module.error);
        return nullptr;
    }
    return fromFile(file, *module.api, error);
}

std::unique_ptr<ZipSource> ZipSource::open(const QString &path, const ZipModuleApi &zip, QString &error)
{
    QFile file;
    if (!openZipFile(file, path, error))
        return nullptr;
    return fromFile(file, zip, error);
}

std::unique_ptr<ZipSource> ZipSource::fromFile(QFile &file, const ZipModuleApi &zip, QString &error)
{
    const int fd = ::dup(file.handle());
    file.close();
    if (fd < 0) {
        error = QString::fromLocal8Bit(strerror(errno));
        return nullptr;
    }
    QString why;
    ZipArchive *archive = zip.open(fd, why);
    if (!archive) {
        error = QStringLiteral("not a zip file that can be read (%1)").arg(why);
        return nullptr;
    }
    std::unique_ptr<ZipSource> source(new ZipSource);
    source->m_archive = std::make_unique<Archive>();
    source->m_archive->zip = &zip;
    source->m_archive->archive = archive;

    // The files at the top, or else those of the one folder that holds
    // stops.txt.
    QHash<QString, quint64> top;
    QHash<QString, QHash<QString, quint64>> folders;
    for (const auto &[name, index] : zip.entries(archive)) {
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        if (slash < 0)
            top.insert(name, index);
        else if (name.indexOf(QLatin1Char('/'), slash + 1) < 0)
            folders[name.left(slash)].insert(name.mid(slash + 1), index);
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
    const ZipModuleApi &zip = *m_archive->zip;
    qint64 size = -1;
    if (!zip.storedSize(m_archive->archive, *it, size, f.error))
        return f;
    if (size > cap) {
        f.error = f.tooLarge;
        return f;
    }
    f.device.reset(zip.openEntry(m_archive->archive, *it, f.error));
    if (!f.device)
        return f;
    f.size = size;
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
