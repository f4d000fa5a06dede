// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the display window is the start-up window.
#include "app/application.h"
#include "app/boardservice.h"
#include "app/boardzoom.h"
#include "app/fareoperation.h"
#include "app/facechooser.h"
#include "app/firstexposure.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "app/lcdboard.h"
#include "app/lcdface.h"
#include "app/panelcommands.h"
#include "app/startupthread.h"
#include "app/windowicon.h"
#include "core/base/commandline.h"
#include "core/base/installation.h"
#include "core/io/writefile.h"
#include "platform/companion.h"
#include "platform/speechmodule.h"
#include "platform/qtmessageservice.h"
#include "platform/terminationsignals.h"
#include "sound/audiobackend.h"
#include "sound/mdlsndapi.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QTimer>

#include <utility>

int main(int argc, char *argv[])
{
    // A file size limit makes a write fail, not the program.
    carnea::ignoreFileSizeSignal();
    // The command line is read before the window system is reached, so
    // --help and --version work without a display. It takes nothing else:
    // Qt's own options (-style, -reverse, ...) are not handed on either.
    std::optional<carnea::Face> face;
    {
        QCommandLineParser parser;
        const QCommandLineOption faceOption(
            QStringLiteral("face"),
            QStringLiteral("The board face to show: led (the LED board), lcd (the liquid-crystal board) or "
                           "both; the one chosen last is shown otherwise."),
            QStringLiteral("FACE"));
        parser.addOption(faceOption);
        const carnea::CommandLineForm form{
            QFileInfo(QFile::decodeName(argv[0])).completeBaseName(),
            QStringLiteral("The fare display board of a route bus and its control panel (集中操作盤).\n"
                           "Everything else is set in the program's options; the fare data files are\n"
                           "read from the fare data folder chosen there: by default the working folder, or the\n"
                           "samples installed with the program for an installed program."),
            0};
        if (const std::optional<int> status = parseCommandLine(parser, form, carnea::argumentsOf(argc, argv)))
            return *status;
        if (parser.isSet(faceOption)) {
            face = carnea::faceFromText(parser.value(faceOption));
            if (!face)
                return carnea::refuseCommandLine(
                    form.name, QStringLiteral("--face takes led, lcd or both, not '%1'").arg(parser.value(faceOption)));
        }
    }
    carnea::StartupThread ahead;
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    ahead.applicationMade();
    // The executable's base name is the model number; it is also the
    // application's title.
    // The name it was started by, not the target of a link to it.
    QApplication::setApplicationName(QFileInfo(QApplication::arguments().value(0)).completeBaseName());

    // Docks and task bars match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(CARNEA_APP_ID));
    // The control panel and the display window are given the icon as they
    // are first shown, the windows made after them as the application's.
    carnea::WindowIcon windowIcon;

    // Qt's own buttons and dialogs in Japanese (はい, いいえ, キャンセル).
    if (!carnea::installJapaneseTranslations(&app))
        qWarning("carnea: Qt's Japanese translation (qtbase_ja) is not installed");

    carnea::QtMessageService messages;
    carnea::MessageService::install(&messages);

    carnea::Application carnea;
    // The settings file in the user's configuration folder (beside the
    // program in its build tree or a portable copy); an installed program
    // starts with its samples as the data folders.
    carnea.setSettingsFile(carnea::IniFileLocation::standard());
    carnea.setDefaultDataFolder(carnea::Installation::current().samplesFolder());
    carnea.setWindowIcon(&windowIcon);
    // Ended from outside (the session, kill, the terminal): the orderly
    // shutdown without the question, settings saved.
    carnea::TerminationSignals termination;
    QObject::connect(&termination, &carnea::TerminationSignals::terminationRequested, &carnea,
                     [&carnea] { carnea.endWithoutAsking(); });
    carnea.start();
    windowIcon.giveToLaterWindows();
    ahead.wait();
    // Zoom and full screen, the zoom as the user left it.
    carnea::BoardZoom zoom(carnea.form1(), carnea::BoardZoom::defaultViewFile());
    carnea.panelCommands().installKeys(zoom.view());
    zoom.restore();
    // The liquid-crystal face beside the LED board, from the same route
    // state; the faces shown as the user left them or as --face asks.
    carnea::LcdFace lcdFace;
    carnea::LcdBoard lcdBoard(carnea.settings(), carnea.fareTable(), carnea.routeState(), carnea.fareOperation(),
                              carnea.ctl(), lcdFace);
    std::unique_ptr<carnea::NameReader> kanaReader;
    lcdBoard.setVoiceReader([&kanaReader, tried = false](const QString &name) mutable {
        if (!std::exchange(tried, true))
            kanaReader = carnea::createNameReader();
        return kanaReader ? kanaReader->reading(name) : QString();
    });
    carnea::FaceChooser faces(carnea.form1(), lcdFace, &zoom, carnea::BoardZoom::defaultViewFile());
    carnea.panelCommands().installKeys(&lcdFace);
    for (QWidget *window : {static_cast<QWidget *>(&carnea.ctl()), static_cast<QWidget *>(&carnea.form1()),
                            static_cast<QWidget *>(zoom.view()), static_cast<QWidget *>(&lcdFace)})
        faces.installKeys(window);
    faces.installZoomKeys(&carnea.ctl());
    faces.restore();
    if (face)
        faces.setFace(*face, false);
    // Driven from outside through the session bus (docs/automation.md); the
    // board runs on without it when there is no bus or another board has
    // the name. The name is asked for once the windows stand (a round trip
    // to the bus that the first frame does not need; carnea-ctl and the
    // scripts wait for the name), or after a second if they are not exposed
    // by then (started on another desktop, say).
    carnea::BoardService service(carnea.ctl(), carnea.fareOperation(), carnea.panelCommands(), carnea.form1(),
                                 carnea.fareTable(), carnea.routeState(), carnea.tape());
    service.setFaces(&faces);
    bool asked = false;
    const auto registerService = [&service, &asked] {
        if (std::exchange(asked, true))
            return;
        if (QString why; !service.registerOn(QDBusConnection::sessionBus(), &why))
            qWarning("carnea: not reachable on the session bus: %s", qPrintable(why));
    };
    QTimer::singleShot(1000, &service, registerService);
    // Open the audio device once the windows stand, so that the first chime
    // does not wait for the sound server, nor the windows for the device.
    carnea::afterFirstExposure(QApplication::topLevelWidgets(), [registerService] {
        registerService();
        carnea::mdlSndAPI::backend();
    });
    const int status = app.exec();
    // The decoding threads end before Qt goes.
    carnea::mdlSndAPI::setBackend(nullptr);
    return status;
}
