// The master list of merge tokens, the removal of left-over tokens, and the text and value
// helpers every merge step stands on.
#include "templates/ListeVariablesFusion.h"
#include "templates/MergeText.h"
#include "templates/MergeValues.h"
#include "templates/VariablesCandidat.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>
#include <random>

using namespace orv;

#include "QtPrint.h"

TEST(ListeVariablesFusion, HoldsTheFixedListOfTokens)
{
    // The fixed groups around the candidate's tokens, which come from the CV row's columns and
    // the few others (test_variables_candidat checks them one by one).
    qsizetype jetonsCandidat = 0, caracteresCandidat = 0;
    for (const VariableCandidat& v : variablesCandidat())
        if (!v.jetonFusion.isEmpty()) {
            ++jetonsCandidat;
            caracteresCandidat += v.jetonFusion.size() + 1;
        }
    EXPECT_EQ(ListeVariablesFusion().size() - caracteresCandidat, 2747);
    EXPECT_TRUE(ListeVariablesFusion().endsWith(u'|'));
    const QStringList& tokens = mergeTokens();
    ASSERT_EQ(tokens.size() - jetonsCandidat, 212);
    EXPECT_EQ(tokens.first(), QStringLiteral("#-SautDePage-#"));
    EXPECT_EQ(tokens.last(), QStringLiteral("#Sociétéstransports#"));
    int accented = 0;
    for (const QString& t : tokens) {
        EXPECT_TRUE(t.startsWith(u'#') && t.endsWith(u'#') && t.size() > 2) << t.toStdString();
        bool plain = true;
        for (QChar c : t)
            plain = plain && (c.unicode() < 128 && c != u'\'');
        accented += plain ? 0 : 1;
    }
    EXPECT_EQ(accented, 31);
    EXPECT_FALSE(tokens.contains(QStringLiteral("#rib#")));
    EXPECT_EQ(tokens.count(QStringLiteral("#Langues#")), 2);
}

TEST(FinishMerge, RemovesLeftOverTokensOfTheList)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Bonjour #NOM# et #Nom#.", "Bonjour  et ."},
        {"#nom##prenom#", ""},
        {"#nom#prenom#", "prenom#"},
        // Names the merges know but that are not in the list stay.
        {"#Situation# #NbEnfants# #Initiales# #titrecv# #reste# #texteo# #Detail# #rib#",
         "#Situation# #NbEnfants# #Initiales# #titrecv# #reste# #texteo# #Detail# #rib#"},
        {"a#titrecao#b#divers#c", "abc"},
        {"x#Sociétésimmobilier,construction#y", "xy"},
        {"x#Comp&eacute;tencesr&eacute;seau#y", "xy"},
        {"x#Fiabilit&eacute;d&apos;int&eacute;gration#y", "xy"},
        {"x#&Eacute;colesetuniversit&eacute;s#y", "xy"},
        {"x#Comp&#233;tencesr&#233;seau#y", "x#Comp&#233;tencesr&#233;seau#y"},
        {"#PUHT1# #TVA# #Soc#", " #TVA# #Soc#"},
        {"<font color=#808080>texte</font>", "<font color=#808080>texte</font>"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FinishMerge(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(MergeText, ReplacesTokensAtTheirSignsInAnyOrExactCase)
{
    MergeText t(QStringLiteral("#Nom# a #nom# et #NOM#, #nomx# ##nom#"));
    EXPECT_TRUE(t.contains(u"#nom#"));
    EXPECT_TRUE(t.contains(u"#nomx"));
    EXPECT_FALSE(t.contains(u"#prenom#"));
    EXPECT_EQ(t.replaceExact(u"#nom#", u"x#y"), 2);
    EXPECT_EQ(t.text(), QStringLiteral("#Nom# a x#y et #NOM#, #nomx# #x#y"));
    // Signs brought by a value are found by the next replacement.
    EXPECT_EQ(t.replace(u"#y et #", u"!"), 1);
    EXPECT_EQ(t.text(), QStringLiteral("#Nom# a x!NOM#, #nomx# #x#y"));
    EXPECT_EQ(t.replace(u"#nom#", u"N"), 1);
    EXPECT_EQ(t.replace(u"#NOMX#", {}), 1);
    EXPECT_EQ(t.text(), QStringLiteral("N a x!NOM#,  #x#y"));
    EXPECT_EQ(t.replace(u"#É#", u"e"), 0);
    MergeText accents(QStringLiteral("#Écoles# #écoles#"));
    EXPECT_EQ(accents.replace(u"#écoles#", u"E"), 2);
    // A token whose end was a sign of a token already replaced is no longer there.
    MergeText suite(QStringLiteral("#x#nom# #x#"));
    EXPECT_EQ(suite.replace(u"#nom#", u"Y"), 1);
    EXPECT_EQ(suite.replace(u"#x#", u"Z"), 1);
    EXPECT_TRUE(suite.contains(u"#xy "));
    EXPECT_EQ(suite.text(), QStringLiteral("#xY Z"));
    MergeText plain(QStringLiteral("Remise exceptionnelle, REMISE"));
    EXPECT_EQ(plain.replace(u"remise", u"-"), 2);
    EXPECT_EQ(plain.text(), QStringLiteral("- exceptionnelle, -"));
}

// Names and addresses as a letter prints them: a capital after a hyphen and after the
// apostrophe of an elided one-letter word, the particles small after a space.
// Replacing at the signs, in place or not, gives what a plain search and replace gives, and
// the text's own tests answer as a plain search does, after any sequence of replacements:
// tokens side by side, sharing a sign, at both ends, values with and without signs. The text
// is read after each replacement, or only at the end (values then wait at their places while
// the tests and the next replacements run).
TEST(MergeText, AnySequenceOfReplacementsAsAPlainSearchGives)
{
    for (const bool luChaqueFois : {true, false}) {
        std::mt19937 hasard(20260319);
        const QStringList morceaux = {QStringLiteral("#"), QStringLiteral("nom"), QStringLiteral("NOM"), QStringLiteral("#nom#"),
                                      QStringLiteral("#Prénom#"), QStringLiteral("é"), QStringLiteral(" "), QStringLiteral("CV#"),
                                      QStringLiteral("##"), QStringLiteral("x")};
        const QStringList jetons = {QStringLiteral("#nom#"), QStringLiteral("#prénom#"), QStringLiteral("#x#"), QStringLiteral("#"),
                                    QStringLiteral("#nomcv#"), QStringLiteral("#NOM#")};
        const QStringList valeurs = {QString(), QStringLiteral("Durand"), QStringLiteral("a#b"), QStringLiteral("#nom#"),
                                     QStringLiteral("é"), QStringLiteral("##")};
        for (int essai = 0; essai < 3000; ++essai) {
            QString attendu;
            for (int i = int(hasard() % 12); i > 0; --i)
                attendu += morceaux[int(hasard() % morceaux.size())];
            MergeText t(attendu);
            for (int r = int(hasard() % 5) + 1; r > 0; --r) {
                const QString& jeton = jetons[int(hasard() % jetons.size())];
                const QString& valeur = valeurs[int(hasard() % valeurs.size())];
                const bool exact = hasard() % 3 == 0;
                const QString avant = attendu;
                const int n = exact ? t.replaceExact(jeton, valeur) : t.replace(jeton, valeur);
                const qsizetype avantTaille = attendu.size();
                attendu.replace(jeton, valeur, exact ? Qt::CaseSensitive : Qt::CaseInsensitive);
                if (luChaqueFois) {
                    ASSERT_EQ(t.text(), attendu) << avant.toStdString() << " | " << jeton.toStdString() << " -> "
                                                 << valeur.toStdString();
                }
                EXPECT_EQ(n > 0, avant.contains(jeton, exact ? Qt::CaseSensitive : Qt::CaseInsensitive));
                if (n > 0) {
                    EXPECT_EQ(attendu.size(), avantTaille + n * (valeur.size() - jeton.size()));
                }
                for (const QString& j : jetons)
                    ASSERT_EQ(t.contains(j), attendu.contains(j, Qt::CaseInsensitive)) << attendu.toStdString() << " " << j.toStdString();
                // A part without a sign is read in the written text: only when it is read anyway.
                for (const QString& partie : {QStringLiteral("CV#"), QStringLiteral("#nom#"), QStringLiteral("m#N"), QStringLiteral("nd#"),
                                              QStringLiteral("#é"), QStringLiteral("é")}) {
                    if (luChaqueFois || partie.contains(u'#')) {
                        ASSERT_EQ(t.containsExact(partie), attendu.contains(partie)) << attendu.toStdString() << " " << partie.toStdString();
                    }
                }
            }
            ASSERT_EQ(t.text(), attendu);
        }
    }
}

TEST(MergeValues, NamesAndAddressesInProperCase)
{
    const std::pair<const char16_t*, const char16_t*> noms[] = {
        {u"LEMAÎTRE-DUPRÉ", u"Lemaître-Dupré"},
        {u"n'diaye-roué", u"N'Diaye-Roué"},
        {u"SAINT-EXUPÉRY", u"Saint-Exupéry"},
        {u"PIERRE DE LA FONTAINE", u"Pierre de La Fontaine"},
        {u"de gaulle", u"De Gaulle"},  // stored without a case, a particle at the start keeps its capital
        {u"D'ARTAGNAN", u"D'Artagnan"},
        {u"CHARLES D'ARTAGNAN", u"Charles d'Artagnan"},
        {u"O'NEIL", u"O'Neil"},
        {u"AUJOURD'HUI", u"Aujourd'hui"},  // not an elided word: no capital inside
        // A particle someone wrote in small letters stays so, wherever it stands.
        {u"de La Fontaine", u"de La Fontaine"},
        {u"du Bellay-Dupont", u"du Bellay-Dupont"},
        {u"van Gogh", u"van Gogh"},
        {u"d'Estaing", u"d'Estaing"},
        {u"Le Goff", u"Le Goff"},
        {u"DU PONT", u"Du Pont"},
        // The capitals a person typed inside a name stay; in one case there is nothing to keep.
        {u"McDonald", u"McDonald"},
        {u"MacLeod", u"MacLeod"},
        {u"O'Neil", u"O'Neil"},
        {u"N'Diaye", u"N'Diaye"},
        {u"van der Berg", u"van der Berg"},
        {u"Pierre De La Fontaine", u"Pierre De La Fontaine"},
        {u"MCDONALD", u"Mcdonald"},
        {u"jean-marc McDonald", u"Jean-Marc McDonald"},
        {u"", u""},
    };
    for (auto [in, out] : noms)
        EXPECT_EQ(properName(in), QString::fromUtf16(out)) << QString::fromUtf16(in).toStdString();
    const std::pair<const char16_t*, const char16_t*> adresses[] = {
        {u"12 RUE DE L'ÉGLISE", u"12 Rue de l'Église"},
        {u"12 rue de l\u2019église", u"12 Rue de l\u2019Église"},
        // Words written in both cases stay as the person wrote them.
        {u"Impasse Des Écoles", u"Impasse Des Écoles"},
        {u"Rue Le Nôtre", u"Rue Le Nôtre"},
        {u"IMPASSE DES ÉCOLES", u"Impasse des Écoles"},
        {u"place de l'hôtel-de-ville", u"Place de l'Hôtel-de-Ville"},
        {u"Place de l'Hôtel-De-Ville", u"Place de l'Hôtel-De-Ville"},
        {u"7 allée des Pins", u"7 Allée des Pins"},
        {u"3 ALLÉE DU PARC ET DES JARDINS", u"3 Allée du Parc et des Jardins"},
        {u"LE CLOS\r\nDE LA GARE", u"Le Clos\r\nDe la Gare"},
        {u"12 LE BOURG", u"12 Le Bourg"},
        {u"7 BIS AVENUE AUX FLEURS", u"7 bis Avenue aux Fleurs"},
        {u"l'orée du bois", u"L'Orée du Bois"},
        {u"", u""},
    };
    for (auto [in, out] : adresses)
        EXPECT_EQ(properAddress(in), QString::fromUtf16(out)) << QString::fromUtf16(in).toStdString();
}

TEST(MergeValues, WriteValuesAsAFrenchWorkstationDoes)
{
    EXPECT_EQ(properName(u"JEAN-PIERRE de LA tour\r\nNICE"), QStringLiteral("Jean-Pierre de La Tour\r\nNice"));
    EXPECT_EQ(longDateText(QDate(2025, 3, 5)), QStringLiteral("05 mars 2025"));
    EXPECT_EQ(abbreviatedDateText(QDate(2030, 1, 1)), QStringLiteral("01 janv 2030"));
    EXPECT_EQ(abbreviatedDateText(QDate(2025, 8, 15)), QStringLiteral("15 août 2025"));
    EXPECT_EQ(twoDecimals(25), QStringLiteral("25,00"));
    EXPECT_EQ(twoDecimals(0.125), QStringLiteral("0,12"));
    EXPECT_EQ(twoDecimals(-0.001), QStringLiteral("0,00"));
    EXPECT_EQ(storedValueText(QDateTime(QDate(2025, 3, 5), QTime(14, 30))), QStringLiteral("05/03/2025 14:30:00"));
    EXPECT_EQ(storedValueText(QDateTime(QDate(2025, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2025"));
    EXPECT_EQ(storedValueText(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(storedValueText(20.0), QStringLiteral("20"));
    bool nul = false;
    EXPECT_EQ(storedValueText(QVariant(), &nul), QString());
    EXPECT_TRUE(nul);
    EXPECT_EQ(leadingNumber32(u" 12abc"), 12);
    EXPECT_EQ(leadingNumber32(u"abc"), 0);
    EXPECT_EQ(leadingNumber32(u"99999999999"), 2147483647);
    EXPECT_EQ(escapeHtml(u"A&B <\"x\">"), QStringLiteral("A&amp;B &lt;&quot;x&quot;&gt;"));
    EXPECT_EQ(escapeHtml(u"<<&"), QStringLiteral("&lt;&lt;&amp;"));
    EXPECT_EQ(escapeHtml(u"Lyon, été"), QStringLiteral("Lyon, été"));
    EXPECT_EQ(escapeHtml(u""), QString());
    EXPECT_EQ(encodeForAttribute(u"m\"petit@ab.fr>x y"), QStringLiteral("m%22petit@ab.fr%3Ex%20y"));
}
