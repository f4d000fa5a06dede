// SPDX-License-Identifier: GPL-3.0-or-later
// The binder's table of which control shows which field, and the option
// groups it makes from the declared settings list, on the controls the page
// tables make.
#include "core/settings/settingsfields.h"
#include "core/settings/settingsstore.h"
#include "settings/optionbinder.h"
#include "settings/optionlayout.h"
#include "settings/optionwidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTest>

using namespace carnea;

// Each test starts from a new set of controls, a new settings store and a binder joining the two.
// A test changes one side, by setting a field in the store or checking a button, and reads the
// result on the other. The lookups between field and control name are static and need none of
// these objects.
class TestOptionBinder : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_dialog;
    OptionControls m_controls;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<OptionBinder> m_binder;

private Q_SLOTS:
    void init()
    {
        m_dialog = std::make_unique<QWidget>();
        m_controls = buildOptionControls(*m_dialog);
        // The entries must be in place before showAll below, because a combo box cannot select an
        // index it has no entry for. The change test relies on index 4, so Combo3 needs at least
        // five entries.
        m_controls.control<QComboBox>(QStringLiteral("Combo3"))->addItems(fixedListEntries(u"Combo3"));
        m_store = std::make_unique<SettingsStore>();
        m_binder = std::make_unique<OptionBinder>(*m_store, m_controls);
        m_binder->showAll();
    }
    void cleanup()
    {
        // The binder was given the store and the controls by reference, so it goes before the
        // store and before the dialog the controls were built on.
        m_binder.reset();
        m_store.reset();
        m_dialog.reset();
    }

    // Qt Test runs this slot first and then the test of the same name once for each row. An empty
    // control name means that the field exists but no control shows it.
    void shouldFindTheControlOfAField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("control");
        QTest::newRow("first") << "FareDataDir"
                               << "Text2(0)";
        QTest::newRow("style list") << "SeiriNumStyle"
                                    << "Combo2";
        QTest::newRow("ON1 built-in panel") << "PanelOn1BuiltIn"
                                            << "Option3(3)";
        QTest::newRow("column list") << "InfoColumnNo"
                                     << "Combo4(4)";
        QTest::newRow("column cell") << "InfoColumnCell"
                                     << "Combo4(3)";
        QTest::newRow("font list") << "ChimeiFontMode"
                                   << "Combo3";
        QTest::newRow("prefix list") << "ChimeiTsugiwaMode"
                                     << "Combo6";
        QTest::newRow("step sync") << "SndStepSync"
                                   << "Option6(0)";
        QTest::newRow("after the step sound") << "SndStepColumn"
                                              << "Combo1";
        QTest::newRow("flag 3 sound") << "SndAnnFile3"
                                      << "txtSelectSound(6)";
        QTest::newRow("date") << "FixedDate"
                              << "Label10";
        QTest::newRow("panel bar: none") << "ScrollSpeed"
                                         << "";
        QTest::newRow("colour 16: none") << "CustColors(16)"
                                         << "";
        QTest::newRow("count: none") << "CellCount"
                                     << "";
        QTest::newRow("cell 50: none") << "DegitSetInfo(50).FillZero"
                                       << "";
    }
    void shouldFindTheControlOfAField()
    {
        QFETCH(QString, name);
        QFETCH(QString, control);
        // A negative index means the name is unknown, so a misspelt row fails here and is not
        // mistaken for a field without a control.
        const int field = findSettingsField(name);
        QVERIFY(field >= 0);
        QCOMPARE(OptionBinder::controlOf(field), control);
        // The way back is checked only where a control exists, since the empty name is shared by
        // several fields and could not lead to one of them.
        if (!control.isEmpty())
            QCOMPARE(OptionBinder::fieldOf(control), field);
        // A control that shows no field gives -1, which is no valid index.
        QCOMPARE(OptionBinder::fieldOf(u"Command4"), -1);
    }

    // Every field of items 1 to 6 has one control of its kind, and no two
    // fields share one.
    void shouldShowEveryOptionOnAControlOfItsKind()
    {
        QSet<QString> seen;
        for (int field = 0; field < kSettingsFieldCount; ++field) {
            const SettingsField &f = settingsField(field);
            const QString control = OptionBinder::controlOf(field);
            // Fields of the items after 6 must have no control. They are skipped before the set is
            // touched, so they do not add to the count at the end.
            if (f.item > 6) {
                QVERIFY2(control.isEmpty(), qPrintable(f.name));
                continue;
            }
            QVERIFY2(!control.isEmpty(), qPrintable(f.name));
            QVERIFY2(!seen.contains(control), qPrintable(control));
            seen.insert(control);
            QWidget *w = m_controls.control(control);
            QVERIFY2(w, qPrintable(control));
            // This stays false for the two integer kinds below, so an integer field among items 1
            // to 6 fails the test.
            bool fits = false;
            switch (f.kind) {
            case FieldKind::Text:
                fits = qobject_cast<QLineEdit *>(w) || qobject_cast<QLabel *>(w);
                break;
            case FieldKind::Check:
                fits = qobject_cast<QCheckBox *>(w) != nullptr;
                break;
            case FieldKind::Option:
                fits = qobject_cast<QRadioButton *>(w) != nullptr;
                break;
            case FieldKind::List:
                fits = qobject_cast<QComboBox *>(w) != nullptr;
                break;
            case FieldKind::Colour:
                fits = qobject_cast<ColourButton *>(w) != nullptr;
                break;
            case FieldKind::Int16:
            case FieldKind::Int32:
                break;
            }
            QVERIFY2(fits, qPrintable(f.name + QStringLiteral(" on ") + control));
        }
        // The exact count catches a field that moves out of items 1 to 6 together with its
        // control, which the loop alone would accept.
        QCOMPARE(seen.size(), 65);
    }

    // The buttons of each declared group share one exclusive group; buttons
    // of different groups never do.
    void shouldMakeEachDeclaredGroupExclusive()
    {
        QSet<QButtonGroup *> groups;
        for (const QList<int> &fields : settingsOptionGroups()) {
            QButtonGroup *group = nullptr;
            for (int field : fields) {
                auto *button = m_controls.control<QAbstractButton>(OptionBinder::controlOf(field));
                QVERIFY(button && button->group());
                // The first button sets the group that the rest of the list is compared with.
                if (!group)
                    group = button->group();
                QCOMPARE(button->group(), group);
            }
            QVERIFY(group->exclusive());
            // The loop proves that each declared button is in the group. The equal size proves
            // that no undeclared button has joined it.
            QCOMPARE(group->buttons().size(), fields.size());
            QVERIFY(!groups.contains(group));
            groups.insert(group);
        }
        QCOMPARE(groups.size(), 9);
        // Choosing one button of a group takes the choice from the others.
        m_controls.control<QAbstractButton>(QStringLiteral("Option4(2)"))->setChecked(true);
        // Checking the button reaches the record at once, with no separate save. DateOnPrint loses
        // the choice in the same step, while PanelAuto, in another group, keeps its own.
        QCOMPARE(m_store->record().seirikenInfo.DateFixed, kChosen);
        QCOMPARE(m_store->record().seirikenInfo.DateOnPrint, kNotChosen);
        QCOMPARE(m_store->record().panelInfo.PanelAuto, kChosen);
    }

    // A change from outside is shown, and showing it writes nothing back.
    void shouldShowAChangeWithoutWritingBack()
    {
        // The start value -2 is neither a field index nor the -1 expected after a replace, so a
        // signal that never came cannot pass for one that did.
        int shown = -2;
        connect(m_binder.get(), &OptionBinder::shown, this, [&shown](int field) { shown = field; });
        QVERIFY(m_store->set(Field::ChimeiFontMode, 4));
        QCOMPARE(m_controls.control<QComboBox>(QStringLiteral("Combo3"))->currentIndex(), 4);
        QCOMPARE(shown, int(Field::ChimeiFontMode));
        QVERIFY(m_store->set(Field::InfoColumnOn, 1));
        QVERIFY(m_controls.control<QAbstractButton>(QStringLiteral("Check3(3)"))->isChecked());
        // Out of its list: no entry shown, the record keeps its value.
        QVERIFY(m_store->set(Field::ChimeiFontMode, 9));
        QCOMPARE(m_controls.control<QComboBox>(QStringLiteral("Combo3"))->currentIndex(), -1);
        QCOMPARE(m_store->record().chimeiInfo.ChimeiFontMode, qint16(9));
        SettingsRecord r = m_store->record();
        r.dataDirInfo.AnnounceDataDir = QStringLiteral("/放送");
        m_store->replace(r);
        // Replacing the whole record is reported once more through the same signal, with -1 in
        // place of a single field.
        QCOMPARE(shown, -1);
        QCOMPARE(m_controls.control<QLineEdit>(QStringLiteral("Text2(1)"))->text(), QStringLiteral("/放送"));
        // Combo3 stood at -1 while the whole record was shown again. The 9 is still there, so that
        // -1 was not written into the record.
        QCOMPARE(m_store->record().chimeiInfo.ChimeiFontMode, qint16(9));
    }
};

// The macro supplies main with the application object that widgets need. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestOptionBinder)
#include "tst_optionbinder.moc"
