// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "app/boardlook.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "app/panelcommands.h"
#include "app/tapewiring.h"
#include "app/iniwindows.h"
#include "app/windowicon.h"
#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"
#include "core/base/messages.h"
#include "sound/mdlk_tape.h"
#include "core/base/twips.h"
#include "preview/pluginpage.h"
#include "settings/frmoption.h"
#include "sound/mdlsndapi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace carnea {

Application::Application()
    : m_form1(std::make_unique<Form1>())
    , m_tape(std::make_unique<mdlK_Tape>(m_settings.record()))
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
    m_starting = true;
    Form1 &board = *m_form1;
    for (int k = 1; k <= 50; ++k)
        board.Degit[k]->ResetDegit(false);
    applyStartupDefaults();
    showControlPanel();
    placeWindows(screen);
    board.applyOutline();
    board.update();
    LoadIniInfo();
    m_starting = false;
    // The display window is the start-up window: shown when all is done.
    if (m_windowIcon)
        m_windowIcon->giveTo(board);
    board.show();
}

void Application::applyStartupDefaults()
{
    // The options' start-up values are the declared defaults the record
    // was made with (settingsfields.h).
    Form1 &board = *m_form1;
    board.setPicture(board.imgRes[0]);
    board.imgRes[1] = board.imgRes[0];
    board.imgRes[2] = board.imgRes[0];
}

void Application::createPluginPage()
{
    PluginPageControls controls;
    controls.Combo1 = &m_ctl->companyList();
    controls.picSeirikenPrev = &m_ctl->ticketPicture();
    m_pluginPage = std::make_unique<PluginPage>(controls, m_settings);
}

carnea::frmOption &Application::frmOption()
{
    if (m_frmOption)
        return *m_frmOption;
    // Made when first asked for: it shows the record as it is by then, and
    // the plug-in kept by the plug-in page since the settings file was read.
    m_frmOption = std::make_unique<carnea::frmOption>(m_settings);
    carnea::frmOption &options = *m_frmOption;
    options.setBoardLook(m_boardLook.get());
    if (PluginPage *page = m_pluginPage.get()) {
        page->setOwner(&options);
        options.setPluginSummary(&page->summary());
        connect(&options, &frmOption::plugInPickRequested, page, [page] { page->Command1_Click(); });
        connect(&options, &frmOption::plugInClearRequested, page, [page] { page->Command11_Click(); });
        connect(&options, &frmOption::fixedDatePickRequested, page, [page] { page->Command7_Click(); });
    }
    return options;
}

void Application::showControlPanel()
{
    Form1 &board = *m_form1;
    if (!m_ctl) {
        m_ctl = std::make_unique<frmCtl>(board, m_settings, m_fareTable, m_routeState);
        m_ctl->setCloseHandler([this] { return QueryUnload(); });
        board.setControlPanel(m_ctl.get());
        m_fareOperation = std::make_unique<FareOperation>(m_settings, m_fareTable, m_routeState, board, *m_ctl);
        connectTape(*m_ctl, *m_fareOperation, *m_tape);
        // The panel's keys, on the panel and on the display window.
        m_panelCommands = std::make_unique<PanelCommands>(*m_ctl, *m_fareOperation);
        m_panelCommands->setTape(m_tape.get());
        m_panelCommands->installKeys(m_ctl.get());
        m_panelCommands->installKeys(&board);
        m_panelCommands->describeKeys();
        // "設定..." opens the options dialog; its SetProp and the settings
        // file reach the board through the board's look.
        m_boardLook = std::make_unique<BoardLook>(board, *m_ctl);
        m_ctl->setBoardLook(m_boardLook.get());
        m_ctl->setOptionsDialog([this]() -> QDialog * { return &frmOption(); });
        m_iniWindows = std::make_unique<AppIniWindows>(m_settings, board, *m_ctl, *m_fareOperation);
        createPluginPage();
        m_iniWindows->setPluginPage(m_pluginPage.get());
        m_ini = std::make_unique<mdlIniIoEx>(m_settings, *m_boardLook, *m_iniWindows, m_iniLocation);
    }
    m_ctl->Form_Load();
    if (m_windowIcon)
        m_windowIcon->giveTo(*m_ctl);
    m_ctl->show();
    // On top without moving.
    m_ctl->raise();
}

void Application::placeWindows(QScreen *screen)
{
    // The display window to the screen's top left corner, the control
    // panel's bottom right corner on the screen's (the whole screen, not the
    // work area).
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    m_form1->move(whole.topLeft());
    m_ctl->placeAtBottomRight(whole);
    SettingsRecord &record = m_settings.record();
    record.ctrlDataInfo.CtlLeft = (m_ctl->x() - whole.left()) * kTwipsPerPixel;
    record.ctrlDataInfo.CtlTop = (m_ctl->y() - whole.top()) * kTwipsPerPixel;
    record.formInfo.FormLeft = 0;
    record.formInfo.FormTop = 0;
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
    m_ended = true;
    endProgram();
}

void Application::onCommitDataRequest(QSessionManager &manager)
{
    if (m_ended)
        return;
    // Logging out ends the program without the question: settings kept.
    manager.release();
    endWithoutAsking();
}

void Application::endWithoutAsking()
{
    if (m_ended)
        return;
    shutdown();
}

void Application::endProgram()
{
    m_ended = true;
    m_form1->allowClose();
    if (m_ctl)
        m_ctl->hide();
    m_form1->hide();
    if (m_starting || QThread::currentThread()->loopLevel() > 1) {
        // Inside an operation that waits in its own event loop (route
        // setting, a synchronous sound), or in a message box of start-up
        // before the program's loop runs: leave without going back there.
        leaveAtOnce();
        return;
    }
    QCoreApplication::exit(0);
}

void Application::leaveAtOnce()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

void Application::LoadIniInfo()
{
    if (m_ini)
        m_ini->LoadIniInfo();
    if (!m_defaultDataFolder.isEmpty()) {
        const DataDirInfo &dirs = m_settings.record().dataDirInfo;
        if (dirs.FareDataDir.isEmpty())
            m_settings.setText(Field::FareDataDir, m_defaultDataFolder);
        if (dirs.AnnounceDataDir.isEmpty())
            m_settings.setText(Field::AnnounceDataDir, m_defaultDataFolder);
    }
}

void Application::SaveIniInfo()
{
    if (m_ini && !m_iniLocation.besideProgram.isEmpty())
        m_ini->SaveIniInfo();
}

// Applying the options to the display, as the options dialog's OK does.
void Application::SetProp()
{
    if (m_boardLook)
        m_boardLook->applyOptions(m_settings.record());
}

} // namespace carnea
