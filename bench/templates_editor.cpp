// The template editor's document work: the old "#token#" texts of a 30-page document with
// 500 tokens turned into merge fields, and a one-page word-processing letter rendered for a
// company (loaded, its fields merged by the binder, read back into the editor's document and
// laid out in pages), as the generation view does it.
#include "database/SharedDatabase.h"
#include "platform/TextControl.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "templates/GestionModeles.h"
#include "templates/ModelesManager.h"
#include "templates/TablesModeles.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using orv::platform::TextControl;

namespace {

// Two things are timed here: the conversion of old tokens in a long generated text, and the
// rendering of one stored letter. main() fixes the clock and calls buildBase(), which points the
// program state at a temporary folder, opens the base, stores the letter template and leaves the
// client's and contact's row numbers in the globals. The rendering benchmark reads those numbers
// and asks for the template by name, so it cannot run before buildBase(). The token benchmark
// takes nothing from the base and builds its own text.
std::unique_ptr<QTemporaryDir> folder;
qint32 societe = 0;
qint32 contact = 0;

// A view that shows nothing: the rendering's own work is measured.
class VueVide : public orv::VueModeles {
public:
    void CkSetHtml(const QString& h) override { html = h; }
    QString CkGetHtml() override { return html; }
    // The stored HTML comes back unchanged, tags included, so that no conversion adds to the
    // measured time.
    QString CkGetPlainText() override { return html; }
    QString texteSms() const override { return {}; }
    void setTexteSms(const QString&) override {}
    QString nomSaisi() const override { return {}; }
    void setNomSaisi(const QString&) override {}
    QString sujetSaisi() const override { return {}; }
    void setSujetSaisi(const QString&) override {}
    QString nomFichierSaisi() const override { return fichier; }
    void setNomFichierSaisi(const QString& n) override { fichier = n; }
    QString html, fichier;
};

QString texteAvecJetons(int pages, int jetons)
{
    static const char* const noms[] = {"nom", "prenom", "titre", "raisonsociale", "adresse1", "cp", "ville",
                                       "telephone", "email", "fonction", "siret", "date", "monnom", "masociete",
                                       "NbEnfants", "Situation", "StatutJuridique", "JourJ", "Heure", "TotalHT"};
    const int lignes = pages * 46;
    QString t;
    int place = 0;
    for (int l = 0; l < lignes; ++l) {
        t += QStringLiteral("Ligne %1 du courrier avec un texte ordinaire de longueur moyenne, ").arg(l);
        // The tokens spread evenly over the lines.
        while (place < jetons && place * lignes / jetons == l) {
            // The suffix goes up once per round of the 20 names, which keeps the tokens distinct:
            // token 0 is #nom1#, token 20 is #nom2#, token 499 is #TotalHT25#. The 20 must stay
            // equal to the length of the list.
            t += u'#' + QString::fromLatin1(noms[place % std::size(noms)]) + QString::number(place / 20 + 1) + u'#';
            t += u' ';
            ++place;
        }
        t += QStringLiteral("fin de ligne.\n");
    }
    return t;
}

void BM_TxReplaceOldFields30Pages500Tokens(benchmark::State& st)
{
    // Built once, since each pass loads the same bytes.
    const QByteArray texte = texteAvecJetons(30, 500).toUtf8();
    int faits = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // The replacement changes the document, so each pass needs a fresh one; loading it is kept
        // off the clock.
        TextControl tx;
        tx.loadFromMemory(texte, TextControl::Text);
        st.ResumeTiming();
        faits = orv::TxReplaceOldFields(tx);
    }
    st.counters["fields"] = faits;
}
BENCHMARK(BM_TxReplaceOldFields30Pages500Tokens)->Unit(benchmark::kMillisecond);

void buildBase()
{
    folder = std::make_unique<QTemporaryDir>();
    orv::ProgramState& s = orv::state();
    s.Chemin = folder->path();
    s.CheminInitial = folder->path();
    s.Utilisateur = QStringLiteral("Claire Martin");
    // The first entry is written as std::pair so that the list's type can be deduced; the bare
    // braces after it could not give one.
    for (auto [k, v] : {std::pair{"MonNom", "Martin"}, {"MonPrenom", "Claire"}, {"RaisonSociale", "Orvelle Conseil"},
                        {"Adresse1", "1 rue Haute"}, {"CP", "75001"}, {"Ville", "Paris"}})
        s.setSetting(QString::fromLatin1(k), QString::fromUtf8(v));
    orv::Database db = orv::OuvrirBase();
    orv::BaseCommune() = db;
    db.execute(QStringLiteral("insert into Societes (RaisonSociale, Adresse1, CP, Ville, Siret) values "
                              "('Client & Fils', '3 QUAI DU RHONE', '69002', 'Lyon', '98765432100019')"));
    // Read straight after its own insert, because the next insert replaces the last number; the
    // contact's row then needs it.
    societe = qint32(db.lastInsertId());
    db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction) values (?, 'Durand', 'Paul', 'DRH')"),
               {societe});
    contact = qint32(db.lastInsertId());

    TextControl lettre;
    QString corps = QStringLiteral("#masociete#\n#monnom# #monprenom#\n\n#raisonsociale#\n#titre# #prenom# #nom#\n"
                                   "#fonction#\n#adresse1#\n#cp# #ville#\n\nLe #date#\n\n#titrelong#,\n\n");
    for (int i = 0; i < 12; ++i)
        corps += QStringLiteral("Nous revenons vers vous au sujet de votre recherche de collaborateurs et vous "
                                "proposons un entretien dans les meilleurs délais. ");
    corps += QStringLiteral("\n\nSiret : #siret#\n\n#monnom# #monprenom#\n");
    lettre.loadFromMemory(corps.toUtf8(), TextControl::Text);
    // The tokens are converted before the letter is saved, so the stored template holds merge
    // fields and the benchmark does not pay for the conversion.
    orv::TxReplaceOldFields(lettre);
    orv::TxMisePageDefaut(lettre);
    db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values ('Lettre', '4', '', ?)"),
               {QString::fromUtf8(lettre.saveToMemory(TextControl::Rtf))});
}

void BM_RenderOnePageLetter(benchmark::State& st)
{
    VueVide vue;
    orv::MemoryTreeNodes arbre;
    orv::GestionModeles g(vue, arbre);
    g.ViewMode = 1;
    int pages = 0;
    for (auto _ : st) {
        g.GenerateDoc(societe, contact, -1, QStringLiteral("Lettre"), 0, QStringLiteral("Client"));
        // Read inside the loop, so the time includes whatever the page count costs.
        pages = g.tx().currentPages();
    }
    st.counters["pages"] = pages;
    // Checks the last rendering only. The plain ampersand matters: a name left as "&amp;" in the
    // text would fail here too.
    if (!g.tx().text().contains(QStringLiteral("Client & Fils")))
        st.SkipWithError("the letter was not merged");
}
BENCHMARK(BM_RenderOnePageLetter)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Qt chooses its platform while the application object is built, so this has to be set before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    orv::Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    buildBase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The temporary folder is a global, removed after main() returns; the base is closed before
    // that.
    orv::BaseCommune().close();
    return 0;
}
