// The declaration of the settings: the rows' texts list the keys in the order and with the
// defaults stored bases hold, every line of the table is a place of its own, and the pages'
// layouts come out of it with their sections, notes and shared lines.
#include <gtest/gtest.h>

#include <QSet>

#include "shared/ProgramState.h"
#include "users/SettingsTable.h"
#include "users/Settings.h"

using namespace orv;

namespace table_test {

QString tx(const char* s) { return QString::fromUtf8(s); }

QString enLigne(const QList<FrameKey>& cles)
{
    QStringList out;
    for (const FrameKey& k : cles)
        out += k.key + (k.checkBox ? tx("[x]") : QString()) + (k.defaultValue.isEmpty() || k.checkBox ? QString() : tx("=") + k.defaultValue);
    return out.join(QLatin1Char(' '));
}

}
using namespace table_test;

// The order is the stored one: a row written in another order would differ from what every
// existing base holds, and each save would rewrite it.
TEST(SettingsTable, RowsListTheirKeysInTheStoredOrderWithTheirDefaults)
{
    const QString groupes = tx("Pressentis;|Rejetés;Cand - Rejet|Retenus;|Mise en réserve;Cand - Mise en réserve|"
                               "Convoqués;Cand - Convocation|CV Présentés;Prospect - Proposition de CV|Candidats "
                               "Présentés;|Candidats Placés;|;|;|;|;|;|;\r\n");
    EXPECT_EQ(enLigne(publicKeys()),
              tx("RaisonSociale Adresse1 Adresse2 CP Ville Telephone Fax EmailSociete SiteWeb Siret Naf Rib Detail "
                 "TVA=20 Devise=Eur PremierMois=1 LibelleFree LibelleFree0=Domaine d'activité "
                 "LibelleFree1=Personnalisable LibelleFree2=Personnalisable LibelleFree3=Personnalisable "
                 "LibelleFree4=Personnalisable LibelleFree5=Personnalisable ListeGroupes=")
                  + groupes
                  + tx(" NomActionPerso TermesActions EmailSMS ObjetSMS MailFax ObjetFax AdresseFTP LoginFTP "
                       "PasswordFTP RepFTP=www AOPublic EmailReponse NomContactReponse EmailConnu1 EmailConnu2 "
                       "EmailConnu3 EmailConnu4 CouleurCV ChoixMEF=0 CategoriesLourdes DateVerrou=01/01/1970 "
                       "PublierSite[x] PublierTalvera[x] Alerte1[x] Alerte2[x] Alerte3[x] Alerte4[x] Anal1[x] "
                       "Anal2[x] Anal3[x] Anal4[x] MAJOrvIn[x] MAJOrvOut[x]"));
    EXPECT_EQ(enLigne(persoKeys()),
              tx("Utilisateur MonService MonEmail MaSignature POP3 PorPOP=110 CodeUtilisateur MotDePasse "
                 "Identification SMTP PorSMTP=25 CodeUtilisateurOut MotDePasseOut CDOAuth=1 TypeEnvoi=1 PortCOM=3 "
                 "LDCommande PourSortir ODBCconnexion ODBCcheminPJ CheminOrv GoogleAccount GooglePass "
                 "StrategieWeb=0 AffichageInitialCV=CV Infobulles=1 DejaVu JoursMails=0 JoursAlertes=5 "
                 "CertificatsAC InterroPOP3[x] InterroMSO[x] RecupPJ[x] MAJsuivi[x] CreactionProspect[x] "
                 "AlerteTousMails[x] UseSSL[x] IdentSMTP[x] EnvoiDirectMAPI[x] UtiliserFixe[x] UtiliserSkype[x] "
                 "UtiliserXLite[x] Numeroteur[x] PresentationNumero[x] MajTel[x] CreerTel[x] InformerTel[x] "
                 "ModeSynchro[x] UseGoogleAccount[x] MAJOutlook[x] AlerteActions[x] GererReccurrents[x] WE[x] "
                 "AnteChrono[x] ControleMAJ[x] DeployerStatutsCV[x] SaisiePredictive[x] ModeRapide[x] "
                 "NePasExecuterProcessus[x] ConfirmMAJ[x] AgendaIcs ContactsVcf"));
    // Every box starts unticked.
    for (const QList<FrameKey>* row : {&publicKeys(), &persoKeys()})
        for (const FrameKey& k : *row)
            if (k.checkBox) {
                EXPECT_EQ(k.defaultValue, tx("0")) << k.key.toStdString();
            }
}

// What a line added carelessly would break: two keys at one place of a row (one of them lost
// from the text), a key in both rows, two controls of one name (the second unreachable), two
// controls at one place of a page, a line with no control leading it.
TEST(SettingsTable, EveryLineHasAPlaceOfItsOwn)
{
    QHash<Rangement, QSet<int>> rangs;
    QSet<QString> cles, noms;
    QSet<QString> places;
    QSet<QString> lignes, meneurs;
    for (const SettingControl& c : settingControls()) {
        if (c.rangement != Rangement::Aucun) {
            EXPECT_GE(c.rang, 0) << c.nom.name;
            EXPECT_FALSE(rangs[c.rangement].contains(c.rang)) << c.nom.name;
            rangs[c.rangement].insert(c.rang);
            EXPECT_FALSE(cles.contains(cleDeclaree(c).toCaseFolded())) << c.nom.name;
            cles.insert(cleDeclaree(c).toCaseFolded());
            EXPECT_TRUE(c.genre == GenreControle::Texte || c.genre == GenreControle::Case) << c.nom.name;
        }
        if (c.page < 0) {
            EXPECT_NE(c.rangement, Rangement::Aucun) << c.nom.name;
            continue;
        }
        const QString nom = c.nom.text().toCaseFolded();
        EXPECT_FALSE(noms.contains(nom)) << c.nom.name;
        noms.insert(nom);
        if (c.ligne > 0) {
            const QString place = QStringLiteral("%1:%2:%3").arg(c.page).arg(c.ligne).arg(c.colonne);
            EXPECT_FALSE(places.contains(place)) << c.nom.name;
            places.insert(place);
            lignes.insert(QStringLiteral("%1:%2").arg(c.page).arg(c.ligne));
            if (c.colonne == 0)
                meneurs.insert(QStringLiteral("%1:%2").arg(c.page).arg(c.ligne));
        }
        if (c.colonne > 0) {
            EXPECT_TRUE(!c.section && !c.note) << c.nom.name;
        }
    }
    EXPECT_EQ(lignes, meneurs);
    // The rows' places run without a gap.
    for (Rangement r : {Rangement::Commun, Rangement::Personnel})
        for (int i = 0; i < rangs[r].size(); ++i)
            EXPECT_TRUE(rangs[r].contains(i)) << int(r) << " " << i;
}

TEST(SettingsTable, APageLayoutKeepsItsSectionsNotesAndSharedLines)
{
    const struct {
        int page;
        QStringList disposition;
    } cas[] = {
        {4,
         {tx("#Réception des e-mails (POP3)"), tx("POP3"), tx("PorPOP+Pop3SSL"), tx("CodeUtilisateur"), tx("MotDePasse"),
          tx("tester"), tx("#Envoi des e-mails (SMTP)"), tx("SMTP"), tx("PorSMTP+UseSSL"),
          tx("~Si différents de l'identification E-mails entrants :"), tx("CodeUtilisateurOut"), tx("MotDePasseOut"),
          tx("CDOAuth"), tx("testerEnvoi"), tx("#Adresses d'expédition"), tx("EmailExpediteurPerso"),
          tx("EmailExpediteurSoc"), tx("#Certificats des serveurs"), tx("CertificatsAC+ChoisirCertificatsAC"),
          tx("Image12"), tx("Text1")}},
        // A line whose leader is declared after its companion.
        {16,
         {tx("#Préférences"), tx("Tri"), tx("AffichageInitialCV(0)"), tx("ListeAffichageCV"), tx("ModePDF+TousAO"),
          tx("Pagination+CVMAJOK"), tx("ModeRapide+NePasExecuterProcessus"), tx("GererReccurrents+SaisiePredictive"),
          tx("ControleMAJ+chkDebug"), tx("chkEmailDebug"), tx("#Infobulles"),
          tx("ChoixInfobulle(0)+ChoixInfobulle(1)+ChoixInfobulle(2)"), tx("#Maintenance"), tx("Label14"),
          tx("Compacter"), tx("Label8"), tx("Label12"), tx("Label10"), tx("Label23"), tx("Label18"), tx("Sauvegarde"),
          tx("ToutPurger"), tx("Label15")}},
        // A page without a layout shows its controls as declared.
        {0, {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(dispositionDeclaree(c.page), c.disposition) << c.page;
    EXPECT_EQ(legendeDeclaree(tx("EmailConnu3")), tx("Expéditeur connu 3"));
    EXPECT_EQ(legendeDeclaree(tx("LibelleFree")), tx("LibelleFree"));
}

// A frame key is one line here and one key of shared/settings/: the line takes the key's kind
// and default, so a box declared on a key read as a text, or a number whose default is none,
// is caught here and named.
TEST(SettingsTable, EveryFrameKeyIsADeclaredKeyOfItsLinesKind)
{
    for (const SettingControl& c : settingControls()) {
        const keys::Key& cle = c.cle.isSet() ? c.cle : c.nom;
        if (c.rangement != Rangement::Aucun) {
            EXPECT_TRUE(cle.declared) << c.nom.name << ": a frame key needs its key in shared/settings/";
        }
        if (!cle.declared)
            continue;
        EXPECT_EQ(estCase(c), cle.kind == keys::Kind::Switch) << c.nom.name;
        bool lisible = true;
        if (cle.kind == keys::Kind::Int && cle.defaultText)
            cle.defaultValue().toInt(&lisible);
        if (cle.kind == keys::Kind::Decimal && cle.defaultText)
            cle.defaultValue().toDouble(&lisible);
        EXPECT_TRUE(lisible) << c.nom.name << ": default \"" << (cle.defaultText ? cle.defaultText : "") << "\"";
    }
}
