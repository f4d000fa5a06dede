// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fareoperation.h"

#include "app/form1.h"
#include "app/frmctl.h"
#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"
#include "core/base/apperror.h"
#include "core/base/clock.h"
#include "core/display/faredisplay.h"
#include "core/fare/farefile.h"
#include "core/display/spokentext.h"
#include "core/fare/faretable.h"
#include "core/settings/settingsstore.h"
#include "core/base/messages.h"
#include "platform/ticketengine.h"
#include "preview/seirikenpreview.h"
#include "sound/mdlk_tape.h"
#include "sound/mdlsndapi.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include <array>

namespace carnea {
namespace {

const QString kSlotEntry = QStringLiteral("S1");
const QString kSlotStep = QStringLiteral("S2");

} // namespace

FareOperation::FareOperation(SettingsStore &store, FareTable &fareTable, RouteState &route, Form1 &board, frmCtl &ctl)
    : m_store(store)
    , m_settings(store.record())
    , m_fareTable(fareTable)
    , m_route(route)
    , m_board(board)
    , m_ctl(ctl)
{
    // The digit lists stand in front until the first switch, which is what
    // 1 says (the keypad was sent back); the settings file restores it.
    m_store.record().ctrlDataInfo.EntryMode = 1;

    connect(&ctl, &frmCtl::entryFrameDoubleClicked, this, [this](int i) { switchEntryPanel(i); });
    connect(&ctl, &frmCtl::resetClicked, this, [this](int i) { Command1_Click(i); });
    connect(&ctl, &frmCtl::dataStepClicked, this, [this](int i) { Command2_Click(i); });
    connect(&ctl, &frmCtl::routeDigitChosen, this, [this](int i) { List2_Click(i); });
    connect(&ctl, &frmCtl::sectionDigitChosen, this, [this](int i) { List3_Click(i); });
    connect(&ctl, &frmCtl::keypadPressed, this, [this](int i) { CommandButton1_Click(i); });
    connect(&ctl, &frmCtl::displayClearClicked, this, [this](bool checked) { Check1_Click(checked); });
}

qint16 FareOperation::EntryMode() const { return m_settings.ctrlDataInfo.EntryMode; }

void FareOperation::setEntryMode(qint16 mode) { m_store.set(Field::EntryMode, mode); }

void FareOperation::setKeypadEntry(const QString &route, const QString &section)
{
    m_keypad.routeLabel = route;
    m_keypad.sectionLabel = section;
    m_ctl.showKeypadEntry(m_keypad.routeLabel, m_keypad.sectionLabel);
}

void FareOperation::reportError(const std::exception &error) const
{
    if (const auto *e = dynamic_cast<const AppError *>(&error))
        showMessage(e->description());
    else
        showMessage(QString::fromLocal8Bit(error.what()));
}

void FareOperation::playEntrySound(const QString &file)
{
    // Sounds start and the operation goes on at once.
    mdlSndAPI::PlaySnd(file, kSlotEntry, 0, 0);
}

void FareOperation::switchEntryPanel(int index)
{
    if (index < 0 || index > 1)
        return;
    m_store.set(Field::EntryMode, index);
    m_ctl.sendEntryFrameBack(index);
}

void FareOperation::List2_Click(int)
{
    try {
        playEntrySound(m_settings.soundInfo.SndReset);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void FareOperation::List3_Click(int)
{
    try {
        playEntrySound(m_settings.soundInfo.SndRouteSet);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void FareOperation::CommandButton1_Click(int index)
{
    try {
        playEntrySound(m_settings.soundInfo.SndReset);
    } catch (const std::exception &e) {
        reportError(e);
    }
    m_keypad.press(index);
    m_ctl.showKeypadEntry(m_keypad.routeLabel, m_keypad.sectionLabel);
}

bool FareOperation::Command1_Click(int index)
{
    try {
        if (!loadRoute(index))
            return false;
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }
    try {
        showRouteSetting();
        startRoute();
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }
    return true;
}

FareOperation::RouteEntryText FareOperation::readEntry(int index) const
{
    if (index != 0)
        return {m_keypad.routeLabel, m_keypad.sectionLabel};
    return {joinListDigits(m_ctl.routeDigitRows()), joinListDigits(m_ctl.sectionDigitRows())};
}

bool FareOperation::loadRoute(int index)
{
    const QString announceDir = withTrailingSeparator(m_settings.dataDirInfo.AnnounceDataDir);

    // The route-setting sound plays on while the setting goes on.
    playEntrySound(m_settings.soundInfo.SndRouteSet);

    // The entry of the pressed button's frame: section 1 .. 300, the route
    // number without its zeros.
    const RouteEntryText entry = readEntry(index);
    m_route.RouteText = entry.route;
    m_route.SectionNo = sectionFromText(entry.section);
    const QString routeNumber = routeNumberText(m_route.RouteText);

    // The announcement data reports nothing; the fare data file has shown
    // its message when it fails, and the board stays as it was.
    if (m_tape)
        m_tape->LoadTape(announceDir, routeNumber);
    return ReadFareFile(m_settings.dataDirInfo.FareDataDir, m_route, m_fareTable);
}

void FareOperation::showRouteSetting()
{
    ChimeiCtl_C2 &chimei = *m_board.ChimeiCtl;
    // "系統設定" without the prefix.
    m_savedTsugiwaMode = chimei.TsugiwaMode();
    chimei.setTsugiwaMode(0);
    chimei.SetChimei(QStringLiteral("系統設定"));
    chimei.setTsugiwaMode(m_savedTsugiwaMode);

    // Every segment of every fare cell lit; paint once, then the pause.
    // Input waits until it has passed.
    for (int k = 1; k <= kFareCellCount; ++k)
        m_board.Degit[k]->ResetDegit(true);
    Q_EMIT routeSettingShown();
    QCoreApplication::processEvents();
    Clock::instance().sleepMs(kRouteSetPauseMs);
}

void FareOperation::startRoute()
{
    for (int k = 1; k <= kFareCellCount; ++k)
        m_board.Degit[k]->setValue(DegitValue(qint16(0)));

    // Stepping and display clear become usable.
    m_ctl.setSteppingEnabled(true);

    m_route.RouteSetDate = routeSetDateText(m_settings.seirikenInfo, QDate::currentDate());
    m_board.ChimeiCtl->setTsugiwaMode(m_savedTsugiwaMode);

    // The chosen stop.
    DispData(m_route.CurrentIndex + 1);
}

void FareOperation::DispData(int n)
{
    const SettingsRecord &settings = m_settings;
    const RouteState &route = m_route;
    Form1 &board = m_board;
    frmCtl &ctl = m_ctl;

    // Fares from the section's cell on, then the information digits; all
    // worked out before the first cell changes.
    const bool lateNight = settings.ctrlDataInfo.LateNight == 1;
    const std::vector<CellWrite> writes = fareCellWrites(m_fareTable, route, settings.degitInfo, lateNight, n);
    for (const CellWrite &w : writes) {
        K_Degit *cell = board.Degit[w.cell];
        // An information digit is read without the fare's unit.
        if (w.info)
            cell->setSpokenUnit(QString(), QString());
        else
            cell->setSpokenUnit(fareUnit(), noFareText());
        cell->setValue(w.value);
    }
    m_lateNightShown = lateNight;

    // The ticket of this stop in the preview.
    const QString dateText = ticketDateText(settings.seirikenInfo, route, QDate::currentDate());
    SeirikenPreview &ticket = ctl.ticketPicture();
    ticket.clear();
    if (settings.seirikenInfo.UseSeiriPrev)
        drawTicket(n, dateText);
    ticket.update();

    // Pending events once, then the stop name.
    QCoreApplication::processEvents();

    showStopName(n);
    Q_EMIT rowShown(n);
}

// The first stop of a route never shows "次は".
void FareOperation::showStopName(int n)
{
    ChimeiCtl_C2 &chimei = *m_board.ChimeiCtl;
    const QString name = m_fareTable.row(n).Chimei;
    const qint16 mode = m_settings.chimeiInfo.ChimeiTsugiwaMode;
    if (n < 2) {
        chimei.setTsugiwaMode(0);
        chimei.SetChimei(name);
        chimei.setTsugiwaMode(mode);
    } else {
        chimei.setTsugiwaMode(mode);
        chimei.SetChimei(name);
    }
}

void FareOperation::Command2_Click(int index)
{
    RouteState &route = m_route;
    const SettingsRecord &settings = m_settings;
    try {
        // Move; both ends stop without sound or display. Forward also
        // stops at the table's last row, whatever count a failed load left.
        if (index == 0) {
            if (route.CurrentIndex <= 0)
                return;
            --route.CurrentIndex;
        } else {
            if (route.CurrentIndex == route.RowCount - 1 || route.CurrentIndex + 1 >= kFareRows)
                return;
            ++route.CurrentIndex;
        }

        // The step sound of the new row, then the row.
        const QString sound = stepSoundFile(settings.soundInfo, m_fareTable, route.CurrentIndex + 1);
        if (!sound.isEmpty())
            mdlSndAPI::PlaySnd(sound, kSlotStep, isChosen(settings.soundInfo.SndStepSync) ? 1 : 0, 0);

        DispData(route.CurrentIndex + 1);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void FareOperation::Check1_Click(bool checked)
{
    if (checked) {
        m_board.ChimeiCtl->SetChimei(QString());
        for (int k = 1; k <= kFareCellCount; ++k)
            m_board.Degit[k]->ResetDegit(false);
        m_ctl.showDisplayCleared(true, TapeUsable());
        Q_EMIT displayCleared();
        return;
    }
    m_ctl.showDisplayCleared(false, TapeUsable());
    try {
        DispData(m_route.CurrentIndex + 1);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

bool FareOperation::TapeUsable() const { return m_tape && m_tape->TapeUsable() != 0; }

void FareOperation::drawTicket(int n, const QString &dateText)
{
    const FareRecord &row = m_fareTable.row(n);
    bool ok = false;
    const qint32 route = m_route.RouteText.toInt(&ok);
    QV4_DrawSeiriken(m_settings.seirikenInfo.SeiriPlgPath, m_ctl.ticketPicture().image(), row.Chimei, dateText,
                     QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), ok ? route : 0, row.SeiriNum, qint16(n),
                     qint16(m_ctl.companyIndex()));
}

} // namespace carnea
