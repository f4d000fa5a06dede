// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settingsfields.h"

#include "core/settings/settingsrecord.h"

#include <QHash>

#include <limits>
#include <vector>

namespace carnea {

// Turns the declared settings list into a table of field descriptions and gives access to a
// record's members by the same index. The table is built on first use and then shared by
// settingsField and the name lookup. fieldRef maps an index to the address of a member, and the
// number and text accessors work through that address. The table, the Field ids and fieldRef must
// therefore agree on one order, named fields first and the array items after them.
QString detail::textFor(TextDefault t) { return t == TextDefault::StartDate ? programStartDateText() : QString(); }

namespace {

// The position of an entry is its field index, so the entries have to be pushed in the order of
// Field::Id. The assertion at the end checks the number of entries only, not their order.
std::vector<SettingsField> buildFields()
{
    std::vector<SettingsField> fields;
    fields.reserve(kSettingsFieldCount);
#define CARNEA_FIELD_ENTRY(item, group, name, kind, def, count)                                              \
    fields.push_back(SettingsField{item, QStringLiteral(#name), FieldKind::kind, detail::defaultNumber(def), \
                                   detail::defaultText(def), count});
    CARNEA_SETTINGS_FIELDS(CARNEA_FIELD_ENTRY)
#undef CARNEA_FIELD_ENTRY
    for (int i = 0; i < kCustColorCount; ++i)
        fields.push_back(
            SettingsField{9, QStringLiteral("CustColors(%1)").arg(i), FieldKind::Colour, 0, TextDefault::Empty, 0});
    fields.push_back(
        SettingsField{10, QStringLiteral("CellCount"), FieldKind::Int16, kFareCellCount, TextDefault::Empty, 0});
    // This order is also the one fieldRef takes k % 3 by and degitSetField counts parts in;
    // changing it here alone would pair names with the wrong members.
    static const char *const parts[] = {"Shift", "ZeroMode", "FillZero"};
    for (int cell = 1; cell <= kFareCellCount; ++cell)
        for (const char *part : parts)
            fields.push_back(SettingsField{11,
                                           QStringLiteral("DegitSetInfo(%1).%2").arg(cell).arg(QLatin1StringView(part)),
                                           FieldKind::Int16, 0, TextDefault::Empty, 0});
    Q_ASSERT(int(fields.size()) == kSettingsFieldCount);
    return fields;
}

// The list is never changed after it is built, so references into it, such as those settingsField
// returns, stay good while the program runs.
const std::vector<SettingsField> &fields()
{
    static const std::vector<SettingsField> list = buildFields();
    return list;
}

const QHash<QString, int> &indexByName()
{
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> h;
        for (int i = 0; i < kSettingsFieldCount; ++i)
            h.insert(fields()[size_t(i)].name, i);
        return h;
    }();
    return byName;
}

} // namespace

// Field::Id spells 17 and 50 as plain numbers, while buildFields loops up to these constants. If
// they differed, the ids after the colours would no longer match the table.
static_assert(kCustColorCount == 17 && kFareCellCount == 50,
              "the field indices of items 9 and 11 assume 17 colours and 50 cells");

// The default covers the 16-bit kinds and also Text, whose count takes 2 bytes.
int SettingsField::byteSize() const
{
    switch (kind) {
    case FieldKind::Int32:
    case FieldKind::Colour:
        return 4;
    default:
        return 2;
    }
}

// An option passes with any signed 16-bit value, not just -1 and 0. A list with 12 entries takes
// -1 to 11. Text takes no number at all.
bool SettingsField::accepts(qint64 value) const
{
    switch (kind) {
    case FieldKind::Int16:
    case FieldKind::Option:
        return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
    case FieldKind::Int32:
        return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    case FieldKind::Colour:
        return value >= 0 && value <= 0xFFFFFFFFLL;
    case FieldKind::Check:
        return value == 0 || value == 1;
    case FieldKind::List:
        return value >= -1 && value < listEntries;
    case FieldKind::Text:
        return false;
    }
    return false;
}

const SettingsField &settingsField(int index)
{
    Q_ASSERT(index >= 0 && index < kSettingsFieldCount);
    return fields()[size_t(index)];
}

// The match is exact, including case and the brackets of array names such as "CustColors(0)".
int findSettingsField(QStringView name) { return indexByName().value(name.toString(), -1); }

const QList<QList<int>> &settingsOptionGroups()
{
    static const QList<QList<int>> groups{
        {Field::PanelAuto, Field::PanelIndividual},
        {Field::PanelOffBuiltIn, Field::PanelOffUser},
        {Field::PanelOn1BuiltIn, Field::PanelOn1User},
        {Field::PanelOn2BuiltIn, Field::PanelOn2User},
        {Field::SndStepFixed, Field::SndStepByColumn},
        {Field::SndStepSync, Field::SndStepAsync},
        {Field::SndAnnFixed, Field::SndAnnByFlag},
        {Field::SndAnnSync, Field::SndAnnAsync},
        {Field::DateOnPrint, Field::DateAtRouteSet, Field::DateFixed},
    };
    return groups;
}

// An option stands in one group at most, so the first group that contains the field is the answer.
QList<int> settingsOptionGroup(int field)
{
    for (const QList<int> &group : settingsOptionGroups())
        if (group.contains(field))
            return group;
    return {};
}

QString settingsItemName(int item)
{
    static const char *const names[] = {"DataDirInfo", "PanelInfo",    "DegitInfo",    "ChimeiInfo",
                                        "SoundInfo",   "SeirikenInfo", "CtrlDataInfo", "FormInfo",
                                        "CustColors",  "CellCount",    "DegitSetInfo"};
    return item >= 1 && item <= 11 ? QLatin1StringView(names[item - 1]).toString() : QString();
}

// The pointer leads into r itself, so it must not outlive the record. Its type, taken from the
// member, picks the variant's alternative and so tells the callers whether they hold a text or a
// number of some width.
FieldRef fieldRef(SettingsRecord &r, int field)
{
    switch (field) {
#define CARNEA_FIELD_REF(item, group, name, kind, def, count) \
    case Field::name:                                         \
        return &r.group.name;
        CARNEA_SETTINGS_FIELDS(CARNEA_FIELD_REF)
#undef CARNEA_FIELD_REF
    default:
        break;
    }
    // The named fields have returned by now, so what is left is the colours, the cell count or a
    // cell value.
    if (field >= Field::CustColors0 && field < Field::CellCount)
        return &r.CustColors[size_t(field - Field::CustColors0)];
    if (field == Field::CellCount)
        return &r.CellCount;
    Q_ASSERT(field >= Field::DegitSetInfo0 && field < Field::Count);
    // Three values per cell: k = 4 gives entry 4 / 3 = 1, the second cell, and part 4 % 3 = 1, its
    // ZeroMode. The name of that field is "DegitSetInfo(2).ZeroMode", as names count cells from 1.
    const int k = field - Field::DegitSetInfo0;
    DegitSetEntry &e = r.DegitSetInfo[size_t(k / 3)];
    switch (k % 3) {
    case 0:
        return &e.Shift;
    case 1:
        return &e.ZeroMode;
    default:
        return &e.FillZero;
    }
}

qint64 numberOf(const SettingsRecord &record, int field)
{
    // fieldRef only hands out addresses; nothing is written through them here.
    const FieldRef ref = fieldRef(const_cast<SettingsRecord &>(record), field);
    return std::visit(
        [](auto *p) -> qint64 {
            // The test has to be made at compile time, because the visitor is built for each
            // pointer type and a QString has no conversion to qint64.
            if constexpr (std::is_same_v<decltype(p), QString *>) {
                Q_ASSERT(false);
                return 0;
            } else {
                return qint64(*p);
            }
        },
        ref);
}

// The value is narrowed to the member's type without a range check: 65535 put into a 16-bit field
// reads back as -1. SettingsField::accepts tells beforehand whether a value fits.
void setNumber(SettingsRecord &record, int field, qint64 value)
{
    std::visit(
        [value](auto *p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, QString>)
                Q_ASSERT(false);
            else
                *p = static_cast<T>(value);
        },
        fieldRef(record, field));
}

QString textOf(const SettingsRecord &record, int field)
{
    const FieldRef ref = fieldRef(const_cast<SettingsRecord &>(record), field);
    Q_ASSERT(std::holds_alternative<QString *>(ref));
    // Where assertions are compiled out, a field that is not a text gives an empty string instead
    // of an exception from std::get.
    return std::holds_alternative<QString *>(ref) ? *std::get<QString *>(ref) : QString();
}

void setText(SettingsRecord &record, int field, const QString &text)
{
    const FieldRef ref = fieldRef(record, field);
    Q_ASSERT(std::holds_alternative<QString *>(ref));
    // A field of another kind is left as it was when assertions are compiled out.
    if (std::holds_alternative<QString *>(ref))
        *std::get<QString *>(ref) = text;
}

} // namespace carnea
