#include "import/LotTexte.h"

#include "import/LignesCandidats.h"
#include "import/RangsImport.h"
#include "shared/Helpers.h"
#include "shell/FormAssistImportFields.h"

#include <QRegularExpression>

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
    InsertionMultiple ins(db, QStringLiteral("Insert into ") + table + QStringLiteral(" (") + colonnes.join(QStringLiteral(", ")) + u')',
                          modele);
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

void VueLotTexte::reinitialiser()
{
    societes_.clear();
    contacts_.clear();
    societesLot_.clear();
    contactsLot_.clear();
    evenements_.clear();
    societesParNom_.clear();
    societeParEmail_.clear();
    contactsParNom_.clear();
    evenementsParSociete_.clear();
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
    for (Cles* c : {&email_, &raison_, &cp_, &nom_, &prenom_})
        if (!demanderCles(*c))
            return false;
    return lireBase();
}

qint64 VueLotTexte::societeDuContact(const QString& email)
{
    const QByteArray k = cle(email_, email);
    if (!essai_) {
        if (const auto it = societeDeLEmailBase_.constFind(k); it != societeDeLEmailBase_.cend())
            return *it;
    }
    return societeParEmail_.value(k, -1);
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
    for (const qsizetype i : societesParNom_.value(k)) {
        const SocieteLot& s = societesLot_[i];
        if (cpVa(s.cp.isNull(), s.cp.isNull() ? QByteArray() : cle(cp_, s.cp)))
            return kProvisoire + i;
    }
    return -1;
}

qint64 VueLotTexte::contactDeLEmail(const QString& email)
{
    const QByteArray k = cle(email_, email);
    if (!essai_ && societeDeLEmailBase_.contains(k))
        return 1;
    return societeParEmail_.contains(k) ? 1 : -1;
}

qint64 VueLotTexte::contactDuNom(const QString& nom, const QString& prenom)
{
    if (!essai_ && !nomsVoulus_)
        incertain_ = true;
    const QByteArray kNom = cle(nom_, nom);
    const QByteArray kPrenom = cle(prenom_, prenom);
    if (!essai_) {
        const qint64 n = direct_.contactDuNom(nom, prenom);
        if (n != -1)
            return n;
    }
    return contactsParNom_.contains(kNom + '\0' + kPrenom) ? 1 : -1;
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
        societes_ << r;
        societesLot_.append({texte(QStringLiteral("RaisonSociale")), texte(QStringLiteral("CP"))});
        // The texts the later rows compare with it are keyed with the others'.
        const SocieteLot& s = societesLot_.last();
        if (!s.nom.isNull())
            societesParNom_[cle(raison_, s.nom)] << societesLot_.size() - 1;
        if (!s.cp.isNull())
            cle(cp_, s.cp);
        return kProvisoire + societes_.size() - 1;
    }
    contacts_ << r;
    contactsLot_.append({r.value(QStringLiteral("NumSoc")).toLongLong(), texte(QStringLiteral("Email")),
                         texte(QStringLiteral("Nom")), texte(QStringLiteral("Prenom"))});
    const ContactLot& c = contactsLot_.last();
    if (!c.email.isNull()) {
        const QByteArray k = cle(email_, c.email);
        if (!societeParEmail_.contains(k))
            societeParEmail_.insert(k, c.numSoc);  // the first contact's
    }
    if (nomsVoulus_ && !essai_ && !c.nom.isNull() && !c.prenom.isNull())
        contactsParNom_.insert(cle(nom_, c.nom) + '\0' + cle(prenom_, c.prenom));
    return kProvisoire + contacts_.size() - 1;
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
    const int msQuand = quand.time().msecsSinceStartOfDay();
    for (const qsizetype i : evenementsParSociete_.value(numSoc)) {
        const EvenementLot& e = evenements_[i];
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
    evenementsParSociete_[numSoc] << evenements_.size();
    evenements_.append({numSoc, quand.typeId() == QMetaType::QDateTime ? quand.toDateTime() : QDateTime(), quand, creation,
                        utilisateur, texte});
    return true;
}

bool VueLotTexte::ecrire(QList<QList<qint64>*> creees)
{
    // Each table's rows name the same columns (a new row of the schema, then the row's values).
    const auto lignesDe = [](const QList<QMap<QString, QVariant>>& rangs, QStringList& colonnes,
                             QList<QVariantList>& lignes) {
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
    };
    QStringList colonnes;
    QList<QVariantList> lignes;
    QList<qint64> cles;
    if (!lignesDe(societes_, colonnes, lignes))
        return false;
    if (!lignes.isEmpty() && !ecrireLot(db_, QStringLiteral("Societes"), colonnes, lignes, &cles))
        return false;
    const auto numero = [&cles](qint64 n) { return n >= kProvisoire ? cles.value(n - kProvisoire, -1) : n; };
    lignes.clear();
    if (!lignesDe(contacts_, colonnes, lignes))
        return false;
    if (!lignes.isEmpty()) {
        const qsizetype iNumSoc = colonnes.indexOf(QStringLiteral("NumSoc"));
        if (iNumSoc < 0)
            return false;
        for (QVariantList& l : lignes)
            l[iNumSoc] = numero(l[iNumSoc].toLongLong());
        if (!ecrireLot(db_, QStringLiteral("Contacts"), colonnes, lignes, nullptr))
            return false;
    }
    lignes.clear();
    for (const EvenementLot& e : std::as_const(evenements_))
        lignes << QVariantList{numero(e.numSoc), e.date, e.creation, e.utilisateur, e.texte};
    if (!lignes.isEmpty()
        && !ecrireLot(db_, QStringLiteral("Evenements"),
                      {QStringLiteral("NumSoc"), QStringLiteral("DateEvenement"), QStringLiteral("DateCreationEvt"),
                       QStringLiteral("Utilisateur"), QStringLiteral("Detail")},
                      lignes, nullptr))
        return false;
    for (QList<qint64>* l : creees)
        for (qint64& n : *l)
            n = numero(n);
    return true;
}

bool BlocsLignesImport::parLots(Database& db, const DefinitionImport& def, MoteurImport moteur)
{
    return moteur == MoteurImport::Texte && def.nbCols >= 3 && !def.modeCandidats && !def.modeFinance
           && !FormVisible(::orv::fields::FormAssistImport::Window) && InsertionMultiple::clesConsecutives(db)
           && VueLotTexte(db).valide();
}

bool BlocsLignesImport::traiterLot(Database& db, const DefinitionImport& def, const QList<LigneImport>& lignes,
                                   MoteurImport moteur, QList<ResultatLigne>& resultats,
                                   const std::function<void(int)>& avantLigne)
{
    resultats.clear();
    // The assistant may have opened between two lots: its rows are named otherwise.
    if (FormVisible(::orv::fields::FormAssistImport::Window))
        return false;
    VueLotTexte vue(db);
    const QString utilisateur = utilisateurEvenement_;
    societes.acces = &vue;
    struct FinAcces {
        BlocsSocietes& s;
        ~FinAcces() { s.acces = nullptr; }
    } finAcces{societes};

    for (const LigneImport& l : lignes)
        vue.apprendre(def, l);
    bool ok = vue.preparer();
    for (int i = 0; ok && i < lignes.size(); ++i) {
        avantLigne(i);
        resultats << traiterLigne(db, def, lignes[i], moteur);
        ok = resultats.last().ok;
    }
    ok = ok && !vue.incertain();
    if (ok) {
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
