// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/apperror.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace carnea {

// Builds errors that carry a runtime error number and a Japanese description, and turns failed
// file reads into such numbers. The constructor keeps a given description and takes the standard
// one only when it is empty. what() is the same fixed text for every error, so the number and
// wording are read through codeText() and the accessors.
AppError::AppError(ErrorNumber number, QString description)
    : std::runtime_error("carnea error")
    , m_number(number)
    , m_description(description.isEmpty() ? standardDescription(number) : std::move(description))
{
}

QString AppError::codeText() const
{
    // The number goes in first: it is digits only, so it brings in no placeholder. A description
    // that itself holds "%1" goes in last and stays as it is.
    return QStringLiteral("エラー Code:%1\r\n内容:%2").arg(number()).arg(m_description);
}

ErrorNumber AppError::fileErrorNumber(FileReadError error, int sysErrno, const QString &path)
{
    switch (error) {
    case FileReadError::NotFound:
        // A missing parent folder makes the path the fault: /a/b.txt gives 76 when /a is missing,
        // and 53 when /a exists without b.txt. The folder is looked up now, after the failed read.
        return sysErrno == ENOTDIR || !QFileInfo(path).absoluteDir().exists() ? ErrorNumber::PathNotFound
                                                                              : ErrorNumber::FileNotFound;
    case FileReadError::PermissionDenied:
        return ErrorNumber::PermissionDenied;
    case FileReadError::TooLarge:
        return ErrorNumber::OutOfMemory;
    case FileReadError::ReadFailed:
        return sysErrno == EIO ? ErrorNumber::DeviceIO : ErrorNumber::PathFileAccess;
    case FileReadError::NotRegular:
    // None gets 75 like a real failure, so success has to be ruled out before asking for a number.
    case FileReadError::None:
        break;
    }
    return ErrorNumber::PathFileAccess;
}

QString AppError::standardDescription(ErrorNumber number)
{
    switch (number) {
    case ErrorNumber::Overflow:
        return QStringLiteral("オーバーフローしました。");
    case ErrorNumber::OutOfMemory:
        return QStringLiteral("メモリが不足しています。");
    case ErrorNumber::SubscriptOutOfRange:
        return QStringLiteral("インデックスが有効範囲にありません。");
    case ErrorNumber::TypeMismatch:
        return QStringLiteral("型が一致しません。");
    case ErrorNumber::BadFileNameOrNumber:
        return QStringLiteral("ファイル名または番号が不正です。");
    case ErrorNumber::FileNotFound:
        return QStringLiteral("ファイルが見つかりません。");
    case ErrorNumber::BadFileMode:
        return QStringLiteral("ファイル モードが不正です。");
    case ErrorNumber::DeviceIO:
        return QStringLiteral("デバイス I/O エラーです。");
    case ErrorNumber::InputPastEnd:
        return QStringLiteral("ファイルにこれ以上データがありません。");
    case ErrorNumber::DiskFull:
        return QStringLiteral("ディスクの空き容量が不足しています。");
    case ErrorNumber::PermissionDenied:
        return QStringLiteral("書き込みできません。");
    case ErrorNumber::PathFileAccess:
        return QStringLiteral("パス名が無効です。");
    case ErrorNumber::PathNotFound:
        return QStringLiteral("パスが見つかりません。");
    case ErrorNumber::InvalidPropertyValue:
        return QStringLiteral("プロパティの値が不正です。");
    case ErrorNumber::InvalidPicture:
        return QStringLiteral("ピクチャが不正です。");
    }
    // Reached by a value without a case, such as one cast from an int. With no default label,
    // compilers can warn about an enumerator left out above.
    return QStringLiteral("アプリケーション定義のエラーです。");
}

} // namespace carnea
