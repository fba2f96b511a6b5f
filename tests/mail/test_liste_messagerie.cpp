/*
 * Checks how the mail window decides what each folder lists, from pure rules up to the finished
 * page. The first tests call the folder, owner and user-list rules directly on tables of cases.
 * The fixture tests write rows into a real base, build a folder through ConstruireListeMails and
 * read the row numbers back out of the HTML, so they cover selection, order and rendering
 * together. Settings, rights and the current user live in the global state(), and the window's own
 * state in etat. Both carry over from one build to the next within a test, so the order of the
 * steps matters.
 */
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "database/LexiqueMessages.h"
#include "mail/AnalyserDonnees.h"
#include "mail/CommandesMessagerie.h"
#include "mail/ListeMails.h"
#include "platform/Cp1252.h"
#include "platform/MimeMessage.h"

using namespace orv;
using namespace orv::test;

namespace {

const QString kTousDroits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
// Differs from the full set by zeros in positions 11 and 12, counted from 0. The rules under test
// treat such a user as one who may not see other people's mail.
const QString kSansAutrui = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;0;0;1;1;1;1;1;1;1;1");

}

TEST(ListeMessagerie, FolderRulesOfMessages)
{
    const QString appel = QStringLiteral("Appel de 06 12 34 56 78");
    const QString appelVers = QStringLiteral("appel vers 04 78 00 00 00");
    QString appel1000 = QStringLiteral("appel ");
    // "appel " is 6 characters, so 994 x's are added to make exactly 1000. One more x gives the
    // 1001 of the next string, which puts the two on either side of the length limit.
    appel1000 += QString(1000 - appel1000.size(), QLatin1Char('x'));
    QString appel1001 = appel1000 + QLatin1Char('x');
    struct Case {
        QString type;
        QString contenu;
        // Expected answers for folders 1, 3, 5 and 12. A row with four false values is a message
        // that none of these folders shows.
        bool d1, d3, d5, d12;
    };
    // The type is weighed together with the text. A short call text leaves folder 1 and enters
    // folder 5 only when the type is empty, while under DELETED the same text goes to folder 3. At
    // 1001 characters a text beginning with "appel" counts as an ordinary message again. Types are
    // compared with case, so "cand" is listed nowhere although "CAND" is in folder 1.
    const Case cases[] = {
        {QString(), QStringLiteral("Bonjour"), true, false, false, false},
        {QStringLiteral("CAND"), QStringLiteral("Ma candidature"), true, false, false, false},
        {QString(), appel, false, false, true, false},
        {QStringLiteral("CAND"), appel, false, false, false, false},
        {QString(), appelVers, false, false, false, false},
        {QString(), appel1000, false, false, false, false},  // exactly 1000: neither
        {QString(), appel1001, true, false, false, false},
        {QStringLiteral("DELETED"), appel, false, true, false, false},
        {QStringLiteral("NEWS"), QStringLiteral("x"), false, true, false, false},
        {QStringLiteral("SPAM"), QStringLiteral("x"), false, true, false, false},
        {QStringLiteral("A/R"), QStringLiteral("x"), false, false, false, true},
        {QStringLiteral("VIRUS"), QStringLiteral("x"), false, false, false, false},
        {QStringLiteral("cand"), QStringLiteral("x"), false, false, false, false},
    };
    for (const Case& c : cases) {
        // The content is cut to 30 characters in the failure text because two of the cases are
        // about 1000 characters long.
        EXPECT_EQ(messageDansDossier(1, c.type, c.contenu), c.d1) << qPrintable(c.type) << " " << qPrintable(c.contenu.left(30));
        EXPECT_EQ(messageDansDossier(3, c.type, c.contenu), c.d3) << qPrintable(c.type);
        EXPECT_EQ(messageDansDossier(5, c.type, c.contenu), c.d5) << qPrintable(c.type) << " " << qPrintable(c.contenu.left(30));
        EXPECT_EQ(messageDansDossier(12, c.type, c.contenu), c.d12) << qPrintable(c.type);
    }
    // The label is what the row shows in place of the raw type: DELETED is shortened to four
    // letters, CAND reads as ordinary mail, and A/R passes through unchanged.
    EXPECT_EQ(libelleLigne(QStringLiteral("DELETED")), QStringLiteral("DELE"));
    EXPECT_EQ(libelleLigne(QStringLiteral("CAND")), QStringLiteral("MAIL"));
    EXPECT_EQ(libelleLigne(QStringLiteral("A/R")), QStringLiteral("A/R"));
}

TEST(ListeMessagerie, FolderRulesOfEvents)
{
    struct Case {
        int dossier;
        const char* detail;
        const char* utilisateur;
        bool liste;
    };
    // Events are sorted by the wording of their detail. The automatic reminder counts as sent only
    // when the text goes on to say it was carried out, and a call by "Systeme" is kept out of
    // folder 6 even though its wording fits. Sent texts go to 7 and received ones to 11, never
    // both. Folders 0 and 4 take no events, whatever the wording.
    const Case cases[] = {
        {2, "Envoi E-mail à : jean@x.fr", "Alice", true},
        {2, "Envoi auto de la relance : exécuté", "Alice", true},
        {2, "Envoi auto de la relance", "Alice", false},
        {6, "Appel téléphonique vers Dupont", "Alice", true},
        {6, "Appel vers 0478000000", "Systeme", false},
        {7, "Texto envoyé à Dupont", "Alice", true},
        {7, "SMS reçu de Dupont", "Alice", false},
        {8, "Impression devis n°12", "Alice", true},
        {11, "SMS reçu de Dupont", "Alice", true},
        {11, "Texto envoyé", "Alice", false},
        {0, "Envoi E-mail", "Alice", false},
        {4, "Appel vers", "Alice", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evenementDansDossier(c.dossier, QString::fromUtf8(c.detail), QString::fromUtf8(c.utilisateur)), c.liste)
            << c.dossier << " " << c.detail;
}

TEST(ListeMessagerie, OwnerFilterAndUsersList)
{
    // The rules read the global state, so the test starts from an empty one and resets it again at
    // the end, to keep this user and firm out of later tests.
    state().reset();
    state().Utilisateur = QStringLiteral("Alice");
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("alice@cabinet.fr"));
    state().setSetting(QStringLiteral("EmailSociete"), QStringLiteral("contact@cabinet.fr"));
    state().setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Cabinet Lumière"));
    state().Droits = kSansAutrui;
    // Only names are ticked here, yet the cases below also pass with addresses: the user's own
    // address stands for "Alice" and the firm's address for "Cabinet Lumière".
    const QStringList coches{QStringLiteral("Alice"), QStringLiteral("Cabinet Lumière")};
    struct Case {
        const char* texte;
        QStringList coches;
        bool tousDroits;
        bool ok;
    };
    // An empty owner passes even with nothing ticked, since such a row belongs to nobody in
    // particular. With full rights a ticked name may also sit a little way into the text; without
    // them "xxAlice" fails where "Alice" passes.
    const Case cases[] = {
        {"", {}, false, true},
        {"Bob", {}, false, false},
        {"Alice", coches, false, true},
        {"ALICE@cabinet.fr", coches, false, true},
        {"Contact@Cabinet.fr", coches, false, true},
        {"Bob", coches, false, false},
        {"xxAlice Dupont", coches, true, true},   // found at the third position
        {"xxxxAlice", coches, true, false},       // found at the fifth
        {"xxAlice", coches, false, false},        // rights 11 and 12 are both needed
    };
    for (const Case& c : cases) {
        // Rights are set again for each case, before the call, because UtilisateurSelectionne
        // takes them from the state and not from an argument.
        state().Droits = c.tousDroits ? kTousDroits : kSansAutrui;
        EXPECT_EQ(UtilisateurSelectionne(QString::fromUtf8(c.texte), c.coches), c.ok) << c.texte;
    }

    state().Droits = kSansAutrui;
    // The input holds a repeated name and a blank one on purpose. Without rights over others, Bob
    // is dropped, the two "Systeme" become one and the blank disappears. That leaves Alice,
    // Systeme and the added firm, hence 3.
    const QStringList noms{QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Systeme"),
                           QStringLiteral("Systeme"), QStringLiteral("  ")};
    auto liste = utilisateursMessagerie(noms);
    // An assertion that stops the test, since the lines after it index into the list.
    ASSERT_EQ(liste.size(), 3);
    EXPECT_EQ(liste[0].nom, QStringLiteral("Alice"));
    EXPECT_TRUE(liste[0].coche);
    EXPECT_EQ(liste[1].nom, QStringLiteral("Systeme"));
    EXPECT_FALSE(liste[1].coche);
    EXPECT_EQ(liste[2].nom, QStringLiteral("Cabinet Lumière"));  // the firm is always there, ticked
    EXPECT_TRUE(liste[2].coche);

    state().Droits = kTousDroits;
    // With full rights Bob comes back. The firm is now also among the names, in capitals, and must
    // be recognised without case: Alice, Bob, Systeme and one firm make 4, not 5.
    liste = utilisateursMessagerie(noms + QStringList{QStringLiteral("CABINET LUMIÈRE")});
    ASSERT_EQ(liste.size(), 4);
    EXPECT_EQ(liste[1].nom, QStringLiteral("Bob"));
    EXPECT_TRUE(liste[3].coche);

    // A firm not named yet adds no empty row.
    state().setSetting(QStringLiteral("RaisonSociale"), QString());
    liste = utilisateursMessagerie(noms);
    ASSERT_EQ(liste.size(), 3);
    for (const EntreeUtilisateur& e : liste)
        EXPECT_FALSE(e.nom.trimmed().isEmpty());
    state().reset();
}

// Each test gets a new fixture object, so etat starts fresh, while the base and the settings are
// prepared by the parent SetUp.
class ListeMessagerieBase : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        // A skip or fatal failure inside the parent SetUp only returns from that function, so it
        // has to be tested here before going on to use a base that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        state().Droits = kSansAutrui;
        state().setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Cabinet Lumière"));
        etat.UtilisateursCoches = {QStringLiteral("Alice Martin"), QStringLiteral("Cabinet Lumière")};
    }
    // Inserts straight into the table, without passing through the mail pick-up, so the word index
    // knows nothing of the row until a search catches up. EXPECT is used because a fatal assertion
    // cannot appear in a function that returns a value. The id must be read before any other
    // insert.
    qint64 message(const QDateTime& date, const QString& sujet, const QString& contenu,
                   const QString& type = QString(), const QString& a = QStringLiteral("alice@cabinet.fr"),
                   const QString& nom = QStringLiteral("Jean Dupont"))
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Messages (DateHeure, nomExpediteur, EmailExpediteur, "
                                              "emaildestinataire, Sujet, Contenu, Type, ResultatMAJ, MajBase, NumSoc) "
                                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                               {date, nom, QStringLiteral("jean@dupont.fr"), a, sujet, contenu, type,
                                QStringLiteral("Contact trouvé"), true}))
            << db.lastError().description.toStdString();
        return db.lastInsertId();
    }
    // Both date columns get the same value, so a test does not depend on which of them the list
    // sorts or filters by. An empty user makes an event without owner.
    qint64 evenement(const QDateTime& date, const QString& detail, const QString& utilisateur, qint64 numSoc = 0)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                              "Utilisateur, Detail) values (?, ?, ?, ?, ?)"),
                               {numSoc, date, date, utilisateur, detail}));
        return db.lastInsertId();
    }
    // The numbers of the listed rows, in page order.
    QList<qint64> numeros(const QString& page)
    {
        QList<qint64> r;
        // Matches only a table row whose first cell opens with a link to "#" and a number, so day
        // headings are not counted as rows. The pattern includes the exact line break, so a change
        // in the page's layout shows up here as an empty list.
        static const QRegularExpression lien(QStringLiteral("<TR>\r\n<TD[^>]*><a href='#(\\d+)'>"));
        auto it = lien.globalMatch(page);
        while (it.hasNext())
            r << it.next().captured(1).toLongLong();
        return r;
    }
    // Passes the fixture's etat by reference, so a search text or ticked user set earlier in a
    // test still applies to the next build until it is changed.
    ListeConstruite construire(int dossier) { return ConstruireListeMails(db, etat, dossier); }
    EtatMessagerie etat;
    // A fixed Tuesday at 10:00 from which the rows' dates are counted. One day back is Monday 14
    // December, the heading the first test looks for.
    const QDateTime maintenant{QDate(2026, 12, 15), QTime(10, 0)};
};

TEST_P(ListeMessagerieBase, ReceivedFolderOrderDaysAndEscaping)
{
    const qint64 hier = message(maintenant.addDays(-1), QStringLiteral("Relance <b>urgent</b>"), QStringLiteral("Texte"));
    // The recipient is written in capitals and must still be recognised as one of the user's
    // mailboxes.
    const qint64 ajd = message(maintenant.addSecs(-3600), QStringLiteral("Candidature"), QStringLiteral("CV joint"),
                               QStringLiteral("CAND"), QStringLiteral("RECRUTEMENT@cabinet.fr"));
    // More than nine months old and still expected: folder 1 sets no age limit at this distance,
    // unlike the event folders, which drop a row of 31 days.
    const qint64 minuit = message(QDateTime(QDate(2026, 3, 5), QTime(0, 0)), QStringLiteral("Ancien"), QStringLiteral("x"));
    // This row and the next ones are dated at the latest instant, so any that slipped into folder
    // 1 would appear at the very top.
    message(maintenant, QStringLiteral("Autre"), QStringLiteral("x"), QString(), QStringLiteral("bob@ailleurs.fr"));
    message(maintenant, QStringLiteral("Virus"), QStringLiteral("x"), QStringLiteral("VIRUS"));
    message(maintenant, QString(), QString());  // content and subject empty: never listed
    const qint64 efface = message(maintenant, QStringLiteral("Effacé"), QStringLiteral("x"), QStringLiteral("DELETED"));

    // Any company number would do. Building a list has to forget the selected company, which shows
    // as -1 afterwards.
    etat.NumSocEnCours = 12;
    ListeConstruite l = construire(1);
    ASSERT_TRUE(l.construite);
    EXPECT_EQ(etat.DossierListe, 1);
    EXPECT_EQ(etat.NumSocEnCours, -1);
    EXPECT_EQ(numeros(l.page), (QList<qint64>{ajd, hier, minuit}));
    // Today's rows come first without a heading; the others get theirs.
    EXPECT_LT(l.page.indexOf(QStringLiteral("Candidature")), l.page.indexOf(QStringLiteral("lundi 14 décembre")));
    EXPECT_EQ(l.page.count(QStringLiteral("lundi 14 décembre")), 1);
    EXPECT_TRUE(l.page.contains(QStringLiteral("jeudi 05 mars")));
    EXPECT_TRUE(l.page.contains(QStringLiteral("Relance &lt;b&gt;urgent&lt;/b&gt;")));
    EXPECT_FALSE(l.page.contains(QStringLiteral("<b>urgent")));
    // Midnight: no time part.
    EXPECT_TRUE(l.page.contains(QStringLiteral("<br>05/03<br></FONT>")));
    // One hour before 10:00, so this row must show 09:00 where the midnight row shows a date
    // alone.
    EXPECT_TRUE(l.page.contains(QStringLiteral("<br>15/12<br>09:00</FONT>")));

    l = construire(3);
    EXPECT_EQ(numeros(l.page), QList<qint64>{efface});
    EXPECT_TRUE(l.page.contains(QStringLiteral("COLOR=#FF1010>DELE</FONT>")));

    // The file holds the page in Windows-1252, other characters as references.
    message(maintenant.addSecs(-60), QStringLiteral("Prix en \u20AC et \u0141\u00F3d\u017A"), QStringLiteral("y"));
    l = construire(1);
    // Reads the bytes on disk and not l.page, since the conversion happens on writing. The euro
    // sign and the accented o exist in Windows-1252 and stay characters; U+0141 and U+017A do not,
    // and become the decimal references 321 and 378.
    const QByteArray octets = readAll(l.chemin);
    const QString lu = platform::fromCp1252(octets);
    EXPECT_TRUE(lu.contains(QStringLiteral("Prix en \u20AC et &#321;\u00F3d&#378;"))) << lu.left(600).toStdString();
}

TEST_P(ListeMessagerieBase, SearchLimitAndEmptyFolder)
{
    // Each message is a minute older than the one before, so "Sujet 0" is the newest and "Sujet
    // 500" the oldest, the one row beyond the limit of 500.
    for (int i = 0; i < 501; ++i)
        message(maintenant.addSecs(-60 * i), QStringLiteral("Sujet %1").arg(i), QStringLiteral("Contenu"));
    ListeConstruite l = construire(1);
    ASSERT_EQ(l.lignes, kLignesMessagesMax);
    const QList<qint64> nums = numeros(l.page);
    ASSERT_EQ(nums.size(), 500);
    EXPECT_TRUE(l.page.contains(QStringLiteral("Sujet 499<")));
    EXPECT_FALSE(l.page.contains(QStringLiteral("Sujet 500<")));  // the oldest one is left out

    // The three share one date, so the expected order c, b, a also shows that the higher number
    // comes first on a tie. In b the phrase exists only once the subject is put straight after the
    // content.
    const qint64 a = message(maintenant, QStringLiteral("Atelier"), QStringLiteral("Bienvenue à l'atelier d'Art"));
    const qint64 b = message(maintenant, QStringLiteral("d'Art"), QStringLiteral("Rencontre avec l'Atelier "));
    const qint64 c = message(maintenant, QStringLiteral("Autre"), QStringLiteral("ATELIER D'ART, visite"));
    etat.Recherche = QStringLiteral("Atelier d'Art");
    l = construire(1);
    // Without case, across the join of content and subject.
    EXPECT_EQ(numeros(l.page), (QList<qint64>{c, b, a}));
    etat.Recherche = QStringLiteral("introuvable");
    l = construire(1);
    EXPECT_EQ(l.lignes, 0);
    EXPECT_TRUE(numeros(l.page).isEmpty());
}

// The search reads the messages the word index names, yet lists exactly what the plain rule
// lists: the text found without case in the content followed by the subject. Rows written
// straight into the base are read by the search's catch-up; an updated content is indexed
// again; a deleted message leaves the index.
TEST_P(ListeMessagerieBase, WordIndexSearchListsWhatThePlainRuleLists)
{
    // 30 + 11 + 40 makes 81 characters, long enough for the index to keep only part of the word.
    // Searches for its middle or its whole must find it all the same.
    const QString motLong = QString(30, QLatin1Char('x')) + QStringLiteral("atelierdart") + QString(40, QLatin1Char('y'));
    struct M {
        QString sujet, contenu;
    };
    const QList<M> ms = {
        {QStringLiteral("Atelier"), QStringLiteral("Bienvenue à l'atelier d'Art")},
        {QStringLiteral("d'Art"), QStringLiteral("Rencontre avec l'Atelier ")},  // across the seam
        {QStringLiteral("ÉTÉ 2026"), QStringLiteral("Séjour d'été à Nîmes")},
        {QStringLiteral("Réf"), QStringLiteral("code ABC-123/xyz")},
        {QStringLiteral("Long"), QStringLiteral("mot ") + motLong + QStringLiteral(" fin")},
        {QStringLiteral("Offre"), QStringLiteral("l\u2019offre est jointe")},
        {QStringLiteral("Rue"), QStringLiteral("straße STRASSE")},
        {QStringLiteral("Devis"), QStringLiteral("DEVIS n° 12 pour l'atelier\r\nmerci")},
        {QStringLiteral("RDV"), QStringLiteral("Rendez-vous demain; rendez vous")},
        {QStringLiteral("Grec"), QStringLiteral("ΣΊΣΥΦΟΣ σίσυφος")},
        {QString(), QStringLiteral("Appel de 0612345678")},  // a call: not in folder 1
    };
    QList<qint64> nums;
    // Dates go down as the index goes up, so the order of ms is also the page order and nums[i] is
    // the number of ms[i].
    for (qsizetype i = 0; i < ms.size(); ++i)
        nums << message(maintenant.addSecs(-60 * i), ms[i].sujet, ms[i].contenu);

    // Chosen to strain the index: pieces of words, separators alone, line breaks, and words cut at
    // either end. "tAtelier" is found only in the first message, where "d'Art" runs into the
    // subject "Atelier". "ete" finds nothing, because accents count, and "appel" finds only a
    // call, which folder 1 leaves out.
    const QStringList termes = {
        QStringLiteral("atelier d'art"), QStringLiteral("Atelier"), QStringLiteral("telier d'a"), QStringLiteral("d'"),
        QStringLiteral("ÉTÉ"), QStringLiteral("été"), QStringLiteral("ete"), QStringLiteral("abc-123"),
        QStringLiteral("c-1"), QStringLiteral("23/x"), QStringLiteral("l\u2019offre"), QStringLiteral("l'offre"),
        QStringLiteral("offre"), QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("xxxxx"),
        QStringLiteral("atelierdart"), motLong, QStringLiteral("mot ") + motLong, motLong.left(70),
        QStringLiteral("ssE"), QStringLiteral("STRASSE"), QStringLiteral("rendez-vous"), QStringLiteral("ous d"),
        QStringLiteral("vous"), QStringLiteral("12 pour"), QStringLiteral("n°"), QStringLiteral("°"),
        QStringLiteral("atelier\r\nmer"), QStringLiteral("introuvable"), QStringLiteral("a"), QStringLiteral("σίσυφος"),
        QStringLiteral("ΣΊΣ"), QStringLiteral("tAtelier"), QStringLiteral("Art"), QStringLiteral("appel")};
    // Works the answer out from the texts in memory, without the base or the index, by joining
    // content and subject with nothing between them. The result needs no sorting, as ms is already
    // newest first.
    auto attendus = [&](const QString& terme) {
        QList<qint64> r;
        for (qsizetype i = 0; i < ms.size(); ++i)
            if (messageDansDossier(1, QString(), ms[i].contenu) && (ms[i].contenu + ms[i].sujet).contains(terme, Qt::CaseInsensitive))
                r << nums[i];
        return r;
    };
    for (const QString& t : termes) {
        etat.Recherche = t;
        EXPECT_EQ(numeros(construire(1).page), attendus(t)) << t.toStdString();
    }
    // Every row was read by the first search's catch-up.
    EXPECT_EQ(messagesNonIndexes(db, 100).value_or(QList<qint64>{-1}), QList<qint64>{});

    // Words the index can look up narrow the rows to the few that hold them. A word whose
    // start the text fixes is looked up first: the messages with a word beginning "art".
    const std::optional<QList<qint64>> c = candidatsRecherche(db, QStringLiteral("atelier d'art"));
    ASSERT_TRUE(c.has_value());
    // Compared as sets, since the candidates' order means nothing; the page does its own ordering.
    EXPECT_EQ(QSet<qint64>(c->begin(), c->end()), (QSet<qint64>{nums[0], nums[1]}));
    // A word that may end a longer one: the two, the one with "l'atelier" in it, and the one
    // whose long word is stored cut.
    const std::optional<QList<qint64>> fin = candidatsRecherche(db, QStringLiteral("atelier "));
    ASSERT_TRUE(fin.has_value());
    // Candidates may be more than the final hits, but must never be fewer. Here nums[7] has a line
    // break after "atelier" and nums[4] runs on with "dart", so both are candidates that the test
    // of the full text then rejects.
    EXPECT_EQ(QSet<qint64>(fin->begin(), fin->end()), (QSet<qint64>{nums[0], nums[1], nums[4], nums[7]}));
    EXPECT_FALSE(candidatsRecherche(db, QStringLiteral(" - ")).has_value());  // no word: every row is tested

    // An updated content, indexed again, is found by its new words and no longer by the old.
    ASSERT_TRUE(db.execute(QStringLiteral("Update Messages set Contenu = ? where Num = ?"),
                           {QStringLiteral("Réunion annulée"), nums[3]}));
    // The update above goes straight to the table, so the message is indexed again by hand.
    ASSERT_TRUE(indexerMessage(db, nums[3]));
    etat.Recherche = QStringLiteral("annulée");
    EXPECT_EQ(numeros(construire(1).page), QList<qint64>{nums[3]});
    etat.Recherche = QStringLiteral("abc");
    EXPECT_TRUE(numeros(construire(1).page).isEmpty());

    // More unread rows than a search reads: the search tests every row, and finds them.
    for (int i = 0; i < 5; ++i)
        message(maintenant.addDays(-2), QStringLiteral("Lot %1").arg(i), QStringLiteral("zanzibar"));
    // Five unread rows against a limit of 2 give no value, which means "test every row" and
    // differs from an empty list, which would mean "nothing matches". This call must come before
    // the build below, whose own catch-up could read the rows first.
    EXPECT_FALSE(candidatsRecherche(db, QStringLiteral("zanzibar"), 2).has_value());
    etat.Recherche = QStringLiteral("zanzibar");
    EXPECT_EQ(construire(1).lignes, 5);

    // A message deleted from the junk folder leaves the index.
    ASSERT_TRUE(db.execute(QStringLiteral("Update Messages set Type = 'DELETED' where Num = ?"), {nums[0]}));
    // SupprimerMessage takes its target from etat and not from an argument: the folder, the number
    // and the fact that a message is displayed must all be set. The type was changed first so that
    // the message really belongs to folder 3.
    etat.DossierEnCours = 3;
    etat.NumEnCours = nums[0];
    etat.MessageAffiche = true;
    ASSERT_TRUE(SupprimerMessage(db, etat));
    // The message must be gone from both index tables, not just from the words.
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from MotsMessages where NumMessage = ?"), {nums[0]}).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from MessagesIndexes where NumMessage = ?"), {nums[0]}).toInt(), 0);
}

TEST_P(ListeMessagerieBase, AddressesSettingsDecideWhatIsFetched)
{
    const qint64 appel = message(maintenant, QString(), QStringLiteral("Appel de 0612345678"), QString(), QString());
    ListeConstruite l = construire(5);
    EXPECT_EQ(l.lignes, 0);  // both addresses set: rows without address are not the user's
    // With one address missing, rows without a recipient are fetched as well, so the call now
    // appears.
    state().setSetting(QStringLiteral("EmailSociete"), QString());
    l = construire(5);
    EXPECT_EQ(numeros(l.page), QList<qint64>{appel});
    state().setSetting(QStringLiteral("MonEmail"), QString());
    // With neither address set nothing is built, and this holds for folder 2 too, although it
    // lists events and not messages.
    l = construire(2);
    EXPECT_TRUE(l.adresseManquante);
    EXPECT_FALSE(l.construite);
}

// A new user picks mail up before her address is set: the pick-up files it under her POP3
// login. Once the address is set, "Messages reçus" still lists it, and so does it a message
// that came to neither address (an alias: the embedded base files it under the login too);
// a colleague's login names nothing of hers.
TEST_P(ListeMessagerieBase, MailFiledUnderThePop3LoginStaysTheUsersOnceHerAddressIsSet)
{
    ProgramState& st = state();
    st.setSetting(QStringLiteral("MonEmail"), QString());
    st.setSetting(QStringLiteral("EmailSociete"), QString());
    st.setSetting(QStringLiteral("CodeUtilisateur"), QStringLiteral("smartin"));
    // Goes through the real analysis of a MIME message, unlike message(), because the recipient
    // that the pick-up chooses to store is the very thing under test. It returns the number of the
    // stored row.
    const auto recevoir = [](const QString& a, const QString& sujet, const QDateTime& date) {
        platform::MimeMessage m;
        EXPECT_TRUE(m.loadBytes(messageMime(QStringLiteral("Paul Durand <paul@durand.fr>"), a, sujet, date,
                                            QStringLiteral("Bonjour, voici ma candidature."))));
        return AnalyserDonnees(m, QString());
    };
    const qint64 avant = recevoir(QStringLiteral("sophie.martin@cabinet.fr"), QStringLiteral("Avant l'adresse"),
                                  maintenant.addDays(-2));
    ASSERT_GT(avant, 0);
    EXPECT_EQ(texte(QStringLiteral("Select emaildestinataire from Messages where Num = ?"), {avant}),
              QStringLiteral("smartin"));
    // The mail is already stored, yet the list still asks for an address first.
    EXPECT_TRUE(construire(1).adresseManquante);

    st.setSetting(QStringLiteral("MonEmail"), QStringLiteral("sophie.martin@cabinet.fr"));
    const qint64 apres = recevoir(QStringLiteral("sophie.martin@cabinet.fr"), QStringLiteral("Après l'adresse"),
                                  maintenant.addDays(-1));
    const qint64 alias = recevoir(QStringLiteral("candidatures@cabinet.fr"), QStringLiteral("Par l'alias"),
                                  maintenant.addSecs(-60));
    // Dated later than the others, so it would head the list if a colleague's login were taken for
    // the user's.
    const qint64 collegue = message(maintenant, QStringLiteral("Pour Bruno"), QStringLiteral("x"), QString(),
                                    QStringLiteral("bpetit"));
    ASSERT_GT(apres, 0);
    ASSERT_GT(alias, 0);
    EXPECT_EQ(numeros(construire(1).page), (QList<qint64>{alias, apres, avant}));
    // The login compared as the addresses are, without case.
    st.setSetting(QStringLiteral("CodeUtilisateur"), QStringLiteral("SMartin"));
    EXPECT_EQ(numeros(construire(1).page), (QList<qint64>{alias, apres, avant}));
    // No login: the rows filed under none stay out (an empty login names no mailbox).
    st.setSetting(QStringLiteral("CodeUtilisateur"), QString());
    const QList<qint64> sansLogin = numeros(construire(1).page);
    EXPECT_FALSE(sansLogin.contains(avant));
    EXPECT_FALSE(sansLogin.contains(collegue));
}

TEST_P(ListeMessagerieBase, EventFoldersOwnersAndCompanies)
{
    // The name carries two checks: the leading "PARTICULIER" is dropped on the page, and the angle
    // brackets must come out escaped.
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values (?)"),
                           {QStringLiteral("PARTICULIER Jean <Dupont>")}));
    const qint64 soc = db.lastInsertId();
    const qint64 e1 = evenement(maintenant.addSecs(-600), QStringLiteral("Envoi E-mail à : jean@dupont.fr\r\nSujet : x"),
                                QStringLiteral("Alice Martin"), soc);
    // The owner is recorded by address and not by name, and still counts as the ticked Alice
    // Martin.
    const qint64 e2 = evenement(maintenant.addDays(-3), QStringLiteral("Envoi E-mail à : x"), QStringLiteral("alice@cabinet.fr"));
    evenement(maintenant.addDays(-2), QStringLiteral("Envoi E-mail à : y"), QStringLiteral("Bob"));
    evenement(maintenant.addDays(-31), QStringLiteral("Envoi E-mail à : trop vieux"), QStringLiteral("Alice Martin"));
    const qint64 sansProprio = evenement(maintenant.addDays(-4), QStringLiteral("Envoi E-mail à : z"), QString());
    evenement(maintenant.addSecs(-60), QStringLiteral("Appel vers 0478"), QStringLiteral("Systeme"));
    // A search text left over from the message folders must not filter events: none of the rows
    // contains it, and three are still expected.
    etat.Recherche = QStringLiteral("ignorée ici");

    ListeConstruite l = construire(2);
    EXPECT_EQ(numeros(l.page), (QList<qint64>{e1, e2, sansProprio}));
    EXPECT_TRUE(l.page.contains(QStringLiteral("<BR> Jean &lt;Dupont&gt;</B>")));
    EXPECT_TRUE(l.page.contains(QStringLiteral("COLOR=#FF1010>EVNT</FONT>")));
    EXPECT_EQ(construire(6).lignes, 0);  // "Systeme" never in the calls made

    etat.UtilisateursCoches.clear();
    // With nobody ticked, only the event without owner remains, the same rule as the empty text in
    // the owner filter's cases.
    EXPECT_EQ(numeros(construire(2).page), QList<qint64>{sansProprio});
}

// The TEST_P bodies above run only once the fixture is instantiated with its engines, so a new
// test in this fixture needs no registration of its own.
ORV_BOTH_ENGINES(ListeMessagerieBase);
