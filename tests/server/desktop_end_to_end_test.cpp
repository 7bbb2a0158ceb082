#include "../store_sync/tls_store_fixture.h"
#include "server_test_records.h"
#include "sync_server_process.h"

#include <QFile>

using namespace velino;
using namespace velino::test;

namespace {

constexpr std::chrono::seconds kSyncWait{20};

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// "HH:mm" of now in the user's time zone, as the desktop shows the server's time.
QString localTimeLabel(const QDateTime &utc) {
    return utc.toLocalTime().toString(QStringLiteral("HH:mm"));
}

// The desktop's own ComposerStore against the real velino-sync-server over HTTPS, its
// certificate made by openssl for this run and trusted through the store's services only.
class DesktopAgainstServerTest : public TlsStoreTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TlsStoreTest::SetUp());
        const QString cert = dir.filePath(QStringLiteral("server.crt"));
        const QString key = dir.filePath(QStringLiteral("server.key"));
        ASSERT_TRUE(writeFile(cert, identity_->serverCertificate.toPem()));
        ASSERT_TRUE(writeFile(key, identity_->serverKey.toPem()));
        QString error;
        ASSERT_TRUE(server.start(
            {QStringLiteral("--database"),
             QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("server/sync.db")),
             QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key},
            &error))
            << error.toStdString();
        ASSERT_TRUE(server.baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    }

    // A desktop of its own: state files in its own folder, the server as sync host.
    std::unique_ptr<ComposerStore> desktop(const QString &name, const QString &code) {
        StoreServices s = services();
        s.storage = std::make_shared<QtStateStorage>(
            StateFiles::inFolders(dir.filePath(name + QStringLiteral("/config")),
                                  dir.filePath(name + QStringLiteral("/data"))));
        s.syncEndpoint = QUrl(server.baseUrl() + QStringLiteral("/api/velino-sync"));
        s.extraSyncCaCertificates = {identity_->caCertificate};
        auto store = std::make_unique<ComposerStore>(s);
        store->setSyncCode(code);
        return store;
    }

    static bool finish(const ComposerStore &store) {
        return waitUntil([&] { return !store.isSyncing(); }, kSyncWait);
    }

    SyncServerProcess server;
};

TEST_F(DesktopAgainstServerTest, PushedRecordIsPulledByAnotherDesktop) {
    const QString code = QString::fromLatin1(kCode);
    auto sender = desktop(QStringLiteral("sender"), code);
    sender->setActivePreset(PresetKind::Pret);
    sender->setDataField("recipientName", QStringLiteral("Lea Martin"));
    sender->setDataField("mainMessage", QStringLiteral("Votre iPhone 13 est pret.\nA bientot !"));
    const QDateTime before = QDateTime::currentDateTimeUtc();
    sender->pushToWeb();
    ASSERT_TRUE(finish(*sender));
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(alerts->shown.isEmpty()) << alerts->shown.join(u'|').toStdString();
    const QString sentPrefix = QString::fromUtf16(u"Brouillon envoye vers l'iPhone \u00b7 ");
    EXPECT_TRUE(sender->syncStatus() == sentPrefix + localTimeLabel(before) ||
                sender->syncStatus() == sentPrefix + localTimeLabel(after))
        << sender->syncStatus().toStdString();
    EXPECT_EQ(sender->lastAction(), "Synchronisation iPhone terminee.");

    auto receiver = desktop(QStringLiteral("receiver"), code);
    ASSERT_NE(receiver->activePreset(), PresetKind::Pret);
    receiver->pullFromWeb();
    ASSERT_TRUE(finish(*receiver));
    EXPECT_TRUE(alerts->shown.isEmpty()) << alerts->shown.join(u'|').toStdString();
    EXPECT_TRUE(receiver->data() == sender->data());
    EXPECT_EQ(receiver->activePreset(), PresetKind::Pret);
    const QString pulledPrefix = QString::fromUtf16(u"Brouillon recupere \u00b7 ");
    EXPECT_TRUE(receiver->syncStatus() == pulledPrefix + localTimeLabel(before) ||
                receiver->syncStatus() == pulledPrefix + localTimeLabel(after))
        << receiver->syncStatus().toStdString();
    EXPECT_EQ(receiver->lastAction(), "Brouillon iPhone charge.");

    // A code with nothing stored: the server's sentence, shown as it is.
    auto stranger = desktop(QStringLiteral("stranger"), QStringLiteral("ZZZZ-9999-ZZZZ-9999"));
    stranger->pullFromWeb();
    ASSERT_TRUE(finish(*stranger));
    EXPECT_EQ(stranger->syncStatus(), "Code inconnu");
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown.last(), "Code inconnu");

    // SIGTERM: a clean exit; the log named every request and no code.
    sender.reset();
    receiver.reset();
    stranger.reset();
    EXPECT_EQ(server.terminate(), 0);
    const QByteArray log = server.errorOutput();
    EXPECT_TRUE(log.contains("PUT /api/velino-sync 200 ")) << log.toStdString();
    EXPECT_TRUE(log.contains("GET /api/velino-sync 404 ")) << log.toStdString();
    EXPECT_FALSE(log.contains(kCode));
    EXPECT_FALSE(log.contains("ZZZZ-9999"));
    EXPECT_FALSE(log.contains("Lea Martin"));
}

TEST(SyncServerProgramTest, RefusesToStartWithoutAWayToProtectConnections) {
    const QString missing = QStringLiteral("/nonexistent/velino/server.crt");
    QTemporaryDir folder;
    const QString neverMade = folder.filePath(QStringLiteral("never-made"));
    const struct {
        QStringList arguments;
        int exitCode;
        const char *sentence;
    } cases[] = {
        {{}, 2, "Refus de demarrer sans TLS"},
        {{QStringLiteral("--tls-cert"), missing}, 2, "HTTPS demande --tls-cert et --tls-key"},
        {{QStringLiteral("--plain-http"), QStringLiteral("--tls-cert"), missing},
         2,
         "--plain-http exclut --tls-cert"},
        {{QStringLiteral("--plain-http"), QStringLiteral("--retention-days"), QStringLiteral("0")},
         2,
         "Valeur invalide pour --retention-days"},
        {{QStringLiteral("--plain-http"), QStringLiteral("--database"),
          QStringLiteral("postgresql://velino:secret@127.0.0.1:5432/velino")},
         2,
         "Le mot de passe PostgreSQL ne se met pas dans l'adresse : donne-le par la variable "
         "PGPASSWORD ou un fichier .pgpass."},
        {{QStringLiteral("--tls-cert"), missing, QStringLiteral("--tls-key"), missing,
          QStringLiteral("--database"),
          QStringLiteral("sqlite:") + neverMade + QStringLiteral("/sync.db")},
         1,
         "Fichier TLS illisible : /nonexistent/velino/server.crt"},
    };
    for (const auto &c : cases) {
        const ProgramRun run = runSyncServer(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errorOutput.contains(QString::fromUtf8(c.sentence)))
            << run.errorOutput.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(neverMade));
}

} // namespace

namespace {

TEST(SyncServerProgramTest, SecondServerOnTheSamePortRefusesToStart) {
    QTemporaryDir folder;
    SyncServerProcess first;
    QString error;
    ASSERT_TRUE(first.start({QStringLiteral("--plain-http"), QStringLiteral("--database"),
                             QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("a.db"))},
                            &error))
        << error.toStdString();
    const ProgramRun second = runSyncServer(
        {QStringLiteral("--plain-http"), QStringLiteral("--listen"),
         QStringLiteral("127.0.0.1:%1").arg(first.port()), QStringLiteral("--database"),
         QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("b.db"))});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.errorOutput.contains(QStringLiteral("Impossible d'ecouter sur 127.0.0.1:")))
        << second.errorOutput.toStdString();
    EXPECT_EQ(first.terminate(), 0);
}

} // namespace
