// SPDX-License-Identifier: GPL-3.0-or-later
// The announcement tape on the real windows: route setting loads the route's
// announcements, the four tape buttons step, speak, stop and adjust, the
// entries that ask for it step the fares, and display clearing follows the
// tape's usability.
#include "appservices.h"
#include "app/application.h"
#include "app/panelcommands.h"
#include "app/fareoperation.h"
#include "app/frmctl.h"
#include "app/frmctlform.h"
#include "core/io/cp932.h"
#include "core/fare/hy3format.h"
#include "core/tape/pcmstream.h"
#include "platform/speechengine.h"
#include "sound/mdlk_tape.h"
#include "sound/mdlsndapi.h"
#include "sound/speechoutput.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace carnea;

namespace {

// Row r is named 停留所r and has seiriNum r, so routeFile(3) gives 停留所1 to 停留所3 with the numbers 1 to
// 3. The other fields of the record keep their defaults, since these tests look at the position on
// the route and not at fares.
QByteArray routeFile(int rows)
{
    std::vector<hy3::Record> v;
    for (int r = 1; r <= rows; ++r) {
        hy3::Record rec;
        rec.name = cp932::encode(QStringLiteral("停留所%1").arg(r));
        rec.seiriNum = static_cast<qint16>(r);
        v.push_back(rec);
    }
    return hy3::serialize(v);
}

// Takes the place of a real engine: Speak() adds the text to the caller's list and the other calls
// answer 0, so a test compares what was said without any sound. The list is held by reference and
// has to outlive the engine.
class ListEngine : public SpeechEngine
{
public:
    explicit ListEngine(QStringList &said)
        : m_said(said)
    {
    }
    qint32 Speak(const QString &text) override
    {
        m_said << text;
        return 0;
    }
    qint32 Silence() override { return 0; }
    qint32 GetStatus(qint32 &state) override
    {
        state = 0;
        return 0;
    }
    qint32 AdjustDialog(QWidget *, const QString &) override { return 0; }

private:
    QStringList &m_said;
};

} // namespace

// A test may first change m_os, or a file with put(), then calls start() itself; that is why
// init() makes the services and files but no application. setRoute() then goes through the same
// click handlers as the keypad, and the form's widgets, the tape and RouteState show the outcome.
class TestTapeWiring : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<Application> m_app;
    // Filled by the ListEngine inside m_app. This member is declared after m_app and would be
    // destroyed before it, so cleanup() resets the application while the list still exists.
    QStringList m_said;
    // The lambda given to setOsInfo() reads this member when it is called, so a test that wants
    // another system sets it before start().
    QString m_os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");

    frmCtl &ctl() { return m_app->ctl(); }
    // A failed QVERIFY in here records the failure but returns only from put(); the calling test
    // goes on.
    void put(const QString &name, const QByteArray &data) { QVERIFY(test::writeFile(m_dir.filePath(name), data)); }
    // Presses the route key, the digits, the section key, section 1 and then the set button, and
    // returns what that last press reports. Section 1 is the first row, so CurrentIndex begins at
    // 0. The route must be digits only, as digitValue() gives -1 for other characters.
    bool setRoute(const QString &route)
    {
        FareOperation &op = m_app->fareOperation();
        op.CommandButton1_Click(kKeypadRouteKey);
        for (QChar c : route)
            op.CommandButton1_Click(c.digitValue());
        op.CommandButton1_Click(kKeypadSectionKey);
        op.CommandButton1_Click(1);
        return op.Command1_Click(1);
    }
    // The system text and the engine factory are in place before the application starts; the data
    // folders are set afterwards, which is early enough because the files are read at route
    // setting. With realEngine the tape keeps its own way of making an engine.
    void start(bool realEngine = false)
    {
        m_app = std::make_unique<Application>();
        m_app->tape().setOsInfo([this] { return m_os; });
        if (!realEngine)
            m_app->tape().setEngineFactory([this] { return std::make_unique<ListEngine>(m_said); });
        m_app->start();
        // The folder without its separator: route setting adds it.
        m_app->settings().dataDirInfo.FareDataDir = m_dir.path();
        m_app->settings().dataDirInfo.AnnounceDataDir = m_dir.path();
    }

private Q_SLOTS:
    void init()
    {
        m_services = std::make_unique<test::AppServices>(test::AppServices::Time::Manual);
        m_said.clear();
        // One test object serves all the slots, so a system text changed by an earlier test has to
        // be put back here.
        m_os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        put(QStringLiteral("12.hy3"), routeFile(6));
        // The second field decides whether an entry moves the fares: the welcome has 0 and leaves
        // them, the two stop announcements have 1 and step them.
        put(QStringLiteral("12tp.csv"),
            cp932::encode(QStringLiteral("ようこそ,0,1\r\n次は停留所2,1,1\r\n次は停留所3,1,2\r\n")));
    }
    void cleanup()
    {
        m_app.reset();
        m_services.reset();
    }

    // The leading zeros of 00012 are dropped, as the files found are 12.hy3 and 12tp.csv. Before
    // the route is set the frame is already enabled but its buttons are not.
    void shouldLoadTheRoutesAnnouncementsAtRouteSetting()
    {
        start();
        QCOMPARE(formOf(ctl()).grpK_Tape->title(), QStringLiteral("音合使用可"));
        QVERIFY(formOf(ctl()).grpK_Tape->isEnabled());
        QVERIFY(!formOf(ctl()).cmdTapeNext->isEnabled());
        QVERIFY(setRoute(QStringLiteral("00012")));
        QCOMPARE(m_app->tape().TapeCount(), 3);
        for (QPushButton *b : {formOf(ctl()).cmdTapeBack, formOf(ctl()).cmdTapeNext, formOf(ctl()).cmdTapeStop,
                               formOf(ctl()).cmdTapeSet})
            QVERIFY(b->isEnabled());
    }

    // A file that fails to load: nothing on screen but the disabled frame;
    // the reason a remote press gets names the file and the line, not the
    // caption that still says the tape is usable.
    void shouldNameTheFileAndLineThatFailedToLoad()
    {
        put(QStringLiteral("12tp.csv"), cp932::encode(QStringLiteral("ようこそ,0,1\r\n次は停留所2,1\r\n")));
        start();
        // The route itself is still set; only its announcements are missing.
        QVERIFY(setRoute(QStringLiteral("00012")));
        QVERIFY(!formOf(ctl()).grpK_Tape->isEnabled());
        QCOMPARE(formOf(ctl()).grpK_Tape->title(), QStringLiteral("音合使用可"));
        QVERIFY(m_services->messages().messages().empty());
        const QString file = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("12tp.csv")));
        QCOMPARE(m_app->tape().loadFailure(),
                 file + QStringLiteral(": line 2: the file ends inside this announcement (fewer than three fields)"));
        const std::optional<Refusal> refused = m_app->panelCommands().refusal(PanelCommand::TapeForward);
        QVERIFY(refused);
        QCOMPARE(
            refused->reason,
            QStringLiteral("the announcement data of this route did not load (%1)").arg(m_app->tape().loadFailure()));
        // A route whose file loads clears it.
        put(QStringLiteral("12tp.csv"), cp932::encode(QStringLiteral("ようこそ,0,1\r\n")));
        // Setting the same route again reads the file anew, so a corrected file takes effect
        // without a restart. An empty refusal means that the command may be carried out.
        QVERIFY(setRoute(QStringLiteral("00012")));
        QVERIFY(m_app->tape().loadFailure().isEmpty());
        QVERIFY(!m_app->panelCommands().refusal(PanelCommand::TapeForward));
    }

    // CurrentIndex goes 0, 0, 1, 2, 3 over the four presses, and back to 2 with the back button.
    // The route has six rows, so index 3 is still inside it and the fourth step is not held up by
    // the end of the route.
    void shouldStepTheFaresWithTheEntriesThatAskForIt()
    {
        start();
        QVERIFY(setRoute(QStringLiteral("12")));
        RouteState &route = m_app->routeState();
        QCOMPARE(route.CurrentIndex, 0);
        formOf(ctl()).cmdTapeNext->click(); // welcome: no step
        QCOMPARE(route.CurrentIndex, 0);
        formOf(ctl()).cmdTapeNext->click();
        QCOMPARE(route.CurrentIndex, 1);
        formOf(ctl()).cmdTapeNext->click();
        QCOMPARE(route.CurrentIndex, 2);
        // At the end: nothing spoken, the last entry still steps.
        formOf(ctl()).cmdTapeNext->click();
        QCOMPARE(route.CurrentIndex, 3);
        QCOMPARE(
            m_said,
            QStringList({QStringLiteral("ようこそ"), QStringLiteral("次は停留所2"), QStringLiteral("次は停留所3")}));
        formOf(ctl()).cmdTapeBack->click();
        QCOMPARE(route.CurrentIndex, 2);
        QCOMPARE(m_said.last(), QStringLiteral("次は停留所2"));
    }

    void shouldRestoreTheFrameByTapeUsable()
    {
        start();
        QVERIFY(setRoute(QStringLiteral("12")));
        formOf(ctl()).Check1->click();
        QVERIFY(!formOf(ctl()).grpK_Tape->isEnabled());
        formOf(ctl()).Check1->click();
        QVERIFY(formOf(ctl()).grpK_Tape->isEnabled());
    }

    void shouldLeaveTheTapeUnusableOnVista()
    {
        m_os = QStringLiteral("Windows Vista");
        start();
        QCOMPARE(formOf(ctl()).grpK_Tape->title(), QStringLiteral("音合使用不可"));
        QVERIFY(!formOf(ctl()).grpK_Tape->isEnabled());
        QVERIFY(setRoute(QStringLiteral("12")));
        QCOMPARE(m_app->tape().TapeCount(), 0);
        QVERIFY(!formOf(ctl()).cmdTapeNext->isEnabled());
        // Clearing the display and restoring it must not enable the frame here; a restore that
        // enabled it without asking about the tape would fail this test.
        formOf(ctl()).Check1->click();
        formOf(ctl()).Check1->click();
        QVERIFY(!formOf(ctl()).grpK_Tape->isEnabled());
    }

    void shouldSpeakThroughTheAudioBackEndAndStopOnTheStopButton()
    {
        start(true);
        if (!m_app->tape().engine())
            QSKIP("no speech engine on this machine");
        put(QStringLiteral("12tp.csv"), cp932::encode(QStringLiteral("次は、東京駅前です。,0,0\r\n")));
        QVERIFY(setRoute(QStringLiteral("12")));
        formOf(ctl()).cmdTapeNext->click();
        const NullAudioBackend::Channel *speech = m_services->audio().channel(BackendSpeechOutput::alias());
        QVERIFY(speech && speech->stream);
        QVERIFY(speech->playing);
        // This copy of the shared pointer keeps the stream alive after the stop button, so
        // cancelled() can still be asked at the end.
        std::shared_ptr<PcmStream> stream = speech->stream;
        // Waits in real time, at most 1000 times 5 ms or about five seconds, because the manual
        // clock does not drive the engine's output.
        for (int i = 0; i < 1000 && !stream->finished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QVERIFY(stream->finished());
        // A sentence of about one and a half seconds, heard to its end.
        const qint64 ms = m_services->audio().remainingMs(BackendSpeechOutput::alias());
        QVERIFY2(ms > 800 && ms < 3000, qPrintable(QString::number(ms)));
        // Well under the 800 ms checked above, so the speech is still playing when the stop button
        // is pressed.
        m_services->clock().advance(300, 50);
        QVERIFY(m_services->audio().isPlaying(BackendSpeechOutput::alias()));
        formOf(ctl()).cmdTapeStop->click();
        QVERIFY(!m_services->audio().isPlaying(BackendSpeechOutput::alias()));
        QVERIFY(stream->cancelled());
    }
};

QTEST_MAIN(TestTapeWiring)
#include "tst_tapewiring.moc"
