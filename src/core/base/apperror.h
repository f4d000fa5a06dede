// SPDX-License-Identifier: GPL-3.0-or-later
// Errors that a handler catches and reports with the platform's error number
// and description ("エラー Code:" number, "内容:" description). The numbers are
// the classic runtime error numbers the board's operators know.
#pragma once

#include "core/io/regularfile.h"

#include <QString>

#include <stdexcept>

namespace carnea {

enum class ErrorNumber : int {
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    DeviceIO = 57,
    InputPastEnd = 62,
    DiskFull = 61,
    PermissionDenied = 70,
    PathFileAccess = 75,
    PathNotFound = 76,
    InvalidPropertyValue = 380,
    InvalidPicture = 481,
};

class AppError : public std::runtime_error
{
public:
    explicit AppError(ErrorNumber number, QString description = {});

    int number() const { return static_cast<int>(m_number); }
    ErrorNumber code() const { return m_number; }
    const QString &description() const { return m_description; }

    // "エラー Code:" number CR LF "内容:" description.
    QString codeText() const;

    // The standard description of an error number.
    static QString standardDescription(ErrorNumber number);

    // The number of a file that could not be opened or read at path: 53 or
    // 76 for what is not there, 70 for permissions, 7 for a file over its
    // cap or beyond memory, 57 for an input/output error and 75 for the
    // rest, a folder, FIFO or device in the file's place included.
    static ErrorNumber fileErrorNumber(FileReadError error, int sysErrno, const QString &path);

private:
    ErrorNumber m_number;
    QString m_description;
};

} // namespace carnea
