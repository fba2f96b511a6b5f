// The contact card without its window: loading a contact (title head, mobile move, title
// guess, links, photo, follow-up choice), its save with the candidate's rows, and the field
// rules. The database cases run on both engines.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "companies/FicheContact.h"
#include "companies/MenuContact.h"
#include "database/ColonnesContact.h"
#include "shell/JournalSuppression.h"
#include "database/SharedDatabase.h"
#include "shared/CasseNoms.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

using namespace orv;

namespace {

// One fixture serves several suites through aliases, so each suite is named and run apart while
// sharing the same base, folder, rights and message capture.
class FicheContactBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ/Photos"));
        state().Utilisateur = QStringLiteral("Anne");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        // Puts the test's base in the shared slot, so that code reaching for the common connection
        // works on the same data as code given `db`.
        BaseCommune() = db;
        // Message boxes are recorded instead of shown, and each gets the same answer, 7. The
        // previous handler is kept so that TearDown can put it back.
        ancien_ = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return 7;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be replaced before the fixture is
        // destroyed. The shared base is emptied before the parent fixture tears down the
        // connection.
        setMessageHandler(ancien_);
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    qint32 societe(const QString& nom = QStringLiteral("ALPHA"))
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values (?, 'PROSPECTS')"), {nom}));
        return qint32(db.lastInsertId());
    }
    // `v` must give eight values in the order of the column list after NumSoc, from Titre to
    // Remarques. With the company number in front they fill the nine placeholders.
    qint32 contact(qint32 soc, const QVariantList& v)
    {
        QVariantList valeurs{soc};
        valeurs << v;
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Titre, Nom, Prenom, Fonction, Telephone, Mobile, "
                                              "Email, Remarques) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               valeurs));
        return qint32(db.lastInsertId());
    }
    // Loads the contact as the card does. `local` is the answer given to the question whether the
    // base is local, on which the immediate loading of the follow-up depends.
    ChargementContact charger(qint32 num, bool local = false)
    {
        ContexteChargement ctx;
        ctx.chemin = state().Chemin;
        ctx.estLocal = [local](const QString&) { return local; };
        return chargerContact(db, QString::number(num), QString(), ctx);
    }
    // Reads one cell as text; a NULL gives an empty string. The table and column names are pasted
    // into the SQL because names cannot be bound, so they must come from the code and not from
    // data.
    QString col(const QString& table, const QString& c, qint64 num)
    {
        return db.scalar(QStringLiteral("select %1 from %2 where Num = ?").arg(c, table), {num}).toString();
    }
    QStringList messages;
    MessageHandler ancien_;
};

using FicheContactChargement = FicheContactBase;
using FicheContactEnregistrement = FicheContactBase;

TEST_P(FicheContactChargement, PhonesTitleAndRemarksHead)
{
    const qint32 s = societe();
    // Fixed line holding a mobile, empty mobile: it moves and takes the display form.
    const qint32 a = contact(s, {QString(), QStringLiteral("DURAND"), QStringLiteral("Marie"), QStringLiteral("\tDRH  "),
                                 QStringLiteral("06 12 34 56 78"), QString(), QStringLiteral("m@x.fr"),
                                 QStringLiteral("Dr;bon contact")});
    // The card cleans what it loads: the blanks around "DRH" go, and the number moves from the
    // fixed line to the empty mobile field in its "(0)6" form.
    ChargementContact r = charger(a);
    ASSERT_TRUE(r.trouve);
    EXPECT_EQ(r.champs.NumSoc, QString::number(s));
    EXPECT_TRUE(r.champs.Telephone.isEmpty());
    EXPECT_TRUE(r.champs.Mobile.contains(QLatin1String("0)6"))) << r.champs.Mobile.toStdString();
    EXPECT_EQ(r.champs.Fonction, QStringLiteral("DRH"));
    // The head wins over the guess "Mme".
    EXPECT_EQ(r.champs.Titre, QStringLiteral("Dr"));
    EXPECT_EQ(r.champs.Remarques, QStringLiteral("bon contact"));
    EXPECT_EQ(r.remarquesAcceptees, QStringLiteral("bon contact"));
    // The caption puts the surname stored in capitals into ordinary case, "DURAND" becoming
    // "Durand".
    EXPECT_EQ(r.legendeLiens, QStringLiteral("Marie Durand sur le net"));
    EXPECT_TRUE(r.iconeEmail);
    EXPECT_TRUE(r.iconeMobile);
    EXPECT_FALSE(r.iconeTelephone);
    EXPECT_FALSE(r.emailRouge);

    // Both numbers filled: nothing moves. A ";" at position 7 is no head.
    const qint32 b = contact(s, {QString(), QStringLiteral("MARTIN"), QStringLiteral("Dominique"), QString(),
                                 QStringLiteral("0612345678"), QStringLiteral("0698765432"), QString(),
                                 QStringLiteral("abcdef;Email incorrect")});
    r = charger(b);
    EXPECT_FALSE(r.champs.Telephone.isEmpty());
    EXPECT_TRUE(r.champs.Mobile.contains(QLatin1String("98 76")));
    EXPECT_TRUE(r.champs.Titre.isEmpty());
    EXPECT_EQ(r.champs.Remarques, QStringLiteral("abcdef;Email incorrect"));
    // The words "Email incorrect" in the remarks turn the address red; the first contact, without
    // them, stays normal.
    EXPECT_TRUE(r.emailRouge);
}

TEST_P(FicheContactChargement, UnknownNumberAndNullColumnsGiveEmptyFields)
{
    const qint32 s = societe();
    // The columns not named here are left NULL, and the card must show them as empty fields.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom) values (?, 'SEUL')"), {s}));
    const qint32 n = qint32(db.lastInsertId());
    ChargementContact r = charger(n);
    EXPECT_TRUE(r.trouve);
    EXPECT_EQ(r.champs.Nom, QStringLiteral("SEUL"));
    EXPECT_TRUE(r.champs.Mobile.isEmpty());
    EXPECT_TRUE(r.champs.Remarques.isEmpty());
    r = charger(n + 100);
    EXPECT_FALSE(r.trouve);
    EXPECT_TRUE(r.champs.Nom.isEmpty());
    // The card keeps the number it was asked for even when no row has it; `trouve` is what tells
    // the two cases apart.
    EXPECT_EQ(r.champs.Num, QString::number(n + 100));
}

TEST_P(FicheContactChargement, LinksOfNamedContactsOnly)
{
    const qint32 s = societe();
    // A row whose title ends in "-|-" continues the link of the same title, so the two "Annuaire"
    // rows give one address. The "Carte" link, which holds only the company's placeholder, is not
    // listed.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('Annuaire', 'http://a/?q=#nom#'), "
                                          "('Annuaire-|-', '+#prenom#'), ('Carte', 'http://c/#raisonsociale#')")));
    // "LI" with "Bob" is too short a name to search for, so no link is offered. The next contact
    // has no first name but a surname long enough.
    const qint32 court = contact(s, {QString(), QStringLiteral("LI"), QStringLiteral("Bob"), QString(), QString(), QString(),
                                     QString(), QString()});
    EXPECT_TRUE(charger(court).liens.isEmpty());
    const qint32 long_ = contact(s, {QString(), QStringLiteral("VAN BERGEN"), QString(), QString(), QString(), QString(),
                                     QString(), QString()});
    const QStringList l = charger(long_).liens;
    ASSERT_EQ(l.size(), 1);
    // An item is the title, 50 spaces and the address. The placeholders are still in it at this
    // point, because lienContact fills them from the item later.
    EXPECT_EQ(l.first(), QStringLiteral("Annuaire") + QString(50, QLatin1Char(' ')) + QStringLiteral("http://a/?q=#nom#+#prenom#"));
}

TEST_P(FicheContactChargement, PhotoOrderAndFollowUpChoice)
{
    const qint32 s = societe();
    const qint32 n = contact(s, {QString(), QStringLiteral("DURAND"), QStringLiteral("Paul"), QString(), QString(), QString(),
                                 QString(), QString()});
    EXPECT_TRUE(charger(n).photo.isEmpty());
    const QString dossier = state().Chemin + QStringLiteral("/PJ/S") + QString::number(s);
    QDir().mkpath(dossier);
    // Opening the temporary file for writing is enough to create it, empty. The choice of the
    // photo depends on which file exists and not on its content.
    QFile(dossier + QStringLiteral("/image1.jpg")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(charger(n).photo.endsWith(QLatin1String("image1.jpg")));
    // With both files present, the contact's own photo wins over the image in the company's
    // folder.
    QFile(cheminPhotoPropre(state().Chemin, n)).open(QIODevice::WriteOnly);
    EXPECT_EQ(charger(n).photo, cheminPhotoPropre(state().Chemin, n));

    // The follow-up is loaded at once when the base is local, but quick mode, tried below, turns
    // that off even then.
    EXPECT_TRUE(charger(n, true).suiviImmediat);
    EXPECT_FALSE(charger(n, false).suiviImmediat);
    ContexteChargement rapide;
    rapide.chemin = state().Chemin;
    rapide.modeRapide = true;
    rapide.estLocal = [](const QString&) { return true; };
    EXPECT_FALSE(chargerContact(db, QString::number(n), QString(), rapide).suiviImmediat);
}

TEST_P(FicheContactEnregistrement, NewAndExistingContactWithWidthsAndTitleHead)
{
    const qint32 s = societe();
    ChampsContact c;
    c.NumSoc = QString::number(s);
    c.Titre = QStringLiteral("Mme");
    // Both texts are longer than 40 characters or at that length: the name has 40 and is stored
    // cut to 30, while the 45 of the service are stored whole.
    c.Nom = QStringLiteral("d'Arc") + QString(35, QLatin1Char('x'));
    c.Prenom = QStringLiteral("jeanne");
    c.Fonction = QStringLiteral("Chef");
    c.Service = QString(45, QLatin1Char('s'));
    c.Remarques = QString(60, QLatin1Char('r'));
    ResultatEnregistrement r = enregistrerContact(db, c, {});
    ASSERT_TRUE(r.ok) << messages.join(u'|').toStdString();
    EXPECT_TRUE(r.cree);
    // The save corrects the caller's fields in place, so the card shows the spelling that went
    // into the base.
    EXPECT_EQ(c.Prenom, QStringLiteral("Jeanne"));
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Nom"), r.num), c.Nom.left(30));
    EXPECT_TRUE(c.Nom.startsWith(QLatin1String("d'Arcxxx"))) << "the elided particle typed small stays so";
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Service"), r.num), c.Service);
    const QString rem = col(QStringLiteral("Contacts"), QStringLiteral("Remarques"), r.num);
    // The title head counts in the width of the column: "Mme;" takes four of the 50 characters,
    // which leaves 46 of the 60 typed.
    EXPECT_EQ(rem.size(), 50);
    EXPECT_TRUE(rem.startsWith(QLatin1String("Mme;rrr")));
    // The title is stored at the head of the remarks and its own column stays empty.
    EXPECT_TRUE(col(QStringLiteral("Contacts"), QStringLiteral("Titre"), r.num).isEmpty());

    // The same card saved again updates the row; no title: the remarks alone.
    c.Num = QString::number(r.num);
    c.Titre.clear();
    c.Remarques = QStringLiteral("ok");
    r = enregistrerContact(db, c, {});
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.cree);
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Remarques"), r.num), QStringLiteral("ok"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), 1);
}

TEST_P(FicheContactEnregistrement, RefusalsAndFailuresKeepTheCard)
{
    const qint32 s = societe();
    ChampsContact c;
    c.NumSoc = QString::number(s);
    c.Nom = QStringLiteral("X");
    // The first field is the right to save contacts here. Without it the save stops with a message
    // and writes no row.
    state().Droits = QStringLiteral("0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    EXPECT_FALSE(enregistrerContact(db, c, {}).ok);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QLatin1String("autorisations")));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), 0);
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    c.Num = QStringLiteral("999");  // deleted meanwhile
    // A card whose number no longer exists is refused with a message. It must not be inserted
    // again under a new number, hence the count of 0.
    EXPECT_FALSE(enregistrerContact(db, c, {}).ok);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), 0);
}

TEST_P(FicheContactEnregistrement, CandidateCompanyAndCvFollowTheName)
{
    // The "PARTICULIER" prefix marks a candidate held as a company of his own, whose company name
    // is built from the contact's name and must follow it.
    const qint32 s = societe(QStringLiteral("PARTICULIER JEAN DUPONT"));
    const qint32 n = contact(s, {QString(), QStringLiteral("DUPONT"), QStringLiteral("Jean"), QString(), QString(), QString(),
                                 QString(), QString()});
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom) values (?, ?, 'DUPONT', 'Jean')"),
                           {s, n}));
    const qint64 cv = db.lastInsertId();
    ChampsContact c;
    c.Num = QString::number(n);
    c.NumSoc = QString::number(s);
    c.Nom = QStringLiteral("o'neil");
    c.Prenom = QStringLiteral("jean-marc");
    c.Fonction = QStringLiteral("Soudeur");
    c.Email = QStringLiteral("jm@x.fr");
    // The company row follows when the company card shows the same company, and the CV row when
    // the CV is visible and belongs to this contact. Here both conditions are met.
    ContexteEnregistrement ctx;
    ctx.numSocCarte = QString::number(s);
    ctx.raisonSocialeCarte = QStringLiteral("PARTICULIER JEAN DUPONT");
    ctx.cvVisible = true;
    ctx.cvNum = QString::number(cv);
    ctx.cvNumContact = QString::number(n);
    const ResultatEnregistrement r = enregistrerContact(db, c, ctx);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.raisonSocialeCarte, QStringLiteral("PARTICULIER JEAN-MARC O'NEIL"));
    EXPECT_EQ(col(QStringLiteral("Societes"), QStringLiteral("RaisonSociale"), s), QStringLiteral("PARTICULIER JEAN-MARC O'NEIL"));
    // The contact's name is written in two forms: capitals throughout for the company name, but
    // "Jean-Marc O'NEIL" for NomContact.
    EXPECT_EQ(col(QStringLiteral("Societes"), QStringLiteral("NomContact"), s), QStringLiteral("Jean-Marc O'NEIL"));
    EXPECT_EQ(col(QStringLiteral("Societes"), QStringLiteral("Email"), s), QStringLiteral("jm@x.fr"));
    EXPECT_EQ(col(QStringLiteral("CV"), QStringLiteral("Nom"), cv), QStringLiteral("O'NEIL"));
    EXPECT_EQ(col(QStringLiteral("CV"), QStringLiteral("Fonction"), cv), QStringLiteral("Soudeur"));

    // The company card on another company: the company row stays.
    c.Nom = QStringLiteral("AUTRE");
    // The company card now shows another number and the CV is hidden, so the contact alone takes
    // the name "AUTRE" and both linked rows keep the previous one.
    ctx.numSocCarte = QString::number(s + 1);
    ctx.cvVisible = false;
    ASSERT_TRUE(enregistrerContact(db, c, ctx).ok);
    EXPECT_EQ(col(QStringLiteral("Societes"), QStringLiteral("RaisonSociale"), s), QStringLiteral("PARTICULIER JEAN-MARC O'NEIL"));
    EXPECT_EQ(col(QStringLiteral("CV"), QStringLiteral("Nom"), cv), QStringLiteral("O'NEIL"));
}

// Two workstations show the same contact: one changes the mobile, the other, shown before,
// the job title; both changes stay. The candidate's row follows only the name changed here.
TEST_P(FicheContactEnregistrement, TwoWorkstationsKeepEachOthersChanges)
{
    const qint32 s = societe();
    const qint32 n = contact(s, {QStringLiteral("M."), QStringLiteral("DUPONT"), QStringLiteral("Jean"), QStringLiteral("Acheteur"),
                                 QString(), QString(), QStringLiteral("jean@alpha.fr"), QStringLiteral("M.;client fidèle")});
    // The CV's job title differs from the contact's on purpose: if the save copied every field,
    // "Acheteur senior" would be overwritten.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, Fonction) "
                                          "values (?, ?, 'DUPONT', 'Jean', 'Acheteur senior')"),
                           {s, n}));
    const qint64 cv = db.lastInsertId();
    // The second workstation is a real second connection to the same data: the same base name on
    // the server, or the same file for SQLite.
    Database autre;
    if (GetParam() == Engine::MySQL) {
        autre = Database::mysql(test::mysqlTarget(pooled->name()));
    } else {
        SqliteTarget t;
        t.path = sqlitePath;
        autre = Database::sqlite(t);
    }
    ASSERT_TRUE(autre.open());
    const ChampsContact affiche = charger(n).champs;
    ValeursChargees poste1, poste2;
    // Both stations retain the same loaded values before either saves. The save compares the card
    // with them to tell which fields were changed on this station.
    poste1.retenir(n, colonnesContact(affiche));
    poste2.retenir(n, colonnesContact(affiche));

    ChampsContact c1 = affiche;
    c1.Mobile = QStringLiteral("06 11 22 33 44");
    ContexteEnregistrement ctx1;
    ctx1.chargees = &poste1;
    ASSERT_TRUE(enregistrerContact(db, c1, ctx1).ok);

    // This card still holds the empty mobile it was loaded with. Writing every field would erase
    // the number saved just before; only the changed name may go to the base.
    ChampsContact c2 = affiche;
    c2.Nom = QStringLiteral("DURAND");
    ContexteEnregistrement ctx2;
    ctx2.chargees = &poste2;
    ctx2.cvVisible = true;
    ctx2.cvNum = QString::number(cv);
    ctx2.cvNumContact = QString::number(n);
    ASSERT_TRUE(enregistrerContact(autre, c2, ctx2).ok);

    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Mobile"), n), QStringLiteral("06 11 22 33 44"));
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Nom"), n), QStringLiteral("DURAND"));
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Email"), n), QStringLiteral("jean@alpha.fr"));
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Remarques"), n), QStringLiteral("M.;client fidèle"));
    EXPECT_EQ(col(QStringLiteral("CV"), QStringLiteral("Nom"), cv), QStringLiteral("DURAND"));
    EXPECT_EQ(col(QStringLiteral("CV"), QStringLiteral("Fonction"), cv), QStringLiteral("Acheteur senior"))
        << "the job title was not changed on this card";
    // The extra connection is closed before TearDown removes the test base.
    autre.close();
}

// The same field changed on both: the second saver is asked, and "Non" brings the other's
// value into the card. A title the card guessed for a contact stored without one is no change
// made elsewhere: a remark typed on such a card asks nothing.
TEST_P(FicheContactEnregistrement, TheSameFieldChangedOnBothIsAskedAbout)
{
    const qint32 s = societe();
    const qint32 n = contact(s, {QString(), QStringLiteral("DUPONT"), QStringLiteral("Marie"), QStringLiteral("Acheteuse"),
                                 QString(), QString(), QStringLiteral("marie@alpha.fr"), QStringLiteral("cliente")});
    // Opens a card as the program does: load the fields, retain what the card shows, then read the
    // raw row. The two differ where the load itself alters a value, such as a guessed title, and
    // keeping both stops that from passing for someone else's change.
    const auto ouvrir = [&](ValeursChargees& v) {
        const ChampsContact c = charger(n).champs;
        v.retenir(n, colonnesContact(c));
        v.lireBase(db, QStringLiteral("Contacts"), QStringLiteral("Num = ?"), {n});
        return c;
    };
    ValeursChargees carte;
    ChampsContact c = ouvrir(carte);
    ASSERT_FALSE(c.Titre.isEmpty()) << "a title guessed from the first name";
    c.Remarques = QStringLiteral("cliente fidèle");
    ContexteEnregistrement ctx;
    ctx.chargees = &carte;
    {
        // The recorder answers "Non" and lives in its own block, so the next part counts its boxes
        // from zero.
        MessageRecorder boites(ReponseNon);
        ASSERT_TRUE(enregistrerContact(db, c, ctx).ok);
        EXPECT_TRUE(boites.shown.isEmpty()) << boites.shown.value(0).texte.toStdString();
    }

    ValeursChargees poste2;
    ChampsContact c2 = ouvrir(poste2);
    // A direct update after the card was opened plays the other workstation. Fonction is then
    // changed on both sides, while Mobile is changed on this card alone.
    ASSERT_TRUE(db.execute(QStringLiteral("update Contacts set Fonction = 'Directrice des achats' where Num = ?"), {n}));
    c2.Fonction = QStringLiteral("Acheteuse senior");
    c2.Mobile = QStringLiteral("06 11 22 33 44");
    ContexteEnregistrement ctx2;
    ctx2.chargees = &poste2;
    MessageRecorder boites(ReponseNon);
    ASSERT_TRUE(enregistrerContact(db, c2, ctx2).ok);
    // One box for two changed fields: the mobile is no conflict and is written without a question,
    // even though "Non" is answered for the job title.
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_TRUE(boites.shown[0].texte.contains(QStringLiteral("« Fonction » a été modifié sur un autre poste")));
    EXPECT_TRUE(boites.shown[0].texte.startsWith(QStringLiteral("Contact « %1 %2 » :\r\n").arg(c2.Prenom, c2.Nom)))
        << boites.shown[0].texte.toStdString();
    EXPECT_TRUE(boites.shown[0].texte.contains(QStringLiteral("« Directrice des achats »")));
    EXPECT_EQ(c2.Fonction, QStringLiteral("Directrice des achats")) << "the card shows the base's value";
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Fonction"), n), QStringLiteral("Directrice des achats"));
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("Mobile"), n), QStringLiteral("06 11 22 33 44"));
}

// Every column the contacts' table gives a save place is written by the card's insert and by
// its update of a card opened before, and read back by the card: a column declared and left
// out of any of them fails here by name. Texts are longer than the card's cut and hold
// accents; the title rides at the head of the remarks.
TEST_P(FicheContactEnregistrement, EveryDeclaredColumnIsWrittenAndReadBack)
{
    // One company per round, so that the company number also changes between the insert and the
    // update.
    const qint32 societes[] = {societe(QStringLiteral("ALPHA")), societe(QStringLiteral("BÊTA"))};
    struct Attendu {
        QString colonne;
        QVariant valeur;
    };
    // The card's fields for round `tour`, and what the row must hold after their save.
    const auto remplir = [&](ChampsContact& c, int tour, QList<Attendu>& attendus) {
        // The second title has six letters and a head holds five, so the update also checks the
        // cut: "Maître" is stored as "Maîtr;" before the remark.
        c.Titre = tour == 0 ? QStringLiteral("Dr") : QStringLiteral("Maître");
        for (const contact::Colonne& col : contact::colonnes()) {
            // A column without a save place is not written by the card and is left out of the
            // check.
            if (col.edition <= 0)
                continue;
            const QString nom = QString::fromLatin1(col.nom);
            QString* champ = champContact(c, nom);
            // A failed ASSERT in a lambda leaves the lambda and not the test, which is why the
            // caller checks HasFatalFailure after the first filling.
            ASSERT_NE(champ, nullptr) << "no field of the card for the column " << col.nom;
            switch (col.kind) {
            case ColumnKind::Integer:
                *champ = QString::number(societes[tour]);
                attendus.append({nom, societes[tour]});
                break;
            case ColumnKind::Text: {
                QString v = QStringLiteral("%1 é%2").arg(nom).arg(tour);
                // The text is made at least four characters longer than the column's cut, so a
                // save that forgot to cut it would show.
                while (v.size() < col.coupe + 4)
                    v += QLatin1Char('x');
                *champ = v;
                // The save's own case rules for the names.
                if (nom == QLatin1String("Nom"))
                    v = nomEnCapitales(v);
                else if (nom == QLatin1String("Prenom"))
                    v = properName(v);
                attendus.append({nom, couperTexte(v, col.coupe)});
                break;
            }
            // The remaining kind is the remarks, whose stored text begins with the title.
            default: {
                *champ = QStringLiteral("remarque %1 ç").arg(tour);
                attendus.append({nom, ecrireTeteTitre(c.Titre, *champ)});
                break;
            }
            }
        }
    };
    // Checks the row twice: first the raw columns against the expected values, then the card
    // loaded from that row against the stored text.
    const auto verifier = [&](qint64 n, const QList<Attendu>& attendus, const char* etape) {
        for (const Attendu& a : attendus) {
            const QVariant stocke = db.scalar(QStringLiteral("select %1 from Contacts where Num = ?").arg(a.colonne), {n});
            // Integers are compared as numbers, since their text and type may depend on the
            // database driver.
            if (a.valeur.typeId() == QMetaType::Int)
                EXPECT_EQ(stocke.toLongLong(), a.valeur.toLongLong()) << etape << ": " << a.colonne.toStdString();
            else
                EXPECT_EQ(stocke.toString(), a.valeur.toString()) << etape << ": " << a.colonne.toStdString();
        }
        // The card reads back what was written, each field by its load's rules.
        const ChampsContact lu = charger(qint32(n)).champs;
        // champContact gives access to a modifiable field, so the reading works on a copy that is
        // not const.
        ChampsContact relu = lu;
        for (const Attendu& a : attendus) {
            const QString base = db.scalar(QStringLiteral("select %1 from Contacts where Num = ?").arg(a.colonne), {n}).toString();
            QString attendu = base;
            // Two kinds of column do not come back as stored: phone numbers take their display
            // form, and the remarks lose the title head, which goes into the title field.
            if (a.colonne == QLatin1String("Telephone") || a.colonne == QLatin1String("Mobile"))
                attendu = regleTelephone(base);
            if (a.colonne == QLatin1String("Remarques")) {
                const TeteTitre tete = lireTeteTitre(base);
                EXPECT_EQ(lu.Titre, tete.titre) << etape;
                attendu = tete.remarques;
            }
            EXPECT_EQ(*champContact(relu, a.colonne), attendu) << etape << ": " << a.colonne.toStdString();
        }
    };

    ChampsContact nouveau;
    QList<Attendu> attendus;
    remplir(nouveau, 0, attendus);
    // Stops here if a column has no field: the list of expected values would be incomplete and the
    // later failures misleading.
    if (HasFatalFailure())
        return;
    ContexteEnregistrement ctx;
    const ResultatEnregistrement cree = enregistrerContact(db, nouveau, ctx);
    ASSERT_TRUE(cree.ok && cree.cree) << messages.join(u'\n').toStdString();
    verifier(cree.num, attendus, "insert");

    // The card opened on the row, every field changed: each column is one the update writes.
    ValeursChargees chargees;
    // The card is opened from the row just inserted and its values are retained before remplir
    // changes them. In the other order each field would look unchanged and the update would have
    // nothing to write.
    ChampsContact carte = charger(cree.num).champs;
    chargees.retenir(cree.num, colonnesContact(carte));
    chargees.lireBase(db, QStringLiteral("Contacts"), QStringLiteral("Num = ?"), {cree.num});
    // remplir appends to the list, so the values of the insert must go first.
    attendus.clear();
    remplir(carte, 1, attendus);
    ctx.chargees = &chargees;
    MessageRecorder boites(ReponseNon);
    ASSERT_TRUE(enregistrerContact(db, carte, ctx).ok) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(boites.shown.isEmpty()) << "nobody else changed the row";
    verifier(cree.num, attendus, "update");
}

ORV_BOTH_ENGINES(FicheContactChargement);
ORV_BOTH_ENGINES(FicheContactEnregistrement);

using MenuContactTest = FicheContactBase;

TEST_P(MenuContactTest, AttachFindsTheSearchFormOnly)
{
    const qint32 a = societe(QStringLiteral("ALPHA"));
    // Two companies share the same name, so the search has to choose; the number of the first is
    // kept for the check.
    const qint32 b1 = societe(QStringLiteral("L OREAL"));
    societe(QStringLiteral("L OREAL"));
    const qint32 n = contact(a, {QString(), QStringLiteral("DURAND"), QStringLiteral("Paul"), QString(), QString(), QString(),
                                 QString(), QString()});
    qint32 soc = 0;
    // An empty name means the user gave up, which is reported apart from a name that matches
    // nothing.
    EXPECT_EQ(rattacherContact(db, n, QString(), &soc), Rattachement::Abandon);
    // An unknown name changes nothing.
    EXPECT_EQ(rattacherContact(db, n, QStringLiteral("Inconnue' or '1'='1"), &soc), Rattachement::SocieteInconnue);
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("NumSoc"), n), QString::number(a));
    // Its search form is compared: the first of two companies of that name.
    EXPECT_EQ(rattacherContact(db, n, QStringLiteral("l'Oréal"), &soc), Rattachement::Fait);
    EXPECT_EQ(soc, b1);
    EXPECT_EQ(col(QStringLiteral("Contacts"), QStringLiteral("NumSoc"), n), QString::number(b1));
}

TEST_P(MenuContactTest, DeleteNeedsRightOneAndLogsAfterwards)
{
    const qint32 s = societe(QStringLiteral("ALPHA"));
    const qint32 n = contact(s, {QStringLiteral("Mme"), QStringLiteral("DURAND"), QStringLiteral("Anne"), QStringLiteral("DRH"),
                                 QString(), QString(), QString(), QString()});
    // This event belongs to the company and must survive the deletion of its contact.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, Detail) values (?, 'appel')"), {s}));
    // The log may remain from an earlier test. Removing it first makes its absence after the
    // refusal, and its content after the deletion, mean something.
    QFile::remove(fichierJournalSuppression());
    // The second field is right 1, counted from zero. Without it the deletion gives an error text,
    // and nothing is written to the log.
    state().Droits = QStringLiteral("1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    QString erreur;
    EXPECT_FALSE(supprimerContact(db, n, s, &erreur));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_FALSE(QFile::exists(fichierJournalSuppression()));
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    ASSERT_TRUE(supprimerContact(db, n, s, &erreur)) << erreur.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toInt(), 1);
    QFile f(fichierJournalSuppression());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray journal = f.readAll();
    EXPECT_TRUE(journal.contains("ALPHA"));
    // The log keeps the name, first name and job title of the deleted contact, separated by
    // semicolons, along with the company.
    EXPECT_TRUE(journal.contains("DURAND;Anne;DRH"));
    // A row already gone: the header still goes to the log.
    ASSERT_TRUE(supprimerContact(db, n, s, &erreur));
}

ORV_BOTH_ENGINES(MenuContactTest);

TEST(FicheContactRegles, TitleHeadRoundTrip)
{
    // A head is at most five characters before the first ";". It may be empty, as in ";sans
    // titre", which still loses its semicolon. "mme" comes back as "Mme", and "abcdef;x" is plain
    // remarks.
    struct Cas {
        const char* colonne;
        bool tete;
        const char* titre;
        const char* remarques;
    } cas[] = {
        {"Dr;remarque", true, "Dr", "remarque"},     {"mme;", true, "Mme", ""},
        {";sans titre", true, "", "sans titre"},     {"abcde;x", true, "Abcde", "x"},
        {"abcdef;x", false, "", "abcdef;x"},         {"aucune tete", false, "", "aucune tete"},
    };
    for (const Cas& c : cas) {
        const TeteTitre t = lireTeteTitre(QString::fromUtf8(c.colonne));
        EXPECT_EQ(t.trouvee, c.tete) << c.colonne;
        EXPECT_EQ(t.titre, QString::fromUtf8(c.titre)) << c.colonne;
        EXPECT_EQ(t.remarques, QString::fromUtf8(c.remarques)) << c.colonne;
    }
    // Writing cuts the title to the five letters that reading accepts, so "Docteur" becomes
    // "Docte". Without a title no semicolon is written, and 50 characters of remarks fit whole.
    EXPECT_EQ(ecrireTeteTitre(QStringLiteral("Docteur"), QStringLiteral("x")), QStringLiteral("Docte;x"));
    EXPECT_EQ(ecrireTeteTitre(QString(), QString(50, QLatin1Char('a'))).size(), 50);
    // A stored column of 50 without a head reads whole.
    EXPECT_EQ(lireTeteTitre(QString(50, QLatin1Char('a'))).remarques.size(), 50);
}

TEST(FicheContactRegles, MobileMoveAndTitleGuess)
{
    // A mobile is recognised by 06 or 07, also behind the forms +33 and 0033, with or without
    // "(0)" and spaces. An incomplete number such as "07 12" moves too, while 01 stays.
    const struct {
        const char* tel;
        bool deplace;
    } tels[] = {{"06 12 34 56 78", true}, {"07 12", true}, {"+33(0)7 12 34 56 78", true}, {"0033612345678", true},
                {"+33 (0)6", true},       {"01 40 00 00 00", false}};
    for (const auto& t : tels) {
        // Both strings are changed by the call, so each case needs its own pair. The mobile must
        // be filled exactly when the move is reported.
        QString tel = QString::fromUtf8(t.tel), mobile;
        EXPECT_EQ(deplacerMobile(tel, mobile), t.deplace) << t.tel;
        EXPECT_EQ(mobile.isEmpty(), !t.deplace) << t.tel;
    }
    // A mobile already filled blocks the move; otherwise its number would be overwritten.
    QString tel = QStringLiteral("0612"), mobile = QStringLiteral("0700");
    EXPECT_FALSE(deplacerMobile(tel, mobile));

    EXPECT_EQ(devinerTitre(QStringLiteral("Marie")), QStringLiteral("Mme"));
    EXPECT_EQ(devinerTitre(QStringLiteral("Paul")), QStringLiteral("M."));
    // First names given to both men and women bring no title, whatever their case.
    EXPECT_TRUE(devinerTitre(QStringLiteral("Claude")).isEmpty());
    EXPECT_TRUE(devinerTitre(QStringLiteral("dominique")).isEmpty());
    EXPECT_TRUE(devinerTitre(QStringLiteral("Cyrille")).isEmpty());

    // "LI" with "Bob" is refused, "DUR" with "Bob" accepted, and a long surname is enough without
    // a first name.
    EXPECT_FALSE(contactAssezNomme(QStringLiteral("LI"), QStringLiteral("Bob")));
    EXPECT_TRUE(contactAssezNomme(QStringLiteral("VAN BERGEN"), QString()));
    EXPECT_TRUE(contactAssezNomme(QStringLiteral("DUR"), QStringLiteral("Bob")));
}

TEST(FicheContactRegles, LinkPlaceholders)
{
    const QString item = QStringLiteral("Recherche") + QString(50, QLatin1Char(' ')) + QStringLiteral("https://s/?q=#prenom#+#nom#+#raisonsociale#");
    // Values are put into search form: small letters, no accents, single spaces, no punctuation.
    // "Société  Générale, Cie!" becomes "societe generale cie".
    EXPECT_EQ(lienContact(item, QStringLiteral("DURAND"), QStringLiteral("Zoé"), QStringLiteral("Société  Générale, Cie!")),
              QStringLiteral("https://s/?q=zoe+durand+societe generale cie"));
    // An empty company or surname takes the "+" before it away, so no separator is left hanging.
    // The first name has none before it in this link, so leaving it empty keeps the "+" that
    // precedes the surname.
    EXPECT_EQ(lienContact(item, QStringLiteral("DURAND"), QStringLiteral("Zoé"), QString()), QStringLiteral("https://s/?q=zoe+durand"));
    EXPECT_EQ(lienContact(item, QString(), QStringLiteral("Zoé"), QStringLiteral("X")), QStringLiteral("https://s/?q=zoe+x"));
    EXPECT_EQ(lienContact(item, QStringLiteral("DURAND"), QString(), QStringLiteral("X")), QStringLiteral("https://s/?q=+durand+x"));
}

TEST(FicheContactRegles, PhotoPasteAndDelete)
{
    const QString chemin = test::freshFolder(QStringLiteral("photos"));
    // A JPEG named ".txt": read by its content.
    QImage jpeg(40, 30, QImage::Format_RGB32);
    jpeg.fill(Qt::red);
    const QString fichier = chemin + QStringLiteral("/copie.txt");
    ASSERT_TRUE(jpeg.save(fichier, "JPEG"));
    QString erreur;
    ASSERT_TRUE(enregistrerPhotoContact(chemin, 7, fichier, QImage(), &erreur)) << erreur.toStdString();
    QImageReader lu(cheminPhotoPropre(chemin, 7));
    // The photo is stored as BMP whatever the source format, at its original size.
    EXPECT_EQ(lu.format(), QByteArray("bmp"));
    EXPECT_EQ(lu.size(), QSize(40, 30));
    // The clipboard's picture when no file is named.
    QImage capture(10, 20, QImage::Format_ARGB32);
    capture.fill(Qt::blue);
    ASSERT_TRUE(enregistrerPhotoContact(chemin, 7, QString(), capture));
    EXPECT_EQ(QImageReader(cheminPhotoPropre(chemin, 7)).size(), QSize(10, 20));
    // A text file: refused, the photo kept.
    QFile texte(chemin + QStringLiteral("/notes.jpg"));
    ASSERT_TRUE(texte.open(QIODevice::WriteOnly));
    texte.write("pas une image");
    texte.close();
    // The new image must be read successfully before the old one is replaced: after this refusal
    // the photo is still the 10 x 20 one.
    EXPECT_FALSE(enregistrerPhotoContact(chemin, 7, texte.fileName(), QImage(), &erreur));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_EQ(QImageReader(cheminPhotoPropre(chemin, 7)).size(), QSize(10, 20));
    // With neither a file nor a clipboard picture there is nothing to save, and the call returns
    // false.
    EXPECT_FALSE(enregistrerPhotoContact(chemin, 7, QString(), QImage()));
    EXPECT_TRUE(supprimerPhotoContact(chemin, 7));
    EXPECT_FALSE(QFile::exists(cheminPhotoPropre(chemin, 7)));
    // Deleting a photo that is already gone counts as success.
    EXPECT_TRUE(supprimerPhotoContact(chemin, 7));
}

TEST(FicheContactRegles, PhotoFit)
{
    // Photos are reduced to 1460 wide and 1700 high with their proportions kept: 3000 x 2000 gives
    // 2000 * 1460 / 3000 = 973, and 1000 x 3400 is halved. A smaller picture is not enlarged, and
    // an empty size stays empty.
    EXPECT_EQ(ajusterPhoto(QSize(3000, 2000)), QSize(1460, 973));
    EXPECT_EQ(ajusterPhoto(QSize(1000, 3400)), QSize(500, 1700));
    EXPECT_EQ(ajusterPhoto(QSize(800, 600)), QSize(800, 600));
    EXPECT_EQ(ajusterPhoto(QSize(0, 0)), QSize(0, 0));
}

TEST(FicheContactRegles, FieldRules)
{
    // Only a name typed entirely in small letters is put in capitals; mixed case is taken as
    // intended.
    EXPECT_EQ(regleNom(QStringLiteral("durand")), QStringLiteral("DURAND"));
    EXPECT_EQ(regleNom(QStringLiteral("Durand")), QStringLiteral("Durand"));

    QString prenom = QStringLiteral("marie"), titre;
    // The result tells whether the title field is to be set, not whether a title was found:
    // "Claude" returns true with an empty title, which clears an earlier guess. "Al" is too short,
    // and a title already present leaves even the case of the first name alone.
    EXPECT_TRUE(reglePrenom(prenom, QString(), titre));
    EXPECT_EQ(prenom, QStringLiteral("Marie"));
    EXPECT_EQ(titre, QStringLiteral("Mme"));
    prenom = QStringLiteral("Claude");
    EXPECT_TRUE(reglePrenom(prenom, QString(), titre));
    EXPECT_TRUE(titre.isEmpty());
    prenom = QStringLiteral("Al");
    EXPECT_FALSE(reglePrenom(prenom, QString(), titre));
    prenom = QStringLiteral("paul");
    EXPECT_FALSE(reglePrenom(prenom, QStringLiteral("Dr"), titre));
    EXPECT_EQ(prenom, QStringLiteral("paul"));

    // An abbreviation is replaced when it is the whole text, in either case. "PDG France" and "
    // DG" with its leading space do not match and stay as typed.
    const struct {
        const char* tape;
        const char* devient;
    } fonctions[] = {{"drh", "Directeur des Ressources Humaines"}, {"hr", "Ressources Humaines"},
                     {"PDG", "Président Directeur Général"},       {"PDG France", "PDG France"},
                     {" DG", " DG"},                                {"daf", "Directeur Administratif et Financier"}};
    for (const auto& f : fonctions)
        EXPECT_EQ(regleFonction(QString::fromUtf8(f.tape)), QString::fromUtf8(f.devient)) << f.tape;

    QString acceptees;
    // The column holds 50 characters for title, semicolon and remarks. With "Mme" 46 remain (3 + 1
    // + 46 = 50). The 47th character beeps and the text goes back to the last accepted one, which
    // `acceptees` carries from call to call.
    RegleRemarques r = regleRemarques(QString(46, QLatin1Char('a')), QStringLiteral("Mme"), acceptees);
    EXPECT_FALSE(r.bip);
    EXPECT_EQ(acceptees.size(), 46);
    r = regleRemarques(QString(47, QLatin1Char('a')), QStringLiteral("Mme"), acceptees);
    EXPECT_TRUE(r.bip);
    EXPECT_EQ(r.texte.size(), 46);
    // The semicolon is counted even without a title, so 49 characters pass and 50 beep.
    r = regleRemarques(QString(49, QLatin1Char('b')), QString(), acceptees);
    EXPECT_FALSE(r.bip);
    r = regleRemarques(QString(50, QLatin1Char('b')), QString(), acceptees);
    EXPECT_TRUE(r.bip);

    EXPECT_TRUE(regleTelephone(QString()).isEmpty());
    EXPECT_EQ(listeServices().size(), 9);
    EXPECT_EQ(listeServices().first(), QStringLiteral("Direction"));
}

}
