/*
 * Fills a placement's fields and captions from numbers handed in as text, then writes or deletes
 * the matching event. Each loading setter stores its text, ignores an unchanged one, and reads one
 * record from a base opened for that call. Setters chain: a CV leads to its contact, a vacancy to
 * its client company. They all write into the shared champs_ and etiquettes_, so a later load
 * overwrites an earlier one. valider() files the result under numSoc_, which must be set by then.
 */
#include "vacancies/ChargementAffectation.h"

#include "shared/MessageBox.h"

#include <QDateTime>

#include <cmath>

namespace orv {

namespace {
const QString FormeDateAffectation = QStringLiteral("dd/MM/yyyy");

// A number field's value: above 0 and a single number, or 0.
qint64 numeroAffectation(const QString& texte)
{
    // Outer blanks are dropped before the test for inner ones, so " 42 " gives 42 while "12 15"
    // gives 0.
    const QString t = texte.trimmed();
    if (t.isEmpty() || t.contains(QLatin1Char(' ')))
        return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}
}

// The match is exact, with no trimming or change of case: "CDI" is found, "cdi" gives an empty
// text.
QString nomContratAffectation(const QString& typeContrat)
{
    static const QHash<QString, QString> noms{
        {QStringLiteral("CDI"), QStringLiteral("Contrat à Durée Indéterminée")},
        {QStringLiteral("CDD"), QStringLiteral("Contrat à Durée Déterminée")},
        {QStringLiteral("CNE"), QStringLiteral("Contrat Nouvelle Embauche")},
        {QStringLiteral("CJ"), QStringLiteral("Contrat Jeune")},
        {QStringLiteral("SRA"), QStringLiteral("Stage de Réinsertion en Alternance")},
    };
    return noms.value(typeContrat);
}

// Caption 0 lives in champs_.concernant, so slot 0 of etiquettes_ stays unused; an index outside 0
// to 7 is ignored. Changing caption 4 here does not change champs_.raisonSociale, the copy that
// valider() hands on.
void ChargementAffectation::setEtiquette(int i, const QString& t)
{
    if (i == 0)
        champs_.concernant = t;
    else if (i > 0 && i < 8)
        etiquettes_[size_t(i)] = t;
}

void ChargementAffectation::setNumCV(const QString& texte)
{
    if (texte == numCV_)
        return;
    // Stored before the load, so a number whose record was not found is not looked up again until
    // the text changes.
    numCV_ = texte;
    // A list of several numbers (a drop of several candidates) loads nothing.
    if (texte.contains(QLatin1Char(' ')))
        return;
    const qint64 n = numeroAffectation(texte);
    if (n <= 0)
        return;
    Database db = base_();
    Recordset rs = db.openRecordset(QStringLiteral("select NumSoc, NumContact from CV where Num = ?"), {n}, ReadOnly);
    if (!rs.isOpen() || rs.Eof()) {
        AfficherMessage(fenetre_affectation::ErreurCV, 0);
        return;
    }
    // This company is the one valider() files the event under; setNumSoc() and setNumEvt() write
    // the same member, so the last call decides.
    numSoc_ = rs.text(QStringLiteral("NumSoc"));
    // Going through the setter loads the contact's captions too, unless that contact is already
    // the current one.
    setNumContact(rs.text(QStringLiteral("NumContact")));
}

// Loads the contact into captions 0 to 3. When the text is no single number or the record is
// missing, the captions of the previous contact stay.
void ChargementAffectation::setNumContact(const QString& texte)
{
    if (texte == numContact_)
        return;
    numContact_ = texte;
    const qint64 n = numeroAffectation(texte);
    if (n <= 0)
        return;
    Database db = base_();
    Recordset rs = db.openRecordset(QStringLiteral("select Nom, Prenom, Fonction, Telephone, Mobile, Email from Contacts "
                                                   "where Num = ?"),
                                    {n}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return;
    champs_.concernant = rs.text(QStringLiteral("Prenom")) + QLatin1Char(' ') + rs.text(QStringLiteral("Nom"));
    etiquettes_[1] = rs.text(QStringLiteral("Fonction"));
    // Trimming removes the four separating blanks when either number is empty, so a lone mobile
    // stands without a leading gap.
    etiquettes_[2] = (rs.text(QStringLiteral("Telephone")) + QStringLiteral("    ") + rs.text(QStringLiteral("Mobile"))).trimmed();
    etiquettes_[3] = rs.text(QStringLiteral("Email"));
}

void ChargementAffectation::setNumSocDest(const QString& texte)
{
    if (texte == numSocDest_)
        return;
    numSocDest_ = texte;
    const qint64 n = numeroAffectation(texte);
    if (n <= 0)
        return;
    Database db = base_();
    Recordset rs = db.openRecordset(QStringLiteral("select RaisonSociale, NomContact, Telephone, Email from Societes "
                                                   "where Num = ?"),
                                    {n}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return;
    etiquettes_[4] = rs.text(QStringLiteral("RaisonSociale"));
    etiquettes_[5] = QStringLiteral("Contact principal ") + rs.text(QStringLiteral("NomContact"));
    etiquettes_[6] = rs.text(QStringLiteral("Telephone"));
    etiquettes_[7] = rs.text(QStringLiteral("Email"));
    // The company name is held twice: the caption is for display, while champs_ is what gets
    // saved. Both must change together.
    champs_.raisonSociale = etiquettes_[4];
}

// Copies the vacancy's terms into the fields and loads its company. Unlike the other setters it
// does not leave early on a text that is no number, because the default start date at the end must
// still be applied.
void ChargementAffectation::setNumAO(const QString& texte, const QDate& aujourdhui)
{
    if (texte == numAO_)
        return;
    numAO_ = texte;
    const qint64 n = numeroAffectation(texte);
    if (n > 0) {
        Database db = base_();
        Recordset rs = db.openRecordset(QStringLiteral("select * from AO where Num = ?"), {n}, ReadOnly);
        if (rs.isOpen() && !rs.Eof()) {
            // Each field on its own: an empty or unreadable column leaves its field as it was.
            auto texteSiPresent = [&](const char* col, QString& champ) {
                const QString t = rs.text(QString::fromLatin1(col));
                if (!t.trimmed().isEmpty())
                    champ = t;
            };
            texteSiPresent("TypeContrat", champs_.typeContrat);
            texteSiPresent("Fonction", champs_.fonction);
            const QDateTime debut = rs.isNull(QStringLiteral("DateDebut")) ? QDateTime()
                                                                           : rs.toDateTime(QStringLiteral("DateDebut"));
            if (debut.isValid()) {
                champs_.dateDeb = debut.date().toString(FormeDateAffectation);
                const double mois = rs.toDouble(QStringLiteral("Duree"));
                if (mois > 0) {
                    // A month counts as 30.4 days: a Duree of 3 gives 91.2 days, or 7,879,680
                    // seconds, so the end falls 91 days and 4 h 48 min after the start. The
                    // start's time of day counts: from 20:00 the same length reaches the 92nd day.
                    // Rounding is needed because addSecs takes whole seconds.
                    const QDateTime fin = debut.addSecs(std::llround(mois * 30.4 * 86400.0));
                    champs_.dateFin = fin.date().toString(FormeDateAffectation);
                }
            }
            texteSiPresent("Lieu", champs_.lieu);
            texteSiPresent("Tarif", champs_.montant);
            texteSiPresent("ReferenceAO", champs_.referenceAO);
            const QString soc = rs.text(QStringLiteral("NumSoc"));
            // Tested first so that a vacancy without a company keeps the client already loaded
            // instead of blanking numSocDest_.
            if (numeroAffectation(soc) > 0)
                setNumSocDest(soc);
        }
    }
    // Applies only when neither the vacancy nor an earlier load gave a start date, so a date
    // already in the field is never replaced by today's.
    if (champs_.dateDeb.isEmpty())
        champs_.dateDeb = aujourdhui.toString(FormeDateAffectation);
}

// Reopens an existing placement: its stored text is parsed back into champs_, and its number makes
// valider() and supprimer() act on that event.
void ChargementAffectation::setNumEvt(const QString& texte)
{
    if (texte == numEvt_)
        return;
    numEvt_ = texte;
    const qint64 n = numeroAffectation(texte);
    if (n <= 0)
        return;
    Database db = base_();
    Recordset rs = db.openRecordset(QStringLiteral("select NumSoc, Detail from Evenements where Num = ?"), {n}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return;
    detail_ = rs.text(QStringLiteral("Detail"));
    LireDetailAffectation(detail_, champs_);
    // The caption follows the parsed name only when the text carries this mark; otherwise the
    // caption set by an earlier company load is kept.
    if (detail_.contains(QStringLiteral("Lieu d affectation")))
        etiquettes_[4] = champs_.raisonSociale;
    numSoc_ = rs.text(QStringLiteral("NumSoc"));
}

// Without a single positive company number nothing is opened or written. An empty event number is
// passed on as 0.
IssueAffectation ChargementAffectation::valider(const QDate& aujourdhui)
{
    const qint64 soc = numeroAffectation(numSoc_);
    if (soc <= 0)
        return IssueAffectation::SansSociete;
    Database db = base_();
    const IssueAffectation r = EnregistrerAffectation(db, champs_, soc, numeroAffectation(numEvt_), aujourdhui);
    // detail_ is renewed only after a successful write, from the same fields and date, so a
    // refused save leaves the previous text in detail().
    if (r == IssueAffectation::Enregistree)
        detail_ = ComposerDetailAffectation(champs_, aujourdhui);
    return r;
}

bool ChargementAffectation::supprimer()
{
    const qint64 n = numeroAffectation(numEvt_);
    // A placement with no event number has nothing to delete, which counts as success.
    if (n <= 0)
        return true;
    Database db = base_();
    return db.execute(QStringLiteral("delete from Evenements where Num = ?"), {n});
}

}
