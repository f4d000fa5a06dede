// The settings record: everything that survives a restart, in eleven items,
// in the order the settings file stores them. The application owns one
// record; the options dialog writes into it at once and every feature reads
// the field it needs at the moment it needs it.
//
// Value forms: Check = 0 clear / 1 ticked; Option = -1 chosen / 0 not (one
// field per option button); List = zero-based index, -1 for no entry chosen;
// Colour = 0x00BBGGRR; Text = held in CP932 when stored.
#pragma once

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
constexpr bool isChosen(Option o)
{
    return o != kNotChosen;
}

// Item 1: the two data folders.
struct DataDirInfo
{
    QString FareDataDir;     // Text2(0)
    QString AnnounceDataDir; // Text2(1)
};

// Item 2: ticket-number labels and backlight panels.
struct PanelInfo
{
    Check UseSeiriNumAuto = 1;           // Check1
    Colour SeiriNumColorOff = 0x008000;  // Command5(0)
    Colour SeiriNumColorOn1 = 0x00C000;  // Command5(1)
    Colour SeiriNumColorOn2 = 0x00C000;  // Command5(2)
    List SeiriNumStyle = 0;              // Combo2, 0 .. 11
    Check SeiriNumZeroPad = 0;           // Check2
    Option PanelAuto = kChosen;          // Option3(0)
    Option PanelIndividual = kNotChosen; // Option3(1)
    Option PanelOffBuiltIn = kChosen;    // Option3(7)
    Option PanelOffUser = kNotChosen;    // Option3(6)
    Option PanelOn1BuiltIn = kChosen;    // Option3(3)
    Option PanelOn1User = kNotChosen;    // Option3(2)
    Option PanelOn2BuiltIn = kChosen;    // Option3(4)
    Option PanelOn2User = kNotChosen;    // Option3(5)
    QString PanelOffFile;                // txtSelectPanel(0)
    QString PanelOn1File;                // txtSelectPanel(1)
    QString PanelOn2File;                // txtSelectPanel(2)
};

// Item 3: digit cell colours and information digits (32 bytes on disk).
struct DegitInfo
{
    Colour DegitBackColor = 0x808080;     // Command8(0)
    Colour DegitBaseForeColor = 0x969696; // Command8(1)
    Colour DegitLitColor = 0x72D2F8;      // Command8(2)
    Check InfoStopOrderOn = 0;            // Check3(0)
    List InfoStopOrderCell = 0;           // Combo4(0), "1" .. "50"
    Check InfoStopOrderFromZero = 0;      // Check3(4)
    Check InfoSeiriNumOn = 0;             // Check3(1)
    List InfoSeiriNumCell = 0;            // Combo4(1)
    Check InfoRouteOn = 0;                // Check3(2)
    List InfoRouteCell = 0;               // Combo4(2)
    Check InfoColumnOn = 0;               // Check3(3)
    List InfoColumnNo = 0;                // Combo4(4), "1" .. "150"
    List InfoColumnCell = 0;              // Combo4(3)
};

// Item 4: the stop-name display. The three lists have no entry chosen until
// the operator or a settings file chooses one.
struct ChimeiInfo
{
    Colour ChimeiBackColor = 0x808080;    // Command9(0)
    Colour ChimeiForeColor = 0x00FFFF;    // Command9(1)
    List ChimeiFontMode = -1;             // Combo3, 0 .. 4
    Check ChimeiFontBold = 0;             // Check4
    List ChimeiTsugiwaMode = -1;          // Combo6, 0 .. 2
    Colour ChimeiTsugiwaColor = 0x00FFFF; // Command9(2)
    List ChimeiTsugiwaFontMode = -1;      // Combo5, 0 .. 3
    Check ChimeiTsugiwaBold = 0;          // Check5
};

// Item 5: sounds.
struct SoundInfo
{
    QString SndRouteSet;                 // txtSelectSound(0)
    QString SndReset;                    // txtSelectSound(1)
    Option SndStepFixed = kChosen;       // Option2(0)
    Option SndStepByColumn = kNotChosen; // Option2(1)
    Option SndStepSync = kNotChosen;     // Option6(0)
    Option SndStepAsync = kChosen;       // Option6(1)
    QString SndStepFile;                 // txtSelectSound(7)
    List SndStepColumn = 0;              // Combo1, "1" .. "150"
    QString SndStepFile1;                // txtSelectSound(8)
    QString SndStepFile2;                // txtSelectSound(9)
    QString SndStepFile3;                // txtSelectSound(10)
    Option SndAnnFixed = kChosen;        // Option2(2)
    Option SndAnnByFlag = kNotChosen;    // Option2(3)
    Option SndAnnSync = kChosen;         // Option7(0)
    Option SndAnnAsync = kNotChosen;     // Option7(1)
    QString SndAnnFile;                  // txtSelectSound(3)
    QString SndAnnFile1;                 // txtSelectSound(4)
    QString SndAnnFile2;                 // txtSelectSound(5)
    QString SndAnnFile3;                 // txtSelectSound(6)
};

// The day the program started, "yyyy/mm/dd" (fixed at the first call).
QString programStartDateText();

// Item 6: ticket preview, plug-in and ticket date.
struct SeirikenInfo
{
    Check UseSeiriPrev = 0;              // chkUseSeiriPrev
    QString SeiriPlgPath;                // txtSeiriPlgDir
    Option DateOnPrint = kChosen;        // Option4(0)
    Option DateAtRouteSet = kNotChosen;  // Option4(1)
    Option DateFixed = kNotChosen;       // Option4(2)
    QString FixedDate = programStartDateText(); // Label10, "yyyy/mm/dd"
};

// Item 7: the control panel.
struct CtrlDataInfo
{
    // 0: the digit-list frame went back, so the keypad is in front;
    // 1: the keypad went back, so the digit lists are in front.
    qint16 EntryMode = 0;
    qint32 ScrollSpeed = 1;    // HScroll1(0)
    qint32 ScrollInterval = 0; // HScroll1(1)
    Check LateNight = 0;       // Check2 of the control panel
    Check PreviewOpen = 0;     // Check4 of the control panel
    // Position in twips. The shell fills these with its bottom-right placement
    // at start-up; the record alone cannot know the screen.
    qint32 CtlLeft = 0;
    qint32 CtlTop = 0;
};

// Item 8: the display window, twips.
struct FormInfo
{
    qint32 FormLeft = 0;
    qint32 FormTop = 0;
};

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
    DataDirInfo dataDirInfo;                               // 1
    PanelInfo panelInfo;                                   // 2
    DegitInfo degitInfo;                                   // 3
    ChimeiInfo chimeiInfo;                                 // 4
    SoundInfo soundInfo;                                   // 5
    SeirikenInfo seirikenInfo;                             // 6
    CtrlDataInfo ctrlDataInfo;                             // 7
    FormInfo formInfo;                                     // 8
    std::array<Colour, kCustColorCount> CustColors{};      // 9
    qint16 CellCount = kFareCellCount;                     // 10
    std::array<DegitSetEntry, kFareCellCount> DegitSetInfo{}; // 11
};

} // namespace carnea
