// The contact card over a generated embedded base: 20,000 companies, one of them with 20
// contacts and 20,000 events (texts of one to four lines, some wider than the tree). Loading a
// contact with its follow-up, headless and into the card's window, for a contact named in one
// event out of 25 (the tree stops past 1,000 nodes) and for one named nowhere (every event of
// the company read, none shown); and the save of a contact.
//
// The base is made once under $TMPDIR/orv-bench-companies-contact and reused.
#include "BenchBases.h"
#include "companies/FicheContact.h"
#include "companies/SuiviContact.h"
#include "companies/ui/FormContact.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/FormProspectFields.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"

#include "BenchApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace orv;

namespace {

constexpr int kSocietes = 20000;
constexpr int kNumSoc = 1;
constexpr int kEvenements = 20000;

QString dossierBase() { return QDir::tempPath() + QStringLiteral("/orv-bench-companies-contact"); }

Database baseContacts()
{
    const QString dossier = dossierBase();
    bool nouvelle = false;
    Database db = bench::baseConservee(dossier, QStringLiteral("PJ/Photos"), nouvelle);
    if (!db.isOpen() || !nouvelle)
        return db;
    const QDateTime debut(QDate(2019, 1, 1), QTime(9, 0));
    db.beginTransaction();
    for (int i = 1; i <= kSocietes; ++i)
        db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values (?, 'PROSPECTS')"),
                   {QStringLiteral("SOCIETE %1").arg(i)});
    // Contact 1 is named in the events; contact 2 nowhere.
    db.execute(QStringLiteral("insert into Contacts (NumSoc, Titre, Nom, Prenom, Fonction, Telephone, Mobile, Email, Remarques) "
                              "values (?, 'M.', 'LEFEBVRE', 'Jean', 'Acheteur', '0478000000', '0611223344', 'jl@exemple.fr', "
                              "'Dr;vu au salon')"),
               {kNumSoc});
    db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'MARTINEZ', 'Lucie')"), {kNumSoc});
    for (int i = 0; i < 18; ++i)
        db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, ?, 'Paul')"),
                   {kNumSoc, QStringLiteral("DUPONT%1").arg(i)});
    const QStringList textes{
        QStringLiteral("(Contact téléphonique) Appel au sujet du devis"),
        QStringLiteral("Réception E-mail de : service achats <achats@exemple.fr>\r\nSujet : Commande de mars\r\nBonjour, veuillez "
                       "trouver ci-joint notre commande pour le mois de mars avec les quantités révisées et les délais souhaités."),
        QStringLiteral("(Rendez-vous / Entretien) RDV avec la direction des achats\r\nPoints : tarifs\r\n\r\nSuite à donner"),
        QStringLiteral("(Facturation / Règlement) Facture 2024-118 réglée\r\nTâche exécutée par Anne le 01/02/2024"),
        QStringLiteral("Référence interne : 42\r\nAjouté aux Retenus de la mission Chef de projet (AO-17) par Anne"),
    };
    for (int i = 0; i < kEvenements; ++i) {
        const QDateTime quand = debut.addSecs(static_cast<qint64>(i) * 3600 * 3);
        QString texte = textes[i % textes.size()];
        if (i % 25 == 0)
            texte = QStringLiteral("Concernant Jean LEFEBVRE, ") + texte;
        db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) values (?, ?, ?, "
                                  "'Anne', ?)"),
                   {kNumSoc, quand, i % 7 ? quand : quand.addDays(1), texte + QStringLiteral(" n°%1").arg(i)});
    }
    for (int i = 0; i < 50000; ++i)
        db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) values (?, ?, ?, "
                                  "'Paul', 'Note')"),
                   {2 + i % (kSocietes - 1), debut, debut});
    db.commit();
    return db;
}

void preparer(Database& db)
{
    state().Chemin = dossierBase();
    BaseCommune() = db;
    state().setField(fields::FormProspect::Num, QString::number(kNumSoc));
}

// Loading a contact and its follow-up, without a window: contact 1 (named) or 2 (named nowhere).
void BM_ChargerContactEtSuivi(benchmark::State& s)
{
    Database db = baseContacts();
    preparer(db);
    ContexteChargement ctx;
    ctx.chemin = state().Chemin;
    ctx.estLocal = [](const QString&) { return true; };
    MemoryTreeNodes arbre;
    int evenements = 0;
    for (auto _ : s) {
        const ChargementContact c = chargerContact(db, QString::number(s.range(0)), QString(), ctx);
        suivi_contact::ContexteSuivi cs;
        cs.numSoc = c.champs.NumSoc;
        cs.nom = c.champs.Nom;
        cs.prenom = c.champs.Prenom;
        evenements = suivi_contact::InitSuiviContact(db, arbre, cs).evenements;
        benchmark::DoNotOptimize(c.liens.size());
    }
    s.counters["evenements"] = evenements;
    s.counters["noeuds"] = arbre.count();
}
BENCHMARK(BM_ChargerContactEtSuivi)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same load shown in the card's window, its tree widget filled.
void BM_FormContactCharger(benchmark::State& s)
{
    Database db = baseContacts();
    preparer(db);
    FormContact f;
    f.show();
    int noeuds = 0;
    for (auto _ : s) {
        f.charger(QString::number(s.range(0)), QString::number(kNumSoc));
        if (f.ListeSuivi()->isHidden())
            f.InitSuiviContact();  // a data folder judged remote: the click on "Afficher le suivi"
        noeuds = f.ListeSuivi()->count();
    }
    s.counters["noeuds"] = noeuds;
}
BENCHMARK(BM_FormContactCharger)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The save of contact 1 as the card writes it (the row, its title head, the change journal).
void BM_EnregistrerContact(benchmark::State& s)
{
    Database db = baseContacts();
    preparer(db);
    ContexteChargement ctx;
    ctx.chemin = state().Chemin;
    ChampsContact c = chargerContact(db, QStringLiteral("1"), QString(), ctx).champs;
    ContexteEnregistrement e;
    e.numSocCarte = QString::number(kNumSoc);
    int i = 0;
    for (auto _ : s) {
        c.Fonction = QStringLiteral("Acheteur %1").arg(++i % 10);
        const ResultatEnregistrement r = enregistrerContact(db, c, e);
        if (!r.ok)
            s.SkipWithError("save refused");
    }
}
BENCHMARK(BM_EnregistrerContact)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return orv::bench::runWithApplication(argc, argv);
}
