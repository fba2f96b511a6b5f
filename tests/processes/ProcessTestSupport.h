/*
 * Runs process firings against a real test database while the popup, the waits, the footer and the
 * task runner are replaced by recorders. A test writes its rows with the insert helpers, calls
 * fire, which fills the trigger context and starts the firing, then checks the rows and what the
 * recorders hold. The popup gives its answer from inside the wait hook, so a confirmation needs no
 * user and no window. The hooks capture the fixture and the state, clock and shared database are
 * global, so TearDown has to detach and reset them before the next test.
 */
#pragma once
#include "DbTestSupport.h"
#include "TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "database/SharedDatabase.h"
#include "events/PopupAlerte.h"
#include "processes/Declenchement.h"
#include "processes/ExecuterTaches.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/FormPopupMailFields.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "shared/TextForms.h"

namespace orv::test {

// Empty task slots of a process definition, after the tasks a test writes.
inline QString vides(int n)
{
    // Each slot is the same text, so vides(2) gives ";-1;;|;-1;;|"; zero or a negative count gives
    // an empty string.
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral(";-1;;|");
    return s;
}

inline QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The alert popup without a window: records what the firing shows and answers a
// confirmation with `reponse` ("" leaves it unanswered) at the first round of the wait.
class FakePopup : public PopupAlerte {
public:
    QString de, contenu;
    QStringList taches;
    int ouvertures = 0;
    QString reponse = QStringLiteral("O");

    void afficher() override
    {
        // The task list is emptied at each showing while ouvertures keeps growing, so after
        // several firings taches describes only the latest popup. The sender and the content stay
        // until they are set again.
        ++ouvertures;
        taches.clear();
        state().setField(fields::FormPopupMail::Visible, true);
    }
    void definirDe(const QString& d) override { de = d; }
    void definirContenu(const QString& c) override { contenu = c; }
    void definirCleMail(const QString&) override {}
    void definirCleSoc(const QString&) override {}
    void ajouterALaFile(const QString&) override {}
    void definirLegendeFermer(const QString&) override {}
    void afficherTaches() override {}
    void ajouterTache(const QString& l) override { taches << l; }
    // The index must be that of a task already added; the list does not grow here.
    void remplacerTache(int i, const QString& l) override { taches[i] = l; }
    void fermer() override { state().setField(fields::FormPopupMail::Visible, false); }
    // The buttons Valider / Annuler.
    void repondre()
    {
        // With no answer the popup stays visible and ReponseProcess is left untouched, as when the
        // user has not clicked yet.
        if (reponse.isEmpty())
            return;
        // The answer is stored before the popup closes, so code that sees it closed already finds
        // the answer.
        state().setField(fields::Principale::ReponseProcess, reponse);
        fermer();
    }
};

// A base of either engine as the shared database of the program, the user "Paul Martin",
// the clock on Wednesday 18 March 2026 at 10:00, the popup above, the waits recorded, the
// footer recorded and the runner counted (the firing tests do not run it).
class ProcessTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        state().reset();
        Clock::setFixed(at(2026, 3, 18, 10));
        setOpenRetryDelays(0, 0);
        state().Utilisateur = QStringLiteral("Paul Martin");
        // The shared database must reach the same base as db. For MySQL the connection text goes
        // into a setting, a file is written at connexionOdbcFilePath() and the data folder is a
        // new one; otherwise the folder is simply the one that holds the SQLite file.
        if (GetParam() == Engine::MySQL) {
            state().setSetting(QStringLiteral("ODBCconnexion"), mysqlConnectionText(pooled->name()));
            QFile f(connexionOdbcFilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
            state().Chemin = freshFolder(QStringLiteral("donnees"));
        } else {
            state().Chemin = QFileInfo(sqlitePath).absolutePath();
        }
        contexteDeclencheur() = ContexteDeclencheur{};
        setProcessTrigger([](int k, const QString& t) { processus::declencher(k, t); });
        setPopupProvider([this] { return &popup; });
        processus::CrochetsDeclenchement& c = processus::crochetsDeclenchement();
        c.attendreReponse = [this](int ms) {
            attentes << ms;
            // This runs before the popup answers, so a test can change a row, or the answer
            // itself, while the confirmation is pending. The callback is moved to a local first,
            // so that it can install another one for the next round without destroying itself
            // while it runs.
            if (pendantAttente) {
                auto f = std::move(pendantAttente);
                f();
            }
            popup.repondre();
        };
        // The requested length is only noted and nothing sleeps, so tests can check the pauses
        // without spending the time.
        c.pause = [this](int ms) { pauses << ms; };
        c.executerTaches = [this] { ++executions; };
        setFooterHandler([this](const QString& t) { pied << t; });
    }
    // GoogleTest calls this even when SetUp stopped early, so each step must also work on a setup
    // that was not completed.
    void TearDown() override
    {
        setFooterHandler({});
        setProcessTrigger({});
        setPopupProvider({});
        processus::reinitialiserCrochetsDeclenchement();
        processus::reinitialiserCrochetsTaches();
        contexteDeclencheur() = ContexteDeclencheur{};
        // The shared recordset is closed before the database it reads from, and a new Database
        // then replaces the old handle so that the next test starts unconnected.
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        QFile::remove(connexionOdbcFilePath());
        Clock::useSystem();
        state().reset();
        EngineTest::TearDown();
    }

    // A failed insert marks the test as failed but does not stop it, so the returned id means
    // something only when the statement succeeded.
    qint32 insert(const QString& sql, const QVariantList& values)
    {
        EXPECT_TRUE(db.execute(sql, values)) << db.lastError().description.toStdString();
        return qint32(db.lastInsertId());
    }
    qint32 addProcess(const QString& description, int declencheur, const QString& param, const QString& subordonne,
                      bool confirmation = false, bool actif = true)
    {
        return insert(QStringLiteral("Insert into Processus (Description, Declencheur, Actif, Confirmation, Param, "
                                     "Subordonne) values (?, ?, ?, ?, ?, ?)"),
                      {description, declencheur, actif, confirmation, param, subordonne});
    }
    qint32 addCompany(const QString& name, const QString& contact = QString(), const QString& email = QString())
    {
        return insert(QStringLiteral("Insert into Societes (RaisonSociale, NomContact, Email) values (?, ?, ?)"),
                      {name, contact, email});
    }
    qint32 addEvent(qint32 numSoc, const QDateTime& when, const QString& detail,
                    const QString& user = QStringLiteral("Systeme"))
    {
        // The same moment is written as the event's date and as its creation date; a test that
        // needs two different dates has to insert the row itself.
        return insert(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                     "Detail) values (?, ?, ?, ?, ?)"),
                      {numSoc, when, when, user, detail});
    }
    qint32 addTemplate(const QString& name, const QString& type, const QString& subject, const QString& body)
    {
        return insert(QStringLiteral("Insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values (?, ?, ?, ?)"),
                      {name, type, subject, body});
    }

    struct Event {
        qint32 num = 0;
        qint32 numSoc = 0;
        QDateTime date;
        QDateTime created;
        QString user;
        QString detail;
    };
    // The condition is pasted into the SQL as it is, with values bound to its question marks. Rows
    // come back in the order of Num, so tests can rely on positions in the list.
    QList<Event> events(const QString& where = QStringLiteral("1 = 1"), const QVariantList& values = {})
    {
        QList<Event> out;
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Evenements where ") + where
                                            + QStringLiteral(" order by Num"),
                                        values);
        EXPECT_TRUE(rs.isOpen());
        // Checking isOpen again makes a failed query end as an empty list with a failed
        // expectation, instead of reading a closed recordset.
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out.append({rs.toInt(QStringLiteral("Num")), rs.toInt(QStringLiteral("NumSoc")),
                        rs.toDateTime(QStringLiteral("DateEvenement")), rs.toDateTime(QStringLiteral("DateCreationEvt")),
                        rs.text(QStringLiteral("Utilisateur")), rs.text(QStringLiteral("Detail"))});
        return out;
    }
    QString detail(qint32 num)
    {
        return db.scalar(QStringLiteral("Select Detail from Evenements where Num = ?"), {num}).toString();
    }

    void fire(int declencheur, qint32 numSoc, const QString& valeur = QString(), const QString& texte = QString(),
              qint32 contact = 0)
    {
        // The company, value and contact are all rewritten on each call, so nothing from an
        // earlier firing leaks in; without a contact argument the number goes back to 0.
        ContexteDeclencheur& c = contexteDeclencheur();
        c.NumSocDeclencheur = numSoc;
        c.ValeurDeclencheur = valeur;
        c.NumContactDeclencheur = contact;
        DeclencherProcessus(declencheur, texte);
    }

    FakePopup popup;
    QList<int> attentes, pauses;
    // Set by a test to act during a wait; it is taken at the first round that finds it.
    std::function<void()> pendantAttente;
    int executions = 0;
    QStringList pied;
};

}
