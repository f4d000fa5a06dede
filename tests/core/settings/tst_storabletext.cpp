// SPDX-License-Identifier: GPL-3.0-or-later
// Texts the settings file cannot hold: the message names each character
// with its code, and nothing is shown for a text it can hold.
#include "core/base/messages.h"
#include "core/settings/storabletext.h"

#include <QTest>

using namespace carnea;

class TestStorableText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldDescribeEachCharacterWithItsCode()
    {
        QCOMPARE(describeCharacters(QStringLiteral("\u00E9\uB370")),
                 QStringLiteral("\u00E9 (U+00E9)、\uB370 (U+B370)"));
        QCOMPARE(describeCharacters(QStringLiteral("\U0001F68C")), QStringLiteral("\U0001F68C (U+1F68C)"));
    }

    void shouldRefuseOnlyWhatCannotBeHeld()
    {
        RecordingMessageService messages;
        QVERIFY(!refuseUnstorableText(QStringLiteral("/データ/駅前～")));
        QVERIFY(messages.messages().empty());
        QVERIFY(refuseUnstorableText(QStringLiteral("/tmp/m\u00FAsica")));
        QCOMPARE(messages.messages().size(), size_t(1));
        const Message &m = messages.messages().front();
        QCOMPARE(m.text,
                 QStringLiteral("設定ファイルに保存できない文字が含まれているため、指定できません。\r\n"
                                "文字：\u00FA (U+00FA)\r\n指定：/tmp/m\u00FAsica"));
        QCOMPARE(m.buttons, MessageButtons::Ok);
        QCOMPARE(m.icon, MessageIcon::Exclamation);
    }
};

QTEST_GUILESS_MAIN(TestStorableText)
#include "tst_storabletext.moc"
