// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the files the program and its tools read. Only a regular file is
// ever read (symbolic links are followed): a FIFO, socket, device or folder
// named like a data file is refused without blocking, and every read has a
// cap, so a huge or endless file never fills memory.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

namespace carnea {

enum class FileReadError {
    None,
    NotFound,         // no such file, or a part of the path is missing
    NotRegular,       // a folder, FIFO, socket or device
    PermissionDenied, // the file or a folder on the way may not be read
    TooLarge,         // larger than the reader's cap, or than memory allows
    ReadFailed,       // any other failure to open or read
};

struct FileReadResult
{
    QByteArray data;
    FileReadError error = FileReadError::None;
    int sysErrno = 0; // the system's error number behind error, when there is one

    bool ok() const { return error == FileReadError::None; }
};

// Reads the whole regular file at path. A file of more than cap bytes gives
// TooLarge and no data; it is never read whole to find that out.
FileReadResult readRegularFile(const QString &path, qint64 cap);

// For readers that read a prefix or stream: opens the regular file at path
// into file, on the descriptor that was checked. mode is ReadOnly, with
// Unbuffered added by readers that seek more than they read.
// On failure file stays closed; sysErrno, when given, receives the system's
// error number.
FileReadError openRegularFile(QFile &file, const QString &path, int *sysErrno = nullptr,
                              QIODevice::OpenMode mode = QIODevice::ReadOnly);

// A regular file for readers that take a QIODevice and read whole pieces at
// known places (the fare data file): the descriptor that was checked, read
// with positioned reads, its size as it was when opened.
class RegularFileReader : public QIODevice
{
public:
    RegularFileReader() = default;
    ~RegularFileReader() override;

    // Opens path for reading; on failure the reader stays closed and
    // sysErrno, when given, receives the system's error number.
    FileReadError open(const QString &path, int *sysErrno = nullptr);
    void close() override;

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    // QIODevice's own open(mode) opens nothing here: only open(path) does.
    using QIODevice::open;

    int m_fd = -1;
    qint64 m_size = 0;
};

// The same for libraries that take a descriptor: a read-only descriptor of
// the regular file at path, which the caller closes, or -1.
int openRegularDescriptor(const QString &path, FileReadError *error = nullptr, int *sysErrno = nullptr);

// Reads up to maxBytes from file (fewer at its end). A read error gives
// ReadFailed; memory running out gives TooLarge. Never throws.
FileReadResult readUpTo(QFile &file, qint64 maxBytes);

// A short English text for tools: "not a regular file", "permission denied", ...
QString fileReadErrorText(FileReadError error, int sysErrno = 0);

// True when something other than a regular file (a folder, a device, a FIFO)
// stands at path, links followed. A writer never replaces such a target;
// nothing there, or a regular file, is false.
bool isNonRegularTarget(const QString &path);

} // namespace carnea
