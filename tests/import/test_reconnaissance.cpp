// The target proposed for a column from its title and its values.
#include "import/Reconnaissance.h"

#include <gtest/gtest.h>

#include "QtPrint.h"

using orv::import::ReconnaitreChamp;

namespace {

// A sample: the title (may be empty) then the values, each followed by ";".
QString echantillonReco(const QString& titre, const QStringList& valeurs)
{
    // The title takes the first field even when it is empty, so the first value can't slide into
    // its place: an empty title and "x" give ";x;", while "Zone" and "75010" give "Zone;75010;".
    QString s = titre + u';';
    for (const QString& v : valeurs)
        s += v + u';';
    return s;
}

// Gives n equal values, so that a whole column points to one kind of content and the test doesn't
// depend on a mixture; an n of 0 gives an empty list.
QStringList repeterReco(const QString& v, int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << v;
    return l;
}

}

TEST(ImportReconnaissance, TitlesFoundInTheAliasRows)
{
    struct Cas {
        const char* titre;
        const char* attendu;
    };
    // Each row is judged alone, so the order of the rows is free. An empty attendu means that no
    // target is proposed, as for a title made only of spaces.
    const Cas cas[] = {
        {"Nom", "NOM"},
        {"Prénom", "PRENOM"},
        {"Date", "DATE EVENEMENT"},
        {"Contact", "NOMCONTACT"},
        {"FIRSTNAME", "NOMCONTACT"},          // first row that holds it wins
        {"E-mail", "EMAIL"},                  // E MAIL, inside ADRESSE MAIL of the e-mail row
        {"Téléphone 2", "TELEPHONE"},         // 2 left out, then found
        {"CODE", "CP"},                       // inside CODE POSTAL, before the APE row
        {"ADR", ""},                          // too short for the partial stage
        {"Raison sociale", "RAISONSOCIALE"},
        {"Société (siège)", "RAISONSOCIALE"}, // cut before "("
        {"Chiffre d'affaire", "CA"},
        {"Email contact", "EMAIL CONTACT"},
        {"Contact email", ""},
        {"Numéro ligne directe", "LIGNE DIRECTE"},
        {"Nom de la société", "RaisonSociale"},
        {"", ""},
        {"   ", ""},
    };
    // The only value is "x", so the title alone decides the result. Title and attendu go through
    // fromUtf8 because several hold accents, which a Latin-1 reading would spoil.
    for (const Cas& c : cas)
        EXPECT_EQ(ReconnaitreChamp(echantillonReco(QString::fromUtf8(c.titre), {"x"})),
                  QString::fromUtf8(c.attendu))
            << c.titre;
}

TEST(ImportReconnaissance, ValuesDecideWithoutATitle)
{
    const QStringList telephones = {"01 23 45 67 89", "02 34 56 78 90", "03 45 67 89 01",
                                    "04 56 78 90 12", "05 67 89 01 23", "06 78 90 12 34",
                                    "07 89 01 23 45", "01 98 76 54 32", "02 87 65 43 21",
                                    "03 76 54 32 10"};
    // These codes serve under several titles to show that a title can overrule the values: "Zone"
    // gives CP, "Numéro" gives nothing and "Libellé" gives FREE1.
    const QStringList codes = {"75010", "69100", "13100", "31000", "44000",
                               "33000", "59000", "67000", "35000", "21000"};
    // Under the title "Cp Ville" these values give CP VILLE. In the case with no title they are
    // joined directly, without echantillonReco, so "75010 Ville" stands where the title would be
    // and the expected target is CP.
    QStringList codesVilles;
    for (const QString& c : codes)
        codesVilles << c + QStringLiteral(" Ville");
    QStringList emails;
    for (int i = 0; i < 10; ++i)
        emails << QStringLiteral("x%1@exemple.fr").arg(i);
    const QStringList prenoms = {"Jean", "Marie", "Pierre", "Claire", "Nicolas",
                                 "Sophie", "Julien", "Isabelle", "Thomas", "Nathalie"};
    // The sample is kept whole instead of as title and values, which lets a case leave the title
    // out; quoi only names the failing case in the output.
    struct Cas {
        const char* quoi;
        QString echantillon;
        const char* attendu;
    };
    const Cas cas[] = {
        {"phones", echantillonReco("Zone", telephones), "TELEPHONE"},
        {"postcodes", echantillonReco("Zone", codes), "CP"},
        {"postcodes under a NUM title", echantillonReco("Numéro", codes), ""},
        {"postcode and town, titled", echantillonReco("Cp Ville", codesVilles), "CP VILLE"},
        {"postcode and town, no title", codesVilles.join(u';') + u';', "CP"},
        {"e-mails", echantillonReco("Zone", emails), "EMAIL"},
        {"first names", echantillonReco("Zone", prenoms), "NOMCONTACT"},
        {"legal forms", echantillonReco("Zone", repeterReco("Dupont SARL", 10)), "RaisonSociale"},
        {"streets", echantillonReco("Zone", repeterReco("12 rue des Lilas", 10)), "ADRESSE1"},
        {"business zones", echantillonReco("Zone", repeterReco("ZI Nord", 10)), "ADRESSE0"},
        {"post boxes", echantillonReco("Zone", repeterReco("BP 12", 10)), "ADRESSE2"},
        {"civilities", echantillonReco("Zone", repeterReco("Madame", 10)), "TITRE"},
        {"cedex with postcodes", echantillonReco("Zone", repeterReco("75010 CEDEX", 10)), "CP VILLE"},
        {"title with HT, values match nothing", echantillonReco("Prix HT", repeterReco("xk", 10)), "TotalHT"},
        {"title TEL..., values match nothing", echantillonReco("Telex", repeterReco("xk", 10)), "TELEPHONE"},
        {"title LIBELLE", echantillonReco("Libellé", codes), "FREE1"},
        {"eight words: no statistics", echantillonReco("Zone", codes.mid(0, 7)), ""},
    };
    // The last case bounds the statistics from below: seven postcodes and the title make eight
    // words and give nothing, while ten postcodes under the same title give CP.
    for (const Cas& c : cas)
        EXPECT_EQ(ReconnaitreChamp(c.echantillon), QString::fromUtf8(c.attendu)) << c.quoi;
}
