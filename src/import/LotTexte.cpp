#include "import/LotTexte.h"

#include "database/EcrituresEnFond.h"
#include "import/LignesCandidats.h"
#include "import/RangsImport.h"
#include "shared/Helpers.h"
#include "shell/FormAssistImportFields.h"

#include <QRegularExpression>

#include <algorithm>
#include <condition_variable>
#include <optional>

namespace orv::import {

namespace {

// A company the lot creates is known by a number above every key until the lot is written.
constexpr qint64 kProvisoire = qint64(1) << 50;
// Texts a statement asks the base's rows for.
constexpr int kTextesParLecture = 200;

// The constant of the statement a value is bound as, when it is one of those ("NULL", an
// empty text, a zero); else nothing. A text is never bound as null, even one never set.
QString constanteLot(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isEmpty() ? QStringLiteral("''") : QString();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong() == 0 ? QStringLiteral("0") : QString();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QString() : QStringLiteral("NULL");
    case QMetaType::QDate:
        return v.toDate().isValid() ? QString() : QStringLiteral("NULL");
    default:
        return v.isValid() ? QString() : QStringLiteral("NULL");
    }
}

// Writes the rows (each a value per column); a column of the same constant in every row is
// written as that constant rather than bound at each row (most of a new company's forty
// columns are empty, and binding a value costs more than the base's reading of it).
bool ecrireLot(Database& db, const QString& table, const QStringList& colonnes, const QList<QVariantList>& lignes,
               QList<qint64>* cles)
{
    QStringList modele;
    QList<qsizetype> liees;
    for (qsizetype j = 0; j < colonnes.size(); ++j) {
        QString c = constanteLot(lignes.first().value(j));
        for (const QVariantList& l : lignes) {
            if (c.isEmpty())
                break;
            if (constanteLot(l.value(j)) != c)
                c.clear();
        }
        if (c.isEmpty())
            liees << j;
        modele << (c.isEmpty() ? QStringLiteral("?") : c);
    }
    QList<QVariantList> valeurs;
    valeurs.reserve(lignes.size());
    for (const QVariantList& l : lignes) {
        QVariantList v;
        v.reserve(liees.size());
        for (const qsizetype j : liees)
            v << l.value(j);
        valeurs << v;
    }
    // A lane writes a lot's run after another, each run's remainders of its own.
    InsertionMultiple ins(db, QStringLiteral("Insert into ") + table + QStringLiteral(" (") + colonnes.join(QStringLiteral(", ")) + u')',
                          modele, true);
    return ins.ecrire(valeurs, cles) && (!cles || cles->size() == lignes.size());
}

QString marquesLot(qsizetype n)
{
    QString m;
    for (qsizetype i = 0; i < n; ++i)
        m += i ? QStringLiteral(",?") : QStringLiteral("?");
    return m;
}

}

void NumerosLots::noter(qint64 provisoire, qint64 num)
{
    const std::lock_guard<std::mutex> verrou(m_);
    numeros_.insert(provisoire, num);
    provisoires_.insert(num, provisoire);
}

qint64 NumerosLots::numero(qint64 n) const
{
    if (n < kProvisoire)
        return n;
    const std::lock_guard<std::mutex> verrou(m_);
    return numeros_.value(n, -1);
}

qint64 NumerosLots::provisoire(qint64 num) const
{
    const std::lock_guard<std::mutex> verrou(m_);
    return provisoires_.value(num, 0);
}

VueLotTexte::VueLotTexte(Database& db) : db_(db), direct_(db)
{
    const auto preparerCles = [&](Cles& c, const QString& table, const QString& colonne) {
        c.colonne = std::make_unique<ClesColonne>(db, table, colonne);
        valide_ = valide_ && c.colonne->valide();
    };
    preparerCles(email_, QStringLiteral("Contacts"), QStringLiteral("Email"));
    preparerCles(raison_, QStringLiteral("Societes"), QStringLiteral("RaisonSociale"));
    preparerCles(cp_, QStringLiteral("Societes"), QStringLiteral("CP"));
    preparerCles(nom_, QStringLiteral("Contacts"), QStringLiteral("Nom"));
    preparerCles(prenom_, QStringLiteral("Contacts"), QStringLiteral("Prenom"));
}

bool VueLotTexte::valide() const
{
    return valide_;
}

VueLotTexte::Lot VueLotTexte::lotVide(const Lot& lot, bool apres)
{
    Lot l;
    l.premiereSociete = lot.premiereSociete + (apres ? lot.societes.size() : 0);
    l.premierContact = lot.premierContact + (apres ? lot.contacts.size() : 0);
    return l;
}

void VueLotTexte::reinitialiser()
{
    lot_ = lotVide(enVol_, true);
    societeDeLEmailBase_.clear();
    societesDuNomBase_.clear();
    baseLue_ = false;
}

void VueLotTexte::commencerLot()
{
    essai_ = true;
    incertain_ = false;
    nomsVoulus_ = false;
    for (Cles* c : {&email_, &raison_, &cp_, &nom_, &prenom_}) {
        c->connues.clear();
        c->demandees.clear();
    }
}

void VueLotTexte::oublier(bool enVol)
{
    if (enVol)
        enVol_ = lotVide(enVol_, false);
    lot_ = lotVide(enVol_, true);
}

void VueLotTexte::lotEcrit()
{
    // Its numbers go on: a company is known by one provisional number for the whole run.
    enVol_ = lotVide(enVol_, true);
}

bool VueLotTexte::duLotEnVol(qint64 num) const
{
    if (enVol_.societes.isEmpty())
        return false;
    const qint64 p = numeros_->provisoire(num) - kProvisoire;
    return p >= enVol_.premiereSociete && p < enVol_.premiereSociete + enVol_.societes.size();
}

void VueLotTexte::apprendre(const DefinitionImport& def, const LigneImport& l)
{
    // The look-ups' texts and those the row's new company and contact would keep.
    const QString email = l.valeur(def, u"EMAIL");
    cle(email_, email);
    cle(email_, email.trimmed());
    cle(email_, l.valeur(def, u"EMAIL CONTACT"));
    const QString nom = nomSocieteTexte(def, l);
    cle(raison_, nom);
    cle(raison_, nom.left(50));
    const QString cp = l.valeur(def, u"CP");
    cle(cp_, cp);
    cle(cp_, cp.left(5));
    cle(cp_, l.valeur(def, u"CP VILLE").left(5));
    // A contact is looked up by its name only in a row without an e-mail.
    if (email.isEmpty()) {
        nomsVoulus_ = true;
        cle(nom_, l.valeur(def, u"NOM"));
        cle(nom_, l.valeur(def, u"NOM").trimmed());
        cle(prenom_, l.valeur(def, u"PRENOM"));
    }
}

QByteArray VueLotTexte::cle(Cles& c, const QString& texte)
{
    if (const auto it = c.connues.constFind(texte); it != c.connues.cend())
        return *it;
    if (essai_) {
        c.demandees.insert(texte);
        return texte.toUtf8();
    }
    // A text the first walk did not meet: asked alone.
    QList<QByteArray> k;
    if (!c.colonne->cles({texte}, k) || k.size() != 1) {
        incertain_ = true;
        return texte.toUtf8();
    }
    c.connues.insert(texte, k[0]);
    return k[0];
}

bool VueLotTexte::demanderCles(Cles& c)
{
    const QStringList textes(c.demandees.cbegin(), c.demandees.cend());
    c.demandees.clear();
    QList<QByteArray> k;
    if (!c.colonne->cles(textes, k) || k.size() != textes.size())
        return false;
    for (qsizetype i = 0; i < textes.size(); ++i)
        c.connues.insert(textes[i], k[i]);
    return true;
}

bool VueLotTexte::lireBase()
{
    // Every texts' rows, as "col in (…)" finds them by the column's collation; each one then
    // goes to the look-ups of its key.
    const QStringList emails = email_.connues.keys();
    for (qsizetype debut = 0; debut < emails.size(); debut += kTextesParLecture) {
        const QStringList part = emails.mid(debut, kTextesParLecture);
        const bool ok = db_.readRows(QStringLiteral("select NumSoc, ") + email_.colonne->expressionCle()
                                         + QStringLiteral(" from Contacts where Email in (") + marquesLot(part.size())
                                         + QStringLiteral(") order by Num"),
                                     QVariantList(part.cbegin(), part.cend()), StatementForm::Native,
                                     [&](std::span<const QByteArrayView> c) {
                                         // The lot on its lane may be committed already: its
                                         // rows are those it keeps.
                                         if (duLotEnVol(c[0].toLongLong()))
                                             return true;
                                         const QByteArray k = email_.colonne->cleLue(c[1]);
                                         if (!societeDeLEmailBase_.contains(k))
                                             societeDeLEmailBase_.insert(k, c[0].toLongLong());
                                         return true;
                                     });
        if (!ok)
            return false;
    }
    const QStringList noms = raison_.connues.keys();
    for (qsizetype debut = 0; debut < noms.size(); debut += kTextesParLecture) {
        const QStringList part = noms.mid(debut, kTextesParLecture);
        const bool ok = db_.readRows(QStringLiteral("select Num, CP is null, ") + cp_.colonne->expressionCle() + QStringLiteral(", ")
                                         + raison_.colonne->expressionCle()
                                         + QStringLiteral(" from Societes where RaisonSociale in (")
                                         + marquesLot(part.size()) + QStringLiteral(") order by Num"),
                                     QVariantList(part.cbegin(), part.cend()), StatementForm::Native,
                                     [&](std::span<const QByteArrayView> c) {
                                         if (duLotEnVol(c[0].toLongLong()))
                                             return true;
                                         societesDuNomBase_[raison_.colonne->cleLue(c[3])].append(
                                             {c[0].toLongLong(), c[1] == "1", cp_.colonne->cleLue(c[2])});
                                         return true;
                                     });
        if (!ok)
            return false;
    }
    baseLue_ = true;
    return true;
}

bool VueLotTexte::preparer()
{
    essai_ = false;
    incertain_ = false;
    reinitialiser();
    // The empty postcode's key is every look-up's.
    cp_.demandees.insert(QStringLiteral(""));
    const bool serveur = db_.isMySql();
    for (Cles* c : {&email_, &raison_, &cp_, &nom_, &prenom_})
        if ((!serveur || (c != &email_ && c != &raison_)) && !demanderCles(*c))
            return false;
    return serveur ? lireServeur() : lireBase();
}

bool VueLotTexte::lireServeur()
{
    // The e-mails' and names' keys and their rows in one statement each: the server looks each
    // text up in the column's index, where a list of "in (…)" made it weigh every text's range
    // first (up to a third of a second a lot, while lanes were writing the same tables).
    // Rows come in no order, and once for each text of their key: the lowest number wins, as
    // "order by Num" had it.
    const QStringList emails(email_.demandees.cbegin(), email_.demandees.cend());
    email_.demandees.clear();
    QHash<QByteArray, std::pair<qint64, qint64>> premiers;  // the first contact's number and company
    QList<QByteArray> k;
    bool ok = email_.colonne->clesEtLignes(emails, k, QStringLiteral("Contacts"), QStringLiteral("Num, NumSoc"), false,
                                           [&](const QByteArray& cle, std::span<const QByteArrayView> c) {
                                               const qint64 numSoc = c[1].toLongLong();
                                               // The lot on its lane may be committed already:
                                               // its rows are those it keeps.
                                               if (duLotEnVol(numSoc))
                                                   return;
                                               const qint64 num = c[0].toLongLong();
                                               const auto it = premiers.find(cle);
                                               if (it == premiers.end())
                                                   premiers.insert(cle, {num, numSoc});
                                               else if (num < it->first)
                                                   *it = {num, numSoc};
                                           });
    if (!ok || k.size() != emails.size())
        return false;
    for (qsizetype i = 0; i < emails.size(); ++i)
        email_.connues.insert(emails[i], k[i]);
    for (auto it = premiers.cbegin(); it != premiers.cend(); ++it)
        societeDeLEmailBase_.insert(it.key(), it->second);

    const QStringList noms(raison_.demandees.cbegin(), raison_.demandees.cend());
    raison_.demandees.clear();
    QHash<QByteArray, QHash<qint64, SocieteBase>> parNom;
    ok = raison_.colonne->clesEtLignes(noms, k, QStringLiteral("Societes"),
                                       QStringLiteral("Num, s.CP is null, ") + cp_.colonne->expressionCle(QStringLiteral("s.")),
                                       false, [&](const QByteArray& cle, std::span<const QByteArrayView> c) {
                                           const qint64 num = c[0].toLongLong();
                                           if (!duLotEnVol(num))
                                               parNom[cle].insert(num, {num, c[1] == "1", cp_.colonne->cleLue(c[2])});
                                       });
    if (!ok || k.size() != noms.size())
        return false;
    for (qsizetype i = 0; i < noms.size(); ++i)
        raison_.connues.insert(noms[i], k[i]);
    for (auto it = parNom.cbegin(); it != parNom.cend(); ++it) {
        QList<SocieteBase> l = it->values();
        std::sort(l.begin(), l.end(), [](const SocieteBase& a, const SocieteBase& b) { return a.num < b.num; });
        societesDuNomBase_.insert(it.key(), std::move(l));
    }
    baseLue_ = true;
    return true;
}

qint64 VueLotTexte::societeDuContact(const QString& email)
{
    const QByteArray k = cle(email_, email);
    if (!essai_) {
        if (const auto it = societeDeLEmailBase_.constFind(k); it != societeDeLEmailBase_.cend())
            return *it;
    }
    if (const auto it = enVol_.societeParEmail.constFind(k); it != enVol_.societeParEmail.cend())
        return *it;
    return lot_.societeParEmail.value(k, -1);
}

qint64 VueLotTexte::societeDeNom(const QString& nom, const QString& cp)
{
    // "? = ''" compares in the connection's collation: a postcode of blanks is left to the base.
    if (!essai_ && !cp.isEmpty() && cp.count(u' ') == cp.size())
        incertain_ = true;
    const QByteArray k = cle(raison_, nom);
    const QByteArray kCp = cle(cp_, cp);
    const QByteArray kVide = cle(cp_, QStringLiteral(""));
    const auto cpVa = [&](bool nul, const QByteArray& stocke) {
        return nul || cp.isEmpty() || stocke == kCp || stocke == kVide;
    };
    if (!essai_) {
        for (const SocieteBase& s : societesDuNomBase_.value(k))
            if (cpVa(s.cpNul, s.cleCp))
                return s.num;
    }
    if (const qint64 n = societeDuLot(enVol_, k, kCp, kVide, cp); n != -1)
        return n;
    return societeDuLot(lot_, k, kCp, kVide, cp);
}

qint64 VueLotTexte::societeDuLot(const Lot& lot, const QByteArray& k, const QByteArray& kCp, const QByteArray& kVide,
                                 const QString& cp) const
{
    for (const qsizetype i : lot.societesParNom.value(k)) {
        const SocieteLot& s = lot.societesLot[i];
        if (s.cp.isNull() || cp.isEmpty() || s.cleCp == kCp || s.cleCp == kVide)
            return kProvisoire + lot.premiereSociete + i;
    }
    return -1;
}

qint64 VueLotTexte::contactDeLEmail(const QString& email)
{
    const QByteArray k = cle(email_, email);
    if (!essai_ && societeDeLEmailBase_.contains(k))
        return 1;
    return enVol_.societeParEmail.contains(k) || lot_.societeParEmail.contains(k) ? 1 : -1;
}

qint64 VueLotTexte::contactDuNom(const QString& nom, const QString& prenom)
{
    // The lot handed over keyed its contacts' names only if one of its rows asked them.
    if (!essai_ && (!nomsVoulus_ || (!enVol_.contacts.isEmpty() && !enVol_.nomsVoulus)))
        incertain_ = true;
    const QByteArray kNom = cle(nom_, nom);
    const QByteArray kPrenom = cle(prenom_, prenom);
    if (!essai_) {
        const qint64 n = direct_.contactDuNom(nom, prenom);
        if (n != -1)
            return n;
    }
    const QByteArray kCle = kNom + '\0' + kPrenom;
    return enVol_.contactsParNom.contains(kCle) || lot_.contactsParNom.contains(kCle) ? 1 : -1;
}

qint64 VueLotTexte::inserer(const QString& table, const QMap<QString, QVariant>& r, bool* ok)
{
    *ok = true;
    const auto texte = [&r](const QString& colonne) {
        const QVariant v = r.value(colonne);
        if (constanteLot(v) == u"NULL")
            return QString();
        const QString t = v.toString();
        return t.isNull() ? QStringLiteral("") : t;
    };
    if (table == u"Societes") {
        lot_.societes << r;
        lot_.societesLot.append({texte(QStringLiteral("RaisonSociale")), texte(QStringLiteral("CP")), {}});
        // The texts the later rows compare with it are keyed with the others'.
        SocieteLot& s = lot_.societesLot.last();
        if (!s.nom.isNull())
            lot_.societesParNom[cle(raison_, s.nom)] << lot_.societesLot.size() - 1;
        if (!s.cp.isNull())
            s.cleCp = cle(cp_, s.cp);
        return kProvisoire + lot_.premiereSociete + lot_.societes.size() - 1;
    }
    lot_.contacts << r;
    lot_.contactsLot.append({r.value(QStringLiteral("NumSoc")).toLongLong(), texte(QStringLiteral("Email")),
                             texte(QStringLiteral("Nom")), texte(QStringLiteral("Prenom"))});
    const ContactLot& c = lot_.contactsLot.last();
    if (!c.email.isNull()) {
        const QByteArray k = cle(email_, c.email);
        if (!lot_.societeParEmail.contains(k) && !enVol_.societeParEmail.contains(k))
            lot_.societeParEmail.insert(k, c.numSoc);  // the first contact's
    }
    if (nomsVoulus_ && !essai_ && !c.nom.isNull() && !c.prenom.isNull())
        lot_.contactsParNom.insert(cle(nom_, c.nom) + '\0' + cle(prenom_, c.prenom));
    return kProvisoire + lot_.premierContact + lot_.contacts.size() - 1;
}

bool VueLotTexte::memeTexteEvenement(const QString& colonne, const QString& a, const QString& b)
{
    if (a == b)
        return true;
    if (!db_.isMySql()) {
        ClesColonne cles(db_, QStringLiteral("Evenements"), colonne);
        QList<QByteArray> k;
        if (!cles.cles({a, b}, k) || k.size() != 2) {
            incertain_ = true;
            return false;
        }
        return k[0] == k[1];
    }
    // Rare (one company, one time, one author): the server compares the two texts itself.
    static const QRegularExpression nomCollation(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString collation = db_.columnCollation(QStringLiteral("Evenements"), colonne);
    if (!nomCollation.match(collation).hasMatch()) {
        incertain_ = true;
        return false;
    }
    const QString expr = QStringLiteral("(convert(? using %1) collate %2)").arg(collation.section(u'_', 0, 0), collation);
    const QVariant v = db_.scalar(QStringLiteral("select ") + expr + QStringLiteral(" = ") + expr, {a, b}, StatementForm::Native);
    if (!v.isValid()) {
        db_.clearError();
        incertain_ = true;
        return false;
    }
    return v.toInt() == 1;
}

bool VueLotTexte::evenementConnu(qint64 numSoc, const QDateTime& quand, const QString& utilisateur, const QString& texte)
{
    if (essai_)
        return false;
    if (numSoc < kProvisoire && direct_.evenementConnu(numSoc, quand, utilisateur, texte))
        return true;
    return evenementDuLot(enVol_, numSoc, quand, utilisateur, texte)
           || evenementDuLot(lot_, numSoc, quand, utilisateur, texte);
}

bool VueLotTexte::evenementDuLot(const Lot& lot, qint64 numSoc, const QDateTime& quand, const QString& utilisateur,
                                 const QString& texte)
{
    const int msQuand = quand.time().msecsSinceStartOfDay();
    for (const qsizetype i : lot.evenementsParSociete.value(numSoc)) {
        const EvenementLot& e = lot.evenements[i];
        // The embedded base keeps a day and a time as texts of two forms.
        if (e.date.typeId() == QMetaType::QDate && !db_.isMySql() && e.date.toDate() == quand.date()) {
            incertain_ = true;
            continue;
        }
        const QDate jour = e.date.typeId() == QMetaType::QDate ? e.date.toDate() : e.quand.date();
        const int ms = e.date.typeId() == QMetaType::QDate ? 0 : e.quand.time().msecsSinceStartOfDay();
        if (jour != quand.date() || ms / 1000 != msQuand / 1000)
            continue;
        if (ms != msQuand) {
            incertain_ = true;
            continue;
        }
        if (memeTexteEvenement(QStringLiteral("Utilisateur"), e.utilisateur, utilisateur)
            && memeTexteEvenement(QStringLiteral("Detail"), e.texte, texte))
            return true;
    }
    return false;
}

bool VueLotTexte::insererEvenement(qint64 numSoc, const QVariant& quand, const QVariant& creation,
                                   const QString& utilisateur, const QString& texte)
{
    lot_.evenementsParSociete[numSoc] << lot_.evenements.size();
    lot_.evenements.append({numSoc, quand.typeId() == QMetaType::QDateTime ? quand.toDateTime() : QDateTime(), quand, creation,
                        utilisateur, texte});
    return true;
}

namespace {

// What a lot's write takes with it: its rows, their companies by provisional numbers.
struct RangsLot {
    QList<qint64> provisoires;  // the companies'
    QList<QMap<QString, QVariant>> societes, contacts;
    QList<QVariantList> evenements;  // the company, the day, the creation, the author, the text
};

// Where the writes of one lot's runs stand, for the run after each: how many of its tables it
// inserted (at which try), and whether it is over, committed or not. Each table numbers its
// rows as they are inserted: a run inserts a table's rows once the run before it inserted
// its own, and they are numbered in the file's order.
struct OrdreLot {
    struct Run {
        int essai = 0;
        int tables = 0;
        bool fini = false, commis = false;
    };
    std::mutex m;
    std::condition_variable change;
    std::vector<Run> runs;

    // Run k begins a try.
    void commencer(size_t k)
    {
        const std::lock_guard<std::mutex> verrou(m);
        ++runs[k].essai;
        runs[k].tables = 0;
    }
    // Run k inserted its rows of `table` (counted from 1).
    void inseree(size_t k, int table)
    {
        {
            const std::lock_guard<std::mutex> verrou(m);
            runs[k].tables = table;
        }
        change.notify_all();
    }
    // Waits until the run before k inserted its rows of `table` (0: until it is over and
    // committed) at the try `essai` noted the first time (0 then); false when it failed or
    // went again under other numbers.
    bool attendre(size_t k, int table, int& essai)
    {
        if (k == 0)
            return true;
        std::unique_lock<std::mutex> verrou(m);
        const Run& avant = runs[k - 1];
        change.wait(verrou, [&] { return avant.fini || (table > 0 && avant.tables >= table); });
        if (essai == 0)
            essai = avant.essai;
        if (avant.essai != essai)
            return false;
        return table > 0 ? avant.tables >= table : avant.commis;
    }
    void finir(size_t k, bool commis)
    {
        {
            const std::lock_guard<std::mutex> verrou(m);
            runs[k].fini = true;
            runs[k].commis = commis;
        }
        change.notify_all();
    }
};

// Each table's rows name the same columns (a new row of the schema, then the row's values).
bool lignesDe(const QList<QMap<QString, QVariant>>& rangs, QStringList& colonnes, QList<QVariantList>& lignes)
{
    colonnes = rangs.isEmpty() ? QStringList() : rangs.first().keys();
    lignes.reserve(rangs.size());
    for (const QMap<QString, QVariant>& r : rangs) {
        if (r.size() != colonnes.size())
            return false;
        QVariantList l;
        l.reserve(r.size());
        qsizetype i = 0;
        for (auto it = r.cbegin(); it != r.cend(); ++it, ++i) {
            if (it.key() != colonnes[i])
                return false;
            l << it.value();
        }
        lignes << l;
    }
    return true;
}

// A company's base number in a write; false for a new one no earlier write noted (its row
// would name no company).
bool numeroter(QVariant& v, const NumerosLots& numeros)
{
    const qint64 n = numeros.numero(v.toLongLong());
    v = n;
    return n != -1;
}

// The companies first, their numbers noted, then the contacts and events that name them. Run
// again whole after a conflict, it notes the numbers of its new try. With `ordre`, run `k` of
// a lot: each table's rows inserted after the run before it inserted its own, and committed
// after it.
bool ecrireRangs(Database& db, const RangsLot& lot, NumerosLots& numeros, OrdreLot* ordre, size_t k)
{
    int essaiAvant = 0;
    const auto attendre = [&](int table) { return !ordre || ordre->attendre(k, table, essaiAvant); };
    const auto inseree = [&](int table) {
        if (ordre)
            ordre->inseree(k, table);
    };
    if (ordre)
        ordre->commencer(k);
    QStringList colonnes;
    QList<QVariantList> lignes;
    QList<qint64> cles;
    if (!lignesDe(lot.societes, colonnes, lignes) || !attendre(1))
        return false;
    if (!lignes.isEmpty() && !ecrireLot(db, QStringLiteral("Societes"), colonnes, lignes, &cles))
        return false;
    for (qsizetype i = 0; i < cles.size(); ++i)
        numeros.noter(lot.provisoires[i], cles[i]);
    inseree(1);
    lignes.clear();
    if (!lignesDe(lot.contacts, colonnes, lignes))
        return false;
    if (!lignes.isEmpty()) {
        const qsizetype iNumSoc = colonnes.indexOf(QStringLiteral("NumSoc"));
        if (iNumSoc < 0)
            return false;
        for (QVariantList& l : lignes)
            if (!numeroter(l[iNumSoc], numeros))
                return false;
    }
    if (!attendre(2) || (!lignes.isEmpty() && !ecrireLot(db, QStringLiteral("Contacts"), colonnes, lignes, nullptr)))
        return false;
    inseree(2);
    lignes = lot.evenements;
    for (QVariantList& l : lignes)
        if (!numeroter(l[0], numeros))
            return false;
    if (!attendre(3)
        || (!lignes.isEmpty()
            && !ecrireLot(db, QStringLiteral("Evenements"),
                          {QStringLiteral("NumSoc"), QStringLiteral("DateEvenement"), QStringLiteral("DateCreationEvt"),
                           QStringLiteral("Utilisateur"), QStringLiteral("Detail")},
                          lignes, nullptr)))
        return false;
    inseree(3);
    // The run before committed under the numbers this one wrote, or this one goes back.
    return attendre(0);
}

}

int VueLotTexte::commencerLigne(int i, int n)
{
    const int v = n > 0 ? int(qint64(i) * voies_ / n) : 0;
    while (lot_.debutsVoies.size() <= v)
        lot_.debutsVoies.append({lot_.societes.size(), lot_.contacts.size(), lot_.evenements.size()});
    return v;
}

QList<VueLotTexte::EcritureLot> VueLotTexte::confierLot()
{
    // Each lane's run: from its beginning to the next one's.
    std::vector<std::shared_ptr<RangsLot>> parts;
    std::vector<int> voiesParts;
    const qsizetype nVoies = qMax<qsizetype>(1, lot_.debutsVoies.size());
    for (qsizetype v = 0; v < nVoies; ++v) {
        const auto debut = [&](qsizetype w, size_t t) -> qsizetype {
            if (w >= lot_.debutsVoies.size())
                return t == 0 ? lot_.societes.size() : t == 1 ? lot_.contacts.size() : lot_.evenements.size();
            return lot_.debutsVoies[w][t];
        };
        const qsizetype d0 = v < lot_.debutsVoies.size() ? debut(v, 0) : 0, f0 = debut(v + 1, 0);
        const qsizetype d1 = v < lot_.debutsVoies.size() ? debut(v, 1) : 0, f1 = debut(v + 1, 1);
        const qsizetype d2 = v < lot_.debutsVoies.size() ? debut(v, 2) : 0, f2 = debut(v + 1, 2);
        if (d0 == f0 && d1 == f1 && d2 == f2)
            continue;
        auto r = std::make_shared<RangsLot>();
        for (qsizetype i = d0; i < f0; ++i) {
            r->provisoires << kProvisoire + lot_.premiereSociete + i;
            r->societes << lot_.societes[i];
        }
        for (qsizetype i = d1; i < f1; ++i)
            r->contacts << lot_.contacts[i];
        for (qsizetype i = d2; i < f2; ++i) {
            const EvenementLot& e = lot_.evenements[i];
            r->evenements << QVariantList{e.numSoc, e.date, e.creation, e.utilisateur, e.texte};
        }
        parts.push_back(std::move(r));
        voiesParts.push_back(int(v));
    }
    lot_.nomsVoulus = nomsVoulus_;
    enVol_ = std::move(lot_);
    oublier(false);
    QList<EcritureLot> ecritures;
    std::shared_ptr<OrdreLot> ordre;
    if (parts.size() > 1) {
        ordre = std::make_shared<OrdreLot>();
        ordre->runs.resize(parts.size());
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        EcritureLot e{voiesParts[k],
                      [rangs = parts[k], numeros = numeros_, ordre, k](Database& db) {
                          return ecrireRangs(db, *rangs, *numeros, ordre.get(), k);
                      },
                      {}};
        if (ordre)
            e.issue = [ordre, k](bool commis) { ordre->finir(k, commis); };
        ecritures.append(std::move(e));
    }
    return ecritures;
}

bool VueLotTexte::ecrire(QList<QList<qint64>*> creees)
{
    // In the caller's transaction: the runs one after the other, each told to the next as
    // committed (they are, with the transaction).
    for (const auto& e : confierLot()) {
        if (!e.ecrire(db_))
            return false;
        if (e.issue)
            e.issue(true);
    }
    lotEcrit();
    for (QList<qint64>* l : creees)
        for (qint64& n : *l)
            n = numeros_->numero(n);
    return true;
}
namespace {

// The lanes of a server's lots. Each table takes the runs one after the other (numbered in
// the file's order, as one row at a time numbers them: the first company of a name, the first
// contact of an address are those of lowest number) while the other tables take the other
// runs beside it: the longest table's inserts, the events', bound a lot's write.
constexpr int kVoiesLots = 4;

}

BlocsLignesImport::BlocsLignesImport() = default;
BlocsLignesImport::~BlocsLignesImport() = default;

bool BlocsLignesImport::parLots(Database& db, const DefinitionImport& def, MoteurImport moteur)
{
    voies_.reset();
    vue_.reset();
    enVol_ = false;
    const bool lots = moteur == MoteurImport::Texte && def.nbCols >= 3 && !def.modeCandidats && !def.modeFinance
                      && !FormVisible(::orv::fields::FormAssistImport::Window) && InsertionMultiple::clesConsecutives(db)
                      && VueLotTexte(db).valide();
    // A server runs a connection's statements one after the other: a lot's many-row inserts
    // go to connections of their own, a run of its rows on each, while the next lot is read
    // and looked up.
    if (lots && db.isMySql()) {
        base_ = &db;
        vue_ = std::make_unique<VueLotTexte>(db);
        voies_ = std::make_unique<EcrituresEnFond>(db, kVoiesLots);
        vue_->repartir(voies_->voies());
    }
    return lots;
}

bool BlocsLignesImport::confierLot()
{
    if (!voies_)
        return false;
    utilisateurAvantEnVol_ = utilisateurAvantLot_;
    voiesEnVol_ = voiesLot_;
    auto ecrites = std::make_shared<std::vector<char>>(size_t(voies_->voies()), char(1));
    voiesEcrites_ = ecrites;
    enVol_ = true;
    // A write refused here (one before it failed) is told as not written when the lot is waited for.
    for (VueLotTexte::EcritureLot& e : vue_->confierLot()) {
        const int v = e.voie;
        (*ecrites)[size_t(v)] = 0;
        // Refused, it is not begun: the runs after it, refused too, wait for nothing.
        voies_->confier(v, std::move(e.ecrire), [ecrites, v] { (*ecrites)[size_t(v)] = 1; }, std::move(e.issue));
    }
    return true;
}

bool BlocsLignesImport::attendreLot(QList<ResultatLigne>& resultats, QList<bool>& ecrites, DbError& echec)
{
    ecrites = QList<bool>(resultats.size(), true);
    if (!voies_ || !enVol_)
        return true;
    enVol_ = false;
    const bool ok = voies_->attendre();
    // A run may take what the runs before it wrote: its rows are in once those runs are too.
    std::vector<char>& parVoie = *voiesEcrites_;
    for (size_t v = 1; v < parVoie.size(); ++v)
        parVoie[v] = char(parVoie[v] && parVoie[v - 1]);
    for (qsizetype i = 0; i < resultats.size(); ++i) {
        ecrites[i] = parVoie[size_t(voiesEnVol_.value(i))] != 0;
        for (qint64& n : resultats[i].societesCreees)
            n = vue_->numero(n);
    }
    if (!ok) {
        echec = voies_->echec();
        return false;
    }
    vue_->lotEcrit();
    return true;
}

void BlocsLignesImport::oublierLots(bool enVol)
{
    if (!vue_)
        return;
    vue_->oublier(enVol);
    utilisateurEvenement_ = enVol ? utilisateurAvantEnVol_ : utilisateurAvantLot_;
    // Lanes take no write after one failed: the next lots go to new ones.
    if (enVol && base_)
        voies_ = std::make_unique<EcrituresEnFond>(*base_, kVoiesLots);
}

bool BlocsLignesImport::traiterLot(Database& db, const DefinitionImport& def, const QList<LigneImport>& lignes,
                                   MoteurImport moteur, QList<ResultatLigne>& resultats,
                                   const std::function<void(int)>& avantLigne)
{
    resultats.clear();
    // The assistant may have opened between two lots: its rows are named otherwise.
    if (FormVisible(::orv::fields::FormAssistImport::Window))
        return false;
    std::optional<VueLotTexte> locale;
    if (!vue_)
        locale.emplace(db);
    VueLotTexte& vue = vue_ ? *vue_ : *locale;
    const QString utilisateur = utilisateurEvenement_;
    utilisateurAvantLot_ = utilisateur;
    vue.commencerLot();
    societes.acces = &vue;
    struct FinAcces {
        BlocsSocietes& s;
        ~FinAcces() { s.acces = nullptr; }
    } finAcces{societes};

    for (const LigneImport& l : lignes)
        vue.apprendre(def, l);
    bool ok = vue.preparer();
    voiesLot_.clear();
    for (int i = 0; ok && i < lignes.size(); ++i) {
        avantLigne(i);
        voiesLot_ << vue.commencerLigne(i, int(lignes.size()));
        resultats << traiterLigne(db, def, lignes[i], moteur);
        ok = resultats.last().ok;
    }
    ok = ok && !vue.incertain();
    // On lanes, the lot is written once handed over.
    if (ok && !vue_) {
        QList<QList<qint64>*> creees;
        for (ResultatLigne& r : resultats)
            creees << &r.societesCreees;
        ok = vue.ecrire(creees);
    }
    if (!ok) {
        utilisateurEvenement_ = utilisateur;
        resultats.clear();
    }
    return ok;
}

}
