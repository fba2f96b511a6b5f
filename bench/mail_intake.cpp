// The mail engine on the embedded base: analysis and storage of 2,000 received messages
// (each a row and its .eml file), then the walk of 2,000 stored messages into a base of
// 100,000 contacts (sender search, reception event, mark). The counters give messages a
// second.
#include "database/Database.h"
#include "mail/AnalyserDonnees.h"
#include "mail/MailBase.h"
#include "mail/MajBaseCourrier.h"
#include "platform/MimeMessage.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace orv;

QByteArray message(int n)
{
    const QDateTime date = QDateTime(QDate(2026, 12, 14), QTime(8, 0)).addSecs(n);
    QByteArray m = "From: Expediteur " + QByteArray::number(n) + " <exp" + QByteArray::number(n % 3000)
                 + "@societe" + QByteArray::number(n % 500) + ".fr>\r\n";
    m += "To: recrutement@cabinet.fr\r\nSubject: Message " + QByteArray::number(n) + "\r\n";
    m += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "Message-ID: <" + QByteArray::number(n) + "@bench.fr>\r\nMIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n";
    for (int i = 0; i < 20; ++i)
        m += "Bonjour, voici une ligne du message de suivi commercial numero " + QByteArray::number(i) + ".\r\n";
    // One message in four carries an attachment, so 500 of a lot of 2,000; its 3,000 base64
    // characters decode to 2,250 bytes.
    if (n % 4 == 0)
        m += "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"cv.pdf\"\r\n"
             "Content-Transfer-Encoding: base64\r\n\r\n" + QByteArray(3000, 'A') + "\r\n";
    return m + "--b--\r\n";
}

// Sets the process-wide program state and mail base for its lifetime, so only one may live at a
// time. The folder is declared before the database, so it is destroyed after it.
struct Base {
    QTemporaryDir dir;
    Database db;
    Base()
    {
        state().reset();
        state().Chemin = dir.path();
        state().Utilisateur = QStringLiteral("Bench");
        state().setSetting(QStringLiteral("EmailSociete"), QStringLiteral("recrutement@cabinet.fr"));
        QDir().mkpath(dir.path() + QStringLiteral("/PJ/Emails"));
        SqliteTarget t;
        t.path = dir.path() + QStringLiteral("/Lumacontact.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        db.open();
        mail::setBaseCourrier(db);
    }
    ~Base()
    {
        // The shared mail base is replaced by an empty one before this connection closes, so the
        // mail code isn't left pointing at a closed base.
        mail::setBaseCourrier(Database());
        db.close();
    }
    void stocker(int premier, int nombre)
    {
        for (int n = premier; n < premier + nombre; ++n) {
            platform::MimeMessage m;
            m.loadBytes(message(n));
            m.setUidl(QStringLiteral("u%1").arg(n));
            AnalyserDonnees(m, QString());
        }
    }
};

void BM_AnalyseEtStockage(benchmark::State& state)
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    // Numbering runs on across iterations (0 to 1999, then 2000 to 3999), though each iteration
    // stores into a fresh base.
    int premier = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Base base;
        state.ResumeTiming();
        base.stocker(premier, 2000);
        premier += 2000;
    }
    state.counters["messages/s"] = benchmark::Counter(2000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    Clock::useSystem();
}
BENCHMARK(BM_AnalyseEtStockage)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ParcoursCentMilleContacts(benchmark::State& state)
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    for (auto _ : state) {
        state.PauseTiming();
        Base base;
        // One transaction holds all 110,000 inserts, which spares SQLite a commit per row.
        base.db.beginTransaction();
        for (int s = 0; s < 10000; ++s)
            base.db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values (?)"), {QStringLiteral("SOCIETE %1").arg(s)});
        // Contact c goes to company 1 + c % 10000, which counts on the fresh base numbering
        // companies from 1: contact 12345 belongs to company 2346.
        for (int c = 0; c < 100000; ++c)
            base.db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom, Email) values (?, ?, ?)"),
                            {1 + c % 10000, QStringLiteral("Contact %1").arg(c),
                             QStringLiteral("exp%1@societe%2.fr").arg(c).arg(c % 500)});
        base.db.commit();
        // Storing happens with the clock paused, so only the walk is timed; messages 0 to 1999
        // have the addresses of contacts 0 to 1999.
        base.stocker(0, 2000);
        state.ResumeTiming();
        MAJbaseCourrier();
    }
    state.counters["messages/s"] = benchmark::Counter(2000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    Clock::useSystem();
}
BENCHMARK(BM_ParcoursCentMilleContacts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}
