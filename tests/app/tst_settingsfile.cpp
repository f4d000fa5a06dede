// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file in the running program: the windows as they stand at
// the close are saved, a saved control panel comes back, a bar value out of
// range stops the load, and ending from outside saves without asking.
#include "app/application.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "app/frmctlform.h"
#include "controls/chimeictl_c2.h"
#include "appservices.h"
#include "core/settings/in4format.h"
#include "core/settings/settingsrecord.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

namespace {

class CountingApplication : public Application
{
public:
    int ended = 0;

protected:
    void endProgram() override { ++ended; }
};

SettingsRecord recordWithEmptyTexts()
{
    SettingsRecord r;
    r.seirikenInfo.FixedDate.clear();
    return r;
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_services = std::make_unique<test::AppServices>();
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("carnea.in4"));
    }
    void cleanup()
    {
        m_app.reset();
        m_services.reset();
    }

    // The panel and the board where they are at the close, the bars, the
    // entry mode and the late-night box.
    void shouldSaveTheWindowsAsTheyStandAtTheClose()
    {
        startApp();
        m_app->ctl().move(200, 100);
        m_app->form1().move(30, 40);
        formOf(m_app->ctl()).HScroll1[0]->setValue(700);
        formOf(m_app->ctl()).HScroll1[1]->setValue(2500);
        formOf(m_app->ctl()).Check2->setChecked(true);
        m_app->fareOperation().switchEntryPanel(0);
        m_services->messages().queueAnswer(MessageAnswer::Yes);
        QVERIFY(m_app->QueryUnload());
        const in4::RawFile raw = in4::readRaw(test::readFile(m_path));
        QVERIFY(raw.complete);
        SettingsRecord saved;
        in4::applyRawValues(raw.values, saved);
        const CtrlDataInfo &c = saved.ctrlDataInfo;
        QCOMPARE(c.CtlLeft, m_app->ctl().x() * 15);
        QCOMPARE(c.CtlTop, m_app->ctl().y() * 15);
        QCOMPARE(saved.formInfo.FormLeft, m_app->form1().x() * 15);
        QCOMPARE(saved.formInfo.FormTop, m_app->form1().y() * 15);
        QCOMPARE(c.ScrollSpeed, 700);
        QCOMPARE(c.ScrollInterval, 2500);
        QCOMPARE(c.LateNight, 1);
        QCOMPARE(c.EntryMode, 0);
        QCOMPARE(m_app->ended, 1);
    }

    void shouldPutTheControlPanelBack_data()
    {
        QTest::addColumn<int>("entryMode");
        QTest::addColumn<bool>("keypadInFront");
        QTest::newRow("keypad") << 0 << true;
        QTest::newRow("digit lists") << 1 << false;
    }
    void shouldPutTheControlPanelBack()
    {
        QFETCH(int, entryMode);
        QFETCH(bool, keypadInFront);
        SettingsRecord r = recordWithEmptyTexts();
        r.ctrlDataInfo.ScrollSpeed = 1234;
        r.ctrlDataInfo.ScrollInterval = 10;
        r.ctrlDataInfo.LateNight = 1;
        r.ctrlDataInfo.EntryMode = qint16(entryMode);
        r.ctrlDataInfo.CtlLeft = 150 * 15;
        r.ctrlDataInfo.CtlTop = 60 * 15;
        r.formInfo.FormLeft = 7 * 15;
        // Only applying the options makes the name bold.
        r.chimeiInfo.ChimeiFontBold = 1;
        QVERIFY(test::writeFile(m_path, in4::write(r)));
        startApp();
        frmCtl &ctl = m_app->ctl();
        QCOMPARE(formOf(ctl).HScroll1[0]->value(), 1234);
        QCOMPARE(formOf(ctl).Label1[0]->text(), QStringLiteral("1234"));
        QCOMPARE(formOf(ctl).HScroll1[1]->value(), 10);
        QVERIFY(formOf(ctl).Check2->isChecked());
        QCOMPARE(m_app->fareOperation().EntryMode(), entryMode);
        // The frame in front is the one that was not sent back.
        const QWidget *front = keypadInFront ? formOf(ctl).Frame1[1] : formOf(ctl).Frame1[0];
        const QWidget *back = keypadInFront ? formOf(ctl).Frame1[0] : formOf(ctl).Frame1[1];
        const QObjectList siblings = front->parentWidget()->children();
        QVERIFY(siblings.indexOf(front) > siblings.indexOf(back));
        QCOMPARE(ctl.pos(), QPoint(150, 60));
        QCOMPARE(m_app->form1().x(), 7);
        QVERIFY(m_app->form1().ChimeiCtl->FontBold());
        QVERIFY(m_services->messages().messages().empty());
    }

    // A stored value is checked whole: one wider than 16 bits is out of
    // range even where its low 16 bits would fit the bar.
    void shouldStopAtABarValueOutOfRange_data()
    {
        QTest::addColumn<qint32>("speed");
        QTest::addColumn<qint32>("interval");
        QTest::newRow("interval above the bar") << 1 << 3001;
        QTest::newRow("speed below the bar") << 0 << 0;
        QTest::newRow("speed 65537, not 1") << 65537 << 0;
        QTest::newRow("speed -65535, not 1") << -65535 << 0;
        QTest::newRow("interval 65536, not 0") << 1 << 65536;
    }
    void shouldStopAtABarValueOutOfRange()
    {
        QFETCH(qint32, speed);
        QFETCH(qint32, interval);
        SettingsRecord r = recordWithEmptyTexts();
        r.ctrlDataInfo.ScrollSpeed = speed;
        r.ctrlDataInfo.ScrollInterval = interval;
        r.ctrlDataInfo.LateNight = 1;
        r.chimeiInfo.ChimeiFontBold = 1;
        QVERIFY(test::writeFile(m_path, in4::write(r)));
        startApp();
        QCOMPARE(m_services->messages().messages().size(), size_t(1));
        QVERIFY(m_services->messages().messages().front().text.startsWith(QStringLiteral("エラー Code:380\r\n")));
        QVERIFY(!formOf(m_app->ctl()).Check2->isChecked());
        QVERIFY(!m_app->form1().ChimeiCtl->FontBold()); // the options were not applied
    }

    // The session or a signal ends the program: saved, no question asked.
    void shouldSaveWithoutAskingWhenEndedFromOutside()
    {
        startApp();
        m_app->endWithoutAsking();
        QVERIFY(m_services->messages().messages().empty());
        QCOMPARE(QFileInfo(m_path).size(), 548);
        QCOMPARE(m_app->ended, 1);
        m_app->endWithoutAsking();
        QCOMPARE(m_app->ended, 1);
    }

    // Without a place for the file nothing is read or written.
    void shouldTouchNoFileWithoutALocation()
    {
        m_app = std::make_unique<CountingApplication>();
        m_app->start();
        m_app->endWithoutAsking();
        QVERIFY(m_services->messages().messages().empty());
        QCOMPARE(m_app->form1().ChimeiCtl->FontBold(), ChimeiCtl_C2().FontBold());
    }

private:
    void startApp()
    {
        m_app = std::make_unique<CountingApplication>();
        m_app->setSettingsFile(IniFileLocation::at(m_path));
        m_app->settings().seirikenInfo.FixedDate.clear();
        m_app->start();
    }

    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<CountingApplication> m_app;
};

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
