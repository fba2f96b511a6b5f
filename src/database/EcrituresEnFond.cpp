#include "database/EcrituresEnFond.h"

#include "database/LotTransaction.h"
#include "database/TransactionEntiere.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace orv {

struct EcrituresEnFond::Etat {
    struct Travail {
        qint64 rang = 0;
        Ecriture ecrire;
        std::function<void(bool)> issue;
    };
    struct Voie {
        Database db;  // made on the caller's thread, opened and used on the lane's only
        std::deque<Travail> file;
        std::thread fil;
    };

    std::mutex m;
    std::condition_variable travail, fin;
    std::vector<Voie> voies;
    qint64 confies = 0;  // writes handed over, numbered from 0 in that order
    qint64 finis = 0;    // writes ended (gone through, failed or never begun)
    std::map<qint64, std::function<void()>> faits;  // those that went through, by their number
    DbError echec;
    bool arret = false;   // a write failed: no write is begun any more
    bool fermer = false;  // the lanes end once their files are empty

    void executer(size_t n)
    {
        Database db = voies[n].db;
        bool ouverte = false;
        std::unique_ptr<LotTransaction> lot;
        for (;;) {
            Travail t;
            {
                std::unique_lock<std::mutex> verrou(m);
                travail.wait(verrou, [&] { return fermer || !voies[n].file.empty(); });
                if (voies[n].file.empty())
                    break;
                t = std::move(voies[n].file.front());
                voies[n].file.pop_front();
                if (arret) {
                    faits.erase(t.rang);
                    if (t.issue) {
                        verrou.unlock();
                        t.issue(false);
                        verrou.lock();
                    }
                    ++finis;
                    fin.notify_all();
                    continue;
                }
            }
            bool ok = false;
            if (!ouverte) {
                ouverte = db.open();
                if (ouverte)
                    lot = std::make_unique<LotTransaction>(db);
            }
            DbError e;
            // A write the server took back for a conflict with another writer (another lane
            // among them) is run again whole.
            for (RepriseTransaction reprise; ouverte;) {
                ok = lot->commencer() && t.ecrire(db) && lot->valider();
                e = db.lastError();
                if (ok)
                    break;
                lot->annuler();
                if (!reprise.encore(e))
                    break;
            }
            if (!ouverte)
                e = db.lastError();
            {
                std::lock_guard<std::mutex> verrou(m);
                if (!ok && !arret) {
                    arret = true;
                    echec = e.isError() ? e : DbError::make(1, QStringLiteral("L'écriture n'a pu être faite."));
                }
            }
            // The failure noted first: a write that waited for this one and fails with it is
            // not taken for the cause. Told before the write counts as ended, so that the
            // caller's wait finds it heard.
            if (t.issue)
                t.issue(ok);
            std::lock_guard<std::mutex> verrou(m);
            if (!ok)
                faits.erase(t.rang);
            ++finis;
            fin.notify_all();
        }
        lot.reset();
        db.close();
        voies[n].db = Database();
    }
};

EcrituresEnFond::EcrituresEnFond(const Database& db, int voies) : d_(std::make_unique<Etat>())
{
    // The embedded base takes one writer at a time.
    d_->voies = std::vector<Etat::Voie>(size_t(db.isMySql() ? qMax(1, voies) : 1));
    for (Etat::Voie& v : d_->voies)
        v.db = db.newConnection();
    for (size_t i = 0; i < d_->voies.size(); ++i)
        d_->voies[i].fil = std::thread([this, i] { d_->executer(i); });
}

EcrituresEnFond::~EcrituresEnFond()
{
    {
        std::lock_guard<std::mutex> verrou(d_->m);
        d_->fermer = true;
    }
    d_->travail.notify_all();
    for (Etat::Voie& v : d_->voies)
        v.fil.join();
}

int EcrituresEnFond::voies() const { return int(d_->voies.size()); }

bool EcrituresEnFond::confier(int voie, Ecriture ecrire, std::function<void()> fait, std::function<void(bool)> issue)
{
    {
        std::lock_guard<std::mutex> verrou(d_->m);
        if (d_->arret)
            return false;
        const qint64 rang = d_->confies++;
        d_->faits.emplace(rang, std::move(fait));
        d_->voies[size_t(voie) % d_->voies.size()].file.push_back({rang, std::move(ecrire), std::move(issue)});
    }
    d_->travail.notify_all();
    return true;
}

bool EcrituresEnFond::attendre()
{
    std::map<qint64, std::function<void()>> faits;
    bool ok = false;
    {
        std::unique_lock<std::mutex> verrou(d_->m);
        d_->fin.wait(verrou, [&] { return d_->finis == d_->confies; });
        faits.swap(d_->faits);
        ok = !d_->arret;
    }
    for (auto& [rang, fait] : faits)
        if (fait)
            fait();
    return ok;
}

DbError EcrituresEnFond::echec() const
{
    std::lock_guard<std::mutex> verrou(d_->m);
    return d_->echec;
}

}
