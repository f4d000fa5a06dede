// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display/spokentext.h"

namespace carnea {

// Turns what labels and cells show into phrases to be read aloud. spokenLabelText reduces a label
// to plain characters, and fareCellLabel builds the cell's name from that, which can serve as the
// label given to spokenCellText. All functions work only from their arguments.
QString spokenLabelText(QStringView labelText)
{
    // Folding comes first, so the digit test and zero removal below need to handle only ASCII
    // digits.
    QString text = labelText.toString().normalized(QString::NormalizationForm_KC);
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x3000));
    bool digits = !text.isEmpty();
    for (QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digits) {
        qsizetype first = 0;
        // Stops before the last character, so "00" becomes "0" and not an empty text.
        while (first < text.size() - 1 && text[first] == QLatin1Char('0'))
            ++first;
        text = text.mid(first);
    }
    return text;
}

QString fareCellLabel(int cell, QStringView labelText)
{
    const QString words = spokenLabelText(labelText);
    if (words.isEmpty())
        return QStringLiteral("整理券 %1").arg(cell);
    // Only the first character decides, so a text that merely begins with a digit gets the prefix
    // too.
    if (words.front().isDigit())
        return QStringLiteral("整理券 ") + words;
    return words;
}

QString spokenCellText(const QString &label, QStringView shown, const QString &unit, const QString &blank)
{
    const QString value = shown.trimmed().toString();
    // The unit is added only to a real value. A cell showing nothing but spaces reads as blank.
    const QString read = value.isEmpty() ? blank : value + unit;
    if (label.isEmpty())
        return read.isEmpty() ? value : read;
    return read.isEmpty() ? label : label + QLatin1Char(' ') + read;
}

QString spokenStopName(const QString &name, bool prefixShown)
{
    if (name.isEmpty() || !prefixShown)
        return name;
    return QStringLiteral("次は ") + name;
}

QString digitListName(bool route, int digit)
{
    return (route ? QStringLiteral("系統 ") : QStringLiteral("区間 ")) + QString::number(digit + 1)
        + QStringLiteral("桁目");
}

} // namespace carnea
