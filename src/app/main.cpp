// The program's entry: the display window is the start-up window.
#include "platform/qtmessageservice.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The executable's base name is the model number; it is also the
    // application's title.
    QApplication::setApplicationName(QFileInfo(QApplication::applicationFilePath()).completeBaseName());

    carnea::QtMessageService messages;
    carnea::MessageService::install(&messages);

    QWidget window;
    window.setWindowTitle(QStringLiteral("カルネア - 型番:") + QApplication::applicationName());
    window.resize(632, 322);
    window.show();
    return app.exec();
}
