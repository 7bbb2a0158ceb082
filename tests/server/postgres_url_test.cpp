#include "postgres_url.h"

#include <QMap>

#include <gtest/gtest.h>

using velino::server::parsePostgresUrl;

namespace {

QMap<QByteArray, QByteArray> asMap(const velino::server::PostgresConnectionParameters &list) {
    QMap<QByteArray, QByteArray> map;
    for (const auto &[keyword, value] : list) {
        map.insert(keyword, value);
    }
    return map;
}

} // namespace

TEST(PostgresUrlTest, ReadsTheAcceptedForms) {
    struct Case {
        const char *url;
        const char *user;
        const char *host;
        const char *port;
        const char *database;
    };
    const Case cases[] = {
        {"postgresql://velino@db.lan:5433/sync", "velino", "db.lan", "5433", "sync"},
        {"postgres://velino@db.lan/sync", "velino", "db.lan", "", "sync"},
        {"postgresql://velino@[::1]:6000/sync", "velino", "::1", "6000", "sync"},
        {"postgresql://velino@/sync?host=/run/pg%20x", "velino", "/run/pg x", "", "sync"},
        {"postgresql://ve%40lino@10.0.0.2:5432/s%C3%BCnc", "ve@lino", "10.0.0.2", "5432",
         "s\xC3\xBCnc"},
        {"postgresql:///sync?host=/tmp/s&port=7000", "", "/tmp/s", "7000", "sync"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        QString error;
        const auto parameters = parsePostgresUrl(QString::fromUtf8(c.url), &error);
        ASSERT_TRUE(parameters.has_value()) << error.toStdString();
        const auto map = asMap(*parameters);
        EXPECT_EQ(map.value("user"), QByteArray(c.user));
        EXPECT_EQ(map.value("host"), QByteArray(c.host));
        EXPECT_EQ(map.value("port"), QByteArray(c.port));
        EXPECT_EQ(map.value("dbname"), QByteArray(c.database));
        // Durable commits and bounded waits, whatever the address says.
        EXPECT_TRUE(map.value("options").contains("synchronous_commit=on"));
        EXPECT_EQ(map.value("connect_timeout"), QByteArray("5"));
        EXPECT_FALSE(map.contains("password"));
    }
}

TEST(PostgresUrlTest, RefusesWhatItCannotUseInFrench) {
    const QString password = QStringLiteral(
        "Le mot de passe PostgreSQL ne se met pas dans l'adresse : donne-le par la variable "
        "PGPASSWORD ou un fichier .pgpass.");
    const auto invalid = [](const char *reason) {
        return QStringLiteral("Adresse PostgreSQL invalide (%1) : attendu "
                              "postgresql://UTILISATEUR@HOTE:PORT/BASE")
            .arg(QLatin1String(reason));
    };
    const struct {
        const char *url;
        QString error;
    } cases[] = {
        {"postgresql://velino:secret@db.lan:5432/sync", password},
        {"postgresql://velino:@db.lan/sync", password},
        {"postgresql://velino@db.lan/sync?password=secret", password},
        {"postgresql://velino@db.lan/sync?passfile=/tmp/p", password},
        {"sqlite:/tmp/sync.db", invalid("schema inconnu")},
        {"mysql://velino@db.lan/sync", invalid("schema inconnu")},
        {"postgresql://velino@db.lan", invalid("nom de base manquant")},
        {"postgresql://velino@db.lan/", invalid("nom de base manquant")},
        {"postgresql://velino@db.lan:0/sync", invalid("port incorrect")},
        {"postgresql://velino@db.lan:65536/sync", invalid("port incorrect")},
        {"postgresql://velino@db.lan:54x/sync", invalid("port incorrect")},
        {"postgresql://velino@db.lan/sync?port=-1", invalid("port incorrect")},
        {"postgresql://velino@[::1/sync", invalid("crochet non ferme")},
        {"postgresql://velino@db.lan/sync?options=-c%20fsync=off",
         invalid("parametre inconnu options")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        QString error;
        EXPECT_FALSE(parsePostgresUrl(QString::fromUtf8(c.url), &error).has_value());
        EXPECT_EQ(error, c.error);
        // The refusal never repeats a secret given in the address.
        EXPECT_FALSE(error.contains(QStringLiteral("secret")));
    }
}
