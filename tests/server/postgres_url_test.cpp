#include "postgres_url.h"

#include <gtest/gtest.h>

using velino::server::parsePostgresUrl;

TEST(PostgresUrlTest, ReadsTheAcceptedForms) {
    // Expected: user, host, port and database name, between bars.
    const std::pair<const char *, const char *> cases[] = {
        {"postgresql://velino@db.lan:5433/sync", "velino|db.lan|5433|sync"},
        {"postgres://velino@db.lan/sync", "velino|db.lan||sync"},
        {"postgresql://velino@[::1]:6000/sync", "velino|::1|6000|sync"},
        {"postgresql://velino@/sync?host=/run/pg%20x", "velino|/run/pg x||sync"},
        {"postgresql://ve%40lino@10.0.0.2:5432/s%C3%BCnc", "ve@lino|10.0.0.2|5432|s\xC3\xBCnc"},
        {"postgresql:///sync?host=/tmp/s&port=7000", "|/tmp/s|7000|sync"},
    };
    for (const auto &[url, expected] : cases) {
        SCOPED_TRACE(url);
        QString error;
        const auto parameters = parsePostgresUrl(QString::fromUtf8(url), &error);
        ASSERT_TRUE(parameters.has_value()) << error.toStdString();
        QMap<QByteArray, QByteArray> map;
        for (const auto &[keyword, value] : *parameters)
            map.insert(keyword, value);
        EXPECT_EQ(map.value("user") + '|' + map.value("host") + '|' + map.value("port") + '|' +
                      map.value("dbname"),
                  expected);
        // Durable commits and bounded waits, whatever the address says.
        EXPECT_TRUE(map.value("options").contains("synchronous_commit=on"));
        EXPECT_EQ(map.value("connect_timeout"), "5");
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
    const std::pair<const char *, QString> cases[] = {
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
    for (const auto &[url, expected] : cases) {
        SCOPED_TRACE(url);
        QString error;
        EXPECT_FALSE(parsePostgresUrl(QString::fromUtf8(url), &error).has_value());
        // The exact sentence, which never repeats a secret given in the address.
        EXPECT_EQ(error, expected);
    }
}
