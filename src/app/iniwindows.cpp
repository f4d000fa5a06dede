#include "app/iniwindows.h"

#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "preview/pluginpage.h"

#include <cmath>

namespace carnea {
namespace {

constexpr int kTwipsPerPixel = 15;

qint32 twips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

int pixels(qint32 twips)
{
    return int(std::lround(double(twips) / kTwipsPerPixel));
}

AppError rejected(const char *what, qint64 value)
{
    return AppError(ErrorNumber::InvalidPropertyValue,
                    AppError::standardDescription(ErrorNumber::InvalidPropertyValue)
                        + QStringLiteral(" (%1 = %2)").arg(QLatin1StringView(what)).arg(value));
}

} // namespace

AppIniWindows::AppIniWindows(Form1 &board, frmCtl &ctl, FareOperation &fareOperation)
    : m_board(board)
    , m_ctl(ctl)
    , m_fareOperation(fareOperation)
{
}

CtrlDataInfo AppIniWindows::GetCtrlDataInfo()
{
    CtrlDataInfo info;
    info.CtlLeft = twips(m_ctl.x());
    info.CtlTop = twips(m_ctl.y());
    info.ScrollSpeed = m_ctl.HScroll1[0]->value();
    info.ScrollInterval = m_ctl.HScroll1[1]->value();
    info.EntryMode = m_fareOperation.EntryMode();
    info.PreviewOpen = m_ctl.Check4->isChecked() ? 1 : 0;
    info.LateNight = m_ctl.Check2->isChecked() ? 1 : 0;
    return info;
}

void AppIniWindows::SetCtrlDataInfo(const CtrlDataInfo &info)
{
    m_ctl.placeFrameAt(QPoint(pixels(info.CtlLeft), pixels(info.CtlTop)));
    // The bars take 16-bit values, as the operator moving them would give.
    const qint32 stored[] = {info.ScrollSpeed, info.ScrollInterval};
    const char *const names[] = {"ScrollSpeed", "ScrollInterval"};
    for (int i = 0; i < 2; ++i) {
        QScrollBar *bar = m_ctl.HScroll1[size_t(i)];
        const qint16 value = qint16(stored[i]);
        if (value < bar->minimum() || value > bar->maximum())
            throw rejected(names[i], stored[i]);
        bar->setValue(value);
    }
    m_fareOperation.setEntryMode(info.EntryMode);
    if (info.PreviewOpen != 0 && info.PreviewOpen != 1)
        throw rejected("PreviewOpen", info.PreviewOpen);
    // Ticking ">>" opens the ticket preview as a click does.
    if ((info.PreviewOpen == 1) != m_ctl.Check4->isChecked())
        m_ctl.Check4->click();
    if (info.LateNight != 0 && info.LateNight != 1)
        throw rejected("LateNight", info.LateNight);
    m_ctl.Check2->setChecked(info.LateNight == 1);
    // 0: the digit lists go back and the keypad shows; 1: the other way
    // round; any other value leaves the frames as they are.
    if (info.EntryMode == 0 || info.EntryMode == 1)
        m_fareOperation.switchEntryPanel(info.EntryMode);
}

FormInfo AppIniWindows::GetFormInfo()
{
    return FormInfo{twips(m_board.x()), twips(m_board.y())};
}

void AppIniWindows::SetFormInfo(const FormInfo &info)
{
    m_board.move(pixels(info.FormLeft), pixels(info.FormTop));
}

void AppIniWindows::SetPlgin(const QString &path)
{
    if (m_pluginPage)
        m_pluginPage->SetPlgin(path);
}

} // namespace carnea
