// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-ticket: draws the numbered ticket of a ticket plug-in as the control
// panel's preview does, or checks a plug-in.
//
//   carnea-ticket PLUGIN --stop NAME --ticket N [--route R] [--row N]
//                 [--date yyyy/mm/dd] [--time HH:MM:SS] [--company K] -o ticket.png
//   carnea-ticket check PLUGIN
//
// Without --date the ticket carries today's date as the preview passes it
// ("mm-dd-yyyy"); without --time the time of now. check prints the lines the
// options page lists for the plug-in, or why the file is rejected, with line
// and column. Exit status: 0 done, 1 the plug-in is rejected, a barcode cannot
// be drawn with the values given (nothing is written then) or the picture
// cannot be written, 2 wrong usage.
#include "core/base/commandline.h"
#include "core/display/faredisplay.h"
#include "core/io/writefile.h"
#include "core/ticket/ticketdate.h"
#include "core/ticket/ticketplugin.h"
#include "platform/savepicture.h"
#include "platform/ticketengine.h"

#include <QCommandLineParser>
#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTime>

#include <cstdio>

namespace {

// Reads one plug-in file and either prints its descriptive lines or paints its ticket into an
// image saved as PNG. main settles every option before it touches the plug-in, so wrong usage is
// reported even when the file is bad as well. Both paths then go through the shared ticket engine:
// load gives the parsed plug-in or fills the error, and the drawing path hands that result to draw
// with the field values. The small helpers print a message and hand back the exit status, which
// main returns directly. The message handler must be in place before the application object
// starts.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Installing a handler replaces Qt's own output, so debug, info and warning messages are
    // dropped here. A fatal message still ends the program after this handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The returned status is meant to be passed straight on by main, as in "return usage(...)";
// calling it alone prints the refusal but does not stop the run.
int usage(const QString &text) { return carnea::refuseCommandLine(QStringLiteral("carnea-ticket"), text); }

// Serves load errors as well as the problems draw reports, so both come out in the same form with
// the plug-in path in front.
int rejected(const QString &path, const carnea::TicketPluginError &error)
{
    carnea::fileMessage(QStringLiteral("carnea-ticket"), path, error.toString());
    return carnea::kDataStatus;
}

// Both bounds are inclusive. out is written even when the answer is false: text that is no number
// leaves 0 there, and "40000" against -32768 .. 32767 leaves 40000. Callers must therefore use out
// only after a true result.
bool toNumber(const QString &text, qint64 min, qint64 max, qint64 &out)
{
    bool ok = false;
    out = text.toLongLong(&ok);
    return ok && out >= min && out <= max;
}

} // namespace

int main(int argc, char *argv[])
{
    // A file size limit makes a write fail, not the program.
    carnea::ignoreFileSizeSignal();
    // Qt picks its platform while the application object is built, so this has to come first. A
    // value already set in the environment is kept, which lets a caller choose another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQt);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("carnea-ticket"));

    // Route, row and company carry default texts, so value() gives a number to parse even when
    // they are absent. The others have none and are tested with isSet.
    QCommandLineParser parser;
    const QCommandLineOption stop(QStringLiteral("stop"), QStringLiteral("Stop name."), QStringLiteral("NAME"));
    const QCommandLineOption ticket(QStringLiteral("ticket"), QStringLiteral("Ticket number issued at the stop."),
                                    QStringLiteral("N"));
    const QCommandLineOption route(QStringLiteral("route"), QStringLiteral("Route number (default 1)."),
                                   QStringLiteral("R"), QStringLiteral("1"));
    const QCommandLineOption row(QStringLiteral("row"), QStringLiteral("Row of the stop (default 1)."),
                                 QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption date(QStringLiteral("date"), QStringLiteral("Fixed ticket date."),
                                  QStringLiteral("yyyy/mm/dd"));
    const QCommandLineOption time(QStringLiteral("time"), QStringLiteral("Time (default now)."),
                                  QStringLiteral("HH:MM:SS"));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("Company list position (default -1: none chosen)."),
                                     QStringLiteral("K"), QStringLiteral("-1"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("PNG file to write."), QStringLiteral("FILE"));
    parser.addOptions({stop, ticket, route, row, date, time, company, output});
    parser.addPositionalArgument(QStringLiteral("PLUGIN"), QStringLiteral("The .4SP plug-in file."),
                                 QStringLiteral("[check] PLUGIN"));
    const carnea::CommandLineForm form{
        QStringLiteral("carnea-ticket"),
        QStringLiteral("Draws the numbered ticket of a ticket plug-in as the control panel's preview\n"
                       "does, or checks a plug-in.\n"
                       "\n"
                       "  carnea-ticket PLUGIN --stop NAME --ticket N [--route R] [--row N]\n"
                       "                [--date yyyy/mm/dd] [--time HH:MM:SS] [--company K] -o ticket.png\n"
                       "  carnea-ticket check PLUGIN\n"
                       "\n"
                       "Without --date the ticket carries today's date as the preview passes it\n"
                       "(mm-dd-yyyy); without --time the time of now. check prints the lines the\n"
                       "options page lists for the plug-in, or why the file is rejected.\n"
                       "\n"
                       "Exit status: 0 done, 1 the plug-in is rejected, a barcode cannot be drawn\n"
                       "with the values given (nothing is written then) or the picture cannot be\n"
                       "written, 2 wrong usage."),
        -1};
    if (const std::optional<int> status = parseCommandLine(parser, form, QCoreApplication::arguments()))
        return *status;
    const QStringList args = parser.positionalArguments();

    carnea::TicketEngine &engine = carnea::TicketEngine::instance();
    carnea::TicketPluginError error;

    // Only the first positional argument is compared, so a plug-in file named just "check" has to
    // be given with a path, such as ./check. This branch returns before the drawing options are
    // looked at, so none of them is required here.
    if (!args.isEmpty() && args.first() == u"check") {
        if (args.size() != 2)
            return usage(QStringLiteral("check takes one plug-in file"));
        // error is read only when load gives nothing back.
        const auto loaded = engine.load(args[1], &error);
        if (!loaded)
            return rejected(args[1], error);
        // The lines go to standard output as UTF-8 whatever the locale, while refusals go through
        // the message helpers.
        for (const QString &line : carnea::plgInfoLines(loaded->plugin.info))
            std::printf("%s\n", line.toUtf8().constData());
        return 0;
    }

    if (args.size() != 1)
        return usage(QStringLiteral("give one plug-in file"));
    if (!parser.isSet(stop) || !parser.isSet(ticket) || !parser.isSet(output))
        return usage(QStringLiteral("--stop, --ticket and -o are needed"));
    qint64 ticketNo = 0;
    qint64 routeNo = 0;
    qint64 rowNo = 0;
    qint64 companyNo = 0;
    // The ranges match the integer types the numbers are narrowed to in the draw call below.
    // Without this test 32768 would wrap to -32768 in a qint16 and the ticket would show a wrong
    // number. Keep the two in step when a type changes.
    if (!toNumber(parser.value(ticket), -32768, 32767, ticketNo))
        return usage(QStringLiteral("--ticket takes a number -32768 .. 32767"));
    if (!toNumber(parser.value(route), -2147483648LL, 2147483647LL, routeNo))
        return usage(QStringLiteral("--route takes a 32-bit number"));
    if (!toNumber(parser.value(row), -32768, 32767, rowNo))
        return usage(QStringLiteral("--row takes a number -32768 .. 32767"));
    // -1 is the lowest value let through, since it stands for no chosen company and is also the
    // default text of the option.
    if (!toNumber(parser.value(company), -1, 32767, companyNo))
        return usage(QStringLiteral("--company takes a list position, -1 for none"));

    // Today's text is only the starting value and does not go through parseFixedDate, which checks
    // just a date given by the user. A given date that passes is handed on as it was typed, not
    // reformatted.
    QString dateText = carnea::systemDateText(QDate::currentDate());
    if (parser.isSet(date)) {
        dateText = parser.value(date);
        if (!carnea::parseFixedDate(dateText))
            return usage(QStringLiteral("--date takes a date yyyy/mm/dd of the years %1 to %2")
                             .arg(carnea::kFirstTicketYear)
                             .arg(carnea::kLastTicketYear));
    }
    QString timeText = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (parser.isSet(time)) {
        timeText = parser.value(time);
        // Both tests are needed. The pattern insists on two digits in each part, so 9:05:00 is
        // refused, and fromString then refuses what has the right shape but is no time of day,
        // such as 24:00:00.
        static const QRegularExpression pattern(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$"));
        if (!pattern.match(timeText).hasMatch() || !QTime::fromString(timeText, QStringLiteral("HH:mm:ss")).isValid())
            return usage(QStringLiteral("--time takes a time HH:MM:SS"));
    }

    const auto loaded = engine.load(args[0], &error);
    if (!loaded)
        return rejected(args[0], error);
    // The plug-in itself sets the size of the picture. A new QImage holds undefined pixels, so it
    // is filled white before the engine draws on it.
    QImage image(loaded->plugin.info.PrevWidth, loaded->plugin.info.PrevHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The values go in as text for the stop, date and time and as narrowed integers for the
    // numbers. An empty list means that the drawing succeeded.
    const QList<carnea::TicketPluginError> problems =
        engine.draw(*loaded, image,
                    carnea::ticketFieldsOf(loaded->plugin, parser.value(stop), dateText, timeText, qint32(routeNo),
                                           qint16(ticketNo), qint16(rowNo), qint16(companyNo)));
    // Every problem is printed before leaving, so one run shows them all. The status that rejected
    // returns is not used inside the loop.
    if (!problems.isEmpty()) {
        // A ticket without its barcode is no ticket the plug-in describes.
        for (const carnea::TicketPluginError &problem : problems)
            rejected(args[0], problem);
        return 1;
    }
    const QString out = parser.value(output);
    if (const carnea::FileWriteResult written = carnea::savePng(image, out); !written.ok()) {
        carnea::fileMessage(QStringLiteral("carnea-ticket"), out, written.text() + QStringLiteral("; not written"));
        return carnea::kDataStatus;
    }
    return 0;
}
