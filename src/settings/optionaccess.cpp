// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/optionaccess.h"

#include "controls/k_degit.h"
#include "settings/optionlayout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

namespace carnea {
namespace {

// A label and the control it names.
struct Buddy
{
    const char16_t *label;
    const char16_t *control;
};
const Buddy kBuddies[] = {
    {u"Label3(0)", u"Text2(0)"},    {u"Label3(1)", u"Text2(1)"}, {u"Label4(5)", u"Combo2"},
    {u"Label2", u"txtSeiriPlgDir"}, {u"Label11", u"List1"},      {u"Label13", u"txtPlginComment"},
};

// A control read with the caption of the control beside it.
struct Beside
{
    const char16_t *control;
    const char16_t *captionOf;
};
const Beside kBeside[] = {
    {u"txtSelectSound(7)", u"Option2(0)"},
    {u"txtSelectSound(3)", u"Option2(2)"},
    // Frame3 has no title: the check box on its edge is its caption.
    {u"Frame3", u"Check1"},
};

QString text(const char16_t *s) { return QString::fromUtf16(s); }

// Names target with words. A drop-down list reads its chosen entry as its
// name where the platform's screen readers take the label from the label's
// relation (Linux); the words go into its description as well.
void nameWith(QWidget *target, const QString &words)
{
    target->setAccessibleName(words);
    if (qobject_cast<QComboBox *>(target))
        target->setAccessibleDescription(words);
}

QString captionOf(QWidget *w)
{
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *box = qobject_cast<QGroupBox *>(w))
        return box->title();
    return QString();
}

// The words on both sides of the gap: "系統番号を、  コマ目に表示する。" around
// gap 0 reads "系統番号を、 コマ目に表示する。".
QString aroundGap(const QString &caption, int gap)
{
    static const QRegularExpression gaps(QStringLiteral("[ \u3000]{2,}"));
    const QStringList parts = caption.split(gaps);
    if (gap + 1 >= parts.size())
        return caption.simplified();
    return parts[gap].simplified() + QLatin1Char(' ') + parts[gap + 1].simplified();
}

} // namespace

void nameOptionControls(const OptionControls &controls)
{
    for (const Buddy &b : kBuddies) {
        auto *label = controls.control<QLabel>(text(b.label));
        QWidget *target = controls.control(text(b.control));
        if (label && target) {
            label->setBuddy(target);
            nameWith(target, label->text());
        }
    }
    for (const Beside &b : kBeside) {
        QWidget *target = controls.control(text(b.control));
        QWidget *source = controls.control(text(b.captionOf));
        if (target && source)
            nameWith(target, captionOf(source));
    }
    for (const CaptionGap &g : captionGaps()) {
        QWidget *list = controls.control(text(g.list));
        QWidget *host = controls.control(text(g.host));
        if (list && host)
            nameWith(list, aroundGap(captionOf(host), g.gap));
    }
    // Every titled frame reads as its own title.
    if (QWidget *any = controls.control(QStringLiteral("Frame1(0)"))) {
        for (QGroupBox *box : any->window()->findChildren<QGroupBox *>()) {
            if (!box->title().isEmpty())
                box->setAccessibleName(box->title());
        }
    }
    // The preview cell is read with its label.
    if (auto *preview = controls.control<K_Degit>(QStringLiteral("K_Degit1")))
        preview->setSpokenLabel(QStringLiteral("プレビュー"));
}

void putOkLast(const OptionControls &controls)
{
    QWidget *ok = controls.control(QStringLiteral("Command4"));
    if (!ok)
        return;
    QWidget *dialog = ok->window();
    QWidget *last = ok;
    for (QWidget *w = ok->nextInFocusChain(); w && w != dialog && w != ok; w = w->nextInFocusChain())
        last = w;
    if (last != ok)
        QWidget::setTabOrder(last, ok);
}

} // namespace carnea
