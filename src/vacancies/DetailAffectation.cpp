/*
 * Turns the fields of a placement into the text of a "Planning" event, reads such a text back into
 * fields, and saves it. Composing and reading are a pair: a label changed in one has to change in
 * the other, or its value is lost on the next reading and its line is kept as an added one. Saving
 * composes first, which fills in empty dates, then checks the dates, then updates the given event
 * or inserts a new one.
 */
#include "vacancies/DetailAffectation.h"

#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/TextForms.h"

#include <QRegularExpression>

namespace orv {

using namespace detail_affectation;

namespace {

// The labels as the text stores them (apostrophes as blanks), in the order of the text.
const QString kAffectationLabelConcernant = QStringLiteral("Concernant ");
const QString kAffectationLabelType = QStringLiteral("Type de contrat");
const QString kAffectationLabelNature = QStringLiteral("Nature des travaux");
// ComposerDetailAffectation writes "Lieu d'affectation" and then blanks its apostrophes, so the
// label has to be searched for in this form.
const QString kAffectationLabelLieuAffectation = QStringLiteral("Lieu d affectation");
const QString kAffectationLabelLieuExecution = QStringLiteral("Lieu d exécution");
const QString kAffectationLabelReference = QStringLiteral("Référence de la mission");
const QString kAffectationLabelConditions = QStringLiteral("Conditions financières");

// Tells the lines that composing produces itself from those added by others. A line wrongly taken
// for unknown would be written a second time at the next save. Empty lines count as known, since
// composing puts in its own.
bool estLigneConnueAffectation(const QString& ligne)
{
    if (ligne.isEmpty() || ligne.startsWith(Marqueur) || ligne.contains(QStringLiteral("Renouvelable")))
        return true;
    for (const QString* l : {&kAffectationLabelConcernant, &kAffectationLabelType, &kAffectationLabelNature, &kAffectationLabelLieuAffectation,
                             &kAffectationLabelLieuExecution, &kAffectationLabelReference, &kAffectationLabelConditions})
        if (ligne.startsWith(*l) && ligne.contains(QLatin1Char(':')))
            return true;
    return false;
}

}  // namespace

QString ComposerDetailAffectation(ChampsAffectation& c, const QDate& aujourdhui)
{
    if (c.dateDeb.isEmpty())
        c.dateDeb = aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));
    if (c.dateFin.isEmpty())
        c.dateFin = FinOuverte;
    QStringList lignes{
        Marqueur + c.dateDeb + QStringLiteral(" au ") + c.dateFin,
        QStringLiteral("Concernant : ") + c.concernant,
        QString(),
        QString(),
        QStringLiteral("Type de contrat : ") + c.typeContrat,
        QStringLiteral("Nature des travaux : ") + c.fonction,
        QStringLiteral("Lieu d'affectation : ") + c.raisonSociale,
        QStringLiteral("Lieu d'exécution : ") + c.lieu,
        QStringLiteral("Référence de la mission : ") + c.referenceAO,
        QString(),
        QStringLiteral("Conditions financières : ") + c.montant,
    };
    if (c.renouvelable)
        lignes << LigneRenouvelable;
    // The renewal line comes from the flag above; a copy among the added lines would double it or
    // bring it back after the flag is cleared.
    for (const QString& l : c.lignesAjoutees)
        if (!l.contains(QStringLiteral("Renouvelable")))
            lignes << l;
    QString texte;
    for (const QString& l : lignes) {
        // A value's own line breaks would make lines the readers take for labels.
        QString ligne = l;
        // A "\r\n" inside a value becomes two blanks, and the value stays on its label's line.
        ligne.replace(QLatin1Char('\r'), QLatin1Char(' '));
        ligne.replace(QLatin1Char('\n'), QLatin1Char(' '));
        texte += ligne + kCrLf;
    }
    // Applies to values as well as labels: "chef d'équipe" is stored as "chef d équipe", while the
    // field itself keeps its apostrophe.
    texte.replace(QLatin1Char('\''), QLatin1Char(' '));
    return texte;
}

void LireDetailAffectation(const QString& detail, ChampsAffectation& c)
{
    c.lignesAjoutees.clear();
    QStringList lignes = detail.split(kCrLf);
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();  // the closing line break
    for (const QString& ligne : lignes) {
        const qsizetype du = ligne.indexOf(QStringLiteral(" du "));
        const qsizetype au = ligne.indexOf(QStringLiteral(" au "));
        // Both words are four characters long with their blanks, and a date takes ten: in
        // "AFFECTATION du 01/03/2024 au 31/12/2099", " du " is at 11, so the start is read from
        // 15.
        if (du >= 0 && au >= 0) {
            c.dateDeb = ligne.mid(du + 4, 10);
            c.dateFin = ligne.mid(au + 4, 10);
        }
        const qsizetype deuxPoints = ligne.indexOf(QLatin1Char(':'));
        if (deuxPoints >= 0) {
            // Cut at the first colon only, so a value with colons of its own stays whole:
            // "Conditions financières : 12:50" gives "12:50".
            const QString valeur = ligne.mid(deuxPoints + 1).trimmed();
            if (ligne.contains(kAffectationLabelConcernant))
                c.concernant = valeur;
            if (ligne.contains(kAffectationLabelType))
                c.typeContrat = valeur;
            if (ligne.contains(kAffectationLabelNature))
                c.fonction = valeur;
            if (ligne.contains(kAffectationLabelLieuAffectation))
                c.raisonSociale = valeur;
            if (ligne.contains(kAffectationLabelLieuExecution))
                c.lieu = valeur;
            if (ligne.contains(kAffectationLabelReference))
                c.referenceAO = valeur;
            if (ligne.contains(kAffectationLabelConditions))
                c.montant = valeur;
        }
        if (!estLigneConnueAffectation(ligne))
            c.lignesAjoutees << ligne;
    }
    // Searched in the whole text, so the flag is also cleared when the line is absent, unlike the
    // text fields, which keep their content.
    c.renouvelable = detail.contains(QStringLiteral("Renouvelable"));
}

bool dateAffectationValide(const QString& texte)
{
    static const QRegularExpression forme(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    // The pattern fixes the form and QDate checks the calendar: 1/3/2024 fails the first,
    // 31/02/2024 passes it but fails the second.
    return forme.match(texte).hasMatch() && QDate::fromString(texte, QStringLiteral("dd/MM/yyyy")).isValid();
}

IssueAffectation EnregistrerAffectation(Database& db, ChampsAffectation& champs, qint64 numSoc, qint64 numEvt,
                                        const QDate& aujourdhui)
{
    if (numSoc <= 0)
        return IssueAffectation::SansSociete;
    // Has to run before the check below: it replaces empty dates in champs, which would otherwise
    // be refused.
    const QString detail = ComposerDetailAffectation(champs, aujourdhui);
    // The start is checked first, and the user is told of one wrong date at a time.
    for (const auto& [texte, nom] : {std::pair{champs.dateDeb, QStringLiteral("début")}, std::pair{champs.dateFin, QStringLiteral("fin")}}) {
        if (!dateAffectationValide(texte)) {
            AfficherMessage(MessageDateInvalide.arg(nom), 1);
            return IssueAffectation::DateInvalide;
        }
    }
    bool ok;
    if (numEvt > 0) {
        ok = db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"), {detail, numEvt});
    } else {
        // The start has passed the check above, so this parse gives a valid date. Both date
        // columns get it, at midnight.
        const QDateTime debut(QDate::fromString(champs.dateDeb, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        ok = db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                       "values (?, ?, ?, ?, ?)"),
                        {numSoc, debut, debut, UtilisateurPlanning, detail});
    }
    if (!ok) {
        AfficherMessage(QStringLiteral("L'affectation n'a pas pu être enregistrée : ") + db.lastError().description, 1);
        return IssueAffectation::Echec;
    }
    return IssueAffectation::Enregistree;
}

}
