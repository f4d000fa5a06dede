// SPDX-License-Identifier: GPL-3.0-or-later
// The declared settings list: every field of the settings record, once, in
// the order the settings file stores them, with its item, its record name,
// its kind, its default and, for a drop-down list, how many entries the list
// has. Which control of the options dialog shows a field is the dialog's own
// business (settings/optionbinder.h).
//
// The item structs of settingsrecord.h are generated from the lists below, so
// the record's members, their order and their start-up defaults cannot drift
// from the list. The settings file's reader and writer walk the list by index
// (settingsField(i) for i in 0 .. kSettingsFieldCount - 1), and typed access by index
// (numberOf / setNumber, textOf / setText) reaches any field of a record.
//
// Items 9 to 11 are arrays in the record (seventeen custom colours, the cell
// count, fifty cells of three values); they follow the named fields as
// fields of their own: "CustColors(0)" .. "CustColors(16)", "CellCount",
// "DegitSetInfo(1).Shift" .. "DegitSetInfo(50).FillZero".
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <variant>

namespace carnea {

enum class FieldKind {
    Int16,  // signed 16-bit
    Int32,  // signed 32-bit
    Colour, // 0x00BBGGRR, 32 bits
    Check,  // 16-bit: 0 clear, 1 ticked
    Option, // 16-bit: -1 chosen, 0 not chosen; one field per option button
    List,   // 16-bit: zero-based index of the chosen entry, -1 for none
    Text,   // a text, stored in CP932 behind a 16-bit byte count
};

// What a text field holds before anything else is put into it.
enum class TextDefault {
    Empty,
    StartDate, // the day the program started, "yyyy/mm/dd"
};

// Short names for the Default column of the lists below.
inline constexpr TextDefault kEmptyText = TextDefault::Empty;
inline constexpr TextDefault kStartDate = TextDefault::StartDate;

// The lists. Columns: item, member of SettingsRecord holding the item, field
// name, kind, default, entries of the list (0 for no list).

#define CARNEA_DATADIRINFO_FIELDS(X)                    \
    X(1, dataDirInfo, FareDataDir, Text, kEmptyText, 0) \
    X(1, dataDirInfo, AnnounceDataDir, Text, kEmptyText, 0)

#define CARNEA_PANELINFO_FIELDS(X)                         \
    X(2, panelInfo, UseSeiriNumAuto, Check, 1, 0)          \
    X(2, panelInfo, SeiriNumColorOff, Colour, 0x008000, 0) \
    X(2, panelInfo, SeiriNumColorOn1, Colour, 0x00C000, 0) \
    X(2, panelInfo, SeiriNumColorOn2, Colour, 0x00C000, 0) \
    X(2, panelInfo, SeiriNumStyle, List, 0, 12)            \
    X(2, panelInfo, SeiriNumZeroPad, Check, 0, 0)          \
    X(2, panelInfo, PanelAuto, Option, -1, 0)              \
    X(2, panelInfo, PanelIndividual, Option, 0, 0)         \
    X(2, panelInfo, PanelOffBuiltIn, Option, -1, 0)        \
    X(2, panelInfo, PanelOffUser, Option, 0, 0)            \
    X(2, panelInfo, PanelOn1BuiltIn, Option, -1, 0)        \
    X(2, panelInfo, PanelOn1User, Option, 0, 0)            \
    X(2, panelInfo, PanelOn2BuiltIn, Option, -1, 0)        \
    X(2, panelInfo, PanelOn2User, Option, 0, 0)            \
    X(2, panelInfo, PanelOffFile, Text, kEmptyText, 0)     \
    X(2, panelInfo, PanelOn1File, Text, kEmptyText, 0)     \
    X(2, panelInfo, PanelOn2File, Text, kEmptyText, 0)

#define CARNEA_DEGITINFO_FIELDS(X)                           \
    X(3, degitInfo, DegitBackColor, Colour, 0x808080, 0)     \
    X(3, degitInfo, DegitBaseForeColor, Colour, 0x969696, 0) \
    X(3, degitInfo, DegitLitColor, Colour, 0x72D2F8, 0)      \
    X(3, degitInfo, InfoStopOrderOn, Check, 0, 0)            \
    X(3, degitInfo, InfoStopOrderCell, List, 0, 50)          \
    X(3, degitInfo, InfoStopOrderFromZero, Check, 0, 0)      \
    X(3, degitInfo, InfoSeiriNumOn, Check, 0, 0)             \
    X(3, degitInfo, InfoSeiriNumCell, List, 0, 50)           \
    X(3, degitInfo, InfoRouteOn, Check, 0, 0)                \
    X(3, degitInfo, InfoRouteCell, List, 0, 50)              \
    X(3, degitInfo, InfoColumnOn, Check, 0, 0)               \
    X(3, degitInfo, InfoColumnNo, List, 0, 150)              \
    X(3, degitInfo, InfoColumnCell, List, 0, 50)

// The three lists have no entry chosen until the operator or a settings file
// chooses one.
#define CARNEA_CHIMEIINFO_FIELDS(X)                           \
    X(4, chimeiInfo, ChimeiBackColor, Colour, 0x808080, 0)    \
    X(4, chimeiInfo, ChimeiForeColor, Colour, 0x00FFFF, 0)    \
    X(4, chimeiInfo, ChimeiFontMode, List, -1, 5)             \
    X(4, chimeiInfo, ChimeiFontBold, Check, 0, 0)             \
    X(4, chimeiInfo, ChimeiTsugiwaMode, List, -1, 3)          \
    X(4, chimeiInfo, ChimeiTsugiwaColor, Colour, 0x00FFFF, 0) \
    X(4, chimeiInfo, ChimeiTsugiwaFontMode, List, -1, 4)      \
    X(4, chimeiInfo, ChimeiTsugiwaBold, Check, 0, 0)

#define CARNEA_SOUNDINFO_FIELDS(X)                     \
    X(5, soundInfo, SndRouteSet, Text, kEmptyText, 0)  \
    X(5, soundInfo, SndReset, Text, kEmptyText, 0)     \
    X(5, soundInfo, SndStepFixed, Option, -1, 0)       \
    X(5, soundInfo, SndStepByColumn, Option, 0, 0)     \
    X(5, soundInfo, SndStepSync, Option, 0, 0)         \
    X(5, soundInfo, SndStepAsync, Option, -1, 0)       \
    X(5, soundInfo, SndStepFile, Text, kEmptyText, 0)  \
    X(5, soundInfo, SndStepColumn, List, 0, 150)       \
    X(5, soundInfo, SndStepFile1, Text, kEmptyText, 0) \
    X(5, soundInfo, SndStepFile2, Text, kEmptyText, 0) \
    X(5, soundInfo, SndStepFile3, Text, kEmptyText, 0) \
    X(5, soundInfo, SndAnnFixed, Option, -1, 0)        \
    X(5, soundInfo, SndAnnByFlag, Option, 0, 0)        \
    X(5, soundInfo, SndAnnSync, Option, -1, 0)         \
    X(5, soundInfo, SndAnnAsync, Option, 0, 0)         \
    X(5, soundInfo, SndAnnFile, Text, kEmptyText, 0)   \
    X(5, soundInfo, SndAnnFile1, Text, kEmptyText, 0)  \
    X(5, soundInfo, SndAnnFile2, Text, kEmptyText, 0)  \
    X(5, soundInfo, SndAnnFile3, Text, kEmptyText, 0)

#define CARNEA_SEIRIKENINFO_FIELDS(X)                     \
    X(6, seirikenInfo, UseSeiriPrev, Check, 0, 0)         \
    X(6, seirikenInfo, SeiriPlgPath, Text, kEmptyText, 0) \
    X(6, seirikenInfo, DateOnPrint, Option, -1, 0)        \
    X(6, seirikenInfo, DateAtRouteSet, Option, 0, 0)      \
    X(6, seirikenInfo, DateFixed, Option, 0, 0)           \
    X(6, seirikenInfo, FixedDate, Text, kStartDate, 0)

// EntryMode 0: the digit-list frame went back, so the keypad is in front;
// 1: the keypad went back, so the digit lists are in front. The control
// panel's position is filled by its bottom-right placement at start-up; the
// list alone cannot know the screen.
#define CARNEA_CTRLDATAINFO_FIELDS(X)               \
    X(7, ctrlDataInfo, EntryMode, Int16, 0, 0)      \
    X(7, ctrlDataInfo, ScrollSpeed, Int32, 1, 0)    \
    X(7, ctrlDataInfo, ScrollInterval, Int32, 0, 0) \
    X(7, ctrlDataInfo, LateNight, Check, 0, 0)      \
    X(7, ctrlDataInfo, PreviewOpen, Check, 0, 0)    \
    X(7, ctrlDataInfo, CtlLeft, Int32, 0, 0)        \
    X(7, ctrlDataInfo, CtlTop, Int32, 0, 0)

#define CARNEA_FORMINFO_FIELDS(X)         \
    X(8, formInfo, FormLeft, Int32, 0, 0) \
    X(8, formInfo, FormTop, Int32, 0, 0)

#define CARNEA_SETTINGS_FIELDS(X) \
    CARNEA_DATADIRINFO_FIELDS(X)  \
    CARNEA_PANELINFO_FIELDS(X)    \
    CARNEA_DEGITINFO_FIELDS(X)    \
    CARNEA_CHIMEIINFO_FIELDS(X)   \
    CARNEA_SOUNDINFO_FIELDS(X)    \
    CARNEA_SEIRIKENINFO_FIELDS(X) \
    CARNEA_CTRLDATAINFO_FIELDS(X) \
    CARNEA_FORMINFO_FIELDS(X)

// The C++ type a kind is held in.
template<FieldKind K> struct FieldTypeOf
{
    using type = qint16;
};
template<> struct FieldTypeOf<FieldKind::Int32>
{
    using type = qint32;
};
template<> struct FieldTypeOf<FieldKind::Colour>
{
    using type = quint32;
};
template<> struct FieldTypeOf<FieldKind::Text>
{
    using type = QString;
};
template<FieldKind K> using FieldType = typename FieldTypeOf<K>::type;

QString programStartDateText();

namespace detail {
constexpr qint64 defaultNumber(qint64 v) { return v; }
constexpr qint64 defaultNumber(TextDefault) { return 0; }
constexpr TextDefault defaultText(qint64) { return TextDefault::Empty; }
constexpr TextDefault defaultText(TextDefault t) { return t; }
QString textFor(TextDefault t);

template<FieldKind K, typename D> FieldType<K> initialValue(D d)
{
    if constexpr (K == FieldKind::Text)
        return textFor(defaultText(d));
    else
        return static_cast<FieldType<K>>(defaultNumber(d));
}
} // namespace detail

// Field indices: Field::SeiriNumStyle and so on, then the array items.
namespace Field {
enum Id : int {
#define CARNEA_FIELD_ID(item, group, name, kind, def, count) name,
    CARNEA_SETTINGS_FIELDS(CARNEA_FIELD_ID)
#undef CARNEA_FIELD_ID
        CustColors0,              // 17 colours
    CellCount = CustColors0 + 17, // one 16-bit value
    DegitSetInfo0,                // cell 1 Shift, ZeroMode, FillZero, cell 2 ...
    Count = DegitSetInfo0 + 50 * 3,
};
} // namespace Field

inline constexpr int kSettingsFieldCount = Field::Count;

// The field of custom colour i (0 .. 16) and of a cell's value (cell 1 .. 50;
// part 0 Shift, 1 ZeroMode, 2 FillZero).
constexpr int custColorField(int i) { return Field::CustColors0 + i; }
constexpr int degitSetField(int cell, int part) { return Field::DegitSetInfo0 + (cell - 1) * 3 + part; }

struct SettingsField
{
    int item = 0; // 1 .. 11
    QString name; // record name
    FieldKind kind = FieldKind::Int16;
    qint64 defaultNumber = 0;
    TextDefault defaultText = TextDefault::Empty;
    int listEntries = 0; // entries of a drop-down list, 0 otherwise

    [[nodiscard]] bool isText() const { return kind == FieldKind::Text; }
    // Bytes on disk of the value (a text: of its count only).
    [[nodiscard]] int byteSize() const;
    // Whether a value fits the field: its type's range, for a list -1 ..
    // listEntries - 1, for a check 0 or 1.
    [[nodiscard]] bool accepts(qint64 value) const;
};

// The field at index 0 .. kSettingsFieldCount - 1.
const SettingsField &settingsField(int index);
// The index of a field by record name, or -1.
int findSettingsField(QStringView name);

// The option groups: the buttons of which exactly one is chosen in normal
// use, each group in file order.
const QList<QList<int>> &settingsOptionGroups();
// The group of an option field (itself included), empty for other fields.
QList<int> settingsOptionGroup(int field);

// The name of an item (1 .. 11), "DataDirInfo" ..., and the number of bytes
// its fields take on disk without the text bytes.
QString settingsItemName(int item);

struct SettingsRecord;

// Typed access by index. numberOf and setNumber take every kind but Text
// (setNumber stores the value in the field's width); textOf and setText
// only Text.
using FieldRef = std::variant<qint16 *, qint32 *, quint32 *, QString *>;
FieldRef fieldRef(SettingsRecord &record, int field);
qint64 numberOf(const SettingsRecord &record, int field);
void setNumber(SettingsRecord &record, int field, qint64 value);
QString textOf(const SettingsRecord &record, int field);
void setText(SettingsRecord &record, int field, const QString &text);

} // namespace carnea
