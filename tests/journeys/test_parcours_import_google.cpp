// A team's journeys: a contact file whose "Nom du contact" column names the contacts, and the
// Google connection told in French when the token endpoint's certificate is unknown, then
// working both ways once the installation trusts its authority.
#include "ParcoursSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QUrl>

#include "../google/GoogleFake.h"
#include "agenda/ui/FormNewCal.h"
#include "google/GCalEvent.h"
#include "google/GoogleConfig.h"
#include "google/ui/Form2.h"
#include "import/ui/FormRepriseCSV.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/ui/FormAccueil.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Principale.h"
#include "users/ui/FormParametres.h"

using namespace orv;

namespace {

class ImportGoogle : public test::Parcours {
protected:
    // The lower part of a main icon opens its pop-up panel.
    void ouvrirPanneau(int icone)
    {
        QWidget* i = principale()->icone(icone);
        ASSERT_TRUE(i);
        cliquer(i, Qt::LeftButton, QPoint(i->width() / 2, i->height() - 4));
    }
};

// A contact file with a "Nom du contact" column, imported through the import window: each
// contact is named from that column, first name and surname apart, not after its e-mail.
TEST_P(ImportGoogle, CsvImportNamesTheContactsFromTheContactNameColumn)
{
    demarrer();
    // The home page names what the program works on: the MySQL base, never a folder there.
    if (auto* accueil = fenetreVisible<FormAccueil>()) {
        const QString texte = accueil->adresseBase()->text();
        if (GetParam() == Engine::MySQL)
            EXPECT_TRUE(texte.startsWith(QStringLiteral("Actuellement connecté sur la base MySQL « "))) << texte.toStdString();
        else
            EXPECT_EQ(texte, QStringLiteral("Actuellement connecté sur ") + QDir::toNativeSeparators(donnees()));
        capture(accueil, QStringLiteral("accueil_base"));
    }
    const QString fichier = QDir(donnees()).filePath(QStringLiteral("RepriseCSV_contacts.csv"));
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Raison sociale;Nom du contact;E-mail;Code postal\r\n"
                               "Acme Conseil;Anne Martin;anne@acme-conseil.fr;75010\r\n"
                               "Bois et Fils;DUPONT Jean;j.dupont@boisetfils.fr;69003\r\n")
                    .toUtf8());
    }
    ouvrirPanneau(0);
    auto* panneau = attendreFenetre<FormPopMenu>();
    ASSERT_TRUE(panneau);
    cliquer(widgetTexte(panneau, QStringLiteral("Intégrer un fichier de contacts")));
    auto* reprise = attendreFenetre<import::FormRepriseCSV>();
    ASSERT_TRUE(reprise);
    // A path naming a "RepriseCSV" file typed in the box is analysed as it stands.
    remplir(reprise->fic(), fichier);
    cliquer(reprise->parcourir()->caption());
    ASSERT_TRUE(attendre([&] { return reprise->mappage()->count() >= 4; }))
        << reprise->fic()->text().toStdString() << " | " << reprise->previsu()->toPlainText().toStdString() << " | "
        << messages.join(QStringLiteral(" | ")).toStdString();
    QStringList lignes;
    for (int i = 0; i < reprise->mappage()->count(); ++i)
        lignes << reprise->mappage()->item(i)->text();
    EXPECT_TRUE(lignes.join(u'\n').contains(QStringLiteral("NOMCONTACT"))) << lignes.join(u'\n').toStdString();
    remplir(reprise->categorie(), QStringLiteral("Prospects"));
    capture(reprise, QStringLiteral("import_nom_du_contact"));
    cliquer(reprise->integrer()->caption());
    ASSERT_TRUE(attendre([&] { return base().scalar(QStringLiteral("select count(*) from Contacts")).toInt() == 2; }, 20000))
        << messages.join(QStringLiteral(" | ")).toStdString();
    pomper(300);

    struct Attendu {
        const char* email;
        const char* nom;
        const char* prenom;
    };
    for (const Attendu& a : {Attendu{"anne@acme-conseil.fr", "Martin", "Anne"},
                             Attendu{"j.dupont@boisetfils.fr", "DUPONT", "Jean"}}) {
        Recordset rs = base().openRecordset(QStringLiteral("select Nom, Prenom from Contacts where Email = ?"),
                                            {QString::fromLatin1(a.email)});
        ASSERT_TRUE(rs.isOpen() && !rs.Eof()) << a.email;
        EXPECT_EQ(rs.text(QStringLiteral("Nom")), QString::fromUtf8(a.nom)) << a.email;
        EXPECT_EQ(rs.text(QStringLiteral("Prenom")), QString::fromUtf8(a.prenom)) << a.email;
    }
    EXPECT_EQ(base().scalar(QStringLiteral("select NomContact from Societes where RaisonSociale = 'ACME CONSEIL'")).toString(),
              QStringLiteral("Anne Martin"));
}

// The Google page of the settings: the token endpoint's certificate comes from an authority
// this workstation does not know. The consent window says why, in French, and stays open.
// Once the installation trusts that authority ("CertificatsAC"), the account links, and the
// calendar's "Synchroniser" takes Google's event in and sends the program's out.
TEST_P(ImportGoogle, GoogleUnknownCertificateToldThenSyncBothWaysWithCertificatsAC)
{
    if (!test::GoogleFake::available())
        GTEST_SKIP() << "no Google fake (ORV_TEST_GCAL_URL unset)";
    test::GoogleFake fake;
    // The installation's Google settings point at the fake; no authority of its own yet.
    google::setGoogleConfigOverride(nullptr);
    QSettings installation(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    installation.setValue(QStringLiteral("Installation/GoogleClientId"), qEnvironmentVariable("ORV_TEST_GCAL_CLIENT_ID"));
    installation.setValue(QStringLiteral("Installation/GoogleClientSecret"),
                          qEnvironmentVariable("ORV_TEST_GCAL_CLIENT_SECRET"));
    installation.setValue(QStringLiteral("Installation/GoogleConsentUrl"), fake.root() + QStringLiteral("/o/oauth2/auth"));
    installation.setValue(QStringLiteral("Installation/GoogleTokenUrl"), fake.root() + QStringLiteral("/token"));
    installation.setValue(QStringLiteral("Installation/GoogleApiUrl"), fake.root());
    installation.remove(QStringLiteral("Installation/CertificatsAC"));
    installation.sync();
    // The desktop browser: it knows the authority, as a browser knows Google's.
    google::Form2::openUrl() = [](const QUrl& u) {
        test::GoogleFake::browse(u.toString(QUrl::FullyEncoded));
        return true;
    };

    // Nothing of the fake's own client set-up: the user's settings come from the base.
    state().setSetting(QStringLiteral("CertificatsAC"), QString());
    demarrer();
    cliquer(principale()->icone(6));
    auto* menu = attendreFenetre<MenuSysteme>();
    ASSERT_TRUE(menu);
    cliquer(enfant(menu, QStringLiteral("TexteMenu10")));
    auto* parametres = attendreFenetre<FormParametres>();
    ASSERT_TRUE(parametres);
    cliquer(enfant(parametres, QStringLiteral("Parametre(13)")));
    auto* compte = enfant<QLineEdit>(parametres, QStringLiteral("GoogleAccount"));
    remplir(compte, QStringLiteral("recruteur@example.fr"));
    QWidget* seConnecter = enfant(parametres, QStringLiteral("Label11"));
    ASSERT_TRUE(seConnecter && seConnecter->isVisible());

    // The consent: the exchange refused for the certificate, told in the window, which stays.
    QString raison;
    bool resteOuverte = false;
    pendantModal([&](QWidget* modal) {
        auto* f = qobject_cast<google::Form2*>(modal);
        ASSERT_TRUE(f);
        attendre([&] { return f->Message->text().contains(QStringLiteral("a échoué")); }, 20000);
        raison = f->Message->text();
        resteOuverte = f->isVisible();
        capture(f, QStringLiteral("google_certificat_inconnu"));
        touche(f, Qt::Key_Escape);
    });
    cliquer(seConnecter);
    pomper(200);
    EXPECT_TRUE(resteOuverte);
    EXPECT_TRUE(raison.startsWith(QStringLiteral("La connexion à Google a échoué : Certificat du serveur non reconnu.")))
        << raison.toStdString();
    EXPECT_EQ(enfant<QLineEdit>(parametres, QStringLiteral("GoogleAgenda"))->text(), QString());

    // The installation trusts the authority: the account links and offers its calendars.
    installation.setValue(QStringLiteral("Installation/CertificatsAC"), qEnvironmentVariable("ORV_TEST_CA_FILE"));
    installation.sync();
    cliquer(seConnecter);
    ASSERT_TRUE(attendre([&] {
        return enfant<QLineEdit>(parametres, QStringLiteral("GoogleAgenda"))->text() == QStringLiteral("Agenda principal");
    }, 20000)) << messages.join(QStringLiteral(" | ")).toStdString();
    auto* synchro = enfant<QCheckBox>(parametres, QStringLiteral("UseGoogleAccount"));
    ASSERT_TRUE(synchro);
    if (!synchro->isChecked())
        cliquer(synchro, Qt::LeftButton, QPoint(8, synchro->height() / 2));
    EXPECT_TRUE(synchro->isChecked());
    cliquer(enfant<BoutonOrv>(parametres, QStringLiteral("BoutonOrv2"))->caption());  // "Enregistrer"
    cliquer(enfant<BoutonOrv>(parametres, QStringLiteral("BoutonOrv1"))->caption());  // "Fermer"

    // One event on each side, then "Synchroniser" in the calendar.
    const QDateTime demain(QDate::currentDate().addDays(1), QTime(10, 0));
    fake.putEvent(QStringLiteral("primary-cal@example"),
                  {{"summary", "Visite chantier"}, {"description", "Visite chantier Lyon (Rendez-vous / Entretien)"},
                   {"start", QJsonObject{{"dateTime", google::GCalEvent::rfc3339(demain)}}},
                   {"end", QJsonObject{{"dateTime", google::GCalEvent::rfc3339(demain.addSecs(3600))}}}});
    ASSERT_TRUE(base().execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                              "Detail, DtMAJ) values (?, ?, ?, ?, ?, ?)"),
                               {0, demain.addDays(1), QDateTime::currentDateTime().addDays(-1), state().Utilisateur,
                                QStringLiteral("Entretien Durand (Rendez-vous / Entretien)"),
                                QDateTime::currentDateTime().addSecs(-600)}));
    cliquer(principale()->icone(1));
    auto* calendrier = attendreFenetre<agenda::FormNewCal>();
    ASSERT_TRUE(calendrier);
    cliquer(enfant(calendrier, QStringLiteral("LibSynchro")));
    pomper(500);
    EXPECT_EQ(base().scalar(QStringLiteral("select count(*) from Evenements where Detail like '%Visite chantier Lyon%'"),
                            {}, StatementForm::Native)
                  .toInt(),
              1);
    bool envoye = false;
    for (const QJsonValue& e : fake.events(QStringLiteral("primary-cal@example")))
        envoye = envoye || e[QStringLiteral("description")].toString().contains(QStringLiteral("Entretien Durand"));
    EXPECT_TRUE(envoye);
    capture(calendrier, QStringLiteral("google_synchronise"));

    // The next morning the settings page shows the synchronisation on, and "Se connecter".
    redemarrer();
    cliquer(principale()->icone(6));
    menu = attendreFenetre<MenuSysteme>();
    ASSERT_TRUE(menu);
    cliquer(enfant(menu, QStringLiteral("TexteMenu10")));
    parametres = attendreFenetre<FormParametres>();
    ASSERT_TRUE(parametres);
    cliquer(enfant(parametres, QStringLiteral("Parametre(13)")));
    EXPECT_TRUE(enfant<QCheckBox>(parametres, QStringLiteral("UseGoogleAccount"))->isChecked());
    EXPECT_TRUE(enfant(parametres, QStringLiteral("Label11"))->isVisible());
    capture(parametres, QStringLiteral("google_page_au_redemarrage"));

    for (const char* k : {"GoogleClientId", "GoogleClientSecret", "GoogleConsentUrl", "GoogleTokenUrl", "GoogleApiUrl",
                          "CertificatsAC"})
        installation.remove(QStringLiteral("Installation/") + QString::fromLatin1(k));
    google::Form2::openUrl() = [](const QUrl&) { return false; };
}

ORV_BOTH_ENGINES(ImportGoogle);

}
