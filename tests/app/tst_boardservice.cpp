// SPDX-License-Identifier: GPL-3.0-or-later
// The board on a private session bus: a second connection of the test calls
// the service as a script would. Calls press the panel's buttons; calls the
// panel could not make at that moment are refused with the reason and change
// nothing; the row shown is announced with its stop name and values.
//
// The test starts its own session bus: it runs itself again under
// dbus-run-session, so it never talks to the desktop's bus.
#include "appservices.h"
#include "app/application.h"
#include "app/boardservice.h"
#include "app/facechooser.h"
#include "app/form1.h"
#include "app/lcdboard.h"
#include "app/lcdface.h"
#include "app/fareoperation.h"
#include "app/frmctl.h"
#include "app/frmctlform.h"
#include "app/panelcommands.h"
#include "core/io/cp932.h"
#include "core/fare/hy3format.h"
#include "platform/speechengine.h"
#include "sound/mdlk_tape.h"
#include "testsupport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <unistd.h>

using namespace carnea;

namespace {

// Names the client's own bus connection. The board is served on sessionBus(), so a separate
// connection makes each call travel over the bus like one from another process.
const QString kClient = QStringLiteral("tst_boardservice_client");

// Builds a fare file whose every fare tells its row and column: row r, column c holds 100 + 10 * r
// + c, so row 2, column 1 holds 121. Expected values in the tests below are worked out from this
// formula, so changing it means changing them too.
QByteArray routeFile(int rows)
{
    std::vector<hy3::Record> v;
    for (int r = 1; r <= rows; ++r) {
        hy3::Record rec;
        // The fare file stores names as CP932 bytes, so the name is encoded here; the service
        // hands it back as a QString, which the tests compare with "停留所2".
        rec.name = cp932::encode(QStringLiteral("停留所%1").arg(r));
        rec.seiriNum = static_cast<qint16>(r);
        for (int c = 0; c < 50; ++c)
            rec.fares[size_t(c)] = static_cast<qint16>(100 + 10 * r + c);
        v.push_back(rec);
    }
    return hy3::serialize(v);
}

} // namespace

// Each test gets a fresh application and service from init() and drives them through call() and
// property(). Results are checked twice where it matters: in the reply the client sees, and in the
// application's own state (routeState(), the form's check boxes, the manual clock), so a call that
// answers well but changes the wrong thing still fails. Only m_dir is shared by all tests; init()
// writes its files anew.
class TestBoardService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before the application and the service, so that even without cleanup() the members
    // go in the reverse order: service, application, then the clock, messages and audio they work
    // with.
    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<BoardService> m_service;

    frmCtl &ctl() { return m_app->ctl(); }

    // A call from the client connection; the board answers from this
    // thread's event loop while the call waits.
    QDBusMessage call(const QString &method, const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(BoardService::kServiceName),
                                                        QString::fromLatin1(BoardService::kObjectPath),
                                                        QString::fromLatin1(BoardService::kInterface), method);
        m.setArguments(args);
        // BlockWithGui keeps this thread's event loop running during the wait. With a plain
        // blocking call the service, living in the same thread, could not answer and the call
        // would end in a timeout after 60 seconds.
        return QDBusConnection(kClient).call(m, QDBus::BlockWithGui, 60000);
    }
    // Reads through the standard Properties interface, whose Get wraps the value in a
    // QDBusVariant; it is unwrapped here. An error reply gives an invalid QVariant, which toInt()
    // turns into 0 and toString() into an empty string, so compare the QVariant itself where that
    // difference counts.
    QVariant property(const QString &name)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QString::fromLatin1(BoardService::kServiceName), QString::fromLatin1(BoardService::kObjectPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        m.setArguments({QString::fromLatin1(BoardService::kInterface), name});
        const QDBusMessage reply = QDBusConnection(kClient).call(m, QDBus::BlockWithGui, 60000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // Both the message type and the exact error name must fit, since the tests tell Disabled,
    // Busy, Failed and InvalidArgs apart.
    static bool isError(const QDBusMessage &reply, const QString &name)
    {
        return reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == name;
    }
    // The row is the first argument of the reply, counted from 1. An error gives -1, which matches
    // no row a test expects, so a refused call shows up as a failed comparison.
    static int rowOf(const QDBusMessage &reply)
    {
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toInt() : -1;
    }

private Q_SLOTS:
    // Opened once for the whole run. Later QDBusConnection(kClient) looks this connection up by
    // its name, so it has to stay open until cleanupTestCase().
    void initTestCase()
    {
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClient);
        QVERIFY2(client.isConnected(), qPrintable(client.lastError().message()));
    }
    void cleanupTestCase() { QDBusConnection::disconnectFromBus(kClient); }

    void init()
    {
        // With the manual clock the pause of a route setting costs no real time, and sleptMs()
        // tells afterwards how long the board meant to wait.
        m_services = std::make_unique<test::AppServices>(test::AppServices::Time::Manual);
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("12.hy3")), routeFile(4)));
        // Two announcements for route 12. The second column is 0 in the first and 1 in the second,
        // and only the second one steps the fares; shouldStepTheTape() relies on this.
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("12tp.csv")),
                                cp932::encode(QStringLiteral("ようこそ,0,1\r\n次は停留所2,1,1\r\n"))));
        m_app = std::make_unique<Application>();
        m_app->tape().setOsInfo([] { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); });
        // The tape gets a voice that finishes at once, so its buttons can be pressed one after the
        // other without waiting for speech.
        m_app->tape().setEngineFactory([] { return std::make_unique<test::SilentSpeechEngine>(); });
        m_app->start();
        // Route 12 is looked up in these folders, so both point to the directory that holds the
        // two files written above. No other route exists there, which makes 99 a route that cannot
        // be set.
        m_app->settings().dataDirInfo.FareDataDir = m_dir.path();
        m_app->settings().dataDirInfo.AnnounceDataDir = m_dir.path();
        m_service =
            std::make_unique<BoardService>(ctl(), m_app->fareOperation(), m_app->panelCommands(), m_app->form1(),
                                           m_app->fareTable(), m_app->routeState(), m_app->tape());
        QString why;
        QVERIFY2(m_service->registerOn(QDBusConnection::sessionBus(), &why), qPrintable(why));
    }
    // The session bus connection belongs to the process and outlives the service object, so the
    // name and the object are taken off it by hand. Then the objects go in the order of their
    // dependence: the service works on parts of the application, and the application uses the
    // installed clock, messages and audio.
    void cleanup()
    {
        QDBusConnection::sessionBus().unregisterService(QString::fromLatin1(BoardService::kServiceName));
        QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(BoardService::kObjectPath));
        m_service.reset();
        m_app.reset();
        m_services.reset();
    }

    void shouldRefuseASecondBoard()
    {
        BoardService second(ctl(), m_app->fareOperation(), m_app->panelCommands(), m_app->form1(), m_app->fareTable(),
                            m_app->routeState(), m_app->tape());
        // The bus gives a name to a connection, not to an object. On sessionBus() the name would
        // already be the caller's own, so only a second connection can be turned away as another
        // board.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
        QString why;
        QVERIFY(!second.registerOn(other, &why));
        QVERIFY2(why.contains(QStringLiteral("another board")), qPrintable(why));
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }

    void shouldRefuseSteppingBeforeARouteIsSet_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("next") << QStringLiteral("Next");
        QTest::newRow("back") << QStringLiteral("Back");
        QTest::newRow("clear") << QStringLiteral("Clear");
        QTest::newRow("tape") << QStringLiteral("TapeNext");
    }
    void shouldRefuseSteppingBeforeARouteIsSet()
    {
        // Runs once for each method of the data table. Besides the error, the unchanged index and
        // the unchecked Check1 show that the refused call pressed nothing.
        QFETCH(QString, method);
        const QDBusMessage reply = call(method);
        QVERIFY2(isError(reply, QStringLiteral("io.github.carnea.Board.Error.Disabled")),
                 qPrintable(reply.errorName() + QLatin1Char(' ') + reply.errorMessage()));
        QVERIFY(!reply.errorMessage().isEmpty());
        QCOMPARE(m_app->routeState().CurrentIndex, 0);
        QVERIFY(!formOf(ctl()).Check1->isChecked());
    }

    void shouldSetTheRouteThroughTheEntryInFront_data()
    {
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QString>("routeText");
        QTest::newRow("digit lists") << false << QStringLiteral("00012");
        QTest::newRow("keypad") << true << QStringLiteral("12");
    }
    // The service types into whichever entry is in front. The digit lists give a route of five
    // digits, so 12 becomes "00012", while the keypad keeps it as typed, "12"; RouteText therefore
    // shows which entry was used.
    void shouldSetTheRouteThroughTheEntryInFront()
    {
        QFETCH(bool, keypad);
        QFETCH(QString, routeText);
        if (keypad)
            m_app->fareOperation().switchEntryPanel(0);
        // The spy has to exist before the call, as RowChanged is emitted while the call is still
        // being answered.
        QSignalSpy shown(m_service.get(), &BoardService::RowChanged);
        const QDBusMessage reply = call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("2")});
        QCOMPARE(rowOf(reply), 2);
        // The whole route setting ran: its pause included.
        QCOMPARE(m_services->clock().sleptMs(), FareOperation::kRouteSetPauseMs);
        QCOMPARE(m_app->routeState().RouteText, routeText);
        QCOMPARE(property(QStringLiteral("Row")).toInt(), 2);
        QCOMPARE(property(QStringLiteral("StopName")).toString(), QStringLiteral("停留所2"));
        const QStringList values = property(QStringLiteral("Values")).toStringList();
        QCOMPARE(values.size(), 50);
        // Cells before the section keep 0; from the section on the fares.
        QCOMPARE(values.at(0), QStringLiteral("0"));
        // Section 2 begins at index 1, and row 2 holds 100 + 10 * 2 + 1 = 121 there. Index 0 lies
        // before the section and stays 0.
        QCOMPARE(values.at(1), QStringLiteral("121"));
        // The row is announced once, with its number counted from 1 and its stop name.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).toInt(), 2);
        QCOMPARE(shown.at(0).at(1).toString(), QStringLiteral("停留所2"));
    }

    // The file has four rows, so from row 3 the steps go 4, 4, 3. A step at the end is answered
    // normally with the unchanged row, not with an error. The reply counts rows from 1 and
    // CurrentIndex from 0, so row 3 is index 2.
    void shouldStepAndStopAtTheEnds()
    {
        QCOMPARE(rowOf(call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("3")})), 3);
        QCOMPARE(rowOf(call(QStringLiteral("Next"))), 4);
        // The last row: the button does nothing, nor does the call.
        QCOMPARE(rowOf(call(QStringLiteral("Next"))), 4);
        QCOMPARE(rowOf(call(QStringLiteral("Back"))), 3);
        QCOMPARE(m_app->routeState().CurrentIndex, 2);
    }

    void shouldReportAFailedRouteSetting()
    {
        QCOMPARE(rowOf(call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("1")})), 1);
        // 99 is well formed but has no fare file, so it passes the argument check and fails in the
        // route setting itself. That is why the error is Failed and not InvalidArgs.
        const QDBusMessage reply = call(QStringLiteral("SetRoute"), {QStringLiteral("99"), QStringLiteral("1")});
        QVERIFY(isError(reply, QStringLiteral("io.github.carnea.Board.Error.Failed")));
        // The board said why; the previous route stays shown.
        QCOMPARE(m_services->messages().messages().size(), size_t(1));
        QCOMPARE(property(QStringLiteral("Row")).toInt(), 1);
    }

    // The route must be digits only and not empty, and six are too many; a section of four digits
    // or with a sign is refused as well.
    void shouldRefuseBadArguments_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("section");
        QTest::newRow("empty route") << QString() << QStringLiteral("1");
        QTest::newRow("six digits") << QStringLiteral("123456") << QStringLiteral("1");
        QTest::newRow("letters") << QStringLiteral("1a") << QStringLiteral("1");
        QTest::newRow("section of four") << QStringLiteral("12") << QStringLiteral("1000");
        QTest::newRow("sign") << QStringLiteral("12") << QStringLiteral("-1");
    }
    void shouldRefuseBadArguments()
    {
        QFETCH(QString, route);
        QFETCH(QString, section);
        const QDBusMessage reply = call(QStringLiteral("SetRoute"), {route, section});
        QVERIFY(isError(reply, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")));
        // No time slept and an empty RouteText show that the arguments are checked before anything
        // is entered or the route setting begins.
        QCOMPARE(m_services->clock().sleptMs(), 0);
        QCOMPARE(m_app->routeState().RouteText, QString());
    }

    // Clearing hides the row but keeps the place: Row reads 0 while CurrentIndex stays 1, and so
    // Restore comes back to row 2 without setting the route again.
    void shouldClearAndRestore()
    {
        call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("2")});
        QSignalSpy shown(m_service.get(), &BoardService::RowChanged);
        QCOMPARE(call(QStringLiteral("Clear")).type(), QDBusMessage::ReplyMessage);
        QVERIFY(formOf(ctl()).Check1->isChecked());
        QCOMPARE(property(QStringLiteral("Row")).toInt(), 0);
        QCOMPARE(property(QStringLiteral("Cleared")).toBool(), true);
        // The spy was made after SetRoute, so the one signal counted is that of the clearing, with
        // row 0.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).toInt(), 0);
        // Cleared: stepping, the entry and a second clear are refused.
        for (const QString &m : {QStringLiteral("Next"), QStringLiteral("Clear")})
            QVERIFY(isError(call(m), QStringLiteral("io.github.carnea.Board.Error.Disabled")));
        QVERIFY(isError(call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("1")}),
                        QStringLiteral("io.github.carnea.Board.Error.Disabled")));
        QVERIFY(isError(call(QStringLiteral("SetLateNight"), {true}),
                        QStringLiteral("io.github.carnea.Board.Error.Disabled")));
        QCOMPARE(m_app->routeState().CurrentIndex, 1);
        QCOMPARE(rowOf(call(QStringLiteral("Restore"))), 2);
        QVERIFY(!formOf(ctl()).Check1->isChecked());
        // Restore is the counterpart of Clear and is refused while a row is shown.
        QVERIFY(isError(call(QStringLiteral("Restore")), QStringLiteral("io.github.carnea.Board.Error.Disabled")));
    }

    // The route is set before late night is switched on, and the doubled fares are checked on the
    // row stepped to afterwards: row 2, index 0 holds 120 and shows 240. Section 1 is used so that
    // index 0 carries a fare.
    void shouldSwitchLateNightAndBacklight()
    {
        call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("1")});
        QCOMPARE(call(QStringLiteral("SetLateNight"), {true}).type(), QDBusMessage::ReplyMessage);
        QVERIFY(formOf(ctl()).Check2->isChecked());
        // Asking again for the state it has changes nothing.
        call(QStringLiteral("SetLateNight"), {true});
        QVERIFY(formOf(ctl()).Check2->isChecked());
        QCOMPARE(property(QStringLiteral("LateNight")).toBool(), true);
        // The next row shows the fares doubled.
        call(QStringLiteral("Next"));
        QCOMPARE(property(QStringLiteral("Values")).toStringList().at(0), QString::number(2 * (100 + 20)));

        QCOMPARE(call(QStringLiteral("SetBacklight"), {2}).type(), QDBusMessage::ReplyMessage);
        QVERIFY(ctl().backlightChosen(2));
        QCOMPARE(property(QStringLiteral("Backlight")).toInt(), 2);
        // 3 is out of range; the refused call leaves the choice at 2.
        QVERIFY(isError(call(QStringLiteral("SetBacklight"), {3}),
                        QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")));
        QVERIFY(ctl().backlightChosen(2));
    }

    // A call that arrives while a button's route setting waits in its pause
    // is refused and changes nothing; the pause goes on to its end.
    void shouldRefuseCallsDuringAWait()
    {
        QDBusMessage during;
        int duringIndex = -1;
        bool asked = false;
        // Fills the entry and completes one route setting first, so that the click below has a
        // valid route to set again. The clock is connected only afterwards, so this first pause
        // does not trigger the lambda.
        call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("1")});
        connect(&m_services->clock(), &Clock::advanced, this, [&] {
            // Clock::waiting() limits the question to an advance that belongs to a wait, and asked
            // is set before the nested call, so the lambda asks once even if the clock advances
            // again during it.
            if (asked || !Clock::waiting())
                return;
            asked = true;
            during = call(QStringLiteral("Next"));
            duringIndex = m_app->routeState().CurrentIndex;
        });
        // The button is clicked directly, not through the service, so Busy here comes from the
        // board's own wait and not from another call in progress. click() returns after the whole
        // route setting, pause included, and the checks can follow at once.
        formOf(ctl()).Command1[0]->click();
        QVERIFY(asked);
        QVERIFY2(isError(during, QStringLiteral("io.github.carnea.Board.Error.Busy")),
                 qPrintable(during.errorName() + QLatin1Char(' ') + during.errorMessage()));
        QVERIFY(during.errorMessage().contains(QStringLiteral("waiting")));
        // The index is taken right after the refused call, still inside the pause; the check after
        // it reads the index once the route setting is done. Both must be 0, or the step was only
        // put off.
        QCOMPARE(duringIndex, 0);
        QCOMPARE(m_app->routeState().CurrentIndex, 0);
        // After the wait the same call goes through.
        QCOMPARE(rowOf(call(QStringLiteral("Next"))), 2);
    }

    // During the pause the board shows "系統設定" and no row: the state says
    // Row 0, no stop name and no values, not the row shown before.
    void shouldShowNoRowDuringTheRoutePause()
    {
        // Starts from a visible row, so that values left over from row 2 would be noticed during
        // the pause.
        QCOMPARE(rowOf(call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("2")})), 2);
        QCOMPARE(property(QStringLiteral("StopName")).toString(), QStringLiteral("停留所2"));
        QSignalSpy rows(m_service.get(), &BoardService::RowChanged);
        bool asked = false;
        QVariant row, stop, values;
        connect(&m_services->clock(), &Clock::advanced, this, [&] {
            if (asked || !Clock::waiting())
                return;
            asked = true;
            // Property reads are answered while SetRoute is still running, although a second
            // method call at that point is refused as Busy.
            row = property(QStringLiteral("Row"));
            stop = property(QStringLiteral("StopName"));
            values = property(QStringLiteral("Values"));
        });
        QCOMPARE(rowOf(call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("3")})), 3);
        QVERIFY(asked);
        // Compared as QVariant and not through toInt(): a failed read gives an invalid QVariant,
        // which is not equal to QVariant(0).
        QCOMPARE(row, QVariant(0));
        QCOMPARE(stop, QVariant(QString()));
        QCOMPARE(values.toStringList(), QStringList(50, QString()));
        // The stop that then shows is announced once.
        QCOMPARE(rows.size(), 1);
        // The empty row of the pause is visible in the properties but sends no RowChanged;
        // listeners hear of row 3 only.
        QCOMPARE(rows.at(0).at(0).toInt(), 3);
        QCOMPARE(property(QStringLiteral("StopName")).toString(), QStringLiteral("停留所3"));
    }

    // While a call of the service runs its handler, a second one is refused.
    void shouldRefuseACallWhileAnotherRuns()
    {
        QDBusMessage during;
        bool asked = false;
        // Unlike the test with the clicked button, the wait here is inside a call of the service,
        // so the first advance is enough and Clock::waiting() is not asked.
        connect(&m_services->clock(), &Clock::advanced, this, [&] {
            if (asked)
                return;
            asked = true;
            during = call(QStringLiteral("Reset"));
        });
        QCOMPARE(rowOf(call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("1")})), 1);
        QVERIFY(asked);
        QVERIFY(isError(during, QStringLiteral("io.github.carnea.Board.Error.Busy")));
        // Exactly one pause was slept: the refused Reset neither cut the running route setting
        // short nor started it again.
        QCOMPARE(m_services->clock().sleptMs(), FareOperation::kRouteSetPauseMs);
    }

    // The tape's buttons, once the route has announcements: an entry that
    // asks for a data step steps the fares, as the button does.
    void shouldStepTheTape()
    {
        // Without a route the refusal also names the reason, and the text is checked because
        // Disabled alone is shared with other causes.
        const QDBusMessage before = call(QStringLiteral("TapeNext"));
        QVERIFY(isError(before, QStringLiteral("io.github.carnea.Board.Error.Disabled")));
        QVERIFY2(before.errorMessage().contains(QStringLiteral("no announcements")), qPrintable(before.errorMessage()));
        call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("1")});
        QCOMPARE(call(QStringLiteral("TapeNext")).type(), QDBusMessage::ReplyMessage);
        // The first announcement has 0 in its second column, so the fares stay at index 0. The
        // second has 1, and the next press moves them to index 1, which is row 2.
        QCOMPARE(m_app->routeState().CurrentIndex, 0);
        QCOMPARE(call(QStringLiteral("TapeNext")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(m_app->routeState().CurrentIndex, 1);
        QCOMPARE(property(QStringLiteral("Row")).toInt(), 2);
        QCOMPARE(call(QStringLiteral("TapeStop")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(call(QStringLiteral("TapeBack")).type(), QDBusMessage::ReplyMessage);
    }

    // The faces chosen over the bus, by the property and the method; the
    // liquid-crystal face steps with the LED board.
    void shouldChooseTheFaceAndStepBothFaces()
    {
        LcdFace face;
        LcdBoard lcd(m_app->settings(), m_app->fareTable(), m_app->routeState(), m_app->fareOperation(), ctl(), face);
        FaceChooser faces(m_app->form1(), face, nullptr, QString());
        // Before a chooser is set, the service reports the LED board as the face.
        QCOMPARE(property(QStringLiteral("Face")).toString(), QStringLiteral("led"));
        // The service gets a pointer to a local object, while the service itself lives until
        // cleanup(). The pointer is therefore taken back with setFaces(nullptr) at the end of this
        // test, before faces goes out of scope.
        m_service->setFaces(&faces);

        QDBusMessage set = QDBusMessage::createMethodCall(
            QString::fromLatin1(BoardService::kServiceName), QString::fromLatin1(BoardService::kObjectPath),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        // Set expects the value as a D-Bus variant, hence the QDBusVariant inside the QVariant; a
        // bare string would have the wrong signature.
        set.setArguments({QString::fromLatin1(BoardService::kInterface), QStringLiteral("Face"),
                          QVariant::fromValue(QDBusVariant(QStringLiteral("both")))});
        QCOMPARE(QDBusConnection(kClient).call(set, QDBus::BlockWithGui, 60000).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(faces.face(), Face::Both);
        QVERIFY(face.isVisible() && m_app->form1().isVisible());
        QCOMPARE(call(QStringLiteral("SetFace"), {QStringLiteral("lcd")}).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(property(QStringLiteral("Face")).toString(), QStringLiteral("lcd"));
        QVERIFY(!m_app->form1().isVisible());
        QVERIFY(isError(call(QStringLiteral("SetFace"), {QStringLiteral("oled")}),
                        QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")));
        // The unknown name is refused and the face chosen before stays.
        QCOMPARE(faces.face(), Face::Lcd);

        call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("1")});
        // From row 1 the steps reach 2, 3 and 4; the second 4 checks that both faces stay on the
        // last row together.
        for (int row : {2, 3, 4, 4}) {
            QCOMPARE(rowOf(call(QStringLiteral("Next"))), row);
            QCOMPARE(lcd.row(), row);
            const QStringList values = property(QStringLiteral("Values")).toStringList();
            // Ticket numbers count from 1 and the values from 0, so ticket 1 is values.at(0),
            // which is 120 on row 2. A ticket without a fare above 0 carries -1.
            for (const lcd::Ticket &t : lcd.tickets())
                QCOMPARE(t.fare, values.at(t.number - 1).toInt() > 0 ? values.at(t.number - 1).toInt() : -1);
        }
        call(QStringLiteral("Clear"));
        QCOMPARE(lcd.row(), 0);
        m_service->setFaces(nullptr);
    }

    // The keys press the same buttons, and only where a button is usable.
    void shouldPressTheButtonsByKey()
    {
        QTest::keyClick(&ctl(), Qt::Key_N);
        QCOMPARE(m_app->routeState().CurrentIndex, 0);
        call(QStringLiteral("SetRoute"), {QStringLiteral("12"), QStringLiteral("1")});
        ctl().activateWindow();
        QTest::keyClick(&ctl(), Qt::Key_N);
        QCOMPARE(m_app->routeState().CurrentIndex, 1);
        QTest::keyClick(&ctl(), Qt::Key_B);
        QCOMPARE(m_app->routeState().CurrentIndex, 0);
        QTest::keyClick(&ctl(), Qt::Key_L);
        QVERIFY(formOf(ctl()).Check2->isChecked());
        QTest::keyClick(&ctl(), Qt::Key_2, Qt::ControlModifier);
        QVERIFY(ctl().backlightChosen(2));
        QTest::keyClick(&ctl(), Qt::Key_D);
        QVERIFY(formOf(ctl()).Check1->isChecked());
        // The board is cleared, so N leaves the index at 0; D then brings the row back, which
        // unchecks Check1.
        QTest::keyClick(&ctl(), Qt::Key_N);
        QCOMPARE(m_app->routeState().CurrentIndex, 0);
        QTest::keyClick(&ctl(), Qt::Key_D);
        QVERIFY(!formOf(ctl()).Check1->isChecked());
        QVERIFY(formOf(ctl()).Command8->toolTip().contains(QStringLiteral("データ送り")));
        QVERIFY(formOf(ctl()).Command2[1]->toolTip().contains(QStringLiteral("N")));
    }
};

int main(int argc, char *argv[])
{
    // Once more on a private session bus of its own.
    if (!test::onPrivateSessionBus(argc, argv, "tst_boardservice"))
        return 1;
    // Comes after the bus check, so the application and its bus connections are made only in the
    // run that has the private bus. The tests create windows, which need a QApplication.
    QApplication app(argc, argv);
    TestBoardService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boardservice.moc"
