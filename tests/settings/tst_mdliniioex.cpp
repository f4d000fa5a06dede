// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: its size and bytes, what a load puts back and in which
// order, and that a failed save or a damaged file loses nothing.
#include "core/io/cp932.h"
#include "core/base/executablename.h"
#include "core/settings/in4format.h"
#include "core/io/writefile.h"
#include "core/base/messages.h"
#include "core/settings/settingsstore.h"
#include "settings/boardlooktarget.h"
#include "settings/frmoption.h"
#include "settings/mdliniioex.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace carnea;

namespace {

// The windows' side, recorded.
class FakeWindows : public IniWindows
{
public:
    // One list for both fakes: FakeLook appends here through a reference, so the order of calls
    // across the windows and the board can be checked as a single sequence.
    QStringList calls;
    CtrlDataInfo ctrl;
    FormInfo form;
    bool rejectCtrl = false;

    CtrlDataInfo GetCtrlDataInfo() override { return ctrl; }
    void SetCtrlDataInfo(const CtrlDataInfo &info) override
    {
        // Logged before the possible throw, so a rejected call still shows in the list while ctrl
        // keeps its former value.
        calls << QStringLiteral("SetCtrlDataInfo");
        if (rejectCtrl)
            throw AppError(ErrorNumber::InvalidPropertyValue);
        ctrl = info;
    }
    FormInfo GetFormInfo() override { return form; }
    void SetFormInfo(const FormInfo &info) override
    {
        calls << QStringLiteral("SetFormInfo");
        form = info;
    }
    // The path follows a space, so an empty path is logged as "SetPlgin " with the space at its
    // end.
    void SetPlgin(const QString &path) override { calls << QStringLiteral("SetPlgin ") + path; }
};

// The board's look, recorded into the windows' list of calls: the cells'
// own settings it holds, and the records it was handed.
class FakeLook : public BoardLookTarget
{
public:
    // Keeps a reference to the caller's list, so the windows that own the list must outlive this
    // object.
    explicit FakeLook(QStringList &calls)
        : m_calls(calls)
    {
    }
    std::array<DegitSetEntry, kFareCellCount> cells{};
    SettingsRecord loaded;
    SettingsRecord applied;

    void showLoadedSettings(const SettingsRecord &record) override
    {
        m_calls << QStringLiteral("cells");
        // The whole record is copied at the moment of the call, so tests can see what the board
        // was handed before later steps of the load change the store. The cells are taken over as
        // well, and a following save reads them back through cellSettings.
        loaded = record;
        cells = record.DegitSetInfo;
    }
    void reapplyBacklight() override { m_calls << QStringLiteral("backlight"); }
    void applyOptions(const SettingsRecord &record) override
    {
        m_calls << QStringLiteral("SetProp");
        applied = record;
    }
    // A save takes the cells from here and not from the store: shouldRestoreWhatWasSaved changes
    // only these cells and finds them again after the load.
    std::array<DegitSetEntry, kFareCellCount> cellSettings() const override { return cells; }

private:
    QStringList &m_calls;
};

// A record whose every text is empty, so that its file is 548 bytes.
SettingsRecord emptyTexts()
{
    // Only the texts are cleared; numbers, colours and cells keep the record's defaults. The file
    // size expected by a test is then 548 plus the encoded bytes of the texts it sets itself.
    SettingsRecord r;
    for (int i = 0; i < kSettingsFieldCount; ++i)
        if (settingsField(i).isText())
            setText(r, i, QString());
    return r;
}

} // namespace

// Runs mdlIniIoEx against a real file in a temporary folder, with fakes in place of the windows
// and the board. Most tests either fill the store and save, or write crafted bytes and load, then
// look at the file, the store, the logged calls and the recorded messages. SaveIniInfo and
// LoadIniInfo show their failures as messages, so the number of messages is checked along with the
// result. Each test function and each data row gets a new set of objects from init, so nothing
// carries over between rows.
class TestMdlIniIoEx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Replacing the previous QTemporaryDir deletes its folder, so each test starts with no
        // settings file at m_path.
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("carnea.in4"));
        m_store = std::make_unique<SettingsStore>();
        m_windows = std::make_unique<FakeWindows>();
        // Not passed to m_ini, yet the messages of a save or load arrive here, so the recorder has
        // to exist while the tests run.
        m_messages = std::make_unique<RecordingMessageService>();
        // The windows must be made before the look, which binds to their list of calls.
        m_look = std::make_unique<FakeLook>(m_windows->calls);
        m_ini = std::make_unique<mdlIniIoEx>(*m_store, *m_look, *m_windows, IniFileLocation::at(m_path));
    }
    void cleanup()
    {
        // Users go before what they use: m_ini was built on the look, and the look refers to the
        // windows' list. The recorder is dropped here too, because the assignment in init would
        // otherwise build the new one while the old one still existed.
        m_ini.reset();
        m_look.reset();
        m_messages.reset();
    }

    void shouldSave548BytesWithEveryTextEmpty()
    {
        m_store->replace(emptyTexts());
        m_ini->SaveIniInfo();
        const QByteArray bytes = test::readFile(m_path);
        QCOMPARE(bytes.size(), 548);
        QVERIFY(m_messages->messages().empty());
        // CellCount at 246 is 50; the defaults' first colour at 6.
        QCOMPARE(bytes.mid(246, 2), QByteArray("\x32\x00", 2));
        // Colours are stored low byte first, so these four bytes are 0x00008000. The explicit
        // length is needed because the data begins with a zero byte, at which a plain C string
        // would end.
        QCOMPARE(bytes.mid(6, 4), QByteArray("\x00\x80\x00\x00", 4));
    }

    void shouldAddEachTextsCp932Bytes_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii folder") << int(Field::FareDataDir) << QStringLiteral("/data/route");
        // Single-byte and double-byte characters mixed: four Japanese characters take 8 bytes and
        // the six others 6, so this row expects 548 + 14 = 562 bytes.
        QTest::newRow("kanji sound") << int(Field::SndAnnFile3) << QStringLiteral("/音声/次は.wav");
        QTest::newRow("wave dash") << int(Field::PanelOn2File) << QStringLiteral("～");
        QTest::newRow("date") << int(Field::FixedDate) << QStringLiteral("2026/12/20");
    }
    void shouldAddEachTextsCp932Bytes()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        SettingsRecord r = emptyTexts();
        setText(r, field, text);
        m_store->replace(r);
        m_ini->SaveIniInfo();
        const QByteArray bytes = test::readFile(m_path);
        const QByteArray encoded = cp932::encode(text);
        // The size grows by the encoded bytes, not by the characters of the QString: the one
        // character of the wave dash row adds 2 bytes and gives 550.
        QCOMPARE(bytes.size(), 548 + encoded.size());
        QVERIFY(bytes.contains(encoded));
    }

    // A text that reached the record another way than the dialog is saved
    // as the file can hold it, and the save says so.
    void shouldSayWhichTextsLostCharactersAtTheSave()
    {
        SettingsRecord r = emptyTexts();
        // CP932 has no ú, so this text cannot be stored as it is. It is put straight into the
        // record, past the dialog.
        r.dataDirInfo.AnnounceDataDir = QStringLiteral("/tmp/m\u00FAsica");
        m_store->replace(r);
        m_ini->SaveIniInfo();
        // The text has 11 characters and adds 11 bytes, so one byte takes the place of the ú; the
        // character is not simply dropped, which would give 10.
        QCOMPARE(QFileInfo(m_path).size(), 548 + 11);
        QCOMPARE(m_messages->messages().size(), size_t(1));
        // The message names the field, the lost character and its code point, so the user can find
        // the text to change.
        QVERIFY2(m_messages->messages()[0].text.contains(QStringLiteral("AnnounceDataDir：\u00FA (U+00FA)")),
                 qPrintable(m_messages->messages()[0].text));
        // Nothing is said of texts the file holds.
        m_store->setText(Field::AnnounceDataDir, QStringLiteral("/放送"));
        // The second save must add no message, so the count stays at the one from the first save.
        m_ini->SaveIniInfo();
        QCOMPARE(m_messages->messages().size(), size_t(1));
    }

    void shouldLeaveNothingOfALongerOldFile()
    {
        SettingsRecord r = emptyTexts();
        // 300 one-byte characters give 548 + 300 = 848 bytes. The second save needs only 550, so a
        // save that wrote over the old file without shortening it would leave 298 old bytes at the
        // end.
        r.dataDirInfo.FareDataDir = QString(300, QLatin1Char('x'));
        m_store->replace(r);
        m_ini->SaveIniInfo();
        QCOMPARE(QFileInfo(m_path).size(), 848);
        r.dataDirInfo.FareDataDir = QStringLiteral("/d");
        m_store->replace(r);
        m_ini->SaveIniInfo();
        // The file must be exactly the serialised records, which also rules out remains in the
        // middle that a check of the size alone would miss.
        QCOMPARE(test::readFile(m_path), in4::write(m_ini->records()));
        QCOMPARE(QFileInfo(m_path).size(), 550);
    }

    // What a save writes, a load puts back, with the board and windows.
    void shouldRestoreWhatWasSaved()
    {
        SettingsRecord r;
        r.dataDirInfo.AnnounceDataDir = QStringLiteral("/アナウンス");
        r.panelInfo.SeiriNumStyle = 11;
        r.degitInfo.DegitLitColor = 0x0000FF;
        r.chimeiInfo.ChimeiTsugiwaMode = 2;
        r.chimeiInfo.ChimeiBackColor = 0x112233;
        r.soundInfo.SndStepColumn = 149;
        r.CustColors[16] = 0xABCDEF;
        m_store->replace(r);
        // These values are set on the fakes and not in the store, since a save collects them from
        // the windows and the board.
        m_windows->ctrl.ScrollSpeed = 500;
        m_windows->ctrl.CtlLeft = 1500;
        m_windows->form.FormTop = 300;
        m_look->cells[49].Shift = 2;
        m_look->cells[0].ZeroMode = 1;
        m_ini->SaveIniInfo();

        // A new store and new fakes, so that each value found below can only have come from the
        // file.
        SettingsStore other;
        FakeWindows windows;
        FakeLook look(windows.calls);
        mdlIniIoEx ini(other, look, windows, IniFileLocation::at(m_path));
        QVERIFY(ini.LoadIniInfo());
        for (int i = 0; i < kSettingsFieldCount; ++i) {
            // Fields with an item number above 6, other than 9, are not compared with r. What the
            // save took from the windows and the board differs from r, and samples of it are
            // checked separately below.
            if (settingsField(i).item > 6 && settingsField(i).item != 9)
                continue;
            const bool same = settingsField(i).isText() ? textOf(other.record(), i) == textOf(r, i)
                                                        : numberOf(other.record(), i) == numberOf(r, i);
            QVERIFY2(same, qPrintable(settingsField(i).name));
        }
        QCOMPARE(windows.ctrl.ScrollSpeed, 500);
        QCOMPARE(windows.ctrl.CtlLeft, 1500);
        QCOMPARE(windows.form.FormTop, 300);
        // The whole list is compared, so an extra, missing or misplaced call fails. The cells and
        // backlight come first and SetProp last, when the store already holds the restored
        // options.
        QCOMPARE(
            windows.calls,
            (QStringList{QStringLiteral("cells"), QStringLiteral("backlight"), QStringLiteral("SetPlgin "),
                         QStringLiteral("SetCtrlDataInfo"), QStringLiteral("SetFormInfo"), QStringLiteral("SetProp")}));
        QCOMPARE(look.cells[49].Shift, 2);
        QCOMPARE(look.cells[0].ZeroMode, 1);
        // The options are applied as they were put back.
        QCOMPARE(look.applied.chimeiInfo.ChimeiBackColor, 0x112233u);
        QCOMPARE(look.applied.soundInfo.SndStepColumn, qint16(149));
        QVERIFY(m_messages->messages().empty());
    }

    // The board is handed the file's cells, colours and stop-name display
    // before the options are put back.
    void shouldHandTheFileToTheBoardFirst()
    {
        // Each colour has its own value, so two fields swapped on the way to the board would be
        // noticed.
        SettingsRecord r = emptyTexts();
        r.degitInfo.DegitBackColor = 0x010203;
        r.degitInfo.DegitBaseForeColor = 0x040506;
        r.degitInfo.DegitLitColor = 0x070809;
        r.chimeiInfo.ChimeiForeColor = 0x0A0B0C;
        r.chimeiInfo.ChimeiTsugiwaBold = 1;
        r.DegitSetInfo[9] = DegitSetEntry{1, 2, 1};
        // The file is written directly, without a save, so the store keeps values that differ from
        // those in the file.
        QVERIFY(test::writeFile(m_path, in4::write(r)));
        // A colour unlike the file's: if the board were handed the store's current settings
        // instead of the file's, the check of DegitBackColor would see 0x777777.
        m_store->set(Field::DegitBackColor, 0x777777);
        QVERIFY(m_ini->LoadIniInfo());
        // QStringList::value gives an empty string for a missing entry, so a load that made no
        // calls fails here instead of reading past the list.
        QCOMPARE(m_windows->calls.value(0), QStringLiteral("cells"));
        const SettingsRecord &loaded = m_look->loaded;
        QCOMPARE(loaded.degitInfo.DegitBackColor, 0x010203u);
        QCOMPARE(loaded.degitInfo.DegitBaseForeColor, 0x040506u);
        QCOMPARE(loaded.degitInfo.DegitLitColor, 0x070809u);
        QCOMPARE(loaded.DegitSetInfo[9], (DegitSetEntry{1, 2, 1}));
        QCOMPARE(loaded.chimeiInfo.ChimeiForeColor, 0x0A0B0Cu);
        QCOMPARE(loaded.chimeiInfo.ChimeiTsugiwaBold, qint16(1));
    }

    void shouldReadFiftyCellsWhateverTheCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("10") << 10;
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
    }
    void shouldReadFiftyCellsWhateverTheCount()
    {
        QFETCH(int, count);
        SettingsRecord r = emptyTexts();
        // The last cell is marked, because a reader that went by the count of 10 or 0 would never
        // reach it.
        r.DegitSetInfo[49].FillZero = 1;
        QByteArray bytes = in4::write(r);
        // The count is patched into the finished bytes as 16 bits, low byte first: 10 becomes 0A
        // 00 and -1 becomes FF FF.
        bytes[246] = char(count & 0xFF);
        bytes[247] = char((count >> 8) & 0xFF);
        QVERIFY(test::writeFile(m_path, bytes));
        QVERIFY(m_ini->LoadIniInfo());
        QCOMPARE(m_look->cells[49].FillZero, 1);
        // The count from the file is not taken over; the records report 50 whichever row was
        // loaded.
        QCOMPARE(m_ini->records().CellCount, 50);
        // Saved again, the count is 50.
        m_ini->SaveIniInfo();
        QCOMPARE(test::readFile(m_path).mid(246, 2), QByteArray("\x32\x00", 2));
    }

    void shouldRestoreAListWithNoChoice()
    {
        SettingsRecord r = emptyTexts();
        r.panelInfo.SeiriNumStyle = -1;
        r.chimeiInfo.ChimeiFontMode = -1;
        QVERIFY(test::writeFile(m_path, in4::write(r)));
        // Both lists are given a real choice first, so the -1 found afterwards shows that the load
        // wrote it and did not skip it as out of range.
        m_store->set(Field::SeiriNumStyle, 3);
        m_store->set(Field::ChimeiFontMode, 2);
        QVERIFY(m_ini->LoadIniInfo());
        QCOMPARE(m_store->record().panelInfo.SeiriNumStyle, -1);
        QCOMPARE(m_store->record().chimeiInfo.ChimeiFontMode, -1);
    }

    void shouldKeepTheFixedDateWhateverTheRule_data()
    {
        QTest::addColumn<int>("rule");
        QTest::newRow("on print") << int(Field::DateOnPrint);
        QTest::newRow("at route set") << int(Field::DateAtRouteSet);
        QTest::newRow("fixed") << int(Field::DateFixed);
    }
    void shouldKeepTheFixedDateWhateverTheRule()
    {
        QFETCH(int, rule);
        SettingsRecord r = emptyTexts();
        // Marks exactly one button of the group that the rule belongs to and clears the others, so
        // the file is a consistent one for each row.
        for (int f : settingsOptionGroup(rule))
            setNumber(r, f, f == rule ? kChosen : kNotChosen);
        r.seirikenInfo.FixedDate = QStringLiteral("1999/01/31");
        m_store->replace(r);
        m_ini->SaveIniInfo();
        // The date is changed after the save, so only the load can bring 1999/01/31 back. This
        // must hold for each rule, including the two under which the fixed date is not the one
        // chosen.
        m_store->setText(Field::FixedDate, QStringLiteral("2026/12/20"));
        QVERIFY(m_ini->LoadIniInfo());
        QCOMPARE(m_store->record().seirikenInfo.FixedDate, QStringLiteral("1999/01/31"));
        QCOMPARE(numberOf(m_store->record(), rule), qint64(kChosen));
    }

    // A damaged file marks two buttons of a group chosen, or none.
    void shouldLetTheLaterChosenButtonWin_data()
    {
        QTest::addColumn<QList<int>>("marks"); // values of the group's fields in file order
        QTest::addColumn<QList<int>>("expected");
        // Both are marked, so choosing the second clears the first: -1, -1 becomes 0, -1.
        QTest::newRow("both") << QList<int>{-1, -1} << QList<int>{0, -1};
        QTest::newRow("first") << QList<int>{-1, 0} << QList<int>{-1, 0};
        // No default is put in: when the file marks neither button, the store ends with neither
        // chosen.
        QTest::newRow("none") << QList<int>{0, 0} << QList<int>{0, 0};
        // Any value but 0 counts as chosen and is stored as -1, so the 7 does not survive the
        // load.
        QTest::newRow("any non-zero") << QList<int>{0, 7} << QList<int>{0, -1};
    }
    void shouldLetTheLaterChosenButtonWin()
    {
        QFETCH(QList<int>, marks);
        QFETCH(QList<int>, expected);
        // Each group with two buttons, among them one of the sound page,
        // whose restore order differs from the file's.
        for (const QList<int> &group :
             {QList<int>{Field::PanelAuto, Field::PanelIndividual}, QList<int>{Field::SndStepSync, Field::SndStepAsync},
              QList<int>{Field::SndAnnFixed, Field::SndAnnByFlag}}) {
            // Each group starts from a new record, so the marks of the group before are back at
            // their defaults and cannot affect this one.
            SettingsRecord r = emptyTexts();
            for (int k = 0; k < 2; ++k)
                setNumber(r, group[k], marks[k]);
            QVERIFY(test::writeFile(m_path, in4::write(r)));
            QVERIFY(m_ini->LoadIniInfo());
            for (int k = 0; k < 2; ++k)
                QVERIFY2(numberOf(m_store->record(), group[k]) == expected[k],
                         qPrintable(settingsField(group[k]).name));
        }
    }

    void shouldPutTheSoundButtonsBackInTheDialogsOrder()
    {
        SettingsRecord r = emptyTexts();
        // One button is chosen in each of two groups, so the load has to put back both
        // SndStepByColumn and SndStepSync, and their order can be compared.
        r.soundInfo.SndStepFixed = kNotChosen;
        r.soundInfo.SndStepByColumn = kChosen;
        r.soundInfo.SndStepSync = kChosen;
        r.soundInfo.SndStepAsync = kNotChosen;
        QVERIFY(test::writeFile(m_path, in4::write(r)));
        // The spy is attached just before the load, so it holds only the changes that the load
        // makes.
        QSignalSpy changed(m_store.get(), &SettingsStore::fieldChanged);
        QVERIFY(m_ini->LoadIniInfo());
        QList<int> order;
        // The first argument of fieldChanged is the field's number, so the list shows the fields
        // in the order they were signalled.
        for (const QList<QVariant> &c : changed)
            order << c.at(0).toInt();
        // indexOf gives the first signal for a field, or -1 if there was none. The check after
        // this one makes sure SndStepByColumn was signalled at all.
        QVERIFY(order.indexOf(Field::SndStepSync) < order.indexOf(Field::SndStepByColumn));
        QVERIFY(order.indexOf(Field::SndStepByColumn) >= 0);
    }

    // The options dialog shows what was put back, and its enabling rules
    // follow the restored values.
    void shouldShowTheRestoredValuesInTheOptionsDialog()
    {
        // The dialog is made before the load, so it has to follow the store's changes; reading the
        // store once when it is built would not be enough.
        frmOption dialog(*m_store);
        SettingsRecord r = emptyTexts();
        r.panelInfo.UseSeiriNumAuto = 0;
        r.panelInfo.PanelAuto = kChosen; // both marked: the later wins
        r.panelInfo.PanelIndividual = kChosen;
        r.degitInfo.InfoColumnOn = 1;
        r.degitInfo.InfoColumnNo = 149;
        r.chimeiInfo.ChimeiFontMode = -1;
        r.chimeiInfo.ChimeiTsugiwaMode = 2;
        r.dataDirInfo.FareDataDir = QStringLiteral("/運賃");
        QVERIFY(test::writeFile(m_path, in4::write(r)));
        // The list has a choice before the load, so the empty selection checked below is the work
        // of the load.
        m_store->set(Field::ChimeiFontMode, 3);
        QVERIFY(m_ini->LoadIniInfo());
        QVERIFY(!dialog.control<QAbstractButton>(QStringLiteral("Check1"))->isChecked());
        // UseSeiriNumAuto is 0 in the file, which leaves Check1 off and Frame3 disabled.
        QVERIFY(!dialog.control(QStringLiteral("Frame3"))->isEnabled());
        QVERIFY(dialog.control<QAbstractButton>(QStringLiteral("Option3(1)"))->isChecked());
        QVERIFY(!dialog.control<QAbstractButton>(QStringLiteral("Option3(0)"))->isChecked());
        QVERIFY(dialog.control(QStringLiteral("Frame6(0)"))->isEnabled());
        QVERIFY(dialog.control(QStringLiteral("Combo4(4)"))->isEnabled());
        QCOMPARE(dialog.control<QComboBox>(QStringLiteral("Combo4(4)"))->currentIndex(), 149);
        // QComboBox uses -1 for no current entry, the same value the record holds for a list
        // without a choice.
        QCOMPARE(dialog.control<QComboBox>(QStringLiteral("Combo3"))->currentIndex(), -1);
        QCOMPARE(dialog.control<QComboBox>(QStringLiteral("Combo6"))->currentIndex(), 2);
        QCOMPARE(dialog.control<QLineEdit>(QStringLiteral("Text2(0)"))->text(), QStringLiteral("/運賃"));
    }

    // A file cut in the middle of the sound item: the message, nothing put back.
    void shouldApplyNothingOfAShortFile()
    {
        SettingsRecord r = emptyTexts();
        r.degitInfo.DegitBackColor = 0x0000FF;
        const QByteArray whole = in4::write(r);
        // Keeps 98 + 19 = 117 of the 548 bytes, so the items before the cut are complete and could
        // have been applied.
        QVERIFY(test::writeFile(m_path, whole.left(98 + 19)));
        QVERIFY(!m_ini->LoadIniInfo());
        QCOMPARE(m_messages->messages().size(), size_t(1));
        const Message &m = m_messages->messages().front();
        // Only the start of the text is compared; the description after it is not fixed by this
        // test.
        QVERIFY2(m.text.startsWith(QStringLiteral("エラー Code:62\r\n内容:")), qPrintable(m.text));
        QCOMPARE(m.buttons, MessageButtons::Ok);
        QCOMPARE(m.title, executableBaseName());
        // Still the store's own colour and not the 0x0000FF of the file. A short file is turned
        // down before any field is put back, unlike a rejected value, which leaves the fields
        // before it restored.
        QCOMPARE(m_store->record().degitInfo.DegitBackColor, 0x808080u);
        QVERIFY(m_windows->calls.isEmpty()); // the board is not touched either
    }

    void shouldLoadNothingSilentlyWithoutAFile()
    {
        // A missing file is the normal state of a first start: the load returns false, but no
        // message is shown and neither the board nor the windows are called.
        QVERIFY(!m_ini->LoadIniInfo());
        QVERIFY(m_messages->messages().empty());
        QVERIFY(m_windows->calls.isEmpty());
        // An empty path is treated like a missing file, again without a message.
        mdlIniIoEx nameless(*m_store, *m_look, *m_windows, IniFileLocation::at(QString()));
        QVERIFY(!nameless.LoadIniInfo());
        QVERIFY(m_messages->messages().empty());
    }

    void shouldRefuseWhatIsNoRegularFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("folder") << false;
        QTest::newRow("fifo") << true;
    }
    void shouldRefuseWhatIsNoRegularFile()
    {
        QFETCH(bool, fifo);
        // Opening a FIFO for reading normally waits for a writer, and there is none here, so a
        // load that opened it in the plain way would hang the test.
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(m_path));
        QVERIFY(!m_ini->LoadIniInfo()); // never blocks on the FIFO
        QCOMPARE(m_messages->messages().size(), size_t(1));
        QVERIFY(m_messages->messages().front().text.startsWith(QStringLiteral("エラー Code:")));
        QVERIFY(m_windows->calls.isEmpty());
    }

    // A file that failed to load is kept aside before the first save over
    // it, and the message says so; an older kept file is replaced, and a
    // later save leaves the kept one alone.
    void shouldKeepAFileThatFailedToLoad_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 100 bytes are fewer than the 548 of the smallest complete file, so this one counts as
        // cut short.
        QTest::newRow("zeros") << QByteArray(100, '\0');
        QByteArray large = in4::write(emptyTexts());
        // Filled up to one byte more than kLargestFileSize: with a size of n, kLargestFileSize - n
        // + 1 bytes are added.
        large.append(QByteArray(int(in4::kLargestFileSize - large.size() + 1), 'x'));
        QTest::newRow("a byte over the largest size") << large;
        SettingsRecord r = emptyTexts();
        // This file is complete and readable; it fails only while its values are put back. The
        // style 11 is accepted in shouldRestoreWhatWasSaved, so 12 lies just outside.
        setNumber(r, int(Field::SeiriNumStyle), 12);
        QTest::newRow("a value its control rejects") << in4::write(r);
    }
    void shouldKeepAFileThatFailedToLoad()
    {
        QFETCH(QByteArray, bytes);
        const QString bad = m_path + QStringLiteral(".bad");
        QVERIFY(test::writeFile(m_path, bytes));
        // An older kept file is already there, so the save has to replace it and must not fail
        // because the name is taken.
        QVERIFY(test::writeFile(bad, "an older one"));
        QVERIFY(!m_ini->LoadIniInfo());
        QCOMPARE(m_messages->messages().size(), size_t(1));
        const QString text = m_messages->messages().front().text;
        QVERIFY2(text.startsWith(QStringLiteral("エラー Code:")), qPrintable(text));
        QVERIFY2(
            text.endsWith(QStringLiteral("\r\nこのファイルは、次に設定を保存する前に carnea.in4.bad として残します。")),
            qPrintable(text));
        QCOMPARE(test::readFile(m_path), bytes); // nothing happens before the save

        // This save first keeps the failed file's bytes under the .bad name and then writes the
        // new settings. It adds no message, as the load has already announced it.
        m_ini->SaveIniInfo();
        QCOMPARE(m_messages->messages().size(), size_t(1));
        QCOMPARE(test::readFile(bad), bytes);
        const QByteArray saved = test::readFile(m_path);
        QVERIFY(in4::readRaw(saved).complete);
        // A second save must not keep the file again: that would put the good settings over the
        // damaged bytes and lose them.
        m_ini->SaveIniInfo();
        QCOMPARE(test::readFile(bad), bytes);
        QCOMPARE(test::readFile(m_path), saved);
    }

    // A FIFO by the file's name is never replaced: nothing to keep, no word
    // of it.
    void shouldKeepNothingOfWhatIsNoRegularFile()
    {
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
        // The load fails with a message as for other unreadable files, but that message must not
        // promise a kept copy.
        QVERIFY(!m_ini->LoadIniInfo());
        QCOMPARE(m_messages->messages().size(), size_t(1));
        QVERIFY(!m_messages->messages().front().text.contains(QStringLiteral(".bad")));
        m_ini->SaveIniInfo();
        QVERIFY(!QFileInfo::exists(m_path + QStringLiteral(".bad")));
    }

    // A value its control rejects stops the load there: what came before
    // stays, nothing after it is put back, SetProp does not run.
    void shouldStopAtARejectedValue_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("value");
        QTest::newRow("style beyond its list") << int(Field::SeiriNumStyle) << 12;
        // Cells are numbered from 0 to 49, so 50 is the first value beyond them.
        QTest::newRow("cell beyond 50") << int(Field::InfoRouteCell) << 50;
        // -1 stands for no choice and is accepted, so -2 is the nearest value that must be
        // rejected.
        QTest::newRow("below no choice") << int(Field::ChimeiTsugiwaFontMode) << -2;
        QTest::newRow("check of 2") << int(Field::ChimeiFontBold) << 2;
    }
    void shouldStopAtARejectedValue()
    {
        QFETCH(int, field);
        QFETCH(int, value);
        SettingsRecord r = emptyTexts();
        // Two texts enclose the rejected value: FareDataDir is put back before each of the tested
        // fields and SeiriPlgPath after them, so together they show where the load stopped.
        r.dataDirInfo.FareDataDir = QStringLiteral("/restored");
        r.seirikenInfo.SeiriPlgPath = QStringLiteral("/not/restored");
        setNumber(r, field, value);
        QVERIFY(test::writeFile(m_path, in4::write(r)));
        QVERIFY(!m_ini->LoadIniInfo());
        QCOMPARE(m_messages->messages().size(), size_t(1));
        QVERIFY(m_messages->messages().front().text.startsWith(QStringLiteral("エラー Code:380\r\n内容:")));
        QCOMPARE(m_store->record().dataDirInfo.FareDataDir, QStringLiteral("/restored"));
        QCOMPARE(m_store->record().seirikenInfo.SeiriPlgPath, QString());
        // The list is not expected to be empty, because the board gets its cells before the
        // options are put back. Only the later calls must be absent.
        QVERIFY(!m_windows->calls.contains(QStringLiteral("SetProp")));
        QVERIFY(!m_windows->calls.contains(QStringLiteral("SetCtrlDataInfo")));
    }

    void shouldStopWhenTheControlPanelRejects()
    {
        QVERIFY(test::writeFile(m_path, in4::write(emptyTexts())));
        // The fake throws an AppError from inside the load. LoadIniInfo must turn it into a false
        // result and one message, and must not go on to SetFormInfo or SetProp.
        m_windows->rejectCtrl = true;
        QVERIFY(!m_ini->LoadIniInfo());
        QCOMPARE(m_messages->messages().size(), size_t(1));
        QVERIFY(!m_windows->calls.contains(QStringLiteral("SetFormInfo")));
        QVERIFY(!m_windows->calls.contains(QStringLiteral("SetProp")));
    }

    // A save that cannot be written keeps the old file whole and says so once.
    void shouldKeepTheOldFileWhenTheFolderCannotBeWritten()
    {
        // The added text makes the old file differ from what a save would write, so an overwritten
        // file cannot pass for an untouched one.
        const QByteArray old = in4::write(emptyTexts()) + "old";
        QVERIFY(test::writeFile(m_path, old));
        // Others may still read and enter the folder, because the save below runs as a user
        // without privileges and has to reach the file.
        QVERIFY(QFile::setPermissions(m_dir->path(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther));
        {
            // Root is not held back by permission bits, so the save has to run without privileges.
            // The inner block ends that state before the permissions are restored.
            test::WithoutPrivileges user;
            if (!user.ok())
                QSKIP("cannot drop privileges");
            m_ini->SaveIniInfo();
        }
        // Restored before the checks, since a failed check leaves the function at once and the
        // temporary folder could then not be removed.
        QVERIFY(QFile::setPermissions(m_dir->path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(test::readFile(m_path), old);
        QCOMPARE(m_messages->messages().size(), size_t(1));
        QVERIFY(m_messages->messages().front().text.startsWith(QStringLiteral("エラー Code:")));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 1); // no half-written file left
    }

    // The disk fills up while writing, or a file size limit stops it (with
    // SIGXFSZ at its default the program must not die of it): the old file
    // stays whole and the failure is shown once.
    void shouldKeepTheOldFileWhenTheDiskIsFull_data()
    {
        QTest::addColumn<bool>("sizeLimit");
        QTest::newRow("disk full") << false;
        QTest::newRow("file size limit") << true;
    }
    void shouldKeepTheOldFileWhenTheDiskIsFull()
    {
        QFETCH(bool, sizeLimit);
        const QByteArray old = in4::write(emptyTexts());
        QVERIFY(test::writeFile(m_path, old));
        SettingsRecord r = emptyTexts();
        // 2000 characters make a file of 2548 bytes, well over the limit of 1024 set below, so the
        // write is sure to run into it.
        r.dataDirInfo.FareDataDir = QString(2000, QLatin1Char('x'));
        m_store->replace(r);
        if (sizeLimit) {
            rlimit saved{};
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
            // The default action of SIGXFSZ ends the process, so the test gets past the save only
            // if the save deals with the signal itself.
            const auto previous = std::signal(SIGXFSZ, SIG_DFL);
            rlimit small = saved;
            // Only the soft limit is lowered. The hard limit stays, so the old value can be set
            // again without privileges.
            small.rlim_cur = 1024;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
            // Nothing but the save runs under the limit, which holds for the whole process and
            // would also hit a test log written to a file.
            m_ini->SaveIniInfo();
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previous);
        } else {
            // Stands in for a full disk: the hook answers with ENOSPC whatever size it is given.
            // It is cleared right after the save, so that later writes in this process work again.
            setWriteFaultForTesting([](qint64) { return ENOSPC; });
            m_ini->SaveIniInfo();
            setWriteFaultForTesting({});
        }
        QCOMPARE(test::readFile(m_path), old);
        QCOMPARE(m_messages->messages().size(), size_t(1));
        // Both causes end in the same code, whether the write failed through the hook or through
        // the size limit.
        QVERIFY2(m_messages->messages().front().text.startsWith(QStringLiteral("エラー Code:61\r\n内容:")),
                 qPrintable(m_messages->messages().front().text));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 1);
    }

    // A settings file that is no regular file is never replaced: a FIFO
    // stays a FIFO, and so does one a link leads to.
    void shouldNeverReplaceWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to a FIFO") << QStringLiteral("link");
    }
    void shouldNeverReplaceWhatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        const QByteArray name = QFile::encodeName(m_path);
        // In the first row the settings name is itself the FIFO. In the second the FIFO lies
        // beside it and the settings name becomes a link to it.
        const QByteArray fifo = kind == u"fifo" ? name : name + ".fifo";
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        if (kind != u"fifo")
            QCOMPARE(::symlink(fifo.constData(), name.constData()), 0);
        const auto entries = [this] {
            // Qt lists FIFOs only when QDir::System is given; without it the listing would miss
            // the very entries this test is about.
            return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList before = entries();
        m_ini->SaveIniInfo();
        QCOMPARE(m_messages->messages().size(), size_t(1));
        QVERIFY2(m_messages->messages().front().text.startsWith(QStringLiteral("エラー Code:75\r\n内容:")),
                 qPrintable(m_messages->messages().front().text));
        struct stat st
        {
        };
        // lstat does not follow links, so this looks at the link itself and would notice a link
        // replaced by a regular file. The FIFO behind it is checked separately.
        QCOMPARE(::lstat(name.constData(), &st), 0);
        QVERIFY(kind == u"fifo" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        QCOMPARE(::lstat(fifo.constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QCOMPARE(entries(), before); // nothing written beside
    }

    // Beside the program unless its folder cannot be written; a load reads
    // where the save goes first.
    void shouldFallBackToTheUserFolder()
    {
        const QString program = m_dir->filePath(QStringLiteral("bin"));
        const QString config = m_dir->filePath(QStringLiteral("config/carnea/carnea.in4"));
        QVERIFY(QDir().mkpath(program));
        IniFileLocation where{program + QStringLiteral("/carnea.in4"), config};
        // Neither file exists yet, so the folder alone decides: it can be written, and the save
        // goes beside the program. A load finds nothing and gets an empty path.
        QCOMPARE(where.pathToWrite(), where.besideProgram);
        QCOMPARE(where.pathToRead(), QString());
        QVERIFY(test::writeFile(config, "x"));
        QCOMPARE(where.pathToRead(), config);
        QVERIFY(test::writeFile(where.besideProgram, "y"));
        // With both files present, the one beside the program wins while its folder can be
        // written.
        QCOMPARE(where.pathToRead(), where.besideProgram);

        QVERIFY(QFile::setPermissions(
            program, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
        // The results are kept outside the block, so the comparisons run only after the privileges
        // and the folder's permissions are back.
        QString write;
        QString read;
        {
            test::WithoutPrivileges user;
            if (!user.ok())
                QSKIP("cannot drop privileges");
            write = where.pathToWrite();
            read = where.pathToRead();
        }
        QVERIFY(
            QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(write, config);
        // The file beside the program still exists and can be read, but the save would now go to
        // the user's folder. Reading the other one would bring back old settings after each save.
        QCOMPARE(read, config);
    }

    // An installed program never saves beside itself, even where it could;
    // a file left beside it is still read when the user's folder has none.
    void shouldSaveInTheUserFolderUnlessBesideIsAllowed()
    {
        const QString program = m_dir->filePath(QStringLiteral("bin"));
        const QString config = m_dir->filePath(QStringLiteral("config/carnea/carnea.in4"));
        QVERIFY(QDir().mkpath(program));
        IniFileLocation where{program + QStringLiteral("/carnea.in4"), config};
        where.besideAllowed = false;
        // The bin folder can be written here, so it is besideAllowed alone that sends the save to
        // the user's folder.
        QCOMPARE(where.pathToWrite(), config);
        QVERIFY(test::writeFile(where.besideProgram, "y"));
        QCOMPARE(where.pathToRead(), where.besideProgram);
        QVERIFY(test::writeFile(config, "x"));
        // The reverse of shouldFallBackToTheUserFolder: with both files present, the user's file
        // now wins.
        QCOMPARE(where.pathToRead(), config);
    }

    void shouldSaveIntoANewUserFolder()
    {
        const QString config = m_dir->filePath(QStringLiteral("config/carnea/carnea.in4"));
        // The folder "missing" is never made, so nothing can be saved beside the program, and
        // config/carnea does not exist either until the save creates it.
        IniFileLocation where{m_dir->filePath(QStringLiteral("missing/carnea.in4")), config};
        mdlIniIoEx ini(*m_store, *m_look, *m_windows, where);
        ini.SaveIniInfo();
        QVERIFY(m_messages->messages().empty());
        // This store was not given emptyTexts, so its default texts count too and add 10 bytes to
        // the 548.
        QCOMPARE(QFileInfo(config).size(), 548 + 10);
    }

private:
    // The order matters at destruction, which runs from the last member to the first: m_ini goes
    // before the objects it was built on, and the look before the windows whose list it refers to.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<FakeWindows> m_windows;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<FakeLook> m_look;
    std::unique_ptr<mdlIniIoEx> m_ini;
};

// The dialog test needs a widget application, which QTEST_MAIN sets up when Qt Widgets is in use.
// The .moc file is included below because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestMdlIniIoEx)
#include "tst_mdliniioex.moc"
