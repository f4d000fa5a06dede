// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-ctl: drives the running board through its service on the session
// bus (io.github.carnea.Board) and follows the stops it shows, one JSON line
// per stop, for scripts, game bridges and overlays.
#include "playcommand.h"

#include "core/base/boardbus.h"
#include "core/base/commandline.h"
#include "core/io/writefile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace carnea;

namespace {

// Kept as UTF-8 bytes and decoded in main() for the help output. The command words and exit
// statuses are repeated here by hand, so a change to the branches in main() needs a change to this
// text.
const char kDescription[] = "Drives the running board (carnea) through its service on the session bus:\n"
                            "\n"
                            "  route R S            enter route R and section S, press リセット\n"
                            "  reset                press リセット with the entry as it stands\n"
                            "  next, back           データ送り, データ戻し\n"
                            "  clear, restore       表示消去 in, out again\n"
                            "  latenight on|off     深夜料金\n"
                            "  backlight off|on1|on2\n"
                            "  tape next|back|stop  the announcement tape's 送り, 戻し, ■\n"
                            "  face led|lcd|both    the board faces shown: the LED board, the liquid-crystal\n"
                            "                       board or both\n"
                            "  status               the board's state as one JSON line\n"
                            "  watch                one JSON line per stop shown, until the board ends\n"
                            "  play TIMES [--speed N] [--from ROW] [--start now|HH:MM:SS] [--delay S] [--loop]\n"
                            "                       sets the route of the times file (carnea-gtfs writes\n"
                            "                       one) and steps to the next stop S seconds (5) after\n"
                            "                       each departure, N times as fast; Ctrl+C stops\n"
                            "\n"
                            "Each command is a press of the panel's button and returns when it has been\n"
                            "carried out (route setting takes its three seconds). A command the panel\n"
                            "cannot carry out now (its button disabled, a wait under way) is refused\n"
                            "with the board's reason.\n"
                            "\n"
                            "Exit status: 0 done, 1 no board running, the command refused or failed, or\n"
                            "a times file that cannot be read or is bad, 2 wrong usage, 130 play stopped\n"
                            "by Ctrl+C.";

const QString kName = QStringLiteral("carnea-ctl");
// 600000 ms, used for calls and property reads alike. With the usual D-Bus default of about 25
// seconds, a command waiting for the operator would be reported as failed while the board was
// still working on it.
constexpr int kCallTimeoutMs = 10 * 60 * 1000; // a message box may wait for the operator

// Compact JSON has no line breaks, so one object is exactly one line. The flush matters when the
// output goes into a pipe: it is buffered in blocks there, and a reader following watch would get
// the stops late.
void printLine(const QJsonObject &object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Returns 1 so that a caller can write the message and end with one return statement. Messages go
// to standard error, which leaves standard output to the JSON lines.
int complain(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(kName), qPrintable(text));
    return 1;
}

// Shared by status and watch, so a script can read row, stop and values in the same way from both.
QJsonObject stopObject(int row, const QString &stop, const QStringList &values)
{
    return {{QStringLiteral("row"), row},
            {QStringLiteral("stop"), stop},
            {QStringLiteral("values"), QJsonArray::fromStringList(values)}};
}

// Holds the bus connection and wraps the blocking calls to the board. problem() comes first; after
// it, call() and properties() report failure through the type of the returned message, which
// answer() turns into an exit status. The board can still end between the two steps, so the reply
// has to be checked even after problem() found nothing.
class Board
{
public:
    explicit Board(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    // Nothing when the board can be reached, otherwise the message to show.
    [[nodiscard]] std::optional<QString> problem() const
    {
        // Must come before the next check: without a connection, interface() gives a null pointer.
        if (!m_bus.isConnected())
            return QStringLiteral("no session bus (%1); is the board running in this desktop session?")
                .arg(m_bus.lastError().message());
        if (!m_bus.interface()->isServiceRegistered(QString::fromLatin1(boardbus::kServiceName)))
            return QStringLiteral("no board is running (nothing has the name %1 on the session bus)")
                .arg(QString::fromLatin1(boardbus::kServiceName));
        return std::nullopt;
    }

    QDBusMessage call(const QString &method, const QVariantList &args = {}) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(boardbus::kServiceName),
                                                        QString::fromLatin1(boardbus::kObjectPath),
                                                        QString::fromLatin1(boardbus::kInterface), method);
        m.setArguments(args);
        // Blocks until the reply, an error or the timeout. A timeout comes back as an error
        // message too, so the caller has one thing to check.
        return m_bus.call(m, QDBus::Block, kCallTimeoutMs);
    }

    // All properties, or the error message.
    QDBusMessage properties() const
    {
        // GetAll belongs to the standard properties interface, not to the board's own; the board's
        // interface name is its argument. One call fetches the whole state, with no gap between
        // properties in which the board could move on.
        QDBusMessage m = QDBusMessage::createMethodCall(
            QString::fromLatin1(boardbus::kServiceName), QString::fromLatin1(boardbus::kObjectPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        m.setArguments({QString::fromLatin1(boardbus::kInterface)});
        return m_bus.call(m, QDBus::Block, kCallTimeoutMs);
    }

    // Connecting a signal needs a connection that is not const, which is why watch() takes a Board
    // that can be changed and status() a const one.
    QDBusConnection &bus() { return m_bus; }

private:
    QDBusConnection m_bus;
};

// Turns a reply into the exit status: 0 for a normal reply, otherwise 1 after the reason is
// printed. Values carried by a normal reply are ignored.
int answer(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return 0;
    // The board ended after problem() had found it; the user gets the plain message instead of the
    // bus's own.
    if (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"))
        return complain(QStringLiteral("no board is running"));
    // An error's text may be empty, but its name is still there to show.
    return complain(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
}

int status(const Board &board)
{
    const QDBusMessage reply = board.properties();
    if (reply.type() != QDBusMessage::ReplyMessage)
        return answer(reply);
    // The map arrives still packed as a D-Bus argument, so a plain conversion would not unpack it.
    // A reply without arguments gives an empty map, and missing properties become 0, false or
    // empty text instead of an error.
    const QVariantMap p = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    QJsonObject o = stopObject(p.value(QStringLiteral("Row")).toInt(), p.value(QStringLiteral("StopName")).toString(),
                               p.value(QStringLiteral("Values")).toStringList());
    o.insert(QStringLiteral("route"), p.value(QStringLiteral("Route")).toString());
    o.insert(QStringLiteral("section"), p.value(QStringLiteral("Section")).toInt());
    o.insert(QStringLiteral("rowCount"), p.value(QStringLiteral("RowCount")).toInt());
    o.insert(QStringLiteral("cleared"), p.value(QStringLiteral("Cleared")).toBool());
    o.insert(QStringLiteral("lateNight"), p.value(QStringLiteral("LateNight")).toBool());
    const int backlight = p.value(QStringLiteral("Backlight")).toInt();
    const QString names[] = {QStringLiteral("off"), QStringLiteral("on1"), QStringLiteral("on2")};
    // The number indexes names, so it is checked first: 1 gives on1, while 3 gives an empty string
    // instead of reading past the array.
    o.insert(QStringLiteral("backlight"), backlight >= 0 && backlight <= 2 ? names[backlight] : QString());
    o.insert(QStringLiteral("face"), p.value(QStringLiteral("Face")).toString());
    printLine(o);
    return 0;
}

// Receives the board's signal and the end of the board.
class Watcher : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // Found by its signature at run time: the parameter types must match both the SLOT() text in
    // watch() and the signal's arguments, and a mismatch shows only when the connection is made.
    void rowChanged(int row, const QString &stop, const QStringList &values)
    {
        printLine(stopObject(row, stop, values));
    }
};

// Follows the board until it ends. Signals are delivered only while the event loop runs, so
// nothing is printed before exec(). Returns 1 when the subscription fails or the board is already
// gone, 0 when the board ends later.
int watch(Board &board)
{
    Watcher watcher;
    if (!board.bus().connect(QString::fromLatin1(boardbus::kServiceName), QString::fromLatin1(boardbus::kObjectPath),
                             QString::fromLatin1(boardbus::kInterface), QString::fromLatin1(boardbus::kRowChanged),
                             &watcher, SLOT(rowChanged(int, QString, QStringList))))
        return complain(QStringLiteral("cannot follow the board: %1").arg(board.bus().lastError().message()));
    // Has to exist before problem() is asked again below. In the other order the board could end
    // between the two, no signal would come, and exec() would wait without end.
    QDBusServiceWatcher gone(QString::fromLatin1(boardbus::kServiceName), board.bus(),
                             QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &watcher, [] {
        std::fprintf(stderr, "%s: the board has ended\n", qPrintable(kName));
        QCoreApplication::exit(0);
    });
    // Gone between the check and the subscription.
    if (std::optional<QString> p = board.problem())
        return complain(*p);
    return QCoreApplication::exec();
}

// Gives the position of word in words, ignoring the case of word only, so the list itself must be
// in lower case: ON in {off, on} gives 1. An unknown word gives nothing, which callers must not
// mix up with position 0.
std::optional<int> choice(const QString &word, const QStringList &words)
{
    const int i = int(words.indexOf(word.toLower()));
    return i < 0 ? std::nullopt : std::optional<int>(i);
}

} // namespace

// Checks the whole command line before touching the bus, so wrong usage gives its own status
// whether or not a board is running. Most commands end up as one method name with arguments in
// call; status, watch and play leave it empty and have their own paths at the end.
int main(int argc, char *argv[])
{
    // A file size limit makes a write fail, not the program.
    carnea::ignoreFileSizeSignal();
    QCommandLineParser parser;
    const CommandLineForm form{kName, QString::fromUtf8(kDescription), -1};
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("what to do (see above)"),
                                 QStringLiteral("COMMAND [ARGUMENTS]"));
    ctl::addPlayOptions(parser);
    // A value here means the run is already over, and it is the exit status.
    if (const std::optional<int> s = parseCommandLine(parser, form, argumentsOf(argc, argv)))
        return *s;
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return refuseCommandLine(kName, QStringLiteral("a command is needed"));
    const QString command = args.first();
    const QStringList rest = args.mid(1);

    // What each command takes, checked before the board is asked.
    struct Call
    {
        QString method;
        QVariantList arguments;
    };
    // Still empty after the checks only for status, watch and play. The last line of main()
    // depends on this.
    std::optional<Call> call;
    auto wrongCount = [&](int n) {
        return refuseCommandLine(kName, QStringLiteral("%1 takes %2 argument(s)").arg(command).arg(n));
    };
    const QStringList plain[] = {
        {QStringLiteral("reset"), QStringLiteral("Reset")},     {QStringLiteral("next"), QStringLiteral("Next")},
        {QStringLiteral("back"), QStringLiteral("Back")},       {QStringLiteral("clear"), QStringLiteral("Clear")},
        {QStringLiteral("restore"), QStringLiteral("Restore")},
    };
    // Needs no break, since the words differ and at most one matches. A match leaves call set, and
    // that keeps the chain below from refusing the command as unknown.
    for (const QStringList &p : plain) {
        if (command == p[0]) {
            if (!rest.isEmpty())
                return wrongCount(0);
            call = Call{p[1], {}};
        }
    }
    if (command == QStringLiteral("route")) {
        if (rest.size() != 2)
            return wrongCount(2);
        // Route and section are both passed on as text; whether they make sense is not checked
        // here.
        call = Call{QStringLiteral("SetRoute"), {rest[0], rest[1]}};
    } else if (command == QStringLiteral("latenight")) {
        // The count is tested before rest[0] is read, since the list may be empty. A missing,
        // extra or unknown word all end in the same message.
        const std::optional<int> on =
            rest.size() == 1 ? choice(rest[0], {QStringLiteral("off"), QStringLiteral("on")}) : std::nullopt;
        if (!on)
            return refuseCommandLine(kName, QStringLiteral("latenight takes on or off"));
        // The comparison makes a bool of the position, off 0 and on 1. D-Bus arguments are typed,
        // so passing the int itself would send another type.
        call = Call{QStringLiteral("SetLateNight"), {*on == 1}};
    } else if (command == QStringLiteral("backlight")) {
        const std::optional<int> state = rest.size() == 1
            ? choice(rest[0], {QStringLiteral("off"), QStringLiteral("on1"), QStringLiteral("on2")})
            : std::nullopt;
        if (!state)
            return refuseCommandLine(kName, QStringLiteral("backlight takes off, on1 or on2"));
        // The position is the value sent: off 0, on1 1, on2 2. status() uses the same order to
        // turn the number back into a word.
        call = Call{QStringLiteral("SetBacklight"), {*state}};
    } else if (command == QStringLiteral("tape")) {
        const std::optional<int> step = rest.size() == 1
            ? choice(rest[0], {QStringLiteral("next"), QStringLiteral("back"), QStringLiteral("stop")})
            : std::nullopt;
        if (!step)
            return refuseCommandLine(kName, QStringLiteral("tape takes next, back or stop"));
        // Must stay in the order of the words above, since the position of the word picks the
        // method: back is 1, so TapeBack.
        const QString methods[] = {QStringLiteral("TapeNext"), QStringLiteral("TapeBack"), QStringLiteral("TapeStop")};
        call = Call{methods[*step], {}};
    } else if (command == QStringLiteral("face")) {
        const std::optional<int> face = rest.size() == 1
            ? choice(rest[0], {QStringLiteral("led"), QStringLiteral("lcd"), QStringLiteral("both")})
            : std::nullopt;
        if (!face)
            return refuseCommandLine(kName, QStringLiteral("face takes led, lcd or both"));
        // The word itself is sent, in lower case, so LCD goes out as lcd. The position only shows
        // that the word is known.
        call = Call{QStringLiteral("SetFace"), {rest[0].toLower()}};
    } else if (command == QStringLiteral("play")) {
        if (rest.size() != 1)
            return refuseCommandLine(kName, QStringLiteral("play takes one times file"));
    } else if (!call && command != QStringLiteral("status") && command != QStringLiteral("watch")) {
        return refuseCommandLine(kName, QStringLiteral("unknown command \"%1\"").arg(command));
    }
    // Catches status and watch with extra words, such as "status now"; the other commands have
    // checked their own count by now.
    if (!call && !rest.isEmpty() && command != QStringLiteral("play"))
        return wrongCount(0);
    // The parser accepts the play options with every command, since it does not know which one was
    // given. Without this check they would be dropped silently.
    if (command != QStringLiteral("play") && ctl::playOptionsGiven(parser))
        return refuseCommandLine(kName, QStringLiteral("--speed, --from, --start, --delay and --loop are for play"));

    // Created only now, as the checks above work without it, but before the first use of the
    // session bus: blocking calls and the event loop of watch() need the application object.
    QCoreApplication app(argc, argv);
    // Leaves before the check for a running board below; play is handed the connection itself.
    if (command == QStringLiteral("play"))
        return ctl::play(parser, rest.first(), QDBusConnection::sessionBus());
    Board board(QDBusConnection::sessionBus());
    if (std::optional<QString> p = board.problem())
        return complain(*p);
    if (command == QStringLiteral("status"))
        return status(board);
    if (command == QStringLiteral("watch"))
        return watch(board);
    // call is set here: status, watch and play have returned, and an unknown command was refused
    // above.
    return answer(board.call(call->method, call->arguments));
}

#include "main.moc"
