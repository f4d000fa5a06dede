// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fare/routeentry.h"

#include <QDir>

namespace carnea {

void KeypadEntry::press(int index)
{
    if (index >= 0 && index <= 9) {
        QString &label = KeypadTarget == -1 ? routeLabel : sectionLabel;
        const int limit = KeypadTarget == -1 ? kRouteDigits : kSectionDigits;
        // A full entry drops the digit and keeps what it has: with 5 route digits, "12345" stays
        // "12345" when 6 is pressed.
        if (label.size() < limit)
            label.append(QChar(u'0' + index));
    } else if (index == kKeypadRouteKey) {
        KeypadTarget = -1;
        routeLabel.clear();
    } else if (index == kKeypadSectionKey) {
        KeypadTarget = 0;
        sectionLabel.clear();
    }
}

QString joinListDigits(std::span<const int> selectedRows)
{
    QString text;
    for (int row : selectedRows) {
        // Rows above 9 are skipped just like -1, so each selected row adds one digit or nothing.
        if (row >= 0 && row <= 9)
            text.append(QChar(u'0' + row));
    }
    return text;
}

namespace {
// The value of the leading digits of text (the entries hold only digits).
qint64 leadingValue(const QString &text)
{
    qint64 v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // The cap keeps v * 10 + 9 far inside 64 bits, however long the text is; a value that
        // reaches it stays there.
        v = qMin<qint64>(v * 10 + (c.unicode() - u'0'), 1'000'000'000);
    }
    return v;
}
} // namespace

qint16 sectionFromText(const QString &text)
{
    const qint64 v = leadingValue(text);
    if (v == 0)
        return 1;
    // The limit is applied before narrowing: "70000" gives 300, whereas a bare cast to 16 bits
    // would wrap it to 4464.
    return static_cast<qint16>(qMin<qint64>(v, 300));
}

QString routeNumberText(const QString &routeText) { return QString::number(leadingValue(routeText)); }

QString withTrailingSeparator(const QString &folder)
{
    // An empty folder stays empty, so a file name appended to it remains relative instead of
    // pointing at the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

} // namespace carnea
