#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

#include "TestEnv.h"
#include "candidates/AssistImport.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

// Every intake test runs on 15 March 2026 in a fresh data folder with its own base.
class IntakeTest : public ::testing::Test {
protected:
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
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open()) << db.lastError().description.toStdString();
        assistImport().setDatabase(db);
        sources = freshFolder(QStringLiteral("cv"));
    }
    // A file of the sources folder with the text given (UTF-8).
    QString ecrire(const QString& nom, const QString& texte)
    {
        const QString p = QDir(sources).filePath(nom);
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

// A one-page PDF whose lines are drawn in Helvetica, with a correct cross-reference table.
inline QByteArray textPdf(const QStringList& lines)
{
    QByteArray content = "BT /F1 11 Tf 50 800 Td 14 TL\n";
    for (const QString& l : lines) {
        QByteArray t = l.toLatin1();
        t.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
        content += "(" + t + ") Tj T*\n";
    }
    content += "ET\n";
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A CV text of a person, long enough to read as a CV.
inline QString texteCV(const QString& prenom, const QString& nom, const QString& email,
                       const QString& cpVille, const QString& poste = QStringLiteral("Comptable"))
{
    const QString crlf = QStringLiteral("\r\n");
    return prenom + u' ' + nom + crlf + QStringLiteral("12 rue des Lilas") + crlf + cpVille + crlf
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
