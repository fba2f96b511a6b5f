/*
 * Prepares the state a finance document reads, then lets a test check what was written. SetUp
 * points the data folder at a fresh one, swaps the process trigger for a recorder and puts ACME
 * both in the base and on the card. The helpers then read the Finance table, the journal file and
 * the current card. TearDown hands back the previous trigger and folder, because both outlive a
 * test.
 */
#pragma once
// A base on either engine for the finance documents: a company shown on the card, the
// journal of a synchronised workstation, trigger firings and message boxes recorded.
#include "ReportFixture.h"

#include "reports/DocumentFinance.h"
#include "shared/FormProspectFields.h"
#include "shared/Triggers.h"

#include <QDir>

namespace orv::test {

class FinanceTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The old folder is kept before the new one replaces it, and the PJ folder is created
        // since the journal is read from there.
        cheminAvant = state().Chemin;
        state().Chemin = freshFolder(QStringLiteral("donnees"));
        QDir(state().Chemin).mkpath(QStringLiteral("PJ"));
        state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
        state().setSetting(QStringLiteral("TVA"), QStringLiteral("20"));
        // Firings are noted as kind:value:company, for instance "2:x:15", and no process runs. The
        // lambda captures this, so it must be removed before the fixture is destroyed.
        declencheurAvant = setProcessTrigger([this](int d, const QString&) {
            declenchements << QStringLiteral("%1:%2:%3")
                                  .arg(d)
                                  .arg(contexteDeclencheur().ValeurDeclencheur)
                                  .arg(contexteDeclencheur().NumSocDeclencheur.toString());
        });
        acme = static_cast<qint32>(societe(QStringLiteral("ACME"), {{QStringLiteral("Adresse1"), QStringLiteral("1 rue Haute")},
                                                                     {QStringLiteral("CP"), QStringLiteral("75001")},
                                                                     {QStringLiteral("Ville"), QStringLiteral("Paris")}}));
        montrerSociete(acme, QStringLiteral("ACME"));
        state().setField(fields::FormProspect::Adresse1, QStringLiteral("1 rue Haute"));
        state().setField(fields::FormProspect::CP, QStringLiteral("75001"));
        state().setField(fields::FormProspect::Ville, QStringLiteral("Paris"));
    }
    void TearDown() override
    {
        setProcessTrigger(std::move(declencheurAvant));
        state().setSetting(QStringLiteral("ModeSynchro"), QString());
        state().Chemin = cheminAvant;
        for (const QString& f : {fields::FormProspect::Num, fields::FormProspect::RaisonSociale, fields::FormProspect::Adresse1,
                                 fields::FormProspect::CP, fields::FormProspect::Ville})
            state().setField(f, QString());
        ReportTest::TearDown();
    }
    // Changes the number and name on the card; the address fields stay as they were.
    void montrerSociete(qint32 num, const QString& nom)
    {
        state().setField(fields::FormProspect::Num, QString::number(num));
        state().setField(fields::FormProspect::RaisonSociale, nom);
    }
    // Gives the first three fields of each non-blank line, so "a;b;c;d" becomes "a;b;c". A journal
    // that cannot be opened gives an empty list.
    QStringList journal() const
    {
        QFile f(QDir(state().Chemin).filePath(QStringLiteral("PJ/MajClient.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList l;
        for (const QByteArray& ligne : f.readAll().split('\n'))
            if (!ligne.trimmed().isEmpty())
                l << QString::fromLatin1(ligne.trimmed()).section(QLatin1Char(';'), 0, 2);
        return l;
    }
    // Built from the card at the time of the call, so call it after montrerSociete.
    finance::ContexteEnregistrement contexte() const
    {
        return {static_cast<qint32>(state().fieldText(fields::FormProspect::Num).toInt()),
                state().fieldText(fields::FormProspect::RaisonSociale), state().Utilisateur, Clock::now()};
    }
    // The column name goes into the SQL text as it stands, while num is bound.
    QVariant colonne(qint32 num, const QString& col)
    {
        return db.scalar(QStringLiteral("Select %1 from Finance where Num = ?").arg(col), {num});
    }
    int compte(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }

    QString cheminAvant;
    ProcessTrigger declencheurAvant;
    QStringList declenchements;
    qint32 acme = 0;
};

}
