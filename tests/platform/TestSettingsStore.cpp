/*
 * Checks IniSettingsStore's file handling. Values written and committed by one store are read back
 * by a new store. A hand-written file falls back to the given default where a value is missing or
 * does not fit its kind, sections stay apart, and the file gets owner-only permissions. init gives
 * each test a fresh TestEnvironment, and cleanup resets it.
 */
#include "TestEnvironment.h"
#include "platform/components/IniSettingsStore.h"
#include "platform/core/ApplicationIdentity.h"

#include <QFile>
#include <sys/stat.h>

class TestSettingsStore : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;
    // Bound once as a reference and passed to every read and write.
    const ApplicationIdentity& identity = ApplicationIdentity::current();

private slots:
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    void valuesRoundTripByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << int(SettingsStore::Text)
                              << QVariant(QStringLiteral("Иван <ivan@example.org>, b@c"));
        // Leading and trailing blanks must survive in a text, although an Integer read trims them.
        QTest::newRow("text with blanks")
            << int(SettingsStore::Text) << QVariant(QStringLiteral("  smtp.example.org "));
        // -2147483647 - 1 is the lowest int. The literal -2147483648 would negate a number too
        // large for int, giving a wider type, and the QVariant would not hold an int.
        QTest::newRow("integer") << int(SettingsStore::Integer) << QVariant(-2147483647 - 1);
        QTest::newRow("true") << int(SettingsStore::Boolean) << QVariant(true);
        QTest::newRow("false") << int(SettingsStore::Boolean) << QVariant(false);
    }
    void valuesRoundTripByKind()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        IniSettingsStore store;
        store.write(QStringLiteral("Mails"), QStringLiteral("Key"), SettingsStore::Kind(kind), value,
                    identity);
        // commit must come before the second store reads, since that store sees only what reached
        // the file.
        store.commit();
        IniSettingsStore fresh;
        QCOMPARE(fresh.read(QStringLiteral("Mails"), QStringLiteral("Key"), SettingsStore::Kind(kind),
                            identity, QVariant()),
                 value);
    }

    void emptySectionIsASectionOfItsOwn()
    {
        IniSettingsStore store;
        // The empty section and Mails each get a key the other lacks.
        store.write(QString(), QStringLiteral("Temp File Prefix"), SettingsStore::Boolean, true, identity);
        store.write(QStringLiteral("Mails"), QStringLiteral("To"), SettingsStore::Text, QStringLiteral("a@b"),
                    identity);
        store.commit();

        IniSettingsStore fresh;
        // The empty section's key is not found under Mails, so the default false comes back.
        QCOMPARE(fresh.read(QStringLiteral("Mails"), QStringLiteral("Temp File Prefix"),
                            SettingsStore::Boolean, identity, false),
                 QVariant(false));
        // Likewise, Mails's key is not found in the empty section.
        QCOMPARE(fresh.read(QString(), QStringLiteral("To"), SettingsStore::Text, identity, QString()),
                 QVariant(QString()));
        QCOMPARE(fresh.read(QString(), QStringLiteral("Temp File Prefix"), SettingsStore::Boolean, identity,
                            false),
                 QVariant(true));
    }

    void missingOrUnconvertibleValueGivesTheDefault_data()
    {
        QTest::addColumn<QByteArray>("fileContent");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QVariant>("expected");
        // Each row writes its bytes as the whole file, then reads Mails/Key as the given kind. A
        // missing key, letters, a number beyond int's range, and a Boolean that is neither true
        // nor false all give the default. Blanks around a number are trimmed, so " 587 " gives
        // 587, and an unquoted comma stays inside one text.
        QTest::newRow("missing") << QByteArray() << int(SettingsStore::Integer) << QVariant(25)
                                 << QVariant(25);
        QTest::newRow("letters as a number") << QByteArray("[Mails]\nKey=twenty\n")
                                             << int(SettingsStore::Integer) << QVariant(25) << QVariant(25);
        QTest::newRow("overflowing number") << QByteArray("[Mails]\nKey=99999999999\n")
                                            << int(SettingsStore::Integer) << QVariant(25) << QVariant(25);
        QTest::newRow("number with blanks") << QByteArray("[Mails]\nKey= 587 \n")
                                            << int(SettingsStore::Integer) << QVariant(25) << QVariant(587);
        QTest::newRow("maybe as a Boolean")
            << QByteArray("[Mails]\nKey=maybe\n") << int(SettingsStore::Boolean) << QVariant(true)
            << QVariant(true);
        QTest::newRow("unquoted comma in a text")
            << QByteArray("[Mails]\nKey=a@b, c@d\n") << int(SettingsStore::Text) << QVariant(QString())
            << QVariant(QStringLiteral("a@b, c@d"));
    }
    void missingOrUnconvertibleValueGivesTheDefault()
    {
        QFETCH(QByteArray, fileContent);
        QFETCH(int, kind);
        QFETCH(QVariant, defaultValue);
        QFETCH(QVariant, expected);
        // Creates the folder first, because the file is written before any store exists.
        QDir().mkpath(QFileInfo(environment->settingsFile()).absolutePath());
        QFile file(environment->settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileContent);
        file.close();
        QCOMPARE(IniSettingsStore().read(QStringLiteral("Mails"), QStringLiteral("Key"),
                                         SettingsStore::Kind(kind), identity, defaultValue),
                 expected);
    }

    void fileIsReadableByItsOwnerOnly()
    {
        IniSettingsStore store;
        // The store must use the environment's file, or the permissions below would be checked on
        // another file.
        QCOMPARE(store.filePath(), environment->settingsFile());
        store.write(QStringLiteral("Server settings"), QStringLiteral("Password"), SettingsStore::Text,
                    QStringLiteral("9C4F"), identity);
        store.write(QStringLiteral("Server settings"), QStringLiteral("User name"), SettingsStore::Text,
                    QStringLiteral("me"), identity);
        store.commit();
        struct stat status {
        };
        QCOMPARE(::stat(QFile::encodeName(store.filePath()).constData(), &status), 0);
        // Keeps only the permission bits: 0600 means read and write for the owner and nothing for
        // group or others, and the file holds a password.
        QCOMPARE(status.st_mode & 0777, 0600u);
    }
};

VELLUM_TEST_MAIN(TestSettingsStore)
#include "TestSettingsStore.moc"
