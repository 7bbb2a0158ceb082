#include "postgres_schema.h"
#include "postgres_url.h"
#include "server_fixtures.h"

#include <QCoreApplication>
#include <QProcess>

#include <map>

using namespace velino::server;
using namespace velino::test;
using Status = SlotStore::Status;

TEST(PostgresSlotStoreTest, OpenUpgradesOlderSchemasOnceAndLeavesNewerOnesAlone) {
    SKIP_WITHOUT_TEST_CLUSTER("postgresql");
    const QByteArray table = "CREATE TABLE velino_sync_schema (version integer NOT NULL);";
    const QByteArray insert = table + "INSERT INTO velino_sync_schema VALUES (";
    const QByteArray newer = QByteArray::number(postgresSchemaVersion() + 1);
    const std::pair<QByteArray, bool> cases[] = {
        {"SELECT 1", true}, {table, true}, {insert + "0)", true}, {insert + newer + ")", false}};
    for (const auto &[setUp, opens] : cases) {
        SCOPED_TRACE(setUp.toStdString());
        ScratchStorage storage("postgresql");
        QString error = storage.error;
        ASSERT_TRUE(runSql(storage.url, setUp, &error)) << error.toStdString();
        auto store = storage.makeStore();
        ASSERT_EQ(store->open(), opens);
        EXPECT_EQ(
            runSql(storage.url,
                   "SELECT string_agg(version::text, ',') || ' ' || (SELECT count(*) FROM "
                   "pg_tables WHERE tablename = 'velino_sync_slots') FROM velino_sync_schema"),
            opens ? QByteArray::number(postgresSchemaVersion()) + " 1" : newer + " 0");
    }
}

TEST(PostgresSlotStoreTest, ReconnectsAfterAnImmediateStopAndLosesNoAcknowledgedWrite) {
    SKIP_WITHOUT_TEST_CLUSTER("postgresql");
    // Stopping the shared cluster would disturb other tests: this one runs again on its own.
    if (!qEnvironmentVariableIsSet("VELINO_OWN_TEST_CLUSTER")) {
        qputenv("VELINO_OWN_TEST_CLUSTER", "1");
        EXPECT_EQ(QProcess::execute(VELINO_SOURCE_DIR "/scripts/with-test-postgres",
                                    {QCoreApplication::applicationFilePath(),
                                     "--gtest_filter=PostgresSlotStoreTest.Reconnects*"}),
                  0);
        qunsetenv("VELINO_OWN_TEST_CLUSTER");
        return;
    }
    const auto control = [](const char *action) {
        return QProcess::execute(qEnvironmentVariable("VELINO_TEST_POSTGRES_CTL"),
                                 {action, "-w", "-m", "immediate"}) == 0;
    };
    ASSERT_TRUE(
        runSql(kTestPostgresUrl, "ALTER DATABASE velino_test SET synchronous_commit = off"));
    QString error;
    auto store = makeSlotStore(kTestPostgresUrl, &error);
    ASSERT_TRUE(store && store->open()) << error.toStdString();

    constexpr int kWrites = 300;
    for (int n = 0; n < kWrites; ++n)
        ASSERT_EQ(store->put(keyOf(n), slotOf(n)), Status::Ok) << n;
    ASSERT_TRUE(control("stop"));

    StoredSlot read;
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_EQ(store->put(keyOf(kWrites), slotOf(kWrites)), Status::Unavailable);
    EXPECT_EQ(store->get(keyOf(0), read), Status::Unavailable);
    EXPECT_FALSE(store->count() || store->isHealthy());
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(3));

    ASSERT_TRUE(control("start"));
    EXPECT_TRUE(store->isHealthy());
    EXPECT_EQ(store->count(), kWrites);
    int lost = 0;
    for (int n = 0; n < kWrites; ++n)
        lost += store->get(keyOf(n), read) != Status::Ok ||
                read.payloadJson != slotOf(n).payloadJson || read.updatedAt != slotOf(n).updatedAt;
    EXPECT_EQ(lost, 0);
}

// Accepted: user, host, port and database name between bars; refused: the exact sentence,
// which never repeats a secret given in the address.
TEST(PostgresUrlTest, ReadsTheAcceptedFormsAndRefusesTheRestInFrench) {
    const QString password = QStringLiteral(
        "Le mot de passe PostgreSQL ne se met pas dans l'adresse : donne-le par la variable "
        "PGPASSWORD ou un fichier .pgpass.");
    const auto invalid = [](const char *reason) {
        return QStringLiteral("Adresse PostgreSQL invalide (%1) : attendu "
                              "postgresql://UTILISATEUR@HOTE:PORT/BASE")
            .arg(QLatin1String(reason));
    };
    const std::pair<const char *, QString> cases[] = {
        {"postgresql://velino@db.lan:5433/sync", "velino|db.lan|5433|sync"},
        {"postgresql://velino@[::1]:6000/sync", "velino|::1|6000|sync"},
        {"postgresql://ve%40lino@10.0.0.2:5432/s%C3%BCnc", "ve@lino|10.0.0.2|5432|s\xC3\xBCnc"},
        {"postgresql:///sync?host=/run/pg%20x&port=7000", "|/run/pg x|7000|sync"},
        {"postgresql://velino:secret@db.lan:5432/sync", password},
        {"postgresql://velino@db.lan/sync?password=secret", password},
        {"mysql://velino@db.lan/sync", invalid("schema inconnu")},
        {"postgresql://velino@db.lan", invalid("nom de base manquant")},
        {"postgresql://velino@db.lan:65536/sync", invalid("port incorrect")},
        {"postgresql://velino@[::1/sync", invalid("crochet non ferme")},
        {"postgresql://velino@db.lan/sync?options=-c%20fsync=off",
         invalid("parametre inconnu options")},
    };
    for (const auto &[url, expected] : cases) {
        QString error;
        SCOPED_TRACE(url);
        const auto parameters = parsePostgresUrl(QString::fromUtf8(url), &error);
        const auto pairs = parameters.value_or(PostgresConnectionParameters());
        std::map<QByteArray, QByteArray> map(pairs.begin(), pairs.end());
        EXPECT_EQ(parameters ? QString::fromUtf8(map["user"] + '|' + map["host"] + '|' +
                                                 map["port"] + '|' + map["dbname"])
                             : error,
                  expected);
        // Durable commits and bounded waits, whatever the address says.
        EXPECT_TRUE(!parameters || (map["options"].contains("synchronous_commit=on") &&
                                    map["connect_timeout"] == "5" && !map.contains("password")));
    }
}
