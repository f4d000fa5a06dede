// SPDX-License-Identifier: GPL-3.0-or-later
#include "playcommand.h"

#include "core/base/boardbus.h"
#include "core/base/commandline.h"
#include "core/io/regularfile.h"
#include "core/trip/tripplayer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTime>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace carnea::ctl {
namespace {

// Drives the board through a trip from the command line: the options and the times file become
// checked values, and trip::TripPlayer then does the playing. The player reaches the outside
// through two interfaces implemented here, BusBoard, which turns steps into blocking D-Bus calls,
// and SystemPlayClock, which supplies time and sleep, and through two callbacks that print.
// Failures come back as text, go to stderr and give exit status 1, while wrong options go through
// refuseCommandLine. SIGINT and SIGTERM end the process without returning to play().
const QString kName = QStringLiteral("carnea-ctl");
// A reply may take this long, 600000 ms, before the call counts as failed; the usual D-Bus default
// gives up after about 25 seconds.
constexpr int kCallTimeoutMs = 10 * 60 * 1000;

const QCommandLineOption kSpeed(QStringLiteral("speed"), QStringLiteral("play: 1 (real time) to 600 times as fast."),
                                QStringLiteral("N"), QStringLiteral("1"));
// Has no default value, unlike the other options that take one, so play() must ask isSet before it
// reads a row.
const QCommandLineOption kFrom(QStringLiteral("from"), QStringLiteral("play: the row to start at."),
                               QStringLiteral("ROW"));
const QCommandLineOption kStart(QStringLiteral("start"),
                                QStringLiteral("play: now, or wait for this time of day first."),
                                QStringLiteral("now|HH:MM:SS"), QStringLiteral("now"));
const QCommandLineOption kDelay(QStringLiteral("delay"),
                                QStringLiteral("play: seconds after each departure to step (default 5)."),
                                QStringLiteral("S"), QStringLiteral("5"));
const QCommandLineOption kLoop(QStringLiteral("loop"), QStringLiteral("play: start again after the last stop."));

// Flushes at once because a play writes to stdout and stderr in turn: left in stdout's buffer, a
// stop line would show up after later progress lines, and the _exit in stopPlaying would lose it.
void writeText(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Ctrl+C ends the play at once: whatever the board was doing it finishes
// on its own, and it stays where it is.
extern "C" void stopPlaying(int)
{
    // This runs in a signal handler, so only async-signal-safe calls will do: write and _exit, not
    // stdio or Qt. sizeof counts the closing null, hence the - 1. 130 is 128 + 2, the shell's
    // status for SIGINT, and is given for SIGTERM as well.
    static const char text[] = "\ncarnea-ctl: stopped; the board is left as it is\n";
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
    ::_exit(130);
}

// Keeps two scales of time apart: nowMs and sleepUntil count milliseconds from the making of the
// object on the steady clock, so setting the system time shifts neither; only timeOfDayMs reads
// the wall clock.
class SystemPlayClock : public trip::PlayClock
{
public:
    qint64 nowMs() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
    }
    qint64 timeOfDayMs() override { return QTime::currentTime().msecsSinceStartOfDay(); }
    // ms is a point on the scale of nowMs, not a duration: with nowMs at 4000, sleepUntil(4500)
    // waits about half a second and sleepUntil(3000) returns at once.
    void sleepUntil(qint64 ms) override { std::this_thread::sleep_until(m_start + std::chrono::milliseconds(ms)); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start = Clock::now();
};

// The running board through its service.
class BusBoard : public trip::PlayBoard
{
public:
    explicit BusBoard(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    trip::BoardAnswer setRoute(const QString &route, int section) override
    {
        return answer(call(QStringLiteral("SetRoute"), {route, QString::number(section)}));
    }
    trip::BoardAnswer next() override { return answer(call(QStringLiteral("Next"))); }
    // The reply to TapeNext is not read for a row, so a second call fetches the row from the
    // board's properties. When that call fails, its text becomes the error of the whole answer.
    trip::BoardAnswer tapeNext() override
    {
        trip::BoardAnswer a = answer(call(QStringLiteral("TapeNext")), false);
        if (a.ok()) {
            const trip::BoardState s = state();
            a.row = s.row;
            a.error = s.error;
        }
        return a;
    }
    // Fetches the properties with one GetAll, so that the fields come from a single reply and not
    // from several calls between which the board could move on. On failure only error is filled
    // in.
    trip::BoardState state() override
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QString::fromLatin1(boardbus::kServiceName), QString::fromLatin1(boardbus::kObjectPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        m.setArguments({QString::fromLatin1(boardbus::kInterface)});
        const QDBusMessage reply = m_bus.call(m, QDBus::Block, kCallTimeoutMs);
        trip::BoardState s;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            s.error = errorText(reply);
            return s;
        }
        const QVariantMap p = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        // Without this test a missing StopNames would read as an empty list below and could not be
        // told from a board without stops.
        if (!p.contains(QStringLiteral("StopNames"))) {
            s.error = QStringLiteral("the board is too old to play a trip (it has no StopNames)");
            return s;
        }
        s.row = p.value(QStringLiteral("Row")).toInt();
        s.stopNames = p.value(QStringLiteral("StopNames")).toStringList();
        s.tapeLoaded = p.value(QStringLiteral("TapeLoaded")).toBool();
        s.tapeNextSteps = p.value(QStringLiteral("TapeNextSteps")).toBool();
        // With a count of 12, position 11 is not yet the end and 12 is. An empty tape, 0 of 0, is
        // at its end too.
        s.tapeAtEnd = p.value(QStringLiteral("TapePosition")).toInt() >= p.value(QStringLiteral("TapeCount")).toInt();
        return s;
    }

private:
    QDBusMessage call(const QString &method, const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(boardbus::kServiceName),
                                                        QString::fromLatin1(boardbus::kObjectPath),
                                                        QString::fromLatin1(boardbus::kInterface), method);
        m.setArguments(args);
        return m_bus.call(m, QDBus::Block, kCallTimeoutMs);
    }
    static QString errorText(const QDBusMessage &reply)
    {
        if (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"))
            return QStringLiteral("no board is running");
        return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    }
    // Only kErrorBusy sets busy, which lets the caller tell an occupied board from other failures.
    // With hasRow false the arguments of the reply are left unread.
    static trip::BoardAnswer answer(const QDBusMessage &reply, bool hasRow = true)
    {
        trip::BoardAnswer a;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            a.error = errorText(reply);
            a.busy = reply.errorName() == QString::fromLatin1(boardbus::kErrorBusy);
            return a;
        }
        if (hasRow)
            a.row = reply.arguments().value(0).toInt();
        return a;
    }

    QDBusConnection m_bus;
};

// An empty result keeps text that is no number apart from a real zero: "2.5" gives 2.5, "0" gives
// 0 and "5s" gives nothing.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

void addPlayOptions(QCommandLineParser &parser) { parser.addOptions({kSpeed, kFrom, kStart, kDelay, kLoop}); }

bool playOptionsGiven(const QCommandLineParser &parser)
{
    // isSet is true only for options the user typed; value() would also return the defaults of
    // speed, start and delay.
    for (const QCommandLineOption *o : {&kSpeed, &kFrom, &kStart, &kDelay, &kLoop}) {
        if (parser.isSet(*o))
            return true;
    }
    return false;
}

int play(const QCommandLineParser &parser, const QString &timesFile, QDBusConnection bus)
{
    // The command line first, then the file, then the board.
    trip::PlayOptions options;
    const std::optional<double> speed = number(parser.value(kSpeed));
    if (!speed || *speed < trip::kMinSpeed || *speed > trip::kMaxSpeed)
        return refuseCommandLine(kName, QStringLiteral("--speed takes 1 to 600, not \"%1\"").arg(parser.value(kSpeed)));
    options.speed = *speed;
    const std::optional<double> delay = number(parser.value(kDelay));
    if (!delay || *delay < 0 || *delay > 3600)
        return refuseCommandLine(
            kName, QStringLiteral("--delay takes 0 to 3600 seconds, not \"%1\"").arg(parser.value(kDelay)));
    options.delay = *delay;
    if (parser.isSet(kFrom)) {
        bool ok = false;
        const int row = parser.value(kFrom).toInt(&ok);
        if (!ok || row < 1 || row > 301)
            return refuseCommandLine(
                kName, QStringLiteral("--from takes a row, 1 to 301, not \"%1\"").arg(parser.value(kFrom)));
        options.from = row;
    }
    const QString start = parser.value(kStart);
    if (start != QStringLiteral("now")) {
        // The limit shows that the time is in seconds: "08:30:00" is 30600. "25:00:00" would be
        // 90000 and is refused as no time of day, and the length test refuses "8:30:00".
        const std::optional<int> at = trip::parseTime(start.toLatin1());
        if (start.size() != 8 || !at || *at >= 24 * 3600)
            return refuseCommandLine(
                kName, QStringLiteral("--start takes now or a time of day HH:MM:SS, not \"%1\"").arg(start));
        options.startAt = *at;
    }
    options.loop = parser.isSet(kLoop);

    auto complain = [](const QString &text) {
        writeText(stderr, kName + QStringLiteral(": ") + text + QLatin1Char('\n'));
        return 1;
    };
    const FileReadResult in = readRegularFile(timesFile, trip::kTimesFileCap);
    if (!in.ok())
        return complain(QStringLiteral("%1: %2").arg(timesFile, fileReadErrorText(in.error, in.sysErrno)));
    QString why;
    const std::optional<trip::TripTimes> times = trip::parse(in.data, why);
    if (!times)
        return complain(QStringLiteral("%1: %2").arg(timesFile, why));
    // The times are checked against the options before the bus is touched, so a play that cannot
    // work leaves the board alone.
    if (const std::optional<QString> problem = trip::TripPlayer::check(*times, options))
        return complain(QStringLiteral("%1: %2").arg(timesFile, *problem));

    if (!bus.isConnected())
        return complain(QStringLiteral("no session bus (%1); is the board running in this desktop session?")
                            .arg(bus.lastError().message()));
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(boardbus::kServiceName)))
        return complain(QStringLiteral("no board is running (nothing has the name %1 on the session bus)")
                            .arg(QString::fromLatin1(boardbus::kServiceName)));
    // One player a board: the name is the player's while it runs.
    if (bus.interface()->registerService(QString::fromLatin1(boardbus::kPlayerName),
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement)
        != QDBusConnectionInterface::ServiceRegistered)
        return complain(QStringLiteral("the board is busy: another carnea-ctl play is driving it"));

    // Up to here nothing has told the board to move, so the default action of the signals was
    // enough.
    std::signal(SIGINT, stopPlaying);
    std::signal(SIGTERM, stopPlaying);
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    // \r returns to the start of the line and \033[K erases it, so the stop line takes the place
    // of the progress line and does not run into it.
    auto stopLine = [terminal](const QString &line) {
        if (terminal)
            writeText(stderr, QStringLiteral("\r\033[K"));
        writeText(stdout, line + QLatin1Char('\n'));
    };
    auto progress = [terminal](const QString &line) {
        writeText(stderr, terminal ? QStringLiteral("\r\033[K") + line : line + QLatin1Char('\n'));
    };
    BusBoard board(bus);
    SystemPlayClock clock;
    trip::TripPlayer player(board, clock, stopLine, progress);
    const int status = player.play(*times, options);
    // On a terminal the progress line has no line break of its own; this keeps the error message
    // or the shell's prompt off it.
    if (terminal)
        writeText(stderr, QStringLiteral("\n"));
    if (status != 0)
        return complain(player.error());
    return 0;
}

} // namespace carnea::ctl
