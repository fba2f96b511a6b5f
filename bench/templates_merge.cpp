// A mailing of an e-mail template to 10,000 candidates: each candidate published on the
// candidate card as the campaign shows it, and the template (about 6 KB, 40 tokens: own
// company, contact, company, vacancy, candidate and two CV sections) merged with its contact
// on a generated SQLite base. Also the dictionary-family tokens and FinishMerge alone.
#include "BenchBases.h"
#include "BenchInstructions.h"
#include "cvanalysis/HtmlCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "templates/ListeVariablesFusion.h"
#include "templates/MergeHooks.h"
#include "templates/RemplacerTout.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// Times the merging of tokens into an HTML e-mail, with the candidate changing at each pass.
// buildBase() fills the base, the list of candidates and the e-mail text that the benchmarks
// share, so main() runs it before them. For each merge, publish() copies a candidate into the
// FormCV fields of the program state, then RemplacerTout() is called with the same candidate's
// numbers. Fields, settings and merge hooks are global and outlive a benchmark, so the looping
// merges set the layout they need, and the one that removes hooks puts them back.
constexpr int kCandidates = 10000;

// What publish() and the merge call need from one candidate, kept in memory so that the timed
// loops do not query the base to find it. The numbers are the row numbers of the CV, the company
// and the contact.
struct Candidate {
    qint32 num, numSoc, numContact;
    QString contenu;
};

// A global, so the folder is removed only after main() has closed the base.
std::unique_ptr<QTemporaryDir> folder;
std::vector<Candidate> candidates;
QString emailTemplate;

// Joins n words drawn from the list, with a line break instead of a space before words 12, 24 and
// so on: 60 words make five lines of twelve. With n at zero the text is empty. Taking the
// generator's raw output modulo the list size gives the same words for a seed on any standard
// library, which the standard distributions do not promise.
QString words(std::mt19937& rng, int n)
{
    // No word may contain the bar that cvContent() puts between the parts, or a CV would have more
    // than nine.
    static const char* const vocab[] = {
        "gestion", "comptable", "analyse", "clients", "projet", "équipe", "développement", "logiciel",
        "commercial", "formation", "qualité", "production", "Java", "SQL", "audit", "paie",
        "responsable", "stratégie", "marketing", "budget", "contrôle", "fiscalité", "réseau", "Lyon"};
    QString s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += (i % 12 == 0) ? QStringLiteral("\r\n") : QStringLiteral(" ");
        s += QString::fromUtf8(vocab[rng() % std::size(vocab)]);
    }
    return s;
}

// About 3 KB of CV in its nine parts.
QString cvContent(std::mt19937& rng)
{
    // Each part is added in its own statement, which fixes the order of the random draws. Moving
    // or resizing one changes every text generated after it, and the digest of the merged e-mails
    // with it.
    QStringList parts;
    parts << words(rng, 4);
    parts << words(rng, 60);
    parts << QStringLiteral("2018-2023 : ") + words(rng, 120);
    parts << QStringLiteral("2016 : Master ") + words(rng, 40);
    parts << QStringLiteral("Anglais courant, espagnol");
    parts << words(rng, 20);
    parts << words(rng, 30);
    parts << words(rng, 20);
    parts << words(rng, 100);
    return parts.join(u'|');
}

void buildBase()
{
    folder = std::make_unique<QTemporaryDir>();
    orv::ProgramState& s = orv::state();
    s.Chemin = folder->path();
    s.CheminInitial = folder->path();
    s.Utilisateur = QStringLiteral("Claire Martin");
    for (auto [k, v] : {std::pair{"MonNom", "Martin"}, {"MonPrenom", "Claire"}, {"RaisonSociale", "Orvelle Conseil"},
                        {"Adresse1", "1 rue Haute"}, {"CP", "75001"}, {"Ville", "Paris"},
                        {"MonEmail", "claire@orvelle.fr"}, {"Telephone", "0145678900"},
                        {"MaSignature", "Claire Martin\r\nConsultante"}, {"CouleurCV", "1136025"}})
        s.setSetting(QString::fromLatin1(k), QString::fromUtf8(v));
    orv::Database db = orv::OuvrirBase();
    orv::BaseCommune() = db;
    // The fixed seed gives the same CVs on every run, so that digests can be compared.
    std::mt19937 rng(42);
    // One transaction for the more than 30,000 rows; committing each insert separately would make
    // the preparation very slow in SQLite.
    db.beginTransaction();
    db.execute(QStringLiteral("insert into Societes (RaisonSociale, Adresse1, CP, Ville, Siret) values "
                              "('Client & Fils', '3 QUAI DU RHONE', '69002', 'Lyon', '98765432100019')"));
    const qint32 socAO = qint32(db.lastInsertId());
    db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Remarques) values (?, 'Durand', 'Sophie', 'Mme;')"),
               {socAO});
    const qint32 contAO = qint32(db.lastInsertId());
    db.execute(QStringLiteral("insert into AO (NumSoc, NumContact, ReferenceAO, Fonction, Lieu, TypeContrat, Remarques) "
                              "values (?, ?, 'REF-2026-7', 'Contrôleur de gestion', 'Lyon', 'CDI', 'Poste à pourvoir\r\nvite')"),
               {socAO, contAO});
    // The vacancy is the same for the whole mailing, so its number is published once here;
    // publish() changes only the candidate's fields.
    s.setField(QStringLiteral("Principale.NumAO"), QString::number(db.lastInsertId()));
    for (int i = 0; i < kCandidates; ++i) {
        Candidate c;
        // The values cycle so that rows differ without random draws. The postcode is 69 followed
        // by 100 to 899 + 100, always five digits: candidate 0 has 69100, candidate 899 has 69999
        // and candidate 900 has 69100 again.
        db.execute(QStringLiteral("insert into Societes (RaisonSociale, Adresse1, CP, Ville, Telephone, Email) values "
                                  "(?, ?, ?, 'Villeurbanne', '0478000000', ?)"),
                   {QStringLiteral("Candidat %1").arg(i), QStringLiteral("%1 RUE DE LA GARE").arg(i % 90 + 1),
                    QStringLiteral("69%1").arg(100 + i % 900), QStringLiteral("c%1@mail.fr").arg(i)});
        // Each row number is read right after its insert, before the next insert replaces it; the
        // contact and CV rows refer to the earlier ones.
        c.numSoc = qint32(db.lastInsertId());
        db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Mobile, Email, Remarques) values "
                                  "(?, ?, ?, '0612345678', ?, ?)"),
                   {c.numSoc, QStringLiteral("NOM%1").arg(i), i % 2 ? QStringLiteral("Marie") : QStringLiteral("Paul"),
                    QStringLiteral("c%1@mail.fr").arg(i), QStringLiteral(";remarque")});
        c.numContact = qint32(db.lastInsertId());
        c.contenu = cvContent(rng);
        // The birth date is valid for any i because the day stops at 28. Candidate 37 gets year
        // 1970 + 7, month 1 + 1 and day 1 + 9, so 10 February 1977. An odd i gives both Marie and
        // F, as in the contact's row.
        db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, DateNaissance, CP, Situation, "
                                  "NbEnfants, Sexe, Fonction, ContenuCV) values (?, ?, ?, ?, ?, ?, 'M', 2, ?, "
                                  "'Comptable', ?)"),
                   {c.numSoc, c.numContact, QStringLiteral("NOM%1").arg(i),
                    i % 2 ? QStringLiteral("Marie") : QStringLiteral("Paul"),
                    QDateTime(QDate(1970 + i % 30, 1 + i % 12, 1 + i % 28), QTime(0, 0)),
                    QStringLiteral("69%1").arg(100 + i % 900), i % 2 ? QStringLiteral("F") : QStringLiteral("M"),
                    c.contenu});
        c.num = qint32(db.lastInsertId());
        // The candidate is moved away, so all its members must be set and its text inserted before
        // this.
        candidates.push_back(std::move(c));
    }
    const char* const familles[] = {"Compétences juridiques", "Compétences langages", "Domaines sectoriels",
                                    "Écoles et universités", "Métiers", "Diplômes et brevets", "Sociétés"};
    // The terms go to the seven families in turn. Every tenth is "Java", a word the CVs can
    // contain, while the "TermeN" ones are never in their vocabulary. As 10 and 7 share no factor,
    // every family gets "Java", and more than once: rows 0 and 70 both fall in the first.
    for (int i = 0; i < 600; ++i)
        db.execute(QStringLiteral("insert into Referentiel (Famille, Terme, Actif) values (?, ?, 1)"),
                   {QString::fromUtf8(familles[i % std::size(familles)]),
                    i % 10 == 0 ? QStringLiteral("Java") : QStringLiteral("Terme%1").arg(i)});
    db.commit();

    // The e-mail: about 6 KB of HTML and 40 tokens.
    const QString tokens[] = {
        QStringLiteral("#monnom#"), QStringLiteral("#monprenom#"), QStringLiteral("#masociete#"),
        QStringLiteral("#monadresse1#"), QStringLiteral("#moncp#"), QStringLiteral("#maville#"),
        QStringLiteral("#monemail#"), QStringLiteral("#masignature#"), QStringLiteral("#titre#"),
        QStringLiteral("#nom#"), QStringLiteral("#prenom#"), QStringLiteral("#email#"), QStringLiteral("#mobile#"),
        QStringLiteral("#remarquescont#"), QStringLiteral("#raisonsociale#"), QStringLiteral("#adresse1#"),
        QStringLiteral("#cp#"), QStringLiteral("#ville#"), QStringLiteral("#telephonedest#"),
        QStringLiteral("#siren#"), QStringLiteral("#ReferenceAO#"), QStringLiteral("#FonctionAO#"),
        QStringLiteral("#LieuAO#"), QStringLiteral("#TypeContratAO#"), QStringLiteral("#RaisonSocialeAO#"),
        QStringLiteral("#RemarquesAO#"), QStringLiteral("#NomCV#"), QStringLiteral("#PrenomCV#"),
        QStringLiteral("#FonctionCV#"), QStringLiteral("#Age#"), QStringLiteral("#Situation#"),
        QStringLiteral("#NbEnfants#"), QStringLiteral("#InitialesCV#"), QStringLiteral("#CPCV#"),
        QStringLiteral("#titrecv#"), QStringLiteral("#DepartementCV#"), QStringLiteral("#Competences#"),
        QStringLiteral("#Experience#"), QStringLiteral("#datelong#"), QStringLiteral("#date#")};
    QString html = QStringLiteral("<html><body style=\"font-family:Arial\"><table width=600 border=0 "
                                  "style=\"border-color:#808080\">");
    // The colour codes put hash signs in the text that do not open a token, as the styles of a
    // real e-mail do.
    const QString filler = QStringLiteral("<p style=\"color:#404040\">Nous revenons vers vous au sujet du poste "
                                          "dont nous avons parlé ; vous trouverez ci-dessous le profil.</p>\r\n");
    for (const QString& t : tokens)
        html += QStringLiteral("<tr><td class=\"l\">") + t + QStringLiteral("</td></tr>\r\n") + filler;
    // Sets a floor under the size if the token list gets shorter: the forty rows and their
    // paragraphs already exceed 6,000 characters.
    while (html.size() < 6000)
        html += filler;
    emailTemplate = html + QStringLiteral("</table></body></html>");
}

// Must be given the same candidate as the RemplacerTout() call that follows, or the published
// fields and the numbers passed would describe two people. It runs inside the timed loops, so its
// cost is part of their results. FormCV.Visible is left to the caller, which sets it once.
void publish(const Candidate& c)
{
    orv::ProgramState& s = orv::state();
    s.setField(QStringLiteral("FormCV.Num"), QString::number(c.num));
    s.setField(QStringLiteral("FormCV.NumSoc"), QString::number(c.numSoc));
    s.setField(QStringLiteral("FormCV.NumContact"), QString::number(c.numContact));
    s.setField(QStringLiteral("FormCV.ContenuCV"), c.contenu);
}

// Argument: the setting ChoixMEF (3: the CV sections through the section formatter).
void BM_MergeEmailPerCandidate(benchmark::State& st)
{
    orv::state().setField(QStringLiteral("FormCV.Visible"), true);
    orv::state().setSetting(QStringLiteral("ChoixMEF"), QString::number(st.range(0)));
    size_t i = 0;
    long before = 0;
    qint64 bytes = 0;
    // A digest of every merged text: a speed change must leave it as it was.
    quint32 digest = 0;
    // Started after the settings are written, so that only the loop is counted.
    orv::bench::CompteurInstructions instructions;
    instructions.demarrer();
    for (auto _ : st) {
        // The index wraps round the list: 20,000 passes over 10,000 candidates merge each of them
        // twice.
        const Candidate& c = candidates[i++ % candidates.size()];
        publish(c);
        const QString out = orv::RemplacerTout(emailTemplate, -1, c.numContact, 0, c.num, 0, false);
        bytes += out.size();
        // Depends on the order of the texts as well as on their content, and wraps at 32 bits. Two
        // digests can be compared only for the same number of passes and the same ChoixMEF.
        digest = digest * 31 + quint32(qHash(out));
        benchmark::DoNotOptimize(out);
        // The starting point is taken after 1,000 merges, so that what the first ones allocate
        // does not count as growth. A shorter run leaves it at zero and the counter is not
        // reported.
        if (i == 1000)
            before = orv::bench::residentKb();
    }
    instructions.rapporter(st, double(st.iterations()));
    st.SetItemsProcessed(st.iterations());
    // The usual layout (ChoixMEF 0) merges at least 3,000 candidates a second.
    if (st.range(0) == 0)
        st.counters["target_min_items_per_second"] = 3000;
    st.counters["out_chars"] = double(bytes) / double(st.iterations());
    // A double holds any 32-bit number exactly, so no digit of the digest is lost.
    st.counters["out_digest"] = double(digest);
    if (before)
        st.counters["rss_growth_kb_after_1000"] = double(orv::bench::residentKb() - before);
}
// The number of passes is fixed rather than chosen by the library, which would change the digest
// and the memory growth from run to run.
BENCHMARK(BM_MergeEmailPerCandidate)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Arg(0)->Arg(3);

// The same mailing with the CV renderer taken out (each section as escaped lines): what the
// merge itself and its reads cost.
void BM_MergeEmailWithoutRenderer(benchmark::State& st)
{
    orv::state().setField(QStringLiteral("FormCV.Visible"), true);
    // Set again because the previous benchmark ends with ChoixMEF at 3.
    orv::state().setSetting(QStringLiteral("ChoixMEF"), QStringLiteral("0"));
    // Has to be a copy: a reference would see the two hooks cleared below and there would be
    // nothing to restore.
    const orv::MergeWindowHooks saved = orv::mergeWindows();
    orv::mergeWindows().formaterCVHtml = nullptr;
    orv::mergeWindows().formaterSectionHtml = nullptr;
    size_t i = 0;
    for (auto _ : st) {
        const Candidate& c = candidates[i++ % candidates.size()];
        publish(c);
        benchmark::DoNotOptimize(orv::RemplacerTout(emailTemplate, -1, c.numContact, 0, c.num, 0, false));
    }
    // The benchmarks that follow, and any repetition, use the same global hooks, so they are put
    // back before returning.
    orv::mergeWindows() = saved;
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_MergeEmailWithoutRenderer)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_DictionaryFamilies(benchmark::State& st)
{
    orv::state().setField(QStringLiteral("FormCV.Visible"), true);
    orv::state().setSetting(QStringLiteral("ChoixMEF"), QStringLiteral("0"));
    // Each token after the first is a family name from buildBase() without its spaces: "Domaines
    // sectoriels" becomes #Domainessectoriels#. A family renamed there must be renamed here.
    const QString t = QStringLiteral("<p>#NomCV#</p><p>#Compétencesjuridiques#</p><p>#Compétenceslangages#</p>"
                                     "<p>#Domainessectoriels#</p><p>#Écolesetuniversités#</p><p>#Métiers#</p>"
                                     "<p>#Diplômesetbrevets#</p><p>#Sociétés#</p>");
    size_t i = 0;
    for (auto _ : st) {
        const Candidate& c = candidates[i++ % candidates.size()];
        publish(c);
        benchmark::DoNotOptimize(orv::RemplacerTout(t, -1, c.numContact, 0, c.num, 0, false));
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_DictionaryFamilies)->Unit(benchmark::kMicrosecond);

void BM_FinishMerge(benchmark::State& st)
{
    // The merge is done once, before the loop, so that only FinishMerge() is timed, on the same
    // input at each pass. The last two tokens appended are the same name, with its accents as
    // letters and then as HTML entities.
    publish(candidates.front());
    // A merged e-mail with a few tokens left over.
    const QString merged = orv::RemplacerTout(emailTemplate, -1, candidates.front().numContact, 0,
                                              candidates.front().num, 0, false)
                           + QStringLiteral("#TotalHT# #Compétencesréseau# #Comp&eacute;tencesr&eacute;seau#");
    for (auto _ : st)
        benchmark::DoNotOptimize(orv::FinishMerge(merged));
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_FinishMerge)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform when built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The template holds tokens for the date and the age; with today's date the merged texts, and
    // so their digest, would change from day to day.
    orv::Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    // The rendering context is fetched at each call and not captured here, since buildBase() has
    // not yet put the settings in the program state.
    orv::mergeWindows().formaterCVHtml = [](const QString& t, bool vue) {
        return orv::FormaterCVHtml(t, vue, orv::ContexteRenduCV::programme());
    };
    orv::mergeWindows().formaterSectionHtml = [](const QString& t) {
        return orv::FormaterSectionHtml(t, orv::ContexteRenduCV::programme().modele);
    };
    buildBase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orv::BaseCommune().close();
    return 0;
}
