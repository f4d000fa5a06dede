// SPDX-License-Identifier: GPL-3.0-or-later
// What the zip module (carnea_zip.so, made of zip/) hands over: the entries
// of a zip file, read with libzip. Only a feed in a zip file needs libzip and
// what it brings (libcrypto, libbz2), so an import of a folder starts
// without them; the module is loaded at the first zip file.
#pragma once

#include <QIODevice>
#include <QList>
#include <QString>

#include <utility>

namespace carnea::gtfs {

struct ZipArchive; // an open zip file, as the module holds it

struct ZipModuleApi
{
    // The zip file open on descriptor fd, which it takes over: closed with
    // the archive, or at once when the file is not a zip file that can be
    // read (null, error then says why: "Not a zip archive").
    ZipArchive *(*open)(int fd, QString &error);
    void (*close)(ZipArchive *archive);
    // The name of each entry with its index, in the archive's order; an
    // entry whose name cannot be read is left out.
    QList<std::pair<QString, quint64>> (*entries)(ZipArchive *archive);
    // The size entry index unpacks to as the archive stores it (-1 where it
    // stores none); false, error set, when the entry cannot be looked at.
    bool (*storedSize)(ZipArchive *archive, quint64 index, qint64 &size, QString &error);
    // The entry as it unpacks, read a piece at a time (a read error is the
    // device's errorString()); null, error set, when it cannot be opened.
    // Deleted before its archive is closed.
    QIODevice *(*openEntry)(ZipArchive *archive, quint64 index, QString &error);
};

// The same code linked in rather than loaded (the fuzz target's way).
const ZipModuleApi &linkedZipModule();

} // namespace carnea::gtfs
