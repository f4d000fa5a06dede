// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-snapshot: the display window of one stop of a route as a PNG,
// rendered offscreen exactly as the program shows it.
//
//   carnea-snapshot --data DIR --route R --section S [--stop N] [--late-night]
//                   [--backlight off|on1|on2] [--face led|lcd [--language L] [--page P]]
//                   -o board.png
//
// Runs the route setting (without its three-second pause) and then N - S
// data forward steps. --face lcd draws the liquid-crystal face instead of the
// LED board, held on one language of the stop name and one page of cells.
// Failures print the program's own message on standard error and exit with
// status 1.
#include "app/application.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/lcdboard.h"
#include "app/lcdface.h"
#include "app/panelcommands.h"
#include "core/base/clock.h"
#include "core/base/commandline.h"
#include "core/base/messages.h"
#include "core/fare/stopnames.h"
#include "core/io/writefile.h"
#include "platform/speech/kanareader.h"
#include "platform/savepicture.h"
#include "sound/audiobackend.h"
#include "sound/mdlsndapi.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <cstdio>

namespace {

// Only the program's own messages belong on standard error; Qt's notes about
// the offscreen platform do not.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

const QString kName = QStringLiteral("carnea-snapshot");

// The program's boxes on standard error, counted: a step that showed one
// has failed even where the board's own handler carried on. Each is said
// about the fare data file, on one line.
class CountingMessageService : public carnea::MessageService
{
public:
    carnea::MessageAnswer show(const carnea::Message &message) override
    {
        ++shown;
        carnea::fileMessage(kName, fareFile, message.text.simplified());
        // The first button, as the standard error service answers.
        switch (message.buttons) {
        case carnea::MessageButtons::YesNo:
        case carnea::MessageButtons::YesNoCancel:
            return carnea::MessageAnswer::Yes;
        case carnea::MessageButtons::RetryCancel:
            return carnea::MessageAnswer::Retry;
        default:
            return carnea::MessageAnswer::Ok;
        }
    }
    QString fareFile;
    int shown = 0;
};

int fail(const QString &text)
{
    carnea::toolMessage(kName, text);
    return carnea::kDataStatus;
}

} // namespace

int main(int argc, char *argv[])
{
    // A file size limit makes a write fail, not the program.
    carnea::ignoreFileSizeSignal();
    // Never a window on screen, never a sound.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CARNEA_AUDIO", "null");
    qInstallMessageHandler(quietQt);
    QApplication qapp(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Fare data folder."), QStringLiteral("DIR"));
    const QCommandLineOption route(QStringLiteral("route"), QStringLiteral("Route number, 1 to 5 digits."),
                                   QStringLiteral("R"));
    const QCommandLineOption section(QStringLiteral("section"), QStringLiteral("Section, 1 to 3 digits."),
                                     QStringLiteral("S"));
    const QCommandLineOption stop(
        QStringLiteral("stop"), QStringLiteral("Stop to show (row number, at least the section; default the section)."),
        QStringLiteral("N"));
    const QCommandLineOption lateNight(QStringLiteral("late-night"), QStringLiteral("Late-night fares (doubled)."));
    const QCommandLineOption backlight(
        QStringLiteral("backlight"), QStringLiteral("Backlight: off (default), on1 or on2."), QStringLiteral("STATE"));
    const QCommandLineOption face(QStringLiteral("face"),
                                  QStringLiteral("led (the LED board, default) or lcd (the liquid-crystal face)."),
                                  QStringLiteral("FACE"));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("With --face lcd: the stop name in ja (default), en, zh-Hans or ko."), QStringLiteral("L"));
    const QCommandLineOption page(QStringLiteral("page"),
                                  QStringLiteral("With --face lcd: the page of ticket numbers (default 1)."),
                                  QStringLiteral("P"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("PNG file to write."), QStringLiteral("FILE"));
    parser.addOptions({data, route, section, stop, lateNight, backlight, face, language, page, output});
    const carnea::CommandLineForm form{
        QStringLiteral("carnea-snapshot"),
        QStringLiteral("Renders the fare board of one stop of a route to a PNG, offscreen, as the\n"
                       "program shows it: the route setting without its pause, then data forward\n"
                       "steps up to the stop.\n"
                       "\n"
                       "Exit status: 0 written; 1 a route that fails (the program's own message on\n"
                       "standard error), a stop beyond the route or a picture that cannot be\n"
                       "written; 2 wrong usage: an option, argument or value the tool does not take."),
        0};
    if (const std::optional<int> status = parseCommandLine(parser, form, qapp.arguments()))
        return *status;

    static const QRegularExpression routeDigits(QStringLiteral("^[0-9]{1,5}$"));
    static const QRegularExpression sectionDigits(QStringLiteral("^[0-9]{1,3}$"));
    const QString routeText = parser.value(route);
    const QString sectionText = parser.value(section);
    if (!routeDigits.match(routeText).hasMatch())
        return carnea::refuseCommandLine(kName, QStringLiteral("--route needs 1 to 5 digits"));
    if (!sectionDigits.match(sectionText).hasMatch())
        return carnea::refuseCommandLine(kName, QStringLiteral("--section needs 1 to 3 digits"));
    if (parser.value(output).isEmpty())
        return carnea::refuseCommandLine(kName, QStringLiteral("-o FILE is needed"));
    const QString faceName = parser.isSet(face) ? parser.value(face).toLower() : QStringLiteral("led");
    if (faceName != u"led" && faceName != u"lcd")
        return carnea::refuseCommandLine(kName, QStringLiteral("--face needs led or lcd"));
    const bool lcdFace = faceName == u"lcd";
    if (!lcdFace && (parser.isSet(language) || parser.isSet(page)))
        return carnea::refuseCommandLine(kName, QStringLiteral("--language and --page are for --face lcd"));
    QString languageTag = parser.isSet(language) ? carnea::normalizedLanguage(parser.value(language)) : QString();
    if (languageTag == u"ja")
        languageTag.clear();
    int pageNumber = 1;
    if (parser.isSet(page)) {
        bool ok = false;
        pageNumber = parser.value(page).toInt(&ok);
        if (!ok || pageNumber < 1)
            return carnea::refuseCommandLine(kName, QStringLiteral("--page needs a page number from 1"));
    }
    const QStringList backlights{QStringLiteral("off"), QStringLiteral("on1"), QStringLiteral("on2")};
    const int backlightState = parser.isSet(backlight) ? int(backlights.indexOf(parser.value(backlight).toLower())) : 0;
    if (backlightState < 0)
        return carnea::refuseCommandLine(kName, QStringLiteral("--backlight needs off, on1 or on2"));

    carnea::ManualClock clock; // the pause of route setting passes at once
    CountingMessageService messages;
    messages.fareFile = QDir(parser.value(data)).filePath(QString::number(routeText.toInt()) + QStringLiteral(".hy3"));
    carnea::MessageService::install(&messages);

    carnea::Application app;
    app.start();
    carnea::FareOperation &op = app.fareOperation();
    carnea::LcdFace lcd;
    carnea::LcdBoard lcdBoard(app.settings(), app.fareTable(), app.routeState(), op, app.ctl(), lcd);
    std::unique_ptr<carnea::KanaReader> kanaReader;
    if (lcdFace)
        kanaReader = carnea::KanaReader::create();
    lcdBoard.setVoiceReader(
        [&kanaReader](const QString &name) { return kanaReader ? kanaReader->reading(name) : QString(); });
    const carnea::PanelCommand backlightCommands[] = {
        carnea::PanelCommand::BacklightOff, carnea::PanelCommand::BacklightOn1, carnea::PanelCommand::BacklightOn2};
    app.panelCommands().press(backlightCommands[backlightState]);
    app.settings().dataDirInfo.FareDataDir = parser.value(data);
    // The readings file of the names lies with the announcements, here beside
    // the fare data.
    app.settings().dataDirInfo.AnnounceDataDir = parser.value(data);
    app.settingsStore().set(carnea::Field::LateNight, parser.isSet(lateNight) ? 1 : 0);
    op.setKeypadEntry(routeText, sectionText);
    if (!op.Command1_Click(1))
        return 1;

    const int first = app.routeState().SectionNo;
    int target = first;
    if (parser.isSet(stop)) {
        bool ok = false;
        target = parser.value(stop).toInt(&ok);
        if (!ok || target < first)
            return carnea::refuseCommandLine(
                kName, QStringLiteral("--stop needs a row number of at least the section (%1)").arg(first));
    }
    for (int row = first; row < target; ++row) {
        const int before = app.routeState().CurrentIndex;
        op.Command2_Click(1);
        if (messages.shown > 0)
            return 1;
        if (app.routeState().CurrentIndex == before)
            return fail(QStringLiteral("--stop %1 lies beyond the last stop of the route (%2)")
                            .arg(target)
                            .arg(app.routeState().RowCount));
    }
    QCoreApplication::processEvents();

    QImage image;
    if (lcdFace) {
        if (!lcdBoard.holdTurn(languageTag, pageNumber - 1)) {
            if (pageNumber > 1)
                return fail(QStringLiteral("--page %1: the stop shows %2 page(s) of ticket numbers")
                                .arg(pageNumber)
                                .arg(lcd.scene().pages));
            return fail(QStringLiteral("--language %1: the names file has no such name for this stop")
                            .arg(parser.value(language)));
        }
        image = lcd.picture();
    } else {
        // The window as it stands on screen: its rounded outline lets the
        // desktop through, here transparency.
        carnea::Form1 &board = app.form1();
        image = QImage(board.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        if (!board.mask().isEmpty())
            p.setClipRegion(board.mask());
        board.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    const carnea::FileWriteResult saved = carnea::savePng(image, parser.value(output));
    carnea::mdlSndAPI::CloseAllSnd();
    carnea::mdlSndAPI::setBackend(nullptr);
    carnea::MessageService::install(nullptr);
    if (!saved.ok()) {
        carnea::fileMessage(kName, parser.value(output), saved.text() + QStringLiteral("; not written"));
        return carnea::kDataStatus;
    }
    return 0;
}
