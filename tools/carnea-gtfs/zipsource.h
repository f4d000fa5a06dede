// SPDX-License-Identifier: GPL-3.0-or-later
// The files of a GTFS feed inside a zip file, read with libzip through the
// zip module (zipmodule.h).
#pragma once

#include "gtfs/gtfs.h"

#include <memory>

class QFile;

namespace carnea::gtfs {

struct ZipModuleApi;

class ZipSource : public FeedSource
{
public:
    ~ZipSource() override;

    // Opens the zip file at path (a regular file only). The feed's files lie
    // at the top of the archive or inside its one folder. Null with error
    // set when the file cannot be opened as a zip file, or the zip module
    // cannot be loaded.
    static std::unique_ptr<ZipSource> open(const QString &path, QString &error);
    // The same with the zip module's code as given.
    static std::unique_ptr<ZipSource> open(const QString &path, const ZipModuleApi &zip, QString &error);

protected:
    FeedStream openFile(const QString &name, qint64 cap) override;

private:
    ZipSource() = default;
    static std::unique_ptr<ZipSource> fromFile(QFile &file, const ZipModuleApi &zip, QString &error);
    struct Archive;
    std::unique_ptr<Archive> m_archive;
};

// A feed at path: a folder or a zip file. Null with error set when it cannot
// be opened.
std::unique_ptr<FeedSource> openFeed(const QString &path, QString &error);

} // namespace carnea::gtfs
