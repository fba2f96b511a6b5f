// The template editor's fixed rules: type codes and options, new templates, the SMS
// counter, form elements, generated file names, the variable list's search, the old
// tokens turned into merge fields, the default page and the local pictures of e-mails.
#include "TestEnv.h"

#include "platform/TextControl.h"
#include "shared/MessageBox.h"
#include "templates/ImagesModeles.h"
#include "templates/ModelesManager.h"
#include "templates/TablesModeles.h"
#include "templates/VariablesCandidat.h"
#include "templates/VariablesModeles.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

using namespace orv;
using platform::TextControl;

TEST(TablesModeles, TypeCodesBranchesAndOptions)
{
    struct Cas {
        int type;
        const char* branche;
        int option;
    };
    // Seven types share five options: 1 and 2 both give option 3, 4 and 5 both give option 1. An
    // option alone therefore cannot give the type back, which is why typeDepuisOption below takes
    // a second argument.
    const Cas cas[] = {{0, "E-mails", 0}, {1, "Documents", 3}, {2, "Documents", 3}, {3, "Support de phoning", 2},
                       {4, "Documents", 1}, {5, "Documents", 1}, {6, "SMS", 4}};
    for (const Cas& c : cas) {
        EXPECT_EQ(LibelleTypeModele(c.type), QString::fromUtf8(c.branche)) << c.type;
        EXPECT_EQ(optionDeType(c.type), c.option) << c.type;
    }
    QStringList messages;
    // The handler keeps the texts in a local list by reference, so it is removed again before the
    // list goes out of scope.
    auto avant = setMessageHandler([&](const QString& t, int) {
        messages << t;
        return 7;
    });
    // 7 is the first code past the table. The label is then empty and the option -1, and the two
    // calls together show exactly one message.
    EXPECT_EQ(LibelleTypeModele(7), QString());
    EXPECT_EQ(optionDeType(7), -1);
    setMessageHandler(avant);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Type de modele inconnu")});

    // The type taken back from the editor keeps a document's kind (1 with 4, 2 with 5).
    struct Retour {
        int option, copie, attendu;
    };
    // For option 1 a copied type of 2 or 5 gives 5, and the other values tried, -1 included, give
    // 4. For option 3 the same 2 or 5 gives 2, and the others give 1. So a copy keeps its kind
    // when it moves between the two document options. Options 0, 2 and 4 stand for one type each.
    const Retour retours[] = {{0, 5, 0}, {1, 2, 5}, {1, 5, 5}, {1, 1, 4}, {1, -1, 4}, {1, 6, 4}, {2, 0, 3},
                              {3, 2, 2}, {3, 5, 2}, {3, 4, 1}, {3, -1, 1}, {4, 1, 6}};
    for (const Retour& r : retours)
        EXPECT_EQ(typeDepuisOption(r.option, r.copie), r.attendu) << r.option << " " << r.copie;

    // Both arrays are indexed by the option, 0 to 4. A new template of option 1 or 3 gets the
    // first type of its pair, 4 or 1, as typeDepuisOption gives for a copied type of -1.
    const int editeurs[] = {0, 1, 0, 0, 2};
    const int nouveaux[] = {0, 4, 3, 1, 6};
    for (int o = 0; o < 5; ++o) {
        EXPECT_EQ(modeEditeurDeOption(o), editeurs[o]);
        const ModeleNeuf n = modeleNeufParOption(o);
        EXPECT_EQ(n.type, nouveaux[o]);
        // Options 1 and 4 start with an empty body; the others start with an empty HTML page.
        EXPECT_EQ(n.corps, (o == 1 || o == 4) ? QString() : QStringLiteral("<html><head><title></title></head><body></body></html>"));
    }
}

TEST(TablesModeles, SmsCounterFormsAndFileNames)
{
    // The number of messages is the length divided by 160, rounded up: 160 gives 1, 161 gives 2,
    // 321 gives 3, and an empty text gives 0. The plural starts at 2, so 0 and 1 keep the
    // singular.
    const std::pair<int, const char*> sms[] = {{0, "0 Caractère - 0 SMS (160 car. = 1 SMS)"},
                                               {1, "1 Caractère - 1 SMS (160 car. = 1 SMS)"},
                                               {160, "160 Caractères - 1 SMS (160 car. = 1 SMS)"},
                                               {161, "161 Caractères - 2 SMS (160 car. = 1 SMS)"},
                                               {320, "320 Caractères - 2 SMS (160 car. = 1 SMS)"},
                                               {321, "321 Caractères - 3 SMS (160 car. = 1 SMS)"}};
    // The text is made of "é", two bytes each in UTF-8, so 160 of them would count as 320 if bytes
    // were counted instead of characters.
    for (const auto& [n, attendu] : sms)
        EXPECT_EQ(compteurSms(QString(n, u'é')), QString::fromUtf8(attendu));

    EXPECT_FALSE(ContientFormulaire(QString()));
    EXPECT_FALSE(ContientFormulaire(QStringLiteral("<p>Bonjour <b>#nom#</b></p>")));
    // A form tag is recognised in capitals too, while the merge token and the bold tag above do
    // not count as form elements.
    EXPECT_TRUE(ContientFormulaire(QStringLiteral("<p><INPUT type=text name=a></p>")));
    EXPECT_TRUE(ContientFormulaire(QStringLiteral("<select><option>1</option></select>")));

    const QDate jour(2026, 5, 2);
    // "Lettre CV B" is reduced to "CV", whereas "Envoi cv", in small letters, is kept whole. The
    // date is written year first, without separators.
    EXPECT_EQ(nomFichierGenere(QStringLiteral("Lettre CV B"), QStringLiteral("Martin"), jour),
              QStringLiteral("CV Martin 20260502"));
    EXPECT_EQ(nomFichierGenere(QStringLiteral("Envoi cv"), QStringLiteral("Martin"), jour),
              QStringLiteral("Envoi cv Martin 20260502"));
    // The slash and the colon, which file systems may refuse, are dropped; the space and the
    // underscore stay.
    EXPECT_EQ(nomFichierGenere(QStringLiteral("Facture"), QStringLiteral("A/B: Ref_12"), jour),
              QStringLiteral("Facture AB Ref_12 20260502"));
    // An empty name still leaves its two separators, hence the double space.
    EXPECT_EQ(nomFichierGenere(QStringLiteral("Organigramme"), QString(), jour),
              QStringLiteral("Organigramme  20260502"));
}

TEST(VariablesModeles, MasterAndDesignListsHaveTheirShape)
{
    const QStringList& m = listeMaitreVariables();
    // The fixed groups' lines around the candidate's variables, which come from the CV row's
    // columns and the few others (test_variables_candidat checks them one by one).
    EXPECT_EQ(m.size() - variablesCandidat().size(), 221);
    EXPECT_EQ(m.first(), QStringLiteral("     MISE EN PAGE"));
    EXPECT_EQ(listeVariablesInitiale().size(), 82);
    EXPECT_TRUE(listeVariablesInitiale().contains(QStringLiteral("\tORGANIGRAMME")));
    // Every variable line ends with its token.
    for (const QString& l : m)
        if (!l.isEmpty() && !l.startsWith(u'\t') && !l.startsWith(u' ')) {
            // The lines skipped are the empty ones, the group titles, which start with a tab, and
            // the lines that start with a space, such as "     MISE EN PAGE".
            EXPECT_TRUE(jetonDeLigne(l).startsWith(u'#') && jetonDeLigne(l).endsWith(u'#')) << qPrintable(l);
        }
    EXPECT_EQ(jetonDeLigne(QStringLiteral("Société destinataire\t\t#raisonsociale#")), QStringLiteral("#raisonsociale#"));
    // A group title has no token, and the result is then empty.
    EXPECT_EQ(jetonDeLigne(QStringLiteral("\tINFOS SOCIETE")), QString());
}

TEST(VariablesModeles, SearchKeepsNonEmptyGroups)
{
    // Shortens a list so that it can be compared at a glance: "_" for an empty line, a title
    // without its tab, and only the token of a variable line.
    auto jetons = [](const QStringList& l) {
        QStringList r;
        for (const QString& x : l)
            r << (x.isEmpty() ? QStringLiteral("_") : x.startsWith(u'\t') ? x.mid(1) : jetonDeLigne(x));
        return r;
    };
    // "siret" finds one variable in each of three groups. "ELEMENTS FINANCIERS" has no match and
    // its title stays all the same; the other groups without a match disappear.
    const QStringList avecCV = RechercherVariables(listeMaitreVariables(), QStringLiteral("siret"), true);
    EXPECT_EQ(jetons(avecCV), (QStringList{"_", "_", "INFOS SOCIETE", "_", "#siret#", "_", "MES COORDONNEES", "_",
                                           "#monsiret#", "POSTE A POURVOIR", "_", "#siretAO#", "_",
                                           "ELEMENTS FINANCIERS", "_"}));
    // The same word in capitals finds the same variables, so case does not count. Without CV
    // access the vacancy group goes, although #siretAO# matches.
    const QStringList sansCV = RechercherVariables(listeMaitreVariables(), QStringLiteral("SIRET"), false);
    EXPECT_EQ(jetons(sansCV), (QStringList{"_", "_", "INFOS SOCIETE", "_", "#siret#", "_", "MES COORDONNEES", "_",
                                           "#monsiret#", "ELEMENTS FINANCIERS", "_"}));
    // With no match at all, two titles remain, "MES COORDONNEES" and "ELEMENTS FINANCIERS". A
    // caller cannot take an empty list as the sign that nothing was found.
    const QStringList rien = RechercherVariables(listeMaitreVariables(), QStringLiteral("zzz"), true);
    EXPECT_EQ(jetons(rien), (QStringList{"_", "_", "MES COORDONNEES", "_", "ELEMENTS FINANCIERS", "_"}));

    // An empty search returns the whole list with one empty line more at the end.
    QStringList tout = listeMaitreVariables();
    tout << QString();
    EXPECT_EQ(RechercherVariables(listeMaitreVariables(), QString(), true), tout);

    // Without CV access the candidate's own sections stay, its named fields go.
    const QStringList sans = RechercherVariables(listeMaitreVariables(), QString(), false);
    for (const char* reste : {"#Age#", "#Etudes#", "#Experience#", "#DateDeb#", "#Cout#", "#Certifications#"})
        EXPECT_TRUE(jetons(sans).contains(QString::fromUtf8(reste))) << reste;
    for (const char* parti : {"#NomCV#", "#ReferenceAO#", "#IntégrationdesCV#", "#Originedelacandidature#"})
        EXPECT_FALSE(jetons(sans).contains(QString::fromUtf8(parti))) << parti;
}

TEST(TablesModeles, OldTokensBecomeMergeFields)
{
    // Names are put in small letters, accents kept. Some old names gain "cv", and one that already
    // ends with it does not gain a second. An empty result means that the token is not a field: a
    // single letter is too short, 31 letters still pass and 32 do not.
    const std::pair<const char*, const char*> cas[] = {
        {"#NbEnfants#", "nbenfantscv"}, {"#Situation#", "situationcv"}, {"#StatutJuridique#", "statutjuridiquecv"},
        {"#StatutJuridiqueCV#", "statutjuridiquecv"}, {"#nom#", "nom"}, {"#Sociétés#", "sociétés"},
        {"#-SautDePage-#", ""}, {"#Num0#", ""}, {"#a#", ""}, {"#abcdefghijklmnopqrstuvwxyzabcdef#", ""},
        {"#abcdefghijklmnopqrstuvwxyzabcde#", "abcdefghijklmnopqrstuvwxyzabcde"}};
    for (const auto& [jeton, nom] : cas)
        EXPECT_EQ(nomChampAncien(QString::fromUtf8(jeton)), QString::fromUtf8(nom)) << jeton;

    TextControl tx;
    tx.loadFromMemory(QStringLiteral("Cher #titre# #Nom#,\n#nom# et #NbEnfants# #-SautDePage-# #Num0#\nFin #nom#")
                          .toUtf8(),
                      TextControl::Text);
    // The five are titre, Nom, nom, NbEnfants and the last nom. The two tokens that nomChampAncien
    // refuses are not counted and stay in the text as they were.
    EXPECT_EQ(TxReplaceOldFields(tx), 5);
    EXPECT_EQ(tx.text(), QStringLiteral("Cher [titre] [nom],\n[nom] et [nbenfantscv] #-SautDePage-# #Num0#\nFin [nom]"));
    QStringList donnees;
    for (const auto& f : tx.fieldDataList())
        donnees << f.second;
    // The field's data holds the converted name. A name used three times gives three fields, in
    // the order of the text.
    EXPECT_EQ(donnees, (QStringList{"titre", "nom", "nom", "nbenfantscv", "nom"}));
}

TEST(TablesModeles, DefaultPageIsA4WithFifteenMillimetreMargins)
{
    TextControl tx;
    platform::PageSetup p;
    // The page starts out landscape and 1000 wide, so the checks on those two can pass only if the
    // call really resets them.
    p.landscape = true;
    p.width = 1000;
    tx.setPageSetup(p);
    TxMisePageDefaut(tx);
    // Sizes are in twips, 1440 to the inch: 210 mm is about 11905.5, 297 mm about 16837.8 and 15
    // mm about 850.4.
    EXPECT_EQ(tx.pageSetup().width, 11906);
    EXPECT_EQ(tx.pageSetup().height, 16837);
    EXPECT_EQ(tx.pageSetup().marginLeft, 850);
    EXPECT_EQ(tx.pageSetup().marginRight, 850);
    EXPECT_EQ(tx.pageSetup().marginTop, 850);
    EXPECT_EQ(tx.pageSetup().marginBottom, 850);
    EXPECT_FALSE(tx.pageSetup().landscape);
}

TEST(ImagesModeles, RemoteNamesAreOneSafeBaseName)
{
    const QDateTime t(QDate(2026, 12, 7), QTime(9, 5, 3));
    // The name is the day, hour, minute and second, two digits each, followed by the last four
    // characters of the path. The 7th at 09:05:03 gives 07090503, then ".png".
    EXPECT_EQ(nomDistantImage(QStringLiteral("/home/a/logo.png"), t), QStringLiteral("07090503.png"));
    // Four characters of "photo.jpeg" are "jpeg", so the dot is lost.
    EXPECT_EQ(nomDistantImage(QStringLiteral("/home/a/photo.jpeg"), t), QStringLiteral("07090503jpeg"));
    // A path whose last characters cross a folder, or carry signs a host refuses.
    EXPECT_EQ(nomDistantImage(QStringLiteral("/home/a.b/c"), t), QStringLiteral("07090503c"));
    EXPECT_EQ(nomDistantImage(QStringLiteral("/tmp/x/a b?%.gif"), t), QStringLiteral("07090503.gif"));
    // The first try keeps the name; a later one puts its number before the extension.
    EXPECT_EQ(nomDistantLibre(QStringLiteral("07090503.png"), 1), QStringLiteral("07090503.png"));
    EXPECT_EQ(nomDistantLibre(QStringLiteral("07090503.png"), 3), QStringLiteral("07090503_3.png"));
}

TEST(ImagesModeles, LocalPicturesAreSentOnceAndReplacedEverywhere)
{
    const QString dossier = test::freshFolder(QStringLiteral("images"));
    const QString logo = dossier + QStringLiteral("/logo.png");
    const QString photo = dossier + QStringLiteral("/ma photo.jpg");
    // The files must exist on disk: a source whose file is absent is left alone, as the last
    // checks on this text show.
    for (const QString& f : {logo, photo}) {
        QFile q(f);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        q.write("img");
    }
    QStringList envoyes;
    // Stands for the upload. The address ends with the number of files sent so far, so the logo
    // gets 1 and the photo 2, and a file sent twice would show up as a higher number.
    auto envoi = [&](const QString& chemin) {
        envoyes << chemin;
        return QStringLiteral("https://img.example/") + QString::number(envoyes.size());
    };
    const QString html = QStringLiteral("<p><IMG SRC=\"%1\"> <img src=\"%1\"> <img src=\"file://%2\">"
                                        " <img src='%1'> <img src=%1> <img src=\"//srv/share/x.png\">"
                                        " <img src=\"%3/absent.png\"> <img src=\"http://web/x.png\"></p>")
                             .arg(logo, QString::fromLatin1(QUrl::fromLocalFile(photo).toEncoded()).mid(7), dossier);
    const QString r = EnvoyerImagesLocales(html, envoi);
    // The function hands over plain paths, the photo's decoded from its URL, in the order in which
    // they first appear.
    EXPECT_EQ(envoyes, (QStringList{logo, photo}));
    EXPECT_EQ(r.count(QStringLiteral("https://img.example/1")), 4);  // both quoted sources, and the other two texts
    EXPECT_TRUE(r.contains(QStringLiteral("src=\"https://img.example/2\"")));
    // A source that starts with two slashes names another host, so it is not taken for a local
    // file.
    EXPECT_TRUE(r.contains(QStringLiteral("src=\"//srv/share/x.png\"")));
    EXPECT_TRUE(r.contains(dossier + QStringLiteral("/absent.png")));

    // A failed upload (the path comes back) leaves the text as it was, and the scan goes on.
    int appels = 0;
    const QString echec = EnvoyerImagesLocales(html, [&](const QString& c) {
        ++appels;
        return c;
    });
    EXPECT_EQ(echec, html);
    // Three calls for two files: a failed upload is not remembered as done, so a file can be tried
    // again where it is written in another form.
    EXPECT_EQ(appels, 3);

    // One file written as a URL first and as a path after is sent once.
    envoyes.clear();
    // The list was just emptied, which also restarts the numbering of the addresses, so the logo
    // is number 1 again. Both forms have to lead to the same file for the second to reuse the
    // first one's address.
    const QString deuxFormes = QStringLiteral("<img src=\"%1\"><img src=\"%2\">")
                                   .arg(QString::fromLatin1(QUrl::fromLocalFile(logo).toEncoded()), logo);
    const QString r2 = EnvoyerImagesLocales(deuxFormes, envoi);
    EXPECT_EQ(envoyes, (QStringList{logo}));
    EXPECT_EQ(r2.count(QStringLiteral("https://img.example/1")), 2) << r2.toStdString();
}
