// The program's entry: the display window is the start-up window.
#include "app/application.h"
#include "platform/companion.h"
#include "platform/qtmessageservice.h"
#include "platform/terminationsignals.h"
#include "sound/audiobackend.h"
#include "sound/mdlsndapi.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The executable's base name is the model number; it is also the
    // application's title.
    // The name it was started by, not the target of a link to it.
    QApplication::setApplicationName(QFileInfo(QApplication::arguments().value(0)).completeBaseName());

    // Qt's own buttons and dialogs in Japanese (はい, いいえ, キャンセル).
    if (!carnea::installJapaneseTranslations(&app))
        qWarning("carnea: Qt's Japanese translation (qtbase_ja) is not installed");

    carnea::QtMessageService messages;
    carnea::MessageService::install(&messages);

    carnea::Application carnea;
    // The settings file beside the program, or in the user's configuration
    // folder when the program's folder cannot be written.
    carnea.setSettingsFile(carnea::IniFileLocation::standard());
    // Ended from outside (the session, kill, the terminal): the orderly
    // shutdown without the question, settings saved.
    carnea::TerminationSignals termination;
    QObject::connect(&termination, &carnea::TerminationSignals::terminationRequested, &carnea,
                     [&carnea] { carnea.endWithoutAsking(); });
    carnea.start();
    // Open the audio device once the windows stand, so that the first chime
    // does not wait for the sound server.
    QTimer::singleShot(0, &app, [] { carnea::mdlSndAPI::backend(); });
    const int status = app.exec();
    // The decoding threads end before Qt goes.
    carnea::mdlSndAPI::setBackend(nullptr);
    return status;
}
