// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/iniwindows.h"

#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "core/settings/settingsstore.h"
#include "preview/pluginpage.h"

#include <cmath>

namespace carnea {
namespace {

constexpr int kTwipsPerPixel = 15;

qint32 twips(int pixels) { return pixels * kTwipsPerPixel; }

int pixels(qint32 twips) { return int(std::lround(double(twips) / kTwipsPerPixel)); }

AppError rejected(const char *what, qint64 value)
{
    return AppError(ErrorNumber::InvalidPropertyValue,
                    AppError::standardDescription(ErrorNumber::InvalidPropertyValue)
                        + QStringLiteral(" (%1 = %2)").arg(QLatin1StringView(what)).arg(value));
}

} // namespace

AppIniWindows::AppIniWindows(SettingsStore &store, Form1 &board, frmCtl &ctl, FareOperation &fareOperation)
    : m_store(store)
    , m_board(board)
    , m_ctl(ctl)
    , m_fareOperation(fareOperation)
{
}

CtrlDataInfo AppIniWindows::GetCtrlDataInfo()
{
    CtrlDataInfo info = m_store.record().ctrlDataInfo;
    info.CtlLeft = twips(m_ctl.x());
    info.CtlTop = twips(m_ctl.y());
    return info;
}

void AppIniWindows::SetCtrlDataInfo(const CtrlDataInfo &info)
{
    m_ctl.placeFrameAt(QPoint(pixels(info.CtlLeft), pixels(info.CtlTop)));
    CtrlDataInfo &live = m_store.record().ctrlDataInfo;
    live.CtlLeft = info.CtlLeft;
    live.CtlTop = info.CtlTop;
    // The bars take 16-bit values, as the operator moving them would give;
    // the stored value is checked whole first, so that one beyond 16 bits
    // (65537) is refused rather than taken for what is left of it (1).
    const qint32 stored[] = {info.ScrollSpeed, info.ScrollInterval};
    const int fields[] = {Field::ScrollSpeed, Field::ScrollInterval};
    const char *const names[] = {"ScrollSpeed", "ScrollInterval"};
    for (int i = 0; i < 2; ++i) {
        if (stored[i] < frmCtl::kBarMinimum[size_t(i)] || stored[i] > frmCtl::kBarMaximum[size_t(i)])
            throw rejected(names[i], stored[i]);
        m_store.set(fields[i], qint16(stored[i]));
    }
    m_fareOperation.setEntryMode(info.EntryMode);
    if (info.PreviewOpen != 0 && info.PreviewOpen != 1)
        throw rejected("PreviewOpen", info.PreviewOpen);
    // Ticking ">>" opens the ticket preview as a click does.
    m_store.set(Field::PreviewOpen, info.PreviewOpen);
    if (info.LateNight != 0 && info.LateNight != 1)
        throw rejected("LateNight", info.LateNight);
    m_store.set(Field::LateNight, info.LateNight);
    // 0: the digit lists go back and the keypad shows; 1: the other way
    // round; any other value leaves the frames as they are.
    if (info.EntryMode == 0 || info.EntryMode == 1)
        m_fareOperation.switchEntryPanel(info.EntryMode);
}

FormInfo AppIniWindows::GetFormInfo() { return FormInfo{twips(m_board.x()), twips(m_board.y())}; }

void AppIniWindows::SetFormInfo(const FormInfo &info) { m_board.move(pixels(info.FormLeft), pixels(info.FormTop)); }

void AppIniWindows::SetPlgin(const QString &path)
{
    if (m_pluginPage)
        m_pluginPage->SetPlgin(path);
}

} // namespace carnea
