// The program's entry: the display window is the start-up window.
#include "app/application.h"
#include "platform/qtmessageservice.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The executable's base name is the model number; it is also the
    // application's title.
    QApplication::setApplicationName(QFileInfo(QApplication::applicationFilePath()).completeBaseName());

    carnea::QtMessageService messages;
    carnea::MessageService::install(&messages);

    carnea::Application carnea;
    carnea.start();
    return app.exec();
}
