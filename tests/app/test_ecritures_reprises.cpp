// Every write of several statements, with the base taking its transaction back at each of its
// statements in turn, as a server does for a deadlock or a cluster for a conflict (error 1213,
// the tests' seam of the database layer). Afterwards the base holds the write whole, once (it
// was run again), or nothing of it and the caller was told; never a part of it. The writes are
// the program's own, through the composition: a CV taken in from a file and from a mail, an
// address book imported by lots, an invoice numbered, the settings saved, a campaign created.
#include "CablageSupport.h"
#include "../users/DemarragePoste.h"

#include <QRegularExpression>

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "candidates/intake/AssistImport.h"
#include "candidates/intake/IntegrationEmail.h"
#include "companies/VCardContact.h"
#include "database/FautesTransaction.h"
#include "documents/LectureFic.h"
#include "mail/AnalyserDonnees.h"
#include "mail/MailBase.h"
#include "platform/MimeMessage.h"
#include "reports/NumerotationFinance.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/TreeNodes.h"
#include "users/Settings.h"

using namespace orv;

namespace {

// What of a write the base holds.
enum class Etat { Rien, Partiel, Entier };

// Used for the failure messages alone; the last branch stands for Partiel, so a value added to
// Etat would also print as "a part".
std::string nomEtat(Etat e) { return e == Etat::Rien ? "nothing" : e == Etat::Entier ? "whole" : "a part"; }

// The checks lean on this text: candidat() looks for the name MOREL and indexe() for the word
// COMPTABLE, so both must stay in it. It is plain ASCII without braces or backslashes, which lets
// the same bytes be wrapped as RTF with no escaping.
const char* const kCV =
    "Julie MOREL\r\n12 rue des Lilas\r\n69003 Lyon\r\nMobile : 06 12 34 56 78\r\njulie.morel@mail.fr\r\n\r\n"
    "Comptable\r\n\r\nEXPERIENCE PROFESSIONNELLE\r\n2015 - 2024 : Comptable - Groupe Vernet, Paris\r\n"
    "- Tenue de la comptabilite generale et des declarations fiscales\r\n"
    "- Gestion des fournisseurs, suivi de tresorerie et rapprochements\r\n\r\nFORMATION\r\n"
    "2014 : Master Comptabilite Controle Audit - Universite de Lyon\r\n\r\nLANGUES\r\nAnglais : courant\r\n\r\n"
    "COMPETENCES\r\nSage, Excel, SAP, comptabilite analytique, management\r\n";

// Fixture run once per database engine, GetParam() telling which. It keeps the list of writes, the
// checks that judge what each one left in the base, and the emptying between two runs.
class EcrituresReprises : public test::ProgrammeComplet {
protected:
    void SetUp() override
    {
        ProgrammeComplet::SetUp();
        // A skip or a fatal failure in the base class returns from its own SetUp only, so it has
        // to be looked at here before anything of the program is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        assistImport().reset();
    }
    void TearDown() override
    {
        // First of all, because a fatal assertion leaves a test before its own call to this; a
        // fault still armed could strike the statements of the teardown or of the next test.
        dbtest::sansFauteTransaction();
        // The mail write points these two at this test's base; they get an empty Database again
        // before the base class takes its own down.
        mail::setBaseCourrier(Database());
        setBaseIntegrationEmail(Database());
        assistImport().reset();
        test::arreterPoste();
        ProgrammeComplet::TearDown();
    }
    // A null value converts to 0, so a count and a missing value read alike.
    int compter(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }
    // Judges a write from the facts it should have left: none true is Rien, all true is Entier,
    // anything between is Partiel. With the six facts of a candidate, five true give Partiel. An
    // empty list gives Rien, as that case is tested first.
    static Etat etat(std::initializer_list<bool> parties)
    {
        int faites = 0;
        for (bool p : parties)
            faites += p;
        return faites == 0 ? Etat::Rien : faites == int(parties.size()) ? Etat::Entier : Etat::Partiel;
    }
    // Runs before each run of a write, because the checks count whole tables: a row left by the
    // run before would turn "exactly one" into two. The assertion inside leaves this function
    // only; the caller sees it through HasFatalFailure().
    void vider()
    {
        for (const char* t : {"CV", "Societes", "Contacts", "Evenements", "Documents", "Lexique", "LexiqueJournal",
                              "Messages", "PjMails", "Campagnes", "Finance", "Utilisateurs", "Verrous"})
            ASSERT_TRUE(db.execute(QStringLiteral("Delete from %1").arg(QLatin1String(t)), {}, StatementForm::Native))
                << t << ": " << db.lastError().description.toStdString();
        // The shared record and base are closed once the rows are gone, so that the next run does
        // not go on with ones opened on the former content.
        EnregCommun().Close();
        BaseCommune().close();
    }
    // Whether the word index lists the CV `num` under a word of its text.
    bool indexe(qint64 num)
    {
        const QString liste = db.scalar(QStringLiteral("Select NumCV from Lexique where Mot = 'COMPTABLE'"), {},
                                        StatementForm::Native)
                                  .toString();
        // The numbers are held in one text, separated by spaces. Padding both sides makes the
        // match exact: in "3 12", the number 1 is sought as " 1 " and not found, while " 12 " is
        // found even though it ends the list.
        return (u' ' + liste + u' ').contains(u' ' + QString::number(num) + u' ');
    }
    // The candidate of the CV whole: its three rows linked, its creation event, its words, its file.
    Etat candidat(const QString& fichier)
    {
        // With no such CV both numbers are 0, and the facts below then come out false.
        const qint64 num = db.scalar(QStringLiteral("Select Num from CV where Nom = 'MOREL'")).toLongLong();
        const qint64 soc = db.scalar(QStringLiteral("Select NumSoc from CV where Nom = 'MOREL'")).toLongLong();
        // The place of the document depends on the engine: a row of Documents under MySQL,
        // otherwise a file in the company's own folder under PJ. For the company 7 that is PJ/S7/
        // followed by the file name.
        const bool document =
            GetParam() == Engine::MySQL
                ? compter(QStringLiteral("Select count(*) from Documents where NumSoc = ? and NomDocument = ?"), {soc, fichier}) == 1
                : QFileInfo::exists(donnees + QStringLiteral("/PJ/S%1/%2").arg(soc).arg(fichier));
        // The CV is counted over the whole table and not by name, so a write run twice gives 2 and
        // fails the fact. The tests on num keep the index and the document from being judged when
        // there is no CV.
        const Etat e = etat({compter(QStringLiteral("Select count(*) from CV")) == 1,
                             compter(QStringLiteral("Select count(*) from Societes where Num = ? and Categorie = 'CANDIDATS'"), {soc}) == 1,
                             compter(QStringLiteral("Select count(*) from Contacts where NumSoc = ? and Num = "
                                                    "(Select NumContact from CV where Num = ?)"),
                                     {soc, num})
                                 == 1,
                             compter(QStringLiteral("Select count(*) from Evenements where NumSoc = ? and Detail like ?"),
                                     {soc, QStringLiteral("Création candidat*")})
                                 == 1,
                             num > 0 && indexe(num), num > 0 && document});
        // Nothing of it anywhere else: no other company, event, document or word.
        if (e == Etat::Rien
            && (compter(QStringLiteral("Select count(*) from Societes")) + compter(QStringLiteral("Select count(*) from Evenements"))
                    + compter(QStringLiteral("Select count(*) from Documents"))
                    + compter(QStringLiteral("Select count(*) from Lexique where NumCV <> ''"))
                > 0))
            return Etat::Partiel;
        return e;
    }

    // One write under test. The test calls preparer on an emptied base, then faire with the fault
    // armed, then etat once it is disarmed, so only the statements of faire can be struck.
    struct Ecriture {
        const char* nom;
        bool rejouee;  // run again whole after the conflict; else given up, told, nothing written
        std::function<void()> preparer;
        std::function<bool()> faire;  // whether the write said it was done
        std::function<Etat()> etat;
    };
    QList<Ecriture> ecritures();
    // Members and not locals, since preparer sets the path and faire, a separate lambda called
    // later, reads it.
    QString fichierCV;
    QString fichierVCard;
};

// Builds the list in the order of the fields: name, rejouee, preparer, faire, etat. The lambdas
// keep the fixture's address, so the list must not outlive the test.
QList<EcrituresReprises::Ecriture> EcrituresReprises::ecritures()
{
    QList<Ecriture> l;
    l << Ecriture{"a CV file taken in", true,
                  [this] {
                      // Written anew for each run, so that a run never depends on what the one
                      // before did with its file.
                      fichierCV = test::freshFolder(QStringLiteral("recus")) + QStringLiteral("/cv-julie.txt");
                      ASSERT_TRUE(EcrireFichier(fichierCV, QString::fromLatin1(kCV), 0));
                  },
                  [this] {
                      const CandidatAnalyse c = assistImport().IntegrerCV(fichierCV, true);
                      // Checked here as well as returned, because this is the only place where the
                      // step reached and the error text can be printed.
                      EXPECT_EQ(c.message, statut::Cree) << c.etape.toStdString() << " " << c.errorText.toStdString();
                      return c.message == statut::Cree;
                  },
                  [this] { return candidat(QStringLiteral("cv-julie.txt")); }};
    l << Ecriture{"a CV received by mail taken in", true,
                  [this] {
                      mail::setBaseCourrier(db);
                      setBaseIntegrationEmail(db);
                      state().setSetting(QStringLiteral("RecupPJ"), QStringLiteral("1"));
                      QDir().mkpath(donnees + QStringLiteral("/PJ/Emails"));
                      // RTF ignores raw line breaks, so each line end gets a \par; without it the
                      // CV would come out as one single paragraph. The base64 coding below carries
                      // the braces and backslashes through the mail unchanged.
                      const QByteArray rtf = "{\\rtf1\\ansi " + QByteArray(kCV).replace("\r\n", "\\par\r\n") + "}";
                      const QByteArray mime =
                          "From: Julie Morel <julie.morel@mail.fr>\r\nTo: recrutement@cabinet.fr\r\nSubject: Candidature\r\n"
                          "Date: Mon, 14 Dec 2026 09:00:00 +0100\r\nMessage-ID: <cand-julie@test.fr>\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n--=_b\r\nContent-Type: text/plain; "
                          "charset=UTF-8\r\n\r\nBonjour, veuillez trouver ma candidature.\r\n--=_b\r\nContent-Type: "
                          "application/rtf\r\nContent-Disposition: attachment; filename=\"CV Julie Morel.rtf\"\r\n"
                          "Content-Transfer-Encoding: base64\r\n\r\n"
                          + rtf.toBase64() + "\r\n--=_b--\r\n";
                      platform::MimeMessage m;
                      ASSERT_TRUE(m.loadBytes(mime));
                      m.setUidl(QStringLiteral("julie"));
                      // The mail has to be stored and waiting as CAND before the fault is armed;
                      // without that row the intake would find nothing to do and the run would
                      // prove nothing.
                      ASSERT_GT(AnalyserDonnees(m, QString()), 0);
                      ASSERT_EQ(compter(QStringLiteral("Select count(*) from Messages where Type = 'CAND'")), 1);
                  },
                  [this] {
                      if (GetParam() == Engine::MySQL)
                          IntegrationCVparEmailAdo();
                      else
                          IntegrationCVparEmail();
                      // The intake's result is read from the base: it is done when no mail waits
                      // as CAND any more.
                      return compter(QStringLiteral("Select count(*) from Messages where Type = 'CAND'")) == 0;
                  },
                  [this] {
                      const qint64 soc = db.scalar(QStringLiteral("Select NumSoc from CV where Nom = 'MOREL'")).toLongLong();
                      const Etat c = candidat(QStringLiteral("CV Julie Morel.rtf"));
                      const bool recu = compter(QStringLiteral("Select count(*) from Evenements where NumSoc = ? and Detail "
                                                               "like 'Réception Email : *'"),
                                                {soc})
                                        == 1;
                      const bool marque = compter(QStringLiteral("Select count(*) from Messages where Type = 'CAND'")) == 0;
                      // The candidate alone, the mail still waiting, is a whole of its own: the next
                      // run finds the candidate and writes the event with the mark.
                      if (c == Etat::Entier && !recu && !marque)
                          return Etat::Rien;
                      // The event and the mark must go together with the candidate. A mail no
                      // longer waiting while its candidate is missing would be a lost CV, and an
                      // event without the mark a write cut in two; both are Partiel.
                      return c == Etat::Entier && recu && marque ? Etat::Entier
                             : c == Etat::Rien && !recu && !marque ? Etat::Rien
                                                                   : Etat::Partiel;
                  }};
    l << Ecriture{"an address book imported by lots", false,
                  [this] {
                      fichierVCard = test::freshFolder(QStringLiteral("cartes")) + QStringLiteral("/contacts.vcf");
                      QByteArray cartes;
                      for (const char* n : {"Durand;Paul", "Garnier;Claire", "Perrin;Hugo"})
                          cartes += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + QByteArray(n) + "\r\nORG:Vernet\r\nEMAIL:"
                                    + QByteArray(n).toLower().replace(';', '.') + "@vernet.fr\r\nEND:VCARD\r\n";
                      // The file is closed, and so flushed, when f goes out of scope at the end of
                      // this lambda, before the import reads it.
                      QFile f(fichierVCard);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      f.write(cartes);
                  },
                  [this] {
                      Database base = OuvrirBase();
                      const ResultatImportVCard r = importerFichierVCard(base, fichierVCard);
                      // Told: a failure names the base's reason.
                      EXPECT_TRUE(r.ok || !r.errorText.isEmpty());
                      return r.ok;
                  },
                  [this] {
                      const int contacts = compter(QStringLiteral("Select count(*) from Contacts"));
                      // Nothing written also means no company: one left without its contacts is a
                      // part, as are one or two contacts out of three.
                      return contacts == 3 ? Etat::Entier : contacts == 0 && compter(QStringLiteral("Select count(*) from Societes")) == 0
                                                                ? Etat::Rien
                                                                : Etat::Partiel;
                  }};
    l << Ecriture{"an invoice numbered", true, [] {},
                  [this] {
                      Database base = OuvrirBase();
                      // The two inserts belong to the numbering's own write: the function given
                      // here receives the number and returns false as soon as one insert fails. It
                      // may be called again with the write, so it should do nothing but work on
                      // the base.
                      return finance::numeroterFacture(base, [&](qint64 n) {
                                 return base.execute(QStringLiteral("Insert into Finance (NumSoc, TypeDocument, Numero) "
                                                                    "values (5, 'Facture', ?)"),
                                                     {n})
                                        && base.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail) values "
                                                                       "(5, 'Saisie élément financier')"));
                             })
                          .has_value();
                  },
                  [this] {
                      // Finance was emptied, so the invoice must bear the number 1. A second try
                      // that used up a number would leave a 2 here, and the first fact would be
                      // false.
                      return etat({compter(QStringLiteral("Select count(*) from Finance where Numero = 1")) == 1,
                                   compter(QStringLiteral("Select count(*) from Evenements where NumSoc = 5")) == 1});
                  }};
    l << Ecriture{"the settings saved", true,
                  [this] {
                      // The connection text is filled for MySQL only and is empty otherwise; the
                      // path of the SQLite file is passed in both cases.
                      test::demarrerPoste(GetParam(), donnees,
                                          GetParam() == Engine::MySQL ? test::mysqlConnectionText(pooled->name()) : QString(),
                                          sqlitePath);
                      state().setSetting(QStringLiteral("Ville"), QStringLiteral("Lyon"));
                      state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("claire@cabinet.fr"));
                  },
                  [] { return EnregistrerParametres(); },
                  [this] {
                      // One save reaches two rows, Ville in that of Systeme and MonEmail in that
                      // of claire. The values are looked for, not the rows, so a row that exists
                      // with older settings does not count as saved.
                      return etat({db.scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = 'Systeme'"))
                                       .toString()
                                       .contains(QStringLiteral("Ville=Lyon")),
                                   db.scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = 'claire'"))
                                       .toString()
                                       .contains(QStringLiteral("MonEmail=claire@cabinet.fr"))});
                  }};
    l << Ecriture{"a campaign created", true,
                  [this] {
                      ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Categorie) values ('Vernet', 'CLIENTS')")));
                      // Read before the contacts are inserted, as their own inserts would replace
                      // this number.
                      const qint64 soc = db.lastInsertId();
                      for (const char* p : {"paul", "claire"})
                          ASSERT_TRUE(db.execute(QStringLiteral("Insert into Contacts (NumSoc, Prenom, Nom, Email) values (?, ?, 'X', ?)"),
                                                 {soc, QString::fromLatin1(p), QString::fromLatin1(p) + QStringLiteral("@vernet.fr")}));
                  },
                  [this] {
                      Database base = OuvrirBase();
                      MemoryTreeNodes arbre;
                      campagnes::construireArbreSelection(base, arbre, campagnes::TypeEmail, QString(), false);
                      // Ticking the category carries down to what lies under it, so both contacts
                      // are chosen; that is where the 2 events expected below come from.
                      campagnes::propagerCoche(arbre, QStringLiteral("CLIENTS"), true);
                      const campagnes::ResultatCreation r =
                          campagnes::CreerCampagne(base, arbre, {QStringLiteral("2"), QStringLiteral("M"), campagnes::TypeEmail,
                                                                 QStringLiteral("Mailing"), QString(), QStringLiteral("Alice Martin")});
                      return r.ok && r.evenements == 2;
                  },
                  [this] {
                      return etat({compter(QStringLiteral("Select count(*) from Campagnes")) == 1,
                                   compter(QStringLiteral("Select count(*) from Evenements where Detail like '*(CPG*'")) == 2});
                  }};
    return l;
}

}

// Each write is first run without a conflict to learn how many statements it has, then once per
// statement with the fault placed there. A write of 8 statements is thus run 9 times, each on an
// emptied base.
TEST_P(EcrituresReprises, AWriteTheBaseTakesBackAtAnyStatementIsWrittenWholeOrToldAndWritesNothing)
{
    for (const Ecriture& e : ecritures()) {
        SCOPED_TRACE(e.nom);
        // Its statements, counted in a run the base lets through.
        vider();
        e.preparer();
        // An ASSERT inside preparer or vider() returns from that function only; without this line
        // the test would go on with a base half prepared.
        ASSERT_FALSE(HasFatalFailure());
        // Statements are numbered from 1, so 0 counts them and strikes none.
        dbtest::echouerInstruction(0);
        ASSERT_TRUE(e.faire()) << "the write without a conflict";
        const int instructions = dbtest::instructionsComptees();
        dbtest::sansFauteTransaction();
        // Shows that the check itself recognises a whole write; otherwise the runs below could be
        // judged by a check that is never satisfied.
        ASSERT_EQ(e.etat(), Etat::Entier);
        // With a single statement there would be no part to leave behind, and the loop would prove
        // nothing.
        ASSERT_GT(instructions, 1);
        for (int n = 1; n <= instructions; ++n) {
            SCOPED_TRACE(n);
            vider();
            e.preparer();
            ASSERT_FALSE(HasFatalFailure());
            dbtest::echouerInstruction(n);
            const bool fait = e.faire();
            const int fautes = dbtest::fautesProvoquees();
            // Disarmed before etat(), whose own reads must be neither counted nor struck.
            dbtest::sansFauteTransaction();
            if (fautes == 0)
                continue;  // a statement this run did not reach (a conflict is no repeat of the first run)
            const Etat apres = e.etat();
            EXPECT_NE(apres, Etat::Partiel) << "statement " << n << " of " << instructions;
            if (e.rejouee) {
                EXPECT_TRUE(fait);
                EXPECT_EQ(apres, Etat::Entier) << nomEtat(apres);
            } else {
                // The answer must match the base both ways: saying done with nothing written
                // fails, and so does saying failed when the whole is there.
                EXPECT_EQ(fait, apres == Etat::Entier) << nomEtat(apres);
            }
        }
    }
}

// A conflict that never lets go (every try taken back): the CV is not taken in, it stays in the
// queue for the next run, and the background run says so and ends with its failure status.
TEST_P(EcrituresReprises, ACVTheBaseKeepsTakingBackStaysInTheQueueAndIsTold)
{
    const QString file = donnees + QStringLiteral("/PJ/CVaIntegrer");
    QDir().mkpath(file);
    // The queue takes documents, not text files.
    QFile rtf(file + QStringLiteral("/cv-julie.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1\\ansi " + QByteArray(kCV).replace("\r\n", "\\par\r\n") + "}");
    rtf.close();
    state().Commande = QStringLiteral("Auto");
    // The second argument keeps the fault in place for every try, where the loop above strikes
    // once and lets the second try pass.
    dbtest::echouerInstruction(2, true);
    IntegrationCVpourSynchro();
    dbtest::sansFauteTransaction();
    // Read after the disarming, so this relies on sansFauteTransaction() leaving the count of
    // faults as it was.
    EXPECT_GT(dbtest::fautesProvoquees(), 1) << "tried again";
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 0);
    // Compares the whole listing, so the file must still be there under its own name and nothing
    // else may have been added beside it.
    EXPECT_EQ(QDir(file).entryList(QDir::Files), QStringList{QStringLiteral("cv-julie.rtf")});
    EXPECT_EQ(state().CodeSortie, ProgramState::kEchecExecution);
    const QString journal = QString::fromUtf8(test::readAll(errorLogPath(Clock::today())));
    EXPECT_TRUE(journal.contains(QStringLiteral("Le CV cv-julie.rtf n'a pas été intégré : Conflit de verrous avec un autre "
                                                "poste")))
        << journal.toStdString();
    // The log shows the folder with the separators of the platform, hence the conversion before
    // comparing.
    EXPECT_TRUE(journal.contains(QStringLiteral("Il reste en attente dans ") + QDir::toNativeSeparators(file)));

    // The next run, the conflict gone, takes it.
    IntegrationCVpourSynchro();
    // Nothing is emptied or put back between the two runs: the count of 1 comes from the very file
    // the first run left waiting.
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 1);
    EXPECT_TRUE(QDir(file).entryList(QDir::Files).isEmpty());
}

// A TEST_P runs only once it is instantiated; this gives both tests their engines, and with them
// the branches on GetParam().
ORV_BOTH_ENGINES(EcrituresReprises);
