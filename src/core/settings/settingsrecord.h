// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record: everything that survives a restart, in eleven items,
// in the order the settings file stores them. The application owns one
// record; the options dialog writes into it at once and every feature reads
// the field it needs at the moment it needs it.
//
// Value forms: Check = 0 clear / 1 ticked; Option = -1 chosen / 0 not (one
// field per option button); List = zero-based index, -1 for no entry chosen;
// Colour = 0x00BBGGRR; Text = held in CP932 when stored. Every field, its
// kind and default are declared once, in settingsfields.h.
#pragma once

#include "core/settings/settingsfields.h"

#include <QDate>
#include <QString>

#include <array>

namespace carnea {

using Check = qint16;
using Option = qint16;
using List = qint16;
using Colour = quint32;

constexpr Option kChosen = -1;
constexpr Option kNotChosen = 0;

// An option button counts as chosen for any value but 0, as a true value does.
constexpr bool isChosen(Option o) { return o != kNotChosen; }

// Items 1 to 8: their members, in file order, with their start-up defaults,
// are generated from the declared settings list (settingsfields.h).
#define CARNEA_DECLARE_FIELD(item, group, name, kind, def, count) \
    FieldType<FieldKind::kind> name = detail::initialValue<FieldKind::kind>(def);

struct DataDirInfo
{
    CARNEA_DATADIRINFO_FIELDS(CARNEA_DECLARE_FIELD)
}; // 1
struct PanelInfo
{
    CARNEA_PANELINFO_FIELDS(CARNEA_DECLARE_FIELD)
}; // 2
struct DegitInfo
{
    CARNEA_DEGITINFO_FIELDS(CARNEA_DECLARE_FIELD)
}; // 3
struct ChimeiInfo
{
    CARNEA_CHIMEIINFO_FIELDS(CARNEA_DECLARE_FIELD)
}; // 4
struct SoundInfo
{
    CARNEA_SOUNDINFO_FIELDS(CARNEA_DECLARE_FIELD)
}; // 5
struct SeirikenInfo
{
    CARNEA_SEIRIKENINFO_FIELDS(CARNEA_DECLARE_FIELD)
}; // 6
struct CtrlDataInfo
{
    CARNEA_CTRLDATAINFO_FIELDS(CARNEA_DECLARE_FIELD)
}; // 7
struct FormInfo
{
    CARNEA_FORMINFO_FIELDS(CARNEA_DECLARE_FIELD)
}; // 8

#undef CARNEA_DECLARE_FIELD

// Item 11, one entry per fare cell; the defaults are the cell's own.
struct DegitSetEntry
{
    qint16 Shift = 0;
    qint16 ZeroMode = 0;
    qint16 FillZero = 0;

    friend bool operator==(const DegitSetEntry &, const DegitSetEntry &) = default;
};

constexpr int kCustColorCount = 17;
constexpr int kFareCellCount = 50;

struct SettingsRecord
{
    DataDirInfo dataDirInfo;                                  // 1
    PanelInfo panelInfo;                                      // 2
    DegitInfo degitInfo;                                      // 3
    ChimeiInfo chimeiInfo;                                    // 4
    SoundInfo soundInfo;                                      // 5
    SeirikenInfo seirikenInfo;                                // 6
    CtrlDataInfo ctrlDataInfo;                                // 7
    FormInfo formInfo;                                        // 8
    std::array<Colour, kCustColorCount> CustColors{};         // 9
    qint16 CellCount = kFareCellCount;                        // 10
    std::array<DegitSetEntry, kFareCellCount> DegitSetInfo{}; // 11
};

} // namespace carnea
