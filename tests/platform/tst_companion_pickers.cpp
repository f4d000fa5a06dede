// SPDX-License-Identifier: GPL-3.0-or-later
// The file, folder and colour pickers, driven through their widgets.
#include "platform/companion.h"
#include "support_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;
using carnea::test::whenOpen;

// Drives the colour, file and folder pickers of QtCompanion through the Qt dialogs they open and
// checks what comes back. Each test registers a lambda with whenOpen first and then makes the
// blocking picker call; the lambda works the dialog, copies what it showed into locals where
// needed, and accepts or rejects it. The checks on the results follow once the call has returned.
// A cancelled file or folder choice is an empty string, a cancelled colour choice a result of 0.
class TstCompanionPickers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldGiveTheColourAndKeepTheCustomColours()
    {
        QtCompanion companion;
        std::array<Colour, kCustColorCount> custom{};
        // Red is the lowest byte: 0x00112233 is red 0x33, green 0x22 and blue 0x11, which is the
        // colour the dialog must show in its first custom slot.
        custom[0] = 0x00112233;
        // QColorDialog has 16 custom slots, 0 to 15, so the entry at index 16 has no place in it
        // and must come back untouched.
        custom[16] = 0x00ABCDEF;
        Colour colour = 0x0000FF; // red
        QColor shown, customShown;
        whenOpen([&](QDialog &d) {
            auto &dialog = static_cast<QColorDialog &>(d);
            shown = dialog.currentColor();
            // Custom colours are static in QColorDialog, shared by all its dialogs in the process,
            // so they have to be read while this dialog is open, after the companion has put its
            // own in.
            customShown = QColorDialog::customColor(0);
            QColorDialog::setCustomColor(1, QColor(0x10, 0x20, 0x30));
            dialog.setCurrentColor(QColor(0x00, 0x80, 0xFF));
            dialog.accept();
        });
        QCOMPARE(companion.Qv3ChooseColor(nullptr, colour, custom), 1);
        QCOMPARE(shown, QColor(0xFF, 0, 0));
        QCOMPARE(customShown, QColor(0x33, 0x22, 0x11));
        // Red 0x00, green 0x80 and blue 0xFF pack to 0xFF in the third byte and 0x80 in the
        // second.
        QCOMPARE(colour, Colour(0x00FF8000));
        QCOMPARE(custom[1], Colour(0x00302010));
        QCOMPARE(custom[16], Colour(0x00ABCDEF));
    }

    void shouldKeepTheColourWhenCancelled()
    {
        QtCompanion companion;
        std::array<Colour, kCustColorCount> custom{};
        Colour colour = 0x00808080;
        whenOpen([&](QDialog &d) {
            // A custom colour is set at once, without waiting for accept; the current colour below
            // counts only if the dialog is accepted.
            QColorDialog::setCustomColor(2, QColor(0x01, 0x02, 0x03));
            static_cast<QColorDialog &>(d).setCurrentColor(Qt::white);
            d.reject();
        });
        QCOMPARE(companion.Qv3ChooseColor(nullptr, colour, custom), 0);
        QCOMPARE(colour, Colour(0x00808080));
        // Custom colours added before cancelling stay.
        QCOMPARE(custom[2], Colour(0x00030201));
    }

    void shouldChooseAFile()
    {
        QtCompanion companion;
        QTemporaryDir dir;
        // The extension is in capitals while the type offered is *.wav; the file must be accepted
        // all the same.
        const QString path = dir.filePath(QStringLiteral("ding.WAV"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString title;
        QStringList filters;
        whenOpen([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            title = dialog.windowTitle();
            // What the operator reads in the file type list.
            if (auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i)
                    filters << types->itemText(i);
            dialog.setDirectory(dir.path());
            dialog.selectFile(path);
            d.accept(); // the file dialog's own accept, which checks the choice
        });
        const QString chosen = companion.Qv3FileDlg(nullptr,
                                                    {{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
                                                     {QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3")}},
                                                    QStringLiteral("サウンドの選択"));
        QCOMPARE(chosen, QDir::toNativeSeparators(path));
        QCOMPARE(title, QStringLiteral("サウンドの選択"));
        // The type list must show the name of each pair as it was given, with no pattern added to
        // it.
        QCOMPARE(filters, (QStringList{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("MP3サウンド(*.mp3)")}));
    }

    // The list shows the files of the chosen type whatever the case of their
    // extension, and no others.
    void shouldListTheTypeInEitherCase()
    {
        QtCompanion companion;
        QTemporaryDir dir;
        for (const char *name : {"ding.WAV", "dong.wav", "Mixed.Wav", "note.txt", "song.mp3"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList listed;
        whenOpen([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            // Only Qt's own widget dialog holds this model as a child, so the test depends on the
            // picker not using a native dialog.
            auto *model = dialog.findChild<QFileSystemModel *>();
            QVERIFY(model);
            dialog.setDirectory(dir.path());
            // The model reads the folder in the background: the files of the
            // type once it has read them.
            const auto enabledFiles = [&] {
                QStringList names;
                // Looked up anew on each try, since the model changes while it reads the folder.
                const QModelIndex root = model->index(dir.path());
                for (int i = 0; i < model->rowCount(root); ++i) {
                    const QModelIndex entry = model->index(i, 0, root);
                    // A file the filter leaves out is listed disabled or not at all.
                    if (model->flags(entry) & Qt::ItemIsEnabled)
                        names << model->fileName(entry);
                }
                // Sorting removes the model's own order. QString compares code units, so capitals
                // come first and Mixed.Wav stands before ding.WAV.
                names.sort();
                return names;
            };
            // Tries again for up to 10 seconds and runs the event loop in between, without which
            // the model's results would not arrive. Of the five files written, three fit *.wav.
            QTRY_COMPARE_WITH_TIMEOUT(enabledFiles().size(), 3, 10000);
            listed = enabledFiles();
            d.reject();
        });
        companion.Qv3FileDlg(nullptr, {{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")}},
                             QStringLiteral("サウンドの選択"));
        QCOMPARE(listed,
                 (QStringList{QStringLiteral("Mixed.Wav"), QStringLiteral("ding.WAV"), QStringLiteral("dong.wav")}));
    }

    void shouldGiveNothingWhenCancelled()
    {
        QtCompanion companion;
        whenOpen([](QDialog &d) { d.reject(); });
        QCOMPARE(companion.Qv3FileDlg(nullptr, {}, QStringLiteral("パネル画像の選択")), QString());
        QString title;
        // whenOpen serves a single dialog, so it is called again for the second picker.
        whenOpen([&](QDialog &d) {
            title = d.windowTitle();
            d.reject();
        });
        QCOMPARE(companion.Qv3FolderDlg(nullptr, QStringLiteral("フォルダーを選択してください")), QString());
        QCOMPARE(title, QStringLiteral("フォルダーを選択してください"));
    }

    void shouldChooseAFolder()
    {
        QtCompanion companion;
        QTemporaryDir dir;
        whenOpen([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            dialog.setDirectory(dir.path());
            dialog.selectFile(dir.path());
            d.accept();
        });
        QCOMPARE(companion.Qv3FolderDlg(nullptr, QStringLiteral("フォルダーを選択してください")),
                 QDir::toNativeSeparators(dir.path()));
    }
};

QTEST_MAIN(TstCompanionPickers)
#include "tst_companion_pickers.moc"
