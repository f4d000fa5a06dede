// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog's look: its pages as tables (every control with its
// kind, its form name, the frame it stands in, its place and its caption),
// the lists that stand in the gaps of captions, the fixed list entries and
// the numbering styles, and the builder that makes the controls from them.
//
// Controls are named as on the form: "Command5(0)" has the object name
// "Command5_0"; a label that only names the control beside it is
// "Command5_0_label" and that control's buddy.
#pragma once

#include <span>

#include "core/base/twips.h"
#include "core/settings/settingsrecord.h"

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace carnea {

// The window: 9570 x 5610 twips.
inline constexpr QSize kOptionClientSize{twipsToPx(9570), twipsToPx(5610)}; // 638 x 374
inline constexpr Colour kOptionBackColor = 0xC0C0C0;

// The controls of the dialog by form name.
class OptionControls
{
public:
    void insert(const QString &formName, QWidget *w) { m_controls.insert(formName, w); }
    // The control of form name ("Check1", "Command5(0)"), or nullptr.
    [[nodiscard]] QWidget *control(const QString &formName) const { return m_controls.value(formName); }
    template<typename T> [[nodiscard]] T *control(const QString &formName) const
    {
        return qobject_cast<T *>(control(formName));
    }

private:
    QHash<QString, QWidget *> m_controls;
};

// Makes every control of the six pages, the page buttons and "OK" on
// dialog (whose font is set already), puts the drop-down lists into the gaps
// of their captions and makes the page buttons and the sound sub-page
// buttons exclusive. The lists are left empty.
OptionControls buildOptionControls(QWidget &dialog);

// The entries of a list whose entries never change ("Combo3", "Combo6",
// "Combo5"), in index order; empty for any other list.
QStringList fixedListEntries(QStringView list);
// The twelve numbering styles of "Combo2", in index order.
QStringList numberingStyleEntries();

// "Command5", 0 -> "Command5(0)".
QString indexedName(const char *base, int index);

// The drop-down lists that stand in the gaps (runs of two or more spaces) of
// a caption: the list, the control whose caption holds the gap, which gap.
struct CaptionGap
{
    const char16_t *list;
    const char16_t *host;
    int gap;
};
std::span<const CaptionGap> captionGaps();
// Fills w's background with colour (0x00BBGGRR).
void setBackgroundColour(QWidget *w, Colour colour);

} // namespace carnea
