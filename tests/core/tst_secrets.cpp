// Passwords leave the settings file for the system's credential store; where
// the machine has none they stay in the file, which only its owner may read.
#include "core/secrets.h"
#include "core/settings.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Credential store kept in memory. While available is false, reads find nothing and writes fail;
// otherwise kept holds what was written, by key.
struct FakeStore : Secrets::Store
{
    bool available = true;
    QMap<QString, QString> kept;
    std::optional<QString> read(const QString &key) override
    {
        if (!available || !kept.contains(key))
            return std::nullopt;
        return kept.value(key);
    }
    bool write(const QString &key, const QString &value) override
    {
        if (!available)
            return false;
        kept.insert(key, value);
        return true;
    }
};

// CRLF settings text with comments, a quoted postgres password holding a semicolon, and a second
// password under [ftp]. Both passwords must leave the file.
const QByteArray kFile = "; the workstation's settings\r\n"
                         "[database]\r\nprofile=postgres\r\n"
                         "[postgres]\r\nhost=db.example\r\n; who connects\r\nuser=nuri_client\r\npassword=\"pg;s=cret\"\r\n"
                         "[ftp]\r\nhost=ftp.example\r\npassword=ftp secret\r\n";

// Reads the whole file; if it cannot be opened, the result is empty.
QByteArray read(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TestSecrets : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    std::shared_ptr<FakeStore> store;

    // Writes kFile afresh on each call and makes it readable by group and others, so the test
    // without a store can see those rights removed.
    QString file()
    {
        const QString path = dir.filePath(u"nurisales.ini"_s);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(kFile);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return path;
    }

private slots:
    // A new store for each test, so kept starts empty.
    void init()
    {
        store = std::make_shared<FakeStore>();
        Secrets::setStore(store);
    }
    void cleanupTestCase() { Secrets::setStore({}); }

    void movedIntoTheStore()
    {
        const QString path = file();
        AppSettings s(path);
        QCOMPARE(s.moveSecretsToStore(), QString());
        const QByteArray text = read(path);
        QVERIFY2(!text.contains("pg;s=cret") && !text.contains("ftp secret"), text.constData());
        // the rest of the file as it was, comments too
        QVERIFY(text.contains("; who connects\r\nuser=nuri_client\r\npassword=\r\npasswordInStore=true\r\n"));
        QVERIFY(text.startsWith("; the workstation's settings\r\n"));
        // The secret is kept under the settings' own key for postgres/password, with the semicolon
        // intact.
        QCOMPARE(store->kept.value(s.storeKey(u"postgres/password"_s)), u"pg;s=cret"_s);
        // read back through the store, by this and by a new reader
        QCOMPARE(s.connection().password, u"pg;s=cret"_s);
        QCOMPARE(AppSettings(path).ftp().password, u"ftp secret"_s);
        QCOMPARE(AppSettings(path).connection().user, u"nuri_client"_s);
        // a second start has nothing to move
        QCOMPARE(AppSettings(path).moveSecretsToStore(), QString());
        // A second run leaves the file unchanged byte for byte.
        QCOMPARE(read(path), text);
    }

    void noStoreLeavesThemToTheOwner()
    {
        store->available = false;
        const QString path = file();
        AppSettings s(path);
        // Without a store, the move returns a notice naming the settings file and leaves the text
        // as it was.
        const QString notice = s.moveSecretsToStore();
        QVERIFY(notice.contains(u"설정 파일"_s));
        QCOMPARE(read(path), kFile);
        QCOMPARE(s.connection().password, u"pg;s=cret"_s);
        // Afterwards, the file is readable and writable by its owner alone.
        const QFileDevice::Permissions p = QFile(path).permissions();
        QVERIFY(!(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
