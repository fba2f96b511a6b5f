/*
 * Prepares a fresh SQLite base and a separate folder of source documents for each intake test, and
 * builds the CV texts to be imported. A test writes or copies documents into the sources folder,
 * runs the importer, then queries the base with compter and texte. The importer and the program
 * state are shared by the whole process, so both are reset before and after each test.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

#include "PdfFixture.h"
#include "TestEnv.h"
#include "candidates/intake/AssistImport.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include "QtPrint.h"

namespace orv::test {

// Every intake test runs on 15 March 2026 in a fresh data folder with its own base.
class IntakeTest : public ::testing::Test {
protected:
    // The clock is a member, so the date is already fixed when this body runs and stays so until
    // the destructor's body has ended.
    IntakeTest() : clock_(QDateTime(QDate(2026, 3, 15), QTime(10, 0)))
    {
        state().reset();
        assistImport().reset();
    }
    ~IntakeTest() override
    {
        db.close();
        assistImport().reset();
        state().reset();
    }
    void SetUp() override
    {
        chemin = freshFolder(QStringLiteral("data"));
        state().Chemin = chemin;
        state().Utilisateur = QStringLiteral("Alice Martin");
        SqliteTarget t;
        t.path = QDir(chemin).filePath(QStringLiteral("Lumacontact.dat"));
        // The folder has just been created empty, so the base must be allowed to come into being
        // on opening.
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open()) << db.lastError().description.toStdString();
        // The importer works on the fixture's own base, so the queries below see what it wrote.
        assistImport().setDatabase(db);
        sources = freshFolder(QStringLiteral("cv"));
    }
    // A file of the sources folder with the text given (UTF-8).
    QString ecrire(const QString& nom, const QString& texte)
    {
        const QString p = QDir(sources).filePath(nom);
        // The name may contain a subfolder, which has to exist before the file can be opened.
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(texte.toUtf8());
        return p;
    }
    QString copier(const QString& fixture, const QString& nom)
    {
        const QString p = QDir(sources).filePath(nom);
        QDir().mkpath(QFileInfo(p).absolutePath());
        // QFile::copy refuses to overwrite, so an earlier copy under that name is removed first.
        QFile::remove(p);
        QFile::copy(dataFile(fixture), p);
        return p;
    }
    int compter(const QString& sql, const QVariantList& v = {})
    {
        return db.scalar(sql, v).toInt();
    }
    QString texte(const QString& sql, const QVariantList& v = {})
    {
        return db.scalar(sql, v).toString();
    }

    Database db;
    QString chemin;
    QString sources;

private:
    FixedClock clock_;
};


// A CV text of a person, long enough to read as a CV.
inline QString texteCV(const QString& prenom, const QString& nom, const QString& email,
                       const QString& cpVille, const QString& poste = QStringLiteral("Comptable"),
                       const QString& rue = QStringLiteral("12 rue des Lilas"))
{
    // An empty street drops its whole line rather than leaving a blank one. The job title appears
    // twice, as a headline and in the experience entry.
    const QString crlf = QStringLiteral("\r\n");
    return prenom + u' ' + nom + crlf + (rue.isEmpty() ? QString() : rue + crlf) + cpVille + crlf
           + QStringLiteral("Mobile : 06 12 34 56 78") + crlf + email + crlf + crlf + poste + crlf
           + crlf + QStringLiteral("EXPÉRIENCE PROFESSIONNELLE") + crlf
           + QStringLiteral("2015 - 2024 : ") + poste + QStringLiteral(" - Groupe Vernet, Paris") + crlf
           + QStringLiteral("- Tenue de la comptabilité générale et des déclarations fiscales") + crlf
           + QStringLiteral("- Gestion des fournisseurs, suivi de trésorerie et rapprochements") + crlf
           + crlf + QStringLiteral("FORMATION") + crlf
           + QStringLiteral("2014 : Master Comptabilité Contrôle Audit - Université de Lyon") + crlf
           + crlf + QStringLiteral("LANGUES") + crlf + QStringLiteral("Anglais : courant") + crlf
           + crlf + QStringLiteral("COMPÉTENCES") + crlf
           + QStringLiteral("Sage, Excel, SAP, comptabilité analytique, management") + crlf;
}

}
