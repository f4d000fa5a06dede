// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/storabletext.h"

#include "core/base/messages.h"
#include "core/io/cp932.h"

#include <QStringList>

namespace carnea {

// Checks whether CP932 can hold a text and, if it cannot, shows a message listing the characters
// that stand in the way.
QString describeCharacters(const QString &characters)
{
    QStringList parts;
    // UCS-4 joins surrogate pairs, so a character beyond U+FFFF is listed once with its full code,
    // not as two halves.
    for (const char32_t c : characters.toUcs4()) {
        // Pads to at least four digits: E9 becomes 00E9, while 1F600 stays whole.
        const QString code = QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        parts << QString::fromUcs4(&c, 1) + QStringLiteral(" (U+") + code + QLatin1Char(')');
    }
    return parts.join(QStringLiteral("、"));
}

QString unstorableTextMessage(const QString &text)
{
    return QStringLiteral("設定ファイルに保存できない文字が含まれているため、指定できません。\r\n")
        + QStringLiteral("文字：") + describeCharacters(cp932::unencodableCharacters(text))
        + QStringLiteral("\r\n指定：") + text;
}

bool refuseUnstorableText(const QString &text)
{
    if (cp932::canEncode(text))
        return false;
    showMessage(unstorableTextMessage(text), QString(), MessageIcon::Exclamation, MessageButtons::Ok);
    return true;
}

} // namespace carnea
