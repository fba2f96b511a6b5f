/*
 * Fills the event card from its row and applies the user's edits to its fields. Text edits lead to
 * analyser(), while day edits go through setJourJ, which also moves the month grid and may switch
 * nature between Information and ActionIndividuelle. Most edits raise modifie, without which
 * Valider leaves an existing row alone. The company lists draw on a file kept in memory or on the
 * Societes table.
 */
#include "agenda/CarteAction.h"

#include "database/SharedDatabase.h"
#include "database/SqlDate.h"
#include "database/SqlDialect.h"
#include "events/EventParsers.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "events/FormActionFields.h"
#include "shared/Clock.h"
#include "shared/FormProspectFields.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/MonthStep.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/TextForms.h"
#include "users/Rights.h"
#include "users/Users.h"

#include <QDir>
#include <QFile>

namespace orv::agenda {

QString cheminSocCourantes()
{
    return QDir(state().Chemin).filePath(QStringLiteral("PJ/SocCourantes.txt"));
}

CarteAction::CarteAction()
{
    grille = AfficherMois(Clock::today());
    setDateReference(Clock::today());
    // Follows right 2; the card is not told if that right changes after it is built.
    validerVisible = ADroit(2);
    // Raw: only a stored "1" counts here, not the other texts of a ticked box.
    if (state().setting(keys::EvtAnalSem) == u"1")
        activerAnalyse(false);
    lireSocietesCourantes();
}

void CarteAction::lireSocietesCourantes()
{
    // A missing or empty file leaves the text empty, so the next call tries again; once some text
    // is held, the file is not read again for this card.
    if (!societesCourantes.isEmpty())
        return;
    const QString chemin = cheminSocCourantes();
    if (QFile::exists(chemin)) {
        societesCourantes = LireFichier(chemin);
        lignesSocietes_ = societesCourantes.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
}

QString CarteAction::texteAvecMarqueur() const
{
    if (marqueurOutlook.isEmpty())
        return texteAction;
    return texteAction + QStringLiteral("\r\n") + marqueurOutlook;
}

void CarteAction::publier() const
{
    ProgramState& st = state();
    st.setField(fields::FormAction::JourJ, jourJ);
    st.setField(fields::FormAction::Heure, heure);
    st.setField(fields::FormAction::TypedAction, typedAction);
    st.setField(fields::FormAction::TexteAction, texteAction);
    st.setField(fields::FormAction::Utilisateur, utilisateur);
}

// Loads one event and resets what the save compares against. When it returns false, the card's
// other fields are untouched but texteAction is already empty. The order matters: creeLe is set
// before setJourJ, whose nature rules compare the day with it.
bool CarteAction::AfficherItem(qint32 numEvt)
{
    texteAction.clear();
    Database db = OuvrirBase();
    if (db.isNull())
        return false;
    BaseCommune() = db;
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Evenements where Num = ?"), {numEvt}, ReadOnly);
    if (!rs.isOpen() || rs.error().isError() || rs.Eof())
        return false;
    num = QString::number(rs.toInt(QStringLiteral("Num")));
    const qint32 soc = rs.toInt(QStringLiteral("NumSoc"));
    numSoc = QString::number(soc);
    utilisateurOrigine = rs.text(QStringLiteral("Utilisateur"));
    const QDateTime date = rs.toDateTime(QStringLiteral("DateEvenement"));
    const QDateTime creation = rs.toDateTime(QStringLiteral("DateCreationEvt"));
    QString detail = rs.text(QStringLiteral("Detail"));
    // Keeps the text exactly as stored. The shown text is trimmed, loses its double quotes and its
    // marker, so comparing a save with it would misjudge what changed in the row.
    const QString detailLu = detail;
    rs.Close();

    // The company already shown in the prospect window gives its name without a query. If the
    // query finds no row, societe keeps its former value.
    if (state().fieldText(fields::FormProspect::Num) == numSoc) {
        societe = state().fieldText(fields::FormProspect::RaisonSociale);
    } else {
        Recordset s = db.openRecordset(QStringLiteral("Select RaisonSociale from Societes where Num = ?"),
                                       {soc}, ReadOnly);
        if (s.isOpen() && !s.error().isError() && !s.Eof())
            societe = s.text(QStringLiteral("RaisonSociale"));
    }
    detail = detail.trimmed();
    detail.replace(QLatin1Char('"'), QLatin1Char(' '));
    // The calendar marker is kept apart and put back on save; what follows it stays in the
    // text, so that no line of the event is lost.
    marqueurOutlook.clear();
    // For "Appeler", "(OTL1)" and "Suite" on three lines, the marker becomes "(OTL1)" and the text
    // "Appeler", CR LF, "Suite". Without a closing parenthesis, everything from the marker to the
    // end is taken as marker.
    const qsizetype p = detail.indexOf(kMarqueurOutlook);
    if (p >= 0) {
        const qsizetype fin = detail.indexOf(QLatin1Char(')'), p);
        const qsizetype apres = fin < 0 ? detail.size() : fin + 1;
        marqueurOutlook = detail.mid(p, apres - p);
        QString avant = detail.left(p);
        QString queue = detail.mid(apres);
        while (avant.endsWith(QLatin1Char('\n')) || avant.endsWith(QLatin1Char('\r')))
            avant.chop(1);
        while (queue.startsWith(QLatin1Char('\r')) || queue.startsWith(QLatin1Char('\n')))
            queue.remove(0, 1);
        detail = queue.isEmpty() ? avant : avant + QStringLiteral("\r\n") + queue;
    }
    // texteAction was cleared at the start, so any text that is not empty differs from it and gets
    // analysed, even when the same event is loaded twice.
    setTexteAction(detail);
    creeLe = generalDateText(creation);
    setJourJ(date.toString(QStringLiteral("dd/MM/yyyy")));
    // A day alone as dd/MM/yyyy takes 10 characters, so more than 11 means a time follows.
    // Otherwise heure is left as it was.
    if (generalDateText(date).size() > 11)
        heure = date.toString(QStringLiteral("HH:mm"));
    utilisateur = utilisateurOrigine;
    dateOrigine = date;
    societeOrigine = societe;
    // Reset after the setters have run, so that loading an event does not count as an edit.
    modifie = false;
    // The row as read: a save writes the columns whose new value differs from it.
    chargees.retenir(numEvt, {{QStringLiteral("NumSoc"), soc, {}},
                              {QStringLiteral("Detail"), detailLu, {}},
                              {QStringLiteral("Utilisateur"), utilisateurOrigine, {}},
                              {QStringLiteral("DateEvenement"), date, {}}});
    realiseVisible = !texteAction.contains(kTacheExecutee);
    state().setField(fields::Principale::NumEvt, numEvt);
    imprimerVisible = true;
    supprimerVisible = true;
    return true;
}

// Replaces the text and analyses it only if it differs. It does not raise modifie itself; a key
// typed in the text does so through taperTexte.
void CarteAction::setTexteAction(const QString& texte)
{
    if (texte == texteAction)
        return;
    texteAction = texte;
    analyser();
}

// Stores the day even when it can't be read, so that Valider can quote it in its message. An empty
// day shows the field, a readable one hides it if it equals jourSansDate(), and an unreadable one
// leaves its visibility alone. The grid and nature change only for a readable day.
void CarteAction::setJourJ(const QString& jour)
{
    jourJ = jour;
    const QDate j = readEventDate(jour);
    if (jour.isEmpty())
        jourJVisible = true;
    else if (j.isValid())
        jourJVisible = j != jourSansDate();
    if (!j.isValid())
        return;
    // A day 1000 days ahead or more is kept in the field but does not move the grid.
    if (j < Clock::today().addDays(1000))
        grille = AfficherMois(j, grillePanneau ? grillePanneau() : nullptr);
    // A new card has no creation date, so the nature rules below don't apply to it.
    if (creeLe.isEmpty())
        return;
    const QDateTime c = readRegionalDateTime(creeLe);
    if (!c.isValid())
        return;
    // On the creation day an individual action becomes an information; on a later day an
    // information becomes an individual action. A day before the creation changes nothing.
    if (j == c.date() && nature == ActionIndividuelle)
        nature = Information;
    if (j > c.date() && nature == Information)
        nature = ActionIndividuelle;
    const QTime h = readEventTime(heure);
    // 864 seconds is 14 min 24 s, a hundredth of a day. For an event created at 10:00:00, a time
    // of 10:15 (900 s) makes it an individual action again, while 10:14 (840 s) leaves it an
    // information.
    if (nature == Information && j == c.date() && h.isValid() && c.time().secsTo(h) > 864)
        nature = ActionIndividuelle;
}

void CarteAction::taperTexte()
{
    modifie = true;
}

void CarteAction::changerHeure(const QString& h)
{
    heure = h;
    modifie = true;
}

void CarteAction::choisirNature(int option)
{
    modifie = true;
    if (option == Information) {
        nature = Information;
        setJourJ(shortDateText(Clock::today()));
        surlignage.insert(champ::JourJ, 0);
        // Set again because setJourJ turns an information into an individual action when the event
        // was created before today.
        nature = Information;
    } else {
        nature = option;
    }
}

void CarteAction::cliquerJour(int cellule)
{
    modifie = true;
    const QDate d = grille.dateCellule(cellule);
    if (d.isValid())
        setJourJ(shortDateText(d));
    // Comes after setJourJ, which makes the event an information when the clicked day is its
    // creation day: a click on the grid ends as an individual action. This also applies to a cell
    // without a date.
    if (nature == Information)
        nature = ActionIndividuelle;
}

void CarteAction::moisCarte(int sens)
{
    // Steps of 28 days from today; the offset stays within a reasonable range.
    decalageJours = std::clamp(decalageJours + 28 * sens, -32760, 32760);
    grille = AfficherMois(Clock::today().addDays(decalageJours), grillePanneau ? grillePanneau() : nullptr);
}

// Switching the analysis on counts as an edit and runs it at once. Switching it off keeps the
// fields already deduced, and leaves modifie alone, which suits the constructor's call.
void CarteAction::activerAnalyse(bool active)
{
    analyseActive = active;
    if (active) {
        modifie = true;
        analyser();
    }
}

// Puts the type in the text as a last line in parentheses, after removing each known label, so
// that one choice replaces another. It also sets the time to now.
void CarteAction::choisirType(const QString& libelle)
{
    QString t = texteAction;
    for (const QString& l : TypesAct())
        t.remove(QLatin1Char('(') + l + QLatin1Char(')'));
    t += QStringLiteral("\r\n(") + libelle + QLatin1Char(')');
    // With the labels Appel and Visite, choosing Visite on "Devis", CR LF, "(Appel)" leaves a line
    // break behind "Devis" and adds a second one; this folds the two into one.
    replaceAll(t, u"\r\n\r\n", u"\r\n");
    typedAction = libelle;
    heure = Clock::time().toString(QStringLiteral("HH:mm"));
    modifie = true;
    texteAction = t;
    // Called directly because choosing the same type twice can give the same text, for which
    // setTexteAction would skip the analysis.
    analyser();
}

void CarteAction::choisirDuree(const QString& item)
{
    duree = item;
    QString t = texteAction;
    const QString clause = QStringLiteral("Pendant ") + item + QStringLiteral(", ");
    const qsizetype virgule = t.indexOf(QLatin1Char(','));
    if (t.startsWith(u"Pendant ") && virgule >= 0) {
        // The 2 skips the comma and the space that end the old clause: with "1 j", "Pendant 3 h,
        // appeler" becomes "Pendant 1 j, appeler".
        t = clause + t.mid(virgule + 2);
    } else {
        // No clause of our own at the start: the text stays whole behind the new one.
        t = clause + t;
    }
    setTexteAction(t);
}

void CarteAction::choisirSociete(const QString& nom, qint32 n)
{
    societe = nom;
    // Any negative number is stored as "-1", the value for no company that the separators of the
    // lists also carry.
    numSoc = QString::number(n < 0 ? -1 : n);
    modifie = true;
}

void CarteAction::choisirUtilisateur(const QString& nom)
{
    utilisateur = nom;
    modifie = true;
}

void CarteAction::trouverSocieteDansTexte()
{
    numSocPrecedent = numSoc;
    const qint32 n = SocieteDansTexte(texteAction);
    if (n > 0 && QString::number(n) != numSocPrecedent) {
        Database db = OuvrirBase();
        if (db.isNull())
            return;
        BaseCommune() = db;
        const QVariant nom =
            db.scalar(QStringLiteral("Select RaisonSociale from Societes where Num = ?"), {n});
        // A number found in the text but absent from Societes leaves the card's company as it is.
        if (nom.isValid()) {
            numSoc = QString::number(n);
            societe = nom.toString();
            modifie = true;
        }
    }
}

void CarteAction::fondu()
{
    for (auto it = surlignage.begin(); it != surlignage.end();) {
        // Steps 0 to 5 stay in the map and the sixth tick removes the field, which fond() then
        // shows as white. erase() already returns the next entry, so the iterator moves on only in
        // the other case.
        if (++it.value() >= 6)
            it = surlignage.erase(it);
        else
            ++it;
    }
}

QRgb CarteAction::fond(const QString& c) const
{
    const auto it = surlignage.constFind(c);
    return it == surlignage.cend() ? kBlanc : kEtapesFondu[size_t(it.value())];
}

QStringList CarteAction::listeUtilisateurs()
{
    // A colleague who joined or was renamed on another workstation is offered too.
    QStringList l = utilisateursAJour();
    l << QStringLiteral("Tous");
    return l;
}

// Lists the company of the prospect window first. Then, if a name is searched and the file gave
// nothing, come the matches from the base; otherwise come the file's lines, those holding the name
// before the rest.
QList<std::pair<QString, qint32>> CarteAction::listeSocietes()
{
    QList<std::pair<QString, qint32>> items;
    const QString separateur(64, QLatin1Char('-'));
    const ProgramState& st = state();
    const qint32 carte = st.fieldText(fields::FormProspect::Num).toInt();
    if (carte > 0)
        items.append({st.fieldText(fields::FormProspect::RaisonSociale), carte});
    lireSocietesCourantes();
    if (!nomRecherche.isEmpty() && societesCourantes.isEmpty()) {
        Database db = OuvrirBase();
        if (db.isNull())
            return items;
        BaseCommune() = db;
        const QString motif = escapeLikeText(nomRecherche) + QLatin1Char('*');
        Recordset rs = db.openRecordset(
            QStringLiteral("Select Num, RaisonSociale from Societes where NomContact like ? or "
                           "RaisonSociale like ? order by RaisonSociale"),
            {motif, motif}, ReadOnly);
        bool premier = true;
        for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext()) {
            // Added with the first row found, so an empty result leaves no separator at the end.
            if (premier && !items.isEmpty())
                items.append({separateur, -1});
            premier = false;
            items.append({rs.text(QStringLiteral("RaisonSociale")), rs.toInt(QStringLiteral("Num"))});
        }
        return items;
    }
    if (nomRecherche.isEmpty() && !items.isEmpty())
        items.append({separateur, -1});
    // The comparison is case-sensitive, so the upper-case key matches upper-case text in the
    // lines. An empty key is contained in every line: the first loop then lists them all and the
    // second is skipped.
    const QString cle = nomRecherche.toUpper();
    const auto ajouterLigne = [&items](const QString& ligne) {
        const QStringList f = ligne.split(QLatin1Char(';'));
        // "12;DUPONT" gives the name DUPONT with number 12. A line without a semicolon is dropped.
        if (f.size() >= 2)
            items.append({f[1], f[0].trimmed().toInt()});
    };
    for (const QString& l : lignesSocietes_)
        if (l.contains(cle))
            ajouterLigne(l);
    if (!items.isEmpty())
        items.append({separateur, -1});
    if (!cle.isEmpty())
        for (const QString& l : lignesSocietes_)
            if (!l.contains(cle))
                ajouterLigne(l);
    return items;
}

QList<std::pair<QString, qint32>> CarteAction::societesCommencantPar(const QString& debut)
{
    QList<std::pair<QString, qint32>> items;
    // Blanks at either end don't count towards the two characters, but the search uses the text as
    // typed.
    if (debut.trimmed().size() < 2)
        return items;
    Database db = OuvrirBase();
    if (db.isNull())
        return items;
    BaseCommune() = db;
    Recordset rs = db.openRecordset(
        QStringLiteral("Select Num, RaisonSociale from Societes where RaisonSociale like ?"),
        {escapeLikeText(debut) + QLatin1Char('*')}, ReadOnly);
    for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext())
        items.append({rs.text(QStringLiteral("RaisonSociale")), rs.toInt(QStringLiteral("Num"))});
    return items;
}

}
