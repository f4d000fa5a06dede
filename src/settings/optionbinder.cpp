// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/optionbinder.h"

#include "core/io/cp932.h"
#include "core/settings/settingsfields.h"
#include "core/settings/settingsstore.h"
#include "core/settings/storabletext.h"
#include "settings/optionlayout.h"
#include "settings/optionwidgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace carnea {
namespace {

// Which control shows which field: every field of items 1 to 6, in the
// declared order.
struct FieldControl
{
    // Passed on as a plain int from here: bind(), the hash keys and the shown() signal all use the
    // field's number.
    Field::Id field;
    const char16_t *control;
};
// Each row's control must have the widget type that its field's kind calls for, because bind() and
// showField() cast by kind and, outside the Text case, use the result unchecked. Rows are bound
// and shown in this order. A field left out has no control: controlOf() gives an empty string for
// it.
const FieldControl kFieldControls[] = {
    // 1: the data folders.
    {Field::FareDataDir, u"Text2(0)"},
    {Field::AnnounceDataDir, u"Text2(1)"},
    // 2: ticket-number labels and panels.
    {Field::UseSeiriNumAuto, u"Check1"},
    {Field::SeiriNumColorOff, u"Command5(0)"},
    {Field::SeiriNumColorOn1, u"Command5(1)"},
    {Field::SeiriNumColorOn2, u"Command5(2)"},
    {Field::SeiriNumStyle, u"Combo2"},
    {Field::SeiriNumZeroPad, u"Check2"},
    {Field::PanelAuto, u"Option3(0)"},
    {Field::PanelIndividual, u"Option3(1)"},
    {Field::PanelOffBuiltIn, u"Option3(7)"},
    {Field::PanelOffUser, u"Option3(6)"},
    {Field::PanelOn1BuiltIn, u"Option3(3)"},
    {Field::PanelOn1User, u"Option3(2)"},
    {Field::PanelOn2BuiltIn, u"Option3(4)"},
    {Field::PanelOn2User, u"Option3(5)"},
    {Field::PanelOffFile, u"txtSelectPanel(0)"},
    {Field::PanelOn1File, u"txtSelectPanel(1)"},
    {Field::PanelOn2File, u"txtSelectPanel(2)"},
    // 3: digit cells and information digits.
    {Field::DegitBackColor, u"Command8(0)"},
    {Field::DegitBaseForeColor, u"Command8(1)"},
    {Field::DegitLitColor, u"Command8(2)"},
    {Field::InfoStopOrderOn, u"Check3(0)"},
    {Field::InfoStopOrderCell, u"Combo4(0)"},
    {Field::InfoStopOrderFromZero, u"Check3(4)"},
    {Field::InfoSeiriNumOn, u"Check3(1)"},
    {Field::InfoSeiriNumCell, u"Combo4(1)"},
    {Field::InfoRouteOn, u"Check3(2)"},
    {Field::InfoRouteCell, u"Combo4(2)"},
    {Field::InfoColumnOn, u"Check3(3)"},
    {Field::InfoColumnNo, u"Combo4(4)"},
    {Field::InfoColumnCell, u"Combo4(3)"},
    // 4: the stop-name display.
    {Field::ChimeiBackColor, u"Command9(0)"},
    {Field::ChimeiForeColor, u"Command9(1)"},
    {Field::ChimeiFontMode, u"Combo3"},
    {Field::ChimeiFontBold, u"Check4"},
    {Field::ChimeiTsugiwaMode, u"Combo6"},
    {Field::ChimeiTsugiwaColor, u"Command9(2)"},
    {Field::ChimeiTsugiwaFontMode, u"Combo5"},
    {Field::ChimeiTsugiwaBold, u"Check5"},
    // 5: sounds.
    {Field::SndRouteSet, u"txtSelectSound(0)"},
    {Field::SndReset, u"txtSelectSound(1)"},
    {Field::SndStepFixed, u"Option2(0)"},
    {Field::SndStepByColumn, u"Option2(1)"},
    {Field::SndStepSync, u"Option6(0)"},
    {Field::SndStepAsync, u"Option6(1)"},
    {Field::SndStepFile, u"txtSelectSound(7)"},
    {Field::SndStepColumn, u"Combo1"},
    {Field::SndStepFile1, u"txtSelectSound(8)"},
    {Field::SndStepFile2, u"txtSelectSound(9)"},
    {Field::SndStepFile3, u"txtSelectSound(10)"},
    {Field::SndAnnFixed, u"Option2(2)"},
    {Field::SndAnnByFlag, u"Option2(3)"},
    {Field::SndAnnSync, u"Option7(0)"},
    {Field::SndAnnAsync, u"Option7(1)"},
    {Field::SndAnnFile, u"txtSelectSound(3)"},
    {Field::SndAnnFile1, u"txtSelectSound(4)"},
    {Field::SndAnnFile2, u"txtSelectSound(5)"},
    {Field::SndAnnFile3, u"txtSelectSound(6)"},
    // 6: ticket preview, plug-in and date.
    {Field::UseSeiriPrev, u"chkUseSeiriPrev"},
    {Field::SeiriPlgPath, u"txtSeiriPlgDir"},
    {Field::DateOnPrint, u"Option4(0)"},
    {Field::DateAtRouteSet, u"Option4(1)"},
    {Field::DateFixed, u"Option4(2)"},
    {Field::FixedDate, u"Label10"},
};

const QHash<int, QString> &controlByField()
{
    // Built once, on the first call, and kept for the rest of the run, so the reference returned
    // below stays valid.
    static const QHash<int, QString> table = [] {
        QHash<int, QString> h;
        for (const FieldControl &fc : kFieldControls)
            h.insert(fc.field, QString::fromUtf16(fc.control));
        return h;
    }();
    return table;
}

} // namespace

// A field that is not in the table gives an empty string, which showField() relies on to leave
// such fields alone.
QString OptionBinder::controlOf(int field) { return controlByField().value(field); }

// Scans the table for an exact, case-sensitive match of the form name, so "Text2(0)" gives
// FareDataDir and "Text2" gives -1.
int OptionBinder::fieldOf(QStringView control)
{
    for (const FieldControl &fc : kFieldControls) {
        if (control == QStringView(fc.control))
            return fc.field;
    }
    return -1;
}

// The groups are formed before any control is connected, so putting the buttons together cannot
// write to the store. Both the store and the controls are kept by reference and must outlive the
// binder.
OptionBinder::OptionBinder(SettingsStore &store, const OptionControls &controls, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_controls(controls)
{
    // Each option group of the declared list: exactly one button is chosen.
    for (const QList<int> &fields : settingsOptionGroups()) {
        // The binder owns the group; the buttons keep their own parents.
        auto *group = new QButtonGroup(this);
        group->setExclusive(true);
        for (int field : fields) {
            auto *button = m_controls.control<QAbstractButton>(controlOf(field));
            Q_ASSERT(button);
            group->addButton(button);
            // The two maps are inverses: refreshField() goes from a field to its group, then from
            // the group to all the fields it has to show together.
            m_fieldGroup.insert(field, group);
            m_groupFields[group].append(field);
        }
    }
    for (const FieldControl &fc : kFieldControls) {
        QWidget *w = m_controls.control(QString::fromUtf16(fc.control));
        Q_ASSERT(w);
        bind(fc.field, w);
    }
    connect(&m_store, &SettingsStore::fieldChanged, this, [this](int field) { refreshField(field); });
    connect(&m_store, &SettingsStore::replaced, this, [this] { showAll(); });
}

// Connects the one signal that reports a change for the field's kind. The lambdas copy the field
// number, and with this as the context object they are disconnected when the binder is destroyed.
void OptionBinder::bind(int field, QWidget *w)
{
    switch (settingsField(field).kind) {
    case FieldKind::Text:
        // FixedDate sits on Label10, a label that nobody can type into. The cast then gives null
        // and nothing is connected: that field is shown but never written from its control.
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            connect(edit, &QLineEdit::textChanged, this,
                    [this, field](const QString &value) { writeText(field, value); });
        }
        break;
    case FieldKind::Check:
        connect(qobject_cast<QAbstractButton *>(w), &QAbstractButton::toggled, this,
                [this, field](bool on) { writeNumber(field, on ? 1 : 0); });
        break;
    case FieldKind::Option:
        // Choosing another button of an exclusive group toggles two buttons. The one going off
        // writes kNotChosen to its field and the one coming on writes kChosen to its own, so the
        // record follows both.
        connect(qobject_cast<QAbstractButton *>(w), &QAbstractButton::toggled, this,
                [this, field](bool on) { writeNumber(field, on ? kChosen : kNotChosen); });
        break;
    case FieldKind::List:
        // The position in the list is the stored number, so reordering a list's entries changes
        // what existing records mean.
        connect(qobject_cast<QComboBox *>(w), &QComboBox::currentIndexChanged, this,
                [this, field](int index) { writeNumber(field, index); });
        break;
    case FieldKind::Colour:
        connect(qobject_cast<ColourButton *>(w), &ColourButton::colourChanged, this,
                [this, field](Colour colour) { writeNumber(field, qint64(colour)); });
        break;
    case FieldKind::Int16:
    case FieldKind::Int32:
        break;
    }
}

// Common end of the check, option, list and colour signals. While set() runs, a fieldChanged
// signal it sends finds m_writing true in refreshField(), which then only passes on shown().
void OptionBinder::writeNumber(int field, qint64 value)
{
    // A refresh shows the record; it never writes back.
    if (m_refreshing)
        return;
    // The control that writes shows the value already: it is not refreshed
    // while its own change is still going on.
    m_writing = true;
    m_store.set(field, value);
    m_writing = false;
}

// Takes each change of a text box, so the check runs on every keystroke and paste. A pasted path
// with an emoji, for example, never reaches the store.
void OptionBinder::writeText(int field, const QString &value)
{
    if (m_refreshing)
        return;
    if (!cp932::canEncode(value)) {
        // Refused where it is entered: the control shows the stored text
        // again, and the message names what cannot be stored.
        m_refreshing = true;
        // setText() in here sends textChanged and enters writeText() again; m_refreshing makes
        // that inner call return at once. The flag is cleared before the message, so the box takes
        // input normally from then on.
        showField(field);
        m_refreshing = false;
        refuseUnstorableText(value);
        return;
    }
    m_writing = true;
    m_store.setText(field, value);
    m_writing = false;
}

// Sets the control from the record and leaves the guarding to its callers: m_refreshing must be
// true, or the control's change signal would write back, and an option's group must not be
// exclusive at that moment.
void OptionBinder::showField(int field)
{
    QWidget *w = m_controls.control(controlOf(field));
    if (!w)
        return;
    const SettingsRecord &record = m_store.record();
    switch (settingsField(field).kind) {
    case FieldKind::Text:
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // Setting an equal text would still move the cursor to the end and clear the undo
            // history, so it is skipped.
            if (edit->text() != textOf(record, field))
                edit->setText(textOf(record, field));
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            label->setText(textOf(record, field));
        }
        break;
    case FieldKind::Check:
        qobject_cast<QAbstractButton *>(w)->setChecked(numberOf(record, field) != 0);
        break;
    case FieldKind::Option:
        qobject_cast<QAbstractButton *>(w)->setChecked(isChosen(Option(numberOf(record, field))));
        break;
    case FieldKind::List: {
        auto *combo = qobject_cast<QComboBox *>(w);
        const qint64 index = numberOf(record, field);
        // A number outside the list shows no entry. With three entries a stored 7 gives index -1,
        // while the record keeps its 7 because a refresh does not write.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? int(index) : -1);
        break;
    }
    case FieldKind::Colour:
        qobject_cast<ColourButton *>(w)->setColour(Colour(numberOf(record, field)));
        break;
    case FieldKind::Int16:
    case FieldKind::Int32:
        break;
    }
}

// Answers the store's fieldChanged signal. Numbers outside the record's fields are dropped, and so
// is a change that arrives while another refresh is going on.
void OptionBinder::refreshField(int field)
{
    if (m_refreshing || field < 0 || field >= kSettingsFieldCount)
        return;
    if (m_writing) {
        // Written by a control of this dialog, which shows it already.
        Q_EMIT shown(field);
        return;
    }
    m_refreshing = true;
    // Qt refuses to uncheck the chosen button of an exclusive group, so setChecked(false) would
    // have no effect if the group stayed exclusive.
    if (QButtonGroup *group = m_fieldGroup.value(field)) {
        // A group shows each of its fields as the record holds them, even
        // when the record chose none or more than one.
        group->setExclusive(false);
        for (int f : m_groupFields.value(group))
            showField(f);
        group->setExclusive(true);
    } else {
        showField(field);
    }
    m_refreshing = false;
    Q_EMIT shown(field);
}

// Releases all groups first and locks them again only after the last field, since the fields are
// shown in table order and not group by group. Listeners get a single shown(-1) instead of one
// signal for each field.
void OptionBinder::showAll()
{
    m_refreshing = true;
    const QList<QButtonGroup *> groups = m_groupFields.keys();
    for (QButtonGroup *group : groups)
        group->setExclusive(false);
    for (const FieldControl &fc : kFieldControls)
        showField(fc.field);
    for (QButtonGroup *group : groups)
        group->setExclusive(true);
    m_refreshing = false;
    Q_EMIT shown(-1);
}

} // namespace carnea
