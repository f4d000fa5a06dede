#include "app/fareoperation.h"

#include "app/form1.h"
#include "app/frmctl.h"
#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"
#include "core/apperror.h"
#include "core/clock.h"
#include "core/faredisplay.h"
#include "core/farefile.h"
#include "core/faretable.h"
#include "core/settingsrecord.h"
#include "core/messages.h"
#include "sound/mdlk_tape.h"
#include "sound/mdlsndapi.h"

#include <QCoreApplication>
#include <QDate>
#include <QListWidget>

#include <array>

namespace carnea {
namespace {

const QString kSlotEntry = QStringLiteral("S1");
const QString kSlotStep = QStringLiteral("S2");

int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

} // namespace

FareOperation::FareOperation(const SettingsRecord &settings, FareTable &fareTable,
                             RouteState &route, Form1 &board, frmCtl &ctl)
    : m_settings(settings)
    , m_fareTable(fareTable)
    , m_route(route)
    , m_board(board)
    , m_ctl(ctl)
{
    for (int i = 0; i < 2; ++i) {
        connect(ctl.Frame1[i], &EntryFrame::DblClick, this, [this, i] { switchEntryPanel(i); });
        connect(ctl.Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(ctl.Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    // A list "clicks" whenever its selection changes, by mouse or by keys.
    for (int i = 0; i < int(ctl.List2.size()); ++i)
        connect(ctl.List2[i], &QListWidget::itemSelectionChanged, this, [this, i] { List2_Click(i); });
    for (int i = 0; i < int(ctl.List3.size()); ++i)
        connect(ctl.List3[i], &QListWidget::itemSelectionChanged, this, [this, i] { List3_Click(i); });
    for (int i = 0; i < int(ctl.CommandButton1.size()); ++i)
        connect(ctl.CommandButton1[i], &QPushButton::clicked, this, [this, i] { CommandButton1_Click(i); });
    connect(ctl.Check1, &QPushButton::clicked, this, [this](bool checked) { Check1_Click(checked); });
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
    m_entryMode = static_cast<qint16>(index);
    m_ctl.Frame1[index]->lower();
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
    m_ctl.Label2[0]->setText(m_keypad.routeLabel);
    m_ctl.Label2[2]->setText(m_keypad.sectionLabel);
}

bool FareOperation::Command1_Click(int index)
{
    const SettingsRecord &settings = m_settings;
    RouteState &route = m_route;
    frmCtl &ctl = m_ctl;
    Form1 &board = m_board;
    try {
        // 1. The announcement data folder.
        const QString announceDir = withTrailingSeparator(settings.dataDirInfo.AnnounceDataDir);

        // 2. The route-setting sound plays on while the setting goes on.
        playEntrySound(settings.soundInfo.SndRouteSet);

        // 3. The entry of the pressed button's frame.
        QString sectionText;
        if (index != 0) {
            route.RouteText = ctl.Label2[0]->text();
            sectionText = ctl.Label2[2]->text();
        } else {
            std::array<int, kRouteDigits> routeRows{};
            for (size_t i = 0; i < routeRows.size(); ++i)
                routeRows[i] = selectedRow(ctl.List2[i]);
            std::array<int, kSectionDigits> sectionRows{};
            for (size_t i = 0; i < sectionRows.size(); ++i)
                sectionRows[i] = selectedRow(ctl.List3[i]);
            route.RouteText = joinListDigits(routeRows);
            sectionText = joinListDigits(sectionRows);
        }

        // 4, 5. Section 1 .. 300, route number without its zeros.
        route.SectionNo = sectionFromText(sectionText);
        const QString routeNumber = routeNumberText(route.RouteText);

        // 6. The announcement data; it reports nothing.
        if (m_tape)
            m_tape->LoadTape(announceDir, routeNumber);

        // 7. The fare data file; it has shown its message when it fails.
        if (!ReadFareFile(settings.dataDirInfo.FareDataDir, route, m_fareTable))
            return false;
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }

    try {
        ChimeiCtl_C2 &chimei = *board.ChimeiCtl;
        // 8. "系統設定" without the prefix.
        m_savedTsugiwaMode = chimei.TsugiwaMode();
        chimei.setTsugiwaMode(0);
        chimei.SetChimei(QStringLiteral("系統設定"));
        chimei.setTsugiwaMode(m_savedTsugiwaMode);

        // 9. Every segment of every fare cell lit.
        for (int k = 1; k <= kFareCellCount; ++k)
            board.Degit[k]->ResetDegit(true);

        // 10. Paint once, then the pause; input waits until it has passed.
        QCoreApplication::processEvents();
        Clock::instance().sleepMs(kRouteSetPauseMs);

        // 11. Cells to 0.
        for (int k = 1; k <= kFareCellCount; ++k)
            board.Degit[k]->setValue(DegitValue(qint16(0)));

        // 12. Stepping and display clear become usable.
        ctl.setSteppingEnabled(true);

        // 13. The ticket date kept for the route.
        route.RouteSetDate = routeSetDateText(settings.seirikenInfo, QDate::currentDate());

        // 14. The prefix mode once more.
        chimei.setTsugiwaMode(m_savedTsugiwaMode);

        // 15. The chosen stop.
        DispData(route.CurrentIndex + 1);
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }
    return true;
}

void FareOperation::DispData(int n)
{
    const SettingsRecord &settings = m_settings;
    const RouteState &route = m_route;
    Form1 &board = m_board;
    frmCtl &ctl = m_ctl;

    // 1 - 5. Fares from the section's cell on, then the information digits;
    // all worked out before the first cell changes.
    const std::vector<CellWrite> writes = fareCellWrites(m_fareTable, route, settings.degitInfo,
                                                         ctl.Check2->isChecked(), n);
    for (const CellWrite &w : writes)
        board.Degit[w.cell]->setValue(w.value);

    // 6, 7. The ticket of this stop in the preview.
    const QString dateText = ticketDateText(settings.seirikenInfo, route, QDate::currentDate());
    ctl.picSeirikenPrev->clear();
    if (settings.seirikenInfo.UseSeiriPrev)
        drawTicket(n, dateText);
    ctl.picSeirikenPrev->update();

    // 8. Events once.
    QCoreApplication::processEvents();

    // 9. The stop name; the first stop of a route never shows "次は".
    showStopName(n);
}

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
        // 1. Move; both ends stop without sound or display. Forward also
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

        // 2, 3. The step sound of the new row.
        const QString sound = stepSoundFile(settings.soundInfo, m_fareTable, route.CurrentIndex + 1);
        if (!sound.isEmpty())
            mdlSndAPI::PlaySnd(sound, kSlotStep, isChosen(settings.soundInfo.SndStepSync) ? 1 : 0, 0);

        // 4. Show it.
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
        return;
    }
    m_ctl.showDisplayCleared(false, TapeUsable());
    try {
        DispData(m_route.CurrentIndex + 1);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

bool FareOperation::TapeUsable() const
{
    return m_tape && m_tape->TapeUsable() != 0;
}

void FareOperation::drawTicket(int, const QString &)
{
}

} // namespace carnea
