#include <QFile>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "candidates/IntegrationDossierCourrier.h"
#include "mail/LireMailsOutlook.h"
#include "database/SharedDatabase.h"
#include "platform/MaildirStore.h"

using namespace orv;
using namespace orv::test;

TEST(DossierCourrier, FolderNamesThatQualify)
{
    struct Case {
        const char* nom;
        bool ok;
    };
    const Case cases[] = {{"CV à intégrer", true}, {"Orvelle", true}, {"CVs à intégrer", false},
                          {"Intégration CV", false}, {"cv A INTÉGRER", false}, {"CV a integrer", true}};
    for (const Case& c : cases)
        EXPECT_EQ(dossierCVQualifie(QString::fromUtf8(c.nom)), c.ok) << c.nom;
}

class DossierCourrier : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        racine = freshFolder(QStringLiteral("Maildir"));
        state().setSetting(QStringLiteral("RacineMaildir"), racine);
        BaseCommune() = db;  // the pass writes its events on the shared object
    }
    void TearDown() override
    {
        BaseCommune() = Database();
        MailEngineTest::TearDown();
    }
    void dossier(const QString& nom)
    {
        for (const char* s : {"cur", "new", "tmp"})
            QDir().mkpath(racine + QLatin1Char('/') + nom + QLatin1Char('/') + QLatin1String(s));
    }
    void deposer(const QString& nom, const QByteArray& octets, const QDateTime& recu)
    {
        const QString p = racine + QLatin1Char('/') + nom + QStringLiteral("/cur/") + QString::number(++n) + QStringLiteral(".eml");
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        f.flush();
        f.setFileTime(recu, QFileDevice::FileModificationTime);
    }
    QString racine;
    int n = 0;
};

TEST_P(DossierCourrier, AccountFolderIsFoundAndItsApplicationsIntegrated)
{
    dossier(QStringLiteral("INBOX"));
    dossier(QStringLiteral("recrutement@cabinet.fr/INBOX"));
    dossier(QStringLiteral("recrutement@cabinet.fr/INBOX/Factures"));
    dossier(QString::fromUtf8("recrutement@cabinet.fr/INBOX/CV à intégrer"));
    const platform::MaildirStore store(racine);
    QString message;
    state().setSetting(QStringLiteral("CompteOutlook"), QStringLiteral("Société"));
    EXPECT_EQ(resoudreDossierCourrier(store, &message), QString::fromUtf8("recrutement@cabinet.fr/INBOX/CV à intégrer"));
    state().setSetting(QStringLiteral("CompteOutlook"), QStringLiteral("Les deux"));
    EXPECT_EQ(resoudreDossierCourrier(store, &message), QStringLiteral("INBOX"));
    state().setSetting(QStringLiteral("CompteOutlook"), QStringLiteral("Personnel"));
    state().setSetting(QStringLiteral("MonEmail"), QString());
    EXPECT_TRUE(resoudreDossierCourrier(store, &message).isNull());
    EXPECT_EQ(message, QStringLiteral("Pas d'adresse email personnelle configurée dans Orvelle"));

    const QString cible = QString::fromUtf8("recrutement@cabinet.fr/INBOX/CV à intégrer");
    const QDateTime hier(QDate(2026, 12, 14), QTime(9, 0));
    deposer(cible, messageMime(QStringLiteral("Julie Morel <julie.morel@mail.fr>"), QStringLiteral("recrutement@cabinet.fr"),
                               QStringLiteral("Demande de stage"), hier, QStringLiteral("Vu sur Indeed."),
                               {{QStringLiteral("cv-2024.pdf"), cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"),
                                                                      QStringLiteral("julie.morel@mail.fr")), "application/pdf"},
                                {QStringLiteral("photo.jpg"), "jpg", "image/jpeg"}}),
            hier);
    deposer(cible, messageMime(QStringLiteral("Compta <compta@fournisseur.fr>"), QStringLiteral("recrutement@cabinet.fr"),
                               QStringLiteral("Facture"), hier, QStringLiteral("ci-joint la facture"),
                               {{QStringLiteral("facture.pdf"), "%PDF-1.4", "application/pdf"}}),
            hier.addSecs(60));
    OptionsPasseCourrier o;
    o.debut = QDate(2026, 12, 10);
    const QStringList lignes = passeDossierCourrier(store, cible, o);
    ASSERT_EQ(lignes.size(), 1) << lignes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lignes[0].endsWith(QStringLiteral("Créé"))) << lignes[0].toStdString();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where Detail like 'Réception E-mail de : Julie Morel*'")), 1);
    EXPECT_EQ(texte(QStringLiteral("Select StatutCV from CV")), QStringLiteral("Brouillon - Demande de stage"));
    EXPECT_TRUE(texte(QStringLiteral("Select OrigineCV from CV")).startsWith(QStringLiteral("e-mail ")));
}

ORV_BOTH_ENGINES(DossierCourrier);
