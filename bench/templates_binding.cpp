// Letters to 10,000 candidates: a one-page RTF letter with 30 merge fields, one of them the
// skills section of the CV as HTML, bound for each candidate of a generated SQLite base (the
// candidate shown on the candidate card, as the letter window does it) and saved as an RTF
// file. Also a 50-page RTF document loaded and saved.
#include "cvanalysis/HtmlCV.h"
#include "database/SharedDatabase.h"
#include "platform/TextControl.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "templates/MergeHooks.h"
#include "templates/ModelBinderOrv.h"
#include "templates/ModelesManager.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using orv::platform::TextControl;

namespace {

// Both the size of the base and the number of iterations, so each candidate is bound once.
constexpr int kCandidates = 10000;

// The keys of a candidate's CV, company and contact rows with the CV text, kept in memory so that
// publish needs no query inside the timed loop.
struct Candidate {
    qint32 num, numSoc, numContact;
    QString contenu;
};

// Shared by the benchmarks and filled by main before they run. The folder is deleted when this
// pointer is destroyed, after main has returned.
std::unique_ptr<QTemporaryDir> folder;
std::vector<Candidate> candidates;
QByteArray letterRtf;

// A line break replaces the blank before every twelfth word: 60 words make five lines of 12.
QString words(std::mt19937& rng, int n)
{
    static const char* const vocab[] = {"gestion", "comptable", "analyse", "clients", "projet", "équipe",
                                        "développement", "logiciel", "commercial", "formation", "qualité",
                                        "Java", "SQL", "audit", "paie", "budget", "contrôle", "fiscalité"};
    QString s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += (i % 12 == 0) ? QStringLiteral("\r\n") : QStringLiteral(" ");
        s += QString::fromUtf8(vocab[rng() % std::size(vocab)]);
    }
    return s;
}

// Nine sections joined by a bar. No vocabulary word contains a bar, so the number of sections is
// the same for every candidate.
QString cvContent(std::mt19937& rng)
{
    QStringList parts;
    parts << words(rng, 4) << words(rng, 60) << QStringLiteral("2018-2023 : ") + words(rng, 120)
          << QStringLiteral("2016 : Master ") + words(rng, 40) << QStringLiteral("Anglais courant")
          << words(rng, 20) << words(rng, 30) << words(rng, 20) << words(rng, 100);
    return parts.join(u'|');
}

// Fills the state, the settings and the base that the merge reads. The paths are set before
// OuvrirBase, which is given none. The generator has a fixed seed, so each run binds the same
// texts.
void buildBase()
{
    folder = std::make_unique<QTemporaryDir>();
    orv::ProgramState& s = orv::state();
    s.Chemin = folder->path();
    s.CheminInitial = folder->path();
    s.Utilisateur = QStringLiteral("Claire Martin");
    for (auto [k, v] : {std::pair{"MonNom", "Martin"}, {"MonPrenom", "Claire"}, {"RaisonSociale", "Orvelle Conseil"},
                        {"Adresse1", "1 rue Haute"}, {"CP", "75001"}, {"Ville", "Paris"},
                        {"MonEmail", "claire@orvelle.fr"}, {"Telephone", "0145678900"}, {"CouleurCV", "1136025"}})
        s.setSetting(QString::fromLatin1(k), QString::fromUtf8(v));
    orv::Database db = orv::OuvrirBase();
    // RemplacerToutTX receives no database, so the connection is also put in the shared place;
    // main closes it from there.
    orv::BaseCommune() = db;
    std::mt19937 rng(42);
    // One transaction for some 30,000 inserts; otherwise SQLite would commit each one separately.
    db.beginTransaction();
    db.execute(QStringLiteral("insert into Societes (RaisonSociale, Adresse1, CP, Ville, Siret) values "
                              "('Client & Fils', '3 QUAI DU RHONE', '69002', 'Lyon', '98765432100019')"));
    // Read straight after its own insert, since the next insert changes the value. The same holds
    // for each key below.
    const qint32 socAO = qint32(db.lastInsertId());
    db.execute(QStringLiteral("insert into AO (NumSoc, ReferenceAO, Fonction) values (?, 'REF-2026-7', 'Contrôleur')"),
               {socAO});
    // One vacancy serves all the letters: it is published here once, and publish changes only the
    // candidate's fields.
    s.setField(QStringLiteral("Principale.NumAO"), QString::number(db.lastInsertId()));
    for (int i = 0; i < kCandidates; ++i) {
        Candidate c;
        db.execute(QStringLiteral("insert into Societes (RaisonSociale, Adresse1, CP, Ville, Telephone, Siret) values "
                                  "(?, ?, ?, 'Villeurbanne', '0478000000', '12345678900011')"),
                   {QStringLiteral("Candidat %1").arg(i), QStringLiteral("%1 RUE DE LA GARE").arg(i % 90 + 1),
                    QStringLiteral("69%1").arg(100 + i % 900)});
        c.numSoc = qint32(db.lastInsertId());
        db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Mobile, Email) values (?, ?, ?, "
                                  "'0612345678', ?)"),
                   {c.numSoc, QStringLiteral("NOM%1").arg(i), i % 2 ? QStringLiteral("Marie") : QStringLiteral("Paul"),
                    QStringLiteral("c%1@mail.fr").arg(i)});
        c.numContact = qint32(db.lastInsertId());
        c.contenu = cvContent(rng);
        // Days stop at 28, so the birth date exists in every month: i = 59 gives 4 December 1999.
        db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, DateNaissance, CP, Situation, "
                                  "NbEnfants, Sexe, Fonction, ContenuCV) values (?, ?, ?, ?, ?, ?, 'M', 2, ?, "
                                  "'Comptable', ?)"),
                   {c.numSoc, c.numContact, QStringLiteral("NOM%1").arg(i),
                    i % 2 ? QStringLiteral("Marie") : QStringLiteral("Paul"),
                    QDateTime(QDate(1970 + i % 30, 1 + i % 12, 1 + i % 28), QTime(0, 0)),
                    QStringLiteral("69%1").arg(100 + i % 900), i % 2 ? QStringLiteral("F") : QStringLiteral("M"),
                    c.contenu});
        c.num = qint32(db.lastInsertId());
        candidates.push_back(std::move(c));
    }
    db.commit();
}

// Appends to the part of the document that is active, main text or footer. The letter is composed
// in order, so the insertion point must go to the end before each piece.
void type(TextControl& tx, const QString& text)
{
    tx.setSelStart(-1);
    tx.setSelText(text);
}

// Appends a merge field in the same way; the name is what the merge later has to recognise.
void field(TextControl& tx, const char* name)
{
    tx.setSelStart(-1);
    orv::InsertFieldTo(tx, QString::fromLatin1(name), false);
}

// The letter: sender block, addressee, vacancy, candidate details, the skills section.
void buildLetter()
{
    TextControl tx;
    // The footer is enabled and then made active, because type and field write to the active part.
    // It takes two fields; the switch back to the main text has to come before the body, or the
    // whole letter would land in the footer.
    tx.setHeaderFooter(TextControl::Footer, true);
    tx.headerFooterActivate(TextControl::Footer);
    field(tx, "masociete");
    type(tx, QStringLiteral(" - "));
    field(tx, "monemail");
    tx.headerFooterActivate(TextControl::MainText);
    for (const char* f : {"monadresse1", "moncp", "maville"}) {
        field(tx, f);
        type(tx, QStringLiteral("\n"));
    }
    type(tx, QStringLiteral("\n"));
    for (const char* f : {"raisonsociale", "adresse1", "cp", "ville", "siren"}) {
        field(tx, f);
        type(tx, QStringLiteral("\n"));
    }
    type(tx, QStringLiteral("Paris, le "));
    field(tx, "datelong");
    type(tx, QStringLiteral(" ("));
    field(tx, "date");
    type(tx, QStringLiteral(")\n\n"));
    field(tx, "titrecv");
    type(tx, QStringLiteral(" "));
    field(tx, "PrenomCV");
    type(tx, QStringLiteral(" "));
    field(tx, "NomCV");
    type(tx, QStringLiteral(" ("));
    field(tx, "Initiales");
    type(tx, QStringLiteral("),\n\nSuite à votre candidature au poste "));
    field(tx, "FonctionAO");
    type(tx, QStringLiteral(" (référence "));
    field(tx, "ReferenceAO");
    type(tx, QStringLiteral(") chez "));
    field(tx, "RaisonSocialeAO");
    type(tx, QStringLiteral(", nous avons relu votre dossier : "));
    for (const char* f : {"FonctionCV", "Age", "Situationcv", "NbEnfantscv", "DepartementCV", "MobileCV", "CPCV",
                          "villecv", "nommaj"}) {
        field(tx, f);
        type(tx, QStringLiteral(", "));
    }
    type(tx, QStringLiteral("\nVos compétences :\n"));
    field(tx, "Competences");
    type(tx, QStringLiteral("\n\nNous vous prions d'agréer nos salutations distinguées.\n\n"));
    field(tx, "monprenom");
    type(tx, QStringLiteral(" "));
    field(tx, "monnom");
    // Merging sets only the font family and size and leaves the other character properties of the
    // text as they are. The footer is a separate document and isn't touched.
    QTextCursor c(tx.document(TextControl::MainText));
    c.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Liberation Serif")});
    f.setFontPointSize(11);
    c.mergeCharFormat(f);
    // Kept as bytes, so that every candidate starts from the unbound letter and not from the
    // previous one's result.
    letterRtf = tx.saveToMemory(TextControl::Rtf);
}

// Puts the candidate where the card would have it. The merge call takes the CV and company numbers
// as arguments too, but the contact number and the CV text reach it only through these fields.
void publish(const Candidate& c)
{
    orv::ProgramState& s = orv::state();
    s.setField(QStringLiteral("FormCV.Num"), QString::number(c.num));
    s.setField(QStringLiteral("FormCV.NumSoc"), QString::number(c.numSoc));
    s.setField(QStringLiteral("FormCV.NumContact"), QString::number(c.numContact));
    s.setField(QStringLiteral("FormCV.ContenuCV"), c.contenu);
}

void BM_BindLetterPerCandidate(benchmark::State& st)
{
    orv::state().setField(QStringLiteral("FormCV.Visible"), true);
    // Both controls are reused for all the letters, so their construction isn't timed.
    TextControl tx, scratch;
    const QString out = folder->filePath(QStringLiteral("lettre.rtf"));
    size_t i = 0;
    qint64 bytes = 0;
    int left = 0;
    for (auto _ : st) {
        // The modulo keeps the index valid if the iterations are ever raised above the number of
        // candidates.
        const Candidate& c = candidates[i++ % candidates.size()];
        publish(c);
        tx.loadFromMemory(letterRtf, TextControl::Rtf);
        orv::RemplacerToutTX(tx, scratch, c.numSoc, 0, 0, c.num, 0);
        left += tx.fieldIds().size();
        if (!orv::TxSauverFichier(tx, out, TextControl::Rtf))
            st.SkipWithError("letter not saved");
        bytes += QFileInfo(out).size();
    }
    st.SetItemsProcessed(st.iterations());
    // Only reported beside the result, nothing here enforces it: 100 letters a second is 10 ms
    // each.
    st.counters["target_min_items_per_second"] = 100;
    st.counters["rtf_bytes"] = double(bytes) / double(st.iterations());
    // A total over all the letters, not a mean: one field left in each of 10,000 letters shows as
    // 10,000.
    st.counters["fields_left"] = double(left);
}
// Letters a second as the user waits for them: each one is also written to disk.
BENCHMARK(BM_BindLetterPerCandidate)->Unit(benchmark::kMicrosecond)->Iterations(kCandidates)->UseRealTime();

// A 50-page letter (a long RTF document) read and written back.
void BM_LoadAndSave50Pages(benchmark::State& st)
{
    TextControl big;
    const QString para = QStringLiteral("Paragraphe de lettre avec assez de texte pour remplir une ligne entière "
                                        "ou deux, en gras parfois, pour voir le coût de la lecture et de l'écriture.\n");
    // 1100 paragraphs with a page break after every 22nd, at i = 21, 43 and so on to 1099: 50
    // breaks, the last one after the final paragraph.
    for (int i = 0; i < 50 * 22; ++i) {
        big.setSelStart(-1);
        big.setSelText(para);
        if (i % 22 == 21)
            big.insertPageBreak();
    }
    const QByteArray rtf = big.saveToMemory(TextControl::Rtf);
    const QString out = folder->filePath(QStringLiteral("long.rtf"));
    for (auto _ : st) {
        // A new control each time, so its construction is part of the figure, unlike in the letter
        // benchmark.
        TextControl tx;
        tx.loadFromMemory(rtf, TextControl::Rtf);
        orv::TxSauverFichier(tx, out, TextControl::Rtf);
    }
    st.counters["rtf_kb"] = double(rtf.size()) / 1024;
}
BENCHMARK(BM_LoadAndSave50Pages)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Must precede the QGuiApplication, which chooses its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Fixed before any data is made or bound, so that what depends on the current date comes out
    // the same on each run.
    orv::Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    // The merge gets its CV formatting through these hooks, so they must be in place before the
    // benchmarks run. The rendering context is asked for at each call, not here, so settings
    // written later by buildBase, such as CouleurCV, can still count.
    orv::mergeWindows().formaterCVHtml = [](const QString& t, bool vue) {
        return orv::FormaterCVHtml(t, vue, orv::ContexteRenduCV::programme());
    };
    orv::mergeWindows().formaterSectionHtml = [](const QString& t) {
        return orv::FormaterSectionHtml(t, orv::ContexteRenduCV::programme().modele);
    };
    // The base and the letter are made once, outside all timing; both benchmarks need the folder,
    // and the first also needs the candidates and the letter.
    buildBase();
    buildLetter();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed while the application object still exists and before the temporary folder is removed.
    orv::BaseCommune().close();
    return 0;
}
