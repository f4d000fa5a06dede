#include "app/fareoperation.h"

#include "app/application.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"
#include "core/apperror.h"
#include "core/clock.h"
#include "core/faredisplay.h"
#include "core/farefile.h"
#include "core/messages.h"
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

FareOperation::FareOperation(Application &app)
    : m_app(app)
{
    frmCtl &ctl = app.ctl();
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
    m_app.ctl().Frame1[index]->lower();
}

void FareOperation::List2_Click(int)
{
    try {
        playEntrySound(m_app.settings().soundInfo.SndReset);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void FareOperation::List3_Click(int)
{
    try {
        playEntrySound(m_app.settings().soundInfo.SndRouteSet);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void FareOperation::CommandButton1_Click(int index)
{
    try {
        playEntrySound(m_app.settings().soundInfo.SndReset);
    } catch (const std::exception &e) {
        reportError(e);
    }
    m_keypad.press(index);
    frmCtl &ctl = m_app.ctl();
    ctl.Label2[0]->setText(m_keypad.routeLabel);
    ctl.Label2[2]->setText(m_keypad.sectionLabel);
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
    const frmCtl &ctl = m_app.ctl();
    if (index != 0)
        return {ctl.Label2[0]->text(), ctl.Label2[2]->text()};
    std::array<int, kRouteDigits> routeRows{};
    for (size_t i = 0; i < routeRows.size(); ++i)
        routeRows[i] = selectedRow(ctl.List2[i]);
    std::array<int, kSectionDigits> sectionRows{};
    for (size_t i = 0; i < sectionRows.size(); ++i)
        sectionRows[i] = selectedRow(ctl.List3[i]);
    return {joinListDigits(routeRows), joinListDigits(sectionRows)};
}

bool FareOperation::loadRoute(int index)
{
    const SettingsRecord &settings = m_app.settings();
    RouteState &route = m_app.routeState();
    const QString announceDir = withTrailingSeparator(settings.dataDirInfo.AnnounceDataDir);

    // The route-setting sound plays on while the setting goes on.
    playEntrySound(settings.soundInfo.SndRouteSet);

    // The entry of the pressed button's frame: section 1 .. 300, the route
    // number without its zeros.
    const RouteEntryText entry = readEntry(index);
    route.RouteText = entry.route;
    route.SectionNo = sectionFromText(entry.section);
    const QString routeNumber = routeNumberText(route.RouteText);

    // The announcement data reports nothing; the fare data file has shown
    // its message when it fails, and the board stays as it was.
    LoadTape(announceDir, routeNumber);
    return ReadFareFile(settings.dataDirInfo.FareDataDir, route, m_app.fareTable());
}

void FareOperation::showRouteSetting()
{
    Form1 &board = m_app.form1();
    ChimeiCtl_C2 &chimei = *board.ChimeiCtl;
    // "系統設定" without the prefix.
    m_savedTsugiwaMode = chimei.TsugiwaMode();
    chimei.setTsugiwaMode(0);
    chimei.SetChimei(QStringLiteral("系統設定"));
    chimei.setTsugiwaMode(m_savedTsugiwaMode);

    // Every segment of every fare cell lit; paint once, then the pause.
    // Input waits until it has passed.
    for (int k = 1; k <= kFareCellCount; ++k)
        board.Degit[k]->ResetDegit(true);
    QCoreApplication::processEvents();
    Clock::instance().sleepMs(kRouteSetPauseMs);
}

void FareOperation::startRoute()
{
    Form1 &board = m_app.form1();
    frmCtl &ctl = m_app.ctl();
    RouteState &route = m_app.routeState();
    for (int k = 1; k <= kFareCellCount; ++k)
        board.Degit[k]->setValue(DegitValue(qint16(0)));

    // Stepping and display clear become usable.
    ctl.Command2[0]->setEnabled(true);
    ctl.Command2[1]->setEnabled(true);
    ctl.Check1->setEnabled(true);

    route.RouteSetDate = routeSetDateText(m_app.settings().seirikenInfo, QDate::currentDate());
    board.ChimeiCtl->setTsugiwaMode(m_savedTsugiwaMode);

    // The chosen stop.
    DispData(route.CurrentIndex + 1);
}

void FareOperation::DispData(int n)
{
    const SettingsRecord &settings = m_app.settings();
    const RouteState &route = m_app.routeState();
    Form1 &board = m_app.form1();
    frmCtl &ctl = m_app.ctl();

    // Fares from the section's cell on, then the information digits; all
    // worked out before the first cell changes.
    const std::vector<CellWrite> writes = fareCellWrites(m_app.fareTable(), route, settings.degitInfo,
                                                         ctl.Check2->isChecked(), n);
    for (const CellWrite &w : writes)
        board.Degit[w.cell]->setValue(w.value);

    // The ticket of this stop in the preview.
    const QString dateText = ticketDateText(settings.seirikenInfo, route, QDate::currentDate());
    ctl.picSeirikenPrev->clear();
    if (settings.seirikenInfo.UseSeiriPrev)
        drawTicket(n, dateText);
    ctl.picSeirikenPrev->update();

    // Pending events once, then the stop name.
    QCoreApplication::processEvents();

    showStopName(n);
}

// The first stop of a route never shows "次は".
void FareOperation::showStopName(int n)
{
    ChimeiCtl_C2 &chimei = *m_app.form1().ChimeiCtl;
    const QString name = m_app.fareTable().row(n).Chimei;
    const qint16 mode = m_app.settings().chimeiInfo.ChimeiTsugiwaMode;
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
    RouteState &route = m_app.routeState();
    const SettingsRecord &settings = m_app.settings();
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
        const QString sound = stepSoundFile(settings.soundInfo, m_app.fareTable(), route.CurrentIndex + 1);
        if (!sound.isEmpty())
            mdlSndAPI::PlaySnd(sound, kSlotStep, isChosen(settings.soundInfo.SndStepSync) ? 1 : 0, 0);

        DispData(route.CurrentIndex + 1);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void FareOperation::Check1_Click(bool checked)
{
    frmCtl &ctl = m_app.ctl();
    Form1 &board = m_app.form1();
    if (checked) {
        board.ChimeiCtl->SetChimei(QString());
        for (int k = 1; k <= kFareCellCount; ++k)
            board.Degit[k]->ResetDegit(false);
        ctl.Frame1[0]->setEnabled(false);
        ctl.Frame1[1]->setEnabled(false);
        ctl.Command2[0]->setEnabled(false);
        ctl.Command2[1]->setEnabled(false);
        ctl.grpK_Tape->setEnabled(false);
        ctl.Frame6->setEnabled(false);
        return;
    }
    ctl.Frame1[0]->setEnabled(true);
    ctl.Frame1[1]->setEnabled(true);
    ctl.Command2[0]->setEnabled(true);
    ctl.Command2[1]->setEnabled(true);
    ctl.Frame6->setEnabled(true);
    ctl.grpK_Tape->setEnabled(TapeUsable());
    try {
        DispData(m_app.routeState().CurrentIndex + 1);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void FareOperation::LoadTape(const QString &, const QString &)
{
}

void FareOperation::drawTicket(int, const QString &)
{
}

} // namespace carnea
