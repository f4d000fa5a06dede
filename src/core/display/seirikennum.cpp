// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display/seirikennum.h"

namespace carnea {

// Builds the texts of the ticket-number labels for a numbering style. SeirikenNumTexts first
// settles the face and word of label 1, then fills the numbers through seiriNumberText, and leaves
// unset whatever the label should keep. The digits are made in ASCII first, so padding can count
// characters before they are widened.
QString seiriNumberText(int n, bool zeroPad)
{
    QString ascii = QString::number(n);
    // 7 becomes "07", while 10 already has two characters and stays as it is.
    if (zeroPad && ascii.size() < 2)
        ascii.prepend(QLatin1Char('0'));
    QString wide;
    wide.reserve(ascii.size());
    for (QChar c : ascii) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            wide.append(QChar(0xFF10 + (c.unicode() - u'0')));
        else
            wide.append(c);
    }
    return wide;
}

QString seiriLabel1Word(int style)
{
    // Each even style shares its word with the next odd one. The two differ only in how the labels
    // after the first are numbered.
    switch (style) {
    case 2:
    case 3:
        return QStringLiteral("な し");
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return {};
    }
}

SeiriLabelTexts SeirikenNumTexts(qint16 style, qint16 zeroPad)
{
    SeiriLabelTexts out;
    const bool pad = zeroPad != 0;
    if (style < 2) {
        out.label1Face = SeiriLabelFace::Number;
    } else {
        out.label1Face = SeiriLabelFace::Gothic;
        // For styles 10 and 11 this stores an empty string, not nullopt, so label 1 is emptied
        // instead of keeping its old text.
        out.text[1] = seiriLabel1Word(style);
    }
    // Taken as unsigned, a negative style is above 11 as well.
    if (static_cast<quint16>(style) > 11)
        return out;

    // Label 50 ends at 50 for style 0 and at 49 for style 1. From style 2 on, label 2 shows 1 for
    // an even style and 2 for an odd one.
    if (style == 0) {
        for (int n = 1; n <= kSeiriLabelCount; ++n)
            out.text[n] = seiriNumberText(n, pad);
    } else if (style == 1) {
        for (int n = 0; n < kSeiriLabelCount; ++n)
            out.text[n + 1] = seiriNumberText(n, pad);
    } else if (style % 2 == 0) {
        // The numbering 1, 2, ... starts on label 2.
        for (int n = 1; n < kSeiriLabelCount; ++n)
            out.text[n + 1] = seiriNumberText(n, pad);
    } else {
        // Label 1 is simply replaced by the word.
        for (int n = 1; n < kSeiriLabelCount; ++n)
            out.text[n + 1] = seiriNumberText(n + 1, pad);
    }
    return out;
}

} // namespace carnea
