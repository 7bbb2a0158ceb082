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

// `prefix` then "HH:mm" in the user's time zone of a moment between `before` and `after`, as
// the desktop shows the server's time.
bool stamped(const QString &status, const char16_t *prefix, const QDateTime &before,
             const QDateTime &after) {
    for (const QDateTime &moment : {before, after}) {
        if (status == QString::fromUtf16(prefix) + moment.toLocalTime().toString("HH:mm"))
            return true;
    }
    return false;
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
    EXPECT_TRUE(
        stamped(sender->syncStatus(), u"Brouillon envoye vers l'iPhone \u00b7 ", before, after))
        << sender->syncStatus().toStdString();
    EXPECT_EQ(sender->lastAction(), "Synchronisation iPhone terminee.");

    auto receiver = desktop(QStringLiteral("receiver"), code);
    ASSERT_NE(receiver->activePreset(), PresetKind::Pret);
    receiver->pullFromWeb();
    ASSERT_TRUE(finish(*receiver));
    EXPECT_TRUE(alerts->shown.isEmpty()) << alerts->shown.join(u'|').toStdString();
    EXPECT_TRUE(receiver->data() == sender->data());
    EXPECT_EQ(receiver->activePreset(), PresetKind::Pret);
    EXPECT_TRUE(stamped(receiver->syncStatus(), u"Brouillon recupere \u00b7 ", before, after))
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

TEST(SyncServerProgramTest, RefusesToStartWithoutAWayToProtectConnectionsOrAPort) {
    const QString missing = QStringLiteral("/nonexistent/velino/server.crt");
    QTemporaryDir folder;
    const QString neverMade = folder.filePath(QStringLiteral("never-made"));
    SyncServerProcess running;
    QString error;
    ASSERT_TRUE(running.start(plainHttpOn("sqlite:" + folder.filePath("a.db")), &error))
        << error.toStdString();
    const struct {
        QStringList arguments;
        int exitCode;
        const char *sentence;
    } cases[] = {
        {{}, 2, "Refus de demarrer sans TLS"},
        {{"--tls-cert", missing}, 2, "HTTPS demande --tls-cert et --tls-key"},
        {{"--plain-http", "--tls-cert", missing}, 2, "--plain-http exclut --tls-cert"},
        {{"--plain-http", "--retention-days", "0"}, 2, "Valeur invalide pour --retention-days"},
        {{"--plain-http", "--database", "postgresql://velino:secret@127.0.0.1:5432/velino"},
         2,
         "Le mot de passe PostgreSQL ne se met pas dans l'adresse : donne-le par la variable "
         "PGPASSWORD ou un fichier .pgpass."},
        {{"--tls-cert", missing, "--tls-key", missing, "--database",
          "sqlite:" + neverMade + "/sync.db"},
         1,
         "Fichier TLS illisible : /nonexistent/velino/server.crt"},
        {{"--plain-http", "--listen", QStringLiteral("127.0.0.1:%1").arg(running.port()),
          "--database", "sqlite:" + folder.filePath("b.db")},
         1,
         "Impossible d'ecouter sur 127.0.0.1:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProgramRun run = runSyncServer(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.errorOutput.contains(QString::fromUtf8(c.sentence)))
            << run.errorOutput.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(neverMade));
    EXPECT_EQ(running.terminate(), 0);
}

} // namespace
