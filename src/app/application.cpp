#include "app/application.h"

#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "app/tapewiring.h"
#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"
#include "core/messages.h"
#include "sound/mdlk_tape.h"
#include "sound/mdlsndapi.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace carnea {
namespace {

constexpr int kTwipsPerPixel = 15;

} // namespace

Application::Application()
    : m_form1(std::make_unique<Form1>())
    , m_tape(std::make_unique<mdlK_Tape>(m_settings))
{
    // The program ends only through the control panel's close request.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager &manager) { onCommitDataRequest(manager); });
    }
}

Application::~Application() = default;

void Application::start(QScreen *screen)
{
    Form1 &board = *m_form1;

    // 1. Blank fare cells.
    for (int k = 1; k <= 50; ++k)
        board.Degit[k]->ResetDegit(false);

    // 2. Start-up defaults; the options dialog is created, hidden, at its
    // first use here.
    if (!m_frmOption) {
        // The options dialog is its own feature; until it lands this hidden
        // dialog stands in for it.
        m_frmOption = std::make_unique<QDialog>();
        m_frmOption->setObjectName(QStringLiteral("frmOption"));
    }
    m_settings.panelInfo.UseSeiriNumAuto = 1;
    m_settings.panelInfo.SeiriNumColorOff = 0x008000;
    m_settings.panelInfo.SeiriNumColorOn1 = 0x00C000;
    m_settings.panelInfo.SeiriNumColorOn2 = 0x00C000;
    board.setPicture(board.imgRes[0]);
    board.imgRes[1] = board.imgRes[0];
    board.imgRes[2] = board.imgRes[0];

    // 3. The options dialog is loaded and stays hidden.

    // 4. The control panel: its load step, then shown.
    if (!m_ctl) {
        m_ctl = std::make_unique<frmCtl>(board, m_settings, m_fareTable, m_routeState);
        m_ctl->setCloseHandler([this] { return QueryUnload(); });
        board.setControlPanel(m_ctl.get());
        m_fareOperation =
            std::make_unique<FareOperation>(m_settings, m_fareTable, m_routeState, board, *m_ctl);
        connectTape(*m_ctl, *m_fareOperation, *m_tape);
    }
    m_ctl->Form_Load();
    m_ctl->show();

    // 5. The control panel comes to the top without moving.
    m_ctl->raise();

    // 6. The display window to the screen's top left corner.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    board.move(whole.topLeft());

    // 7. The control panel's bottom right corner on the screen's (the whole
    // screen, not the work area).
    m_ctl->placeAtBottomRight(whole);
    m_settings.ctrlDataInfo.CtlLeft = (m_ctl->x() - whole.left()) * kTwipsPerPixel;
    m_settings.ctrlDataInfo.CtlTop = (m_ctl->y() - whole.top()) * kTwipsPerPixel;
    m_settings.formInfo.FormLeft = 0;
    m_settings.formInfo.FormTop = 0;

    // 8, 9. The rounded outline, then a repaint.
    board.applyOutline();
    board.update();

    // 10. The settings file.
    LoadIniInfo();

    // The display window is the start-up window: shown when all is done.
    board.show();
}

bool Application::QueryUnload()
{
    const MessageAnswer answer =
        showMessage(QStringLiteral("カルネアを終了しますか？"), QStringLiteral("カルネアの終了確認"),
                    MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes)
        return false;
    shutdown();
    return true;
}

void Application::shutdown()
{
    m_form1->ChimeiCtl->SetChimei(QString());
    if (m_ctl)
        m_ctl->releaseButtonRegions();
    mdlSndAPI::CloseAllSnd();
    m_tape->ReleaseTape();
    SaveIniInfo();
    endProgram();
}

void Application::onCommitDataRequest(QSessionManager &manager)
{
    if (m_ended)
        return;
    if (manager.allowsInteraction()) {
        const bool ends = m_ctl ? m_ctl->QueryUnload() : QueryUnload();
        manager.release();
        if (!ends)
            manager.cancel();
        return;
    }
    // The session ends without letting us ask: keep the settings.
    shutdown();
}

void Application::endProgram()
{
    m_ended = true;
    m_form1->allowClose();
    if (m_ctl)
        m_ctl->hide();
    m_form1->hide();
    if (QThread::currentThread()->loopLevel() > 1) {
        // Inside an operation that waits in its own event loop (route
        // setting, a synchronous sound): leave without going back into it.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    QCoreApplication::exit(0);
}

// Reading the settings file (and then SetProp) belongs to the settings file
// feature; until it lands the start-up state stands, as without a file.
void Application::LoadIniInfo()
{
}

// Writing the settings file belongs to the settings file feature, still to come.
void Application::SaveIniInfo()
{
}

// Applying the options to the display belongs to the options feature; the
// settings file's LoadIniInfo and the options dialog's OK call it.
void Application::SetProp()
{
}

} // namespace carnea
