// The texts of a campaign without a base: event lines, keys, what the run reads out of a
// recipient line, the state rule, the list texts and how an event's node shows.
#include <gtest/gtest.h>

#include "QtPrint.h"
#include "campaigns/ArbreDestinataires.h"
#include "campaigns/ListeCampagnes.h"
#include "campaigns/TextesCampagne.h"
#include "shared/TreeNodes.h"

using namespace orv;
using namespace orv::campagnes;

// Line breaks are CRLF, and the contact number sits in square brackets straight after the
// coordinate, where the recipient line readers look for it. The text belongs to campaign 12, so
// looking for campaign 1 (the start of 12) or campaign 123 (12 plus a digit) must find nothing.
TEST(TextesCampagne, EventDetailHasThreeLinesAndKeepsTheMarkerApart)
{
    const QString d = detailEvenementCampagne(QStringLiteral("Phoning"), 12,
                                              QStringLiteral("Anne D'Arc, Directrice (06 11 22 33 44)"), 345);
    EXPECT_EQ(d, QStringLiteral("Campagne Phoning (CPG12)\r\nAnne D'Arc, Directrice (06 11 22 33 44)[345]\r\nEtat : Initialisé"));
    EXPECT_FALSE(d.contains(marqueurCampagne(1)));
    EXPECT_FALSE(d.contains(marqueurCampagne(123)));
    // Result lines bring their own leading CRLF, so one at the end here would leave an empty line
    // before the first result.
    EXPECT_FALSE(d.endsWith(QStringLiteral("\r\n")));
}

// A space takes the sign's place before each positive number, so company 7 and contact 1203 give "
// 7n 1203". lireCle must turn the key back into the same pair and return nothing for category or
// company keys.
TEST(TextesCampagne, KeysWriteTheSignPlaceAndReadBack)
{
    EXPECT_EQ(cleDestinataire(7, 1203), QStringLiteral(" 7n 1203"));
    EXPECT_EQ(cleDestinataire(50211, 7), QStringLiteral(" 50211n 7"));
    const auto c = lireCle(QStringLiteral(" 50211n 7"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->premier, 50211);
    EXPECT_EQ(c->second, 7);
    EXPECT_FALSE(lireCle(QStringLiteral("CLIENTSDupont")));
    // This key opens with a space just as a recipient key does, so the first character is not
    // enough to tell them apart.
    EXPECT_FALSE(lireCle(QStringLiteral(" N.C.")));
}

TEST(TextesCampagne, RecipientLinePieces)
{
    struct Cas {
        const char* ligne;
        const char* adresse;
        const char* coordonnee;
        qint64 contact;  // -1: none
    } cas[] = {
        {"Marie Durand, Directrice(rice) (m.durand@acme.fr)[12]", "m.durand@acme.fr", "rice", 12},
        {"Luc Roy, Chef(fe) de projet (SE) (luc@roy.fr)[7]", "luc@roy.fr", "fe", 7},
        {"Paul Gris, DRH ( paul@gris.fr )[ 40]", "paul@gris.fr", " paul@gris.fr ", 40},
        {"Sans crochet (a@b.fr)", "a@b.fr", "a@b.fr", -1},
        {"Crochet vide (a@b.fr)[]", "a@b.fr", "a@b.fr", -1},
        {"Aucune parenthèse", "", "", -1},
    };
    for (const Cas& c : cas) {
        const QString l = QString::fromUtf8(c.ligne);
        SCOPED_TRACE(c.ligne);
        EXPECT_EQ(adresseEmailLigne(l), QString::fromUtf8(c.adresse));
        EXPECT_EQ(coordonneeLigne(l), QString::fromUtf8(c.coordonnee));
        // Missing and empty square brackets both give no number, which value_or turns into the
        // table's -1. A space before the digits is accepted: "[ 40]" reads as 40.
        const auto n = numeroContactLigne(l);
        EXPECT_EQ(n.value_or(-1), c.contact);
    }
    // The "(se)" of the job title comes first in the line, and must not be taken for the number.
    EXPECT_EQ(mobileLigne(QStringLiteral("Eve Lin, Vendeuse(se) (0033611223344)[3]")), QStringLiteral("0033611223344"));
}

// Whatever stands before the html tag gives way to two spaces, and a body without that tag is
// returned untouched.
TEST(TextesCampagne, BodyBeforeHtmlIsDropped)
{
    EXPECT_EQ(corpsAEnvoyer(QStringLiteral("entête<html><body>x</body></html>")), QStringLiteral("  <html><body>x</body></html>"));
    EXPECT_EQ(corpsAEnvoyer(QStringLiteral("<p>x</p>")), QStringLiteral("<p>x</p>"));
}

// A send in doubt is settled by rewriting its mark, not by adding a line: the 15:00:00 entry keeps
// its time and only its wording changes. The failure at 14:05:09 stands before it to prove that
// earlier results are left alone.
TEST(TextesCampagne, SendMarkIsConfirmedInPlace)
{
    QString d = QStringLiteral("Campagne Mailing (CPG3)\r\nA B, C (a@b.fr)[1]\r\nEtat : Initialisé");
    d += ligneResultat(QTime(14, 5, 9), MarqueEchec);
    d += ligneResultat(QTime(15, 0, 0), MarqueNonConfirme);
    EXPECT_TRUE(d.endsWith(QStringLiteral("\r\n15:00:00 : Envoi non confirmé")));
    const QString ok = confirmerEnvoi(d, MarqueReussi);
    EXPECT_TRUE(ok.endsWith(QStringLiteral("\r\n14:05:09 : Echec d envoi\r\n15:00:00 : Envoi réussi")));
    // With no doubtful mark left, a second call returns the text unchanged, even when it is given
    // the opposite result.
    EXPECT_EQ(confirmerEnvoi(ok, MarqueEchec), ok) << "nothing left to confirm";
}

// The done count is cleaned first: empty or "abc" becomes "0", and zero puts the campaign back to
// "En création" even from "Réalisée". Reaching the total exactly (10 of 10) finishes it, 9 of 10
// is under way, and 12 of 10 is not taken as finished. Without a total, 3 done still ends as "En
// création".
TEST(EtatCampagne, StateRule)
{
    struct Cas {
        const char* realise;
        const char* destinataires;
        const char* avant;
        const char* compte;
        const char* etat;
    } cas[] = {
        {"0", "10", "Réalisée", "0", "En création"},
        {"", "10", "En cours", "0", "En création"},
        {"abc", "10", "En cours", "0", "En création"},
        {"9", "10", "En création", "9", "En cours"},
        {"10", "10", "En cours", "10", "Réalisée"},
        {"12", "10", "En cours", "12", "En cours"},
        {"3", "", "En création", "3", "En création"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.realise) + " / " + c.destinataires);
        const RegleEtat r = appliquerRegleEtat(QString::fromUtf8(c.realise), QString::fromUtf8(c.destinataires),
                                               QString::fromUtf8(c.avant));
        EXPECT_EQ(r.nbRealise, QString::fromUtf8(c.compte));
        EXPECT_EQ(r.etat, QString::fromUtf8(c.etat));
    }
}

// The owner's name is cut to initials, "Jean Dupont" giving JD. A null count leaves the number out
// but keeps "Dest.".
TEST(EtatCampagne, ListTexts)
{
    EXPECT_EQ(texteNoeudCampagne(TypeEmail, QStringLiteral("Jean Dupont"), 25), QStringLiteral("E-mails JD, 25Dest."));
    EXPECT_EQ(texteNoeudCampagne(TypePhoning, QStringLiteral("Jean Dupont"), QVariant()), QStringLiteral("Phone JD, Dest."));
    EXPECT_EQ(cleNoeudCampagne(12), QStringLiteral("n 12"));
    EXPECT_EQ(numeroNoeudCampagne(QStringLiteral("n 12")).value_or(-1), 12);
    // The list also meets labels that are not campaign keys, such as this date, and they must not
    // yield a number.
    EXPECT_FALSE(numeroNoeudCampagne(QStringLiteral("31/01/2027")));
    EXPECT_EQ(genreCampagne(TypeSms), QStringLiteral("SMS"));
    EXPECT_EQ(genreCampagne(TypeCourrier), QStringLiteral("Courrier"));
}

// The result lines and the campaign type together decide whether a node is ticked for sending, its
// colour and whether it counts as treated. A failure alone leaves the recipient ticked, while a
// failure followed by a success unticks it. The type matters: "Envoi réussi" changes nothing for
// Courrier, and "Messagerie" counts for Phoning but not for SMS.
TEST(EtatNoeudEvenement, EventStatesCountOnceAndNeverResend)
{
    const QString mail = QStringLiteral("Mailing");
    struct Cas {
        const char* detail;
        const char* type;
        bool coche;
        // -1 is expected on the rows where the text holds no outcome that matters for the type.
        int couleur;
        bool traite;
    } cas[] = {
        {"Campagne Mailing (CPG1)\r\nx\r\nEtat : Initialisé", "Mailing", true, -1, false},
        {"…\r\n10:00:00 : Echec d envoi", "Mailing", true, CouleurNoir, false},
        {"…\r\n10:00:00 : Echec d envoi\r\n11:00:00 : Envoi réussi", "Mailing", false, CouleurReussi, true},
        // A send in doubt: not sent again unless the user says so, shown apart.
        {"…\r\n11:00:00 : Envoi non confirmé", "Mailing", false, CouleurNonConfirme, true},
        {"…\r\n10:00:00 : Echec d envoi\r\n11:00:00 : Envoi non confirmé", "Mailing", false, CouleurNonConfirme, true},
        {"…\r\n11:00:00 : Envoi non confirmé\r\n12:00:00 : Envoi réussi", "SMS", false, CouleurReussi, true},
        // A reopened SMS campaign follows the e-mail rule: sent recipients are not ticked again.
        {"…\r\n10:00:00 : Envoi réussi", "SMS", false, CouleurReussi, true},
        {"…\r\n10:00:00 : Envoi réussi", "Courrier", true, -1, false},
        // Counted once even when it also reads "intéressé".
        {"…\r\n10:00:00 : Envoi réussi\r\nIntéressé", "Mailing", false, CouleurArgent, true},
        {"…\r\nEtat : Appelé\r\nPas intéressé", "Phoning", true, CouleurArgent, true},
        {"…\r\nEtat : Appelé\r\nMessagerie", "Phoning", true, CouleurArgent, true},
        {"…\r\nEtat : Appelé\r\nPas de réponse", "Phoning", true, -1, false},
        {"…\r\nMessagerie", "SMS", true, -1, false},
    };
    (void)mail;
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.type) + ": " + c.detail);
        const EtatNoeud e = etatNoeudEvenement(QString::fromUtf8(c.detail), QString::fromUtf8(c.type));
        EXPECT_EQ(e.coche, c.coche);
        EXPECT_EQ(e.couleur, c.couleur);
        EXPECT_EQ(e.traite, c.traite);
        // The doubt flag must agree with the colour, so it is false again once a later line reads
        // "Envoi réussi".
        EXPECT_EQ(e.nonConfirme, c.couleur == CouleurNonConfirme);
    }
    // The state shown is the last line of the detail. An empty detail gives the constant for an
    // event not yet initialised.
    EXPECT_EQ(texteEtatEvenement(QStringLiteral("Campagne\r\nx\r\nEtat : Initialisé")), QStringLiteral("Etat : Initialisé"));
    EXPECT_EQ(texteEtatEvenement(QString()), EtatNonInitialise);
}

// One row is asked for its coordinate under each type, and an empty string means the contact can't
// be reached that way. SMS rewrites the leading 0 as 0033, so 0611223344 becomes 0033611223344.
TEST(ArbreSelection, CoordinatesByType)
{
    LigneSelection l;
    l.RaisonSociale = QStringLiteral("Acme");
    l.Nom = QStringLiteral("Durand");
    l.Email = QStringLiteral("a@b.fr");  // 6 characters: too short
    l.Telephone = QString();
    l.Mobile = QStringLiteral("0611223344");
    l.Ville = QStringLiteral("Paris");
    EXPECT_EQ(coordonneeContact(TypeEmail, l), QString());
    l.Email = QStringLiteral("ab@cd.fr");  // exactly 8
    EXPECT_EQ(coordonneeContact(TypeEmail, l), QStringLiteral("ab@cd.fr"));
    // Telephone is empty here, so the call falls back on the mobile.
    EXPECT_EQ(coordonneeContact(TypePhoning, l), QStringLiteral("0611223344"));
    EXPECT_EQ(coordonneeContact(TypeSms, l), QStringLiteral("0033611223344"));
    // Empty address parts keep their separators, which is why the text opens with bare dashes.
    EXPECT_EQ(coordonneeContact(TypeCourrier, l), QStringLiteral(" -  -  - Paris - Acme - Durand"));
    // Without a town there is no postal coordinate, although company and name are still filled.
    l.Ville.clear();
    EXPECT_EQ(coordonneeContact(TypeCourrier, l), QString());
    // The mobile is still set, so a phone that is present but too short blocks the fallback that
    // an empty one allows.
    l.Telephone = QStringLiteral("1234567");
    EXPECT_EQ(coordonneeContact(TypePhoning, l), QString()) << "a short phone is no phone";
}

namespace {
// Names are built from the contact number, so contact 1203 shows as "P1203 N1203". A null category
// pointer also sets categorieNulle.
LigneSelection contact(const char* cat, const char* soc, qint64 numSoc, qint64 num, const char* email)
{
    LigneSelection l;
    l.Categorie = QString::fromUtf8(cat);
    l.categorieNulle = cat == nullptr;
    l.RaisonSociale = QString::fromUtf8(soc);
    l.Prenom = QStringLiteral("P%1").arg(num);
    l.Nom = QStringLiteral("N%1").arg(num);
    l.Fonction = QStringLiteral("F");
    l.Email = QString::fromUtf8(email);
    l.NumSoc = numSoc;
    l.Num = num;
    return l;
}
}

// ajouter returns whether the contact got a node. Rows are fed in list order, and that order
// matters because a repeated address is refused only when it directly follows itself.
TEST(ArbreSelection, GroupsSkipsAndColours)
{
    MemoryTreeNodes t;
    ConstructeurSelection c(t, TypeEmail);
    EXPECT_TRUE(c.ajouter(contact("Clients", "Acme", 1, 10, "shared@acme.fr")));
    EXPECT_FALSE(c.ajouter(contact("Clients", "Acme", 1, 11, "shared@acme.fr"))) << "same address in a row";
    EXPECT_TRUE(c.ajouter(contact("Clients", "Acme", 1, 12, "other@acme.fr")));
    EXPECT_TRUE(c.ajouter(contact("Clients", "Acme", 1, 13, "shared@acme.fr"))) << "same address further down";
    EXPECT_FALSE(c.ajouter(contact("Clients", "Bof", 2, 20, "x@y.fr"))) << "no company node without a contact";
    EXPECT_TRUE(c.ajouter(contact("CLIENTS", "Zed", 3, 30, "z@zed.fr.com")));
    // The address is long enough, so the refusal comes from PRIVES in capitals; the same word in
    // small letters is accepted below.
    EXPECT_FALSE(c.ajouter(contact("Contacts PRIVES", "Moi", 4, 40, "moi@moi.fr")));
    EXPECT_TRUE(c.ajouter(contact("Contacts privés", "Toi", 5, 50, "toi@toi.fr")));
    EXPECT_TRUE(c.ajouter(contact("Contacts prives", "Lui", 6, 60, "lui@lui.fr")));
    EXPECT_TRUE(c.ajouter(contact(nullptr, "Nul", 7, 1203, "nul@nul.fr")));

    // Category keys are upper-cased and stay in order of first appearance, and a null category
    // goes under " N.C.".
    EXPECT_EQ(t.topKeys(), (QStringList{QStringLiteral("CLIENTS"), QStringLiteral("CONTACTS PRIVÉS"),
                                        QStringLiteral("CONTACTS PRIVES"), QStringLiteral(" N.C.")}));
    EXPECT_EQ(t.childCount(QStringLiteral("CLIENTS")), 2) << "categories differing in case share one node";
    // A company's key is its category key followed by its name. The three children are contacts
    // 10, 12 and 13.
    EXPECT_EQ(t.childCount(QStringLiteral("CLIENTSAcme")), 3);
    EXPECT_FALSE(t.contains(QStringLiteral("CLIENTSBof")));
    EXPECT_EQ(t.foreColor(QStringLiteral("CLIENTS")), CouleurClient);
    EXPECT_EQ(t.foreColor(QStringLiteral("CONTACTS PRIVÉS")), CouleurCategorie) << "the accent keeps PRIVE out";
    EXPECT_EQ(t.foreColor(QStringLiteral("CONTACTS PRIVES")), CouleurPrive);
    EXPECT_EQ(t.foreColor(QStringLiteral(" N.C.Nul")), CouleurCategorie);
    EXPECT_EQ(t.text(QStringLiteral(" 7n 1203")), QStringLiteral("P1203 N1203, F (nul@nul.fr)"));
    EXPECT_EQ(t.parentKey(QStringLiteral(" 7n 1203")), QStringLiteral(" N.C.Nul"));

    // Ticks: a category passes its state down, nothing passes up.
    propagerCoche(t, QStringLiteral("CLIENTS"), true);
    // Contacts 10, 12, 13 and 30 are counted; the ticked category and company nodes are not.
    EXPECT_EQ(compterDestinataires(t), 4);
    propagerCoche(t, QStringLiteral(" 1n 12"), false);
    EXPECT_EQ(compterDestinataires(t), 3);
    EXPECT_TRUE(t.checked(QStringLiteral("CLIENTS")));
    EXPECT_TRUE(t.checked(QStringLiteral("CLIENTSAcme")));
    EXPECT_FALSE(t.checked(QStringLiteral(" 5n 50")));
}
