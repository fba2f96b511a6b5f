/*
 * Moves the vacancy card between the screen and the AO table. BoutonSauvegarder and FermerFiche
 * both lead to EnregistrerAO, which works on a copy of the card, turns its texts into column
 * values through colonnesAO, and then either inserts a row with its company and event or updates
 * the columns that a comparison with the base selected. Only after the commit does the card take
 * the copy, the shared NumAO change and the hooks of crochetsFicheAO run. SupprimerAO follows the
 * same order: transaction first, then the hooks, then the emptied card.
 */
#include "vacancies/EnregistrementAO.h"

#include "database/SharedDatabase.h"
#include "database/ValeursChargees.h"

#include "database/JournalSynchro.h"
#include "database/Schema.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/Yield.h"

#include <QRegularExpression>
#include <cmath>

namespace orv {

using namespace enregistrement_ao;

namespace {

// A card text as the column takes it, or nothing when the column refuses it (too long for
// the column, not a number, not a date, or empty for a number or a date).
std::optional<QVariant> valeurPourColonneAO(const ColumnSpec& col, const QString& texte)
{
    // The column's kind decides the test. Nothing is shortened here: a text that does not fit is
    // refused whole, and colonnesAO decides what to try next.
    switch (col.kind) {
    case ColumnKind::Text:
        // A width of 0 in the table description means the default text width, not a column without
        // room.
        if (texte.size() <= (col.width > 0 ? col.width : kDefaultTextWidth))
            return QVariant(texte);
        return std::nullopt;
    case ColumnKind::LongText:
        return QVariant(texte);
    case ColumnKind::Integer: {
        // Blanks around the number, a minus sign and one decimal part after a comma or a point are
        // accepted, as in " -12,5 ". An empty text, a plus sign or grouped digits such as "1 000"
        // are refused.
        static const QRegularExpression nombre(QStringLiteral("^\\s*-?\\d+([.,]\\d+)?\\s*$"));
        if (!nombre.match(texte).hasMatch())
            return std::nullopt;
        QString t = texte.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = t.toDouble();
        const qint64 n = arrondiPair(v);
        // The limits are those of a signed 32-bit integer and are tested after the rounding, on
        // the value that would really be written: 2147483648 is refused, 2147483647 passes.
        if (n < -2147483648LL || n > 2147483647LL)
            return std::nullopt;
        return QVariant(n);
    }
    case ColumnKind::DateTime: {
        const QDateTime d = lireDateFiche(texte);
        if (!d.isValid())
            return std::nullopt;
        return QVariant(d);
    }
    // Keys, blobs and the remaining kinds are never written from a card text; the caller leaves
    // such a column out.
    default:
        return std::nullopt;
    }
}

// Column and value pairs of the AO row from the card: a refused text is tried again as its
// first 20 characters; a column that refuses both keeps its value (left out).
QList<std::pair<QString, QVariant>> colonnesAO(const FicheAO& fiche)
{
    QList<std::pair<QString, QVariant>> out;
    const TableSpec* t = findTableSpec(u"AO");
    // Without a description of the table the list is empty, so no column is named at all.
    if (!t)
        return out;
    for (const ColumnSpec& col : t->columns) {
        // The key is left out so that the base numbers a new row itself and an update cannot
        // renumber an existing one.
        if (col.kind == ColumnKind::Key)
            continue;
        const QString texte = fiche[col.name];
        auto v = valeurPourColonneAO(col, texte);
        // The second try keeps 20 characters, not the column's width: a text of 60 characters for
        // a column of 50 is stored as its first 20. A column narrower than 20 can refuse this one
        // too and is then missing from the list.
        if (!v)
            v = valeurPourColonneAO(col, couperTexte(texte, 20));
        if (v)
            out.append({col.name, *v});
    }
    return out;
}

// The first company of that name (or of that e-mail address, as a name or an address).
qint64 societeExistante(Database& db, const QString& raison, const QString& email)
{
    QString sql = QStringLiteral("select Num from Societes where RaisonSociale = ?");
    QVariantList v{raison};
    // The e-mail address is added to the search only when there is one; otherwise an empty address
    // would match the companies stored without any.
    if (!email.isEmpty()) {
        sql += QStringLiteral(" or RaisonSociale = ? or Email = ?");
        v << email << email;
    }
    // Several companies can match; the order makes the oldest number win, so the same card finds
    // the same company each time. 0 stands for no match.
    sql += QStringLiteral(" order by Num");
    const QVariant n = db.scalar(sql, v);
    return n.isValid() && !n.isNull() ? n.toLongLong() : 0;
}

// A company made for a new vacancy, with its contact and its event. 0 when not written.
qint64 creerSocieteAO(Database& db, const FicheAO& fiche)
{
    // Runs inside the transaction opened by EnregistrerAO, so the company disappears again if the
    // vacancy's own row cannot be written.
    const TableSpec* t = findTableSpec(u"Societes");
    if (!t)
        return 0;
    QStringList noms;
    QVariantList valeurs;
    // Sets a column's value, replacing the one already given. The two lists stay parallel and no
    // column is named twice in the insert, which lets the blanks come first and the real values
    // after.
    auto poser = [&](const QString& nom, const QVariant& v) {
        const qsizetype i = noms.indexOf(nom);
        if (i >= 0)
            valeurs[i] = v;
        else {
            noms << nom;
            valeurs << v;
        }
    };
    // Text columns start as empty text and the other written kinds as 0, so the row does not
    // depend on the defaults of the base. DateCreation, skipped here as a date, is added further
    // down.
    for (const ColumnSpec& col : t->columns) {
        switch (col.kind) {
        case ColumnKind::Key:
        case ColumnKind::DateTime:  // no zero date for a date nobody gave
        case ColumnKind::Blob:
            break;
        case ColumnKind::Text:
        case ColumnKind::LongText:
            poser(col.name, QString());
            break;
        default:
            poser(col.name, 0);
        }
    }
    // Cuts a text to the width its column has in the table description, so that a long name does
    // not make the insert fail. A column without a known width gets the whole text.
    auto texteColonne = [&](const char* nom, const QString& texte) {
        const ColumnSpec* c = findColumnSpec(u"Societes", QString::fromLatin1(nom));
        return c && c->kind == ColumnKind::Text && c->width > 0 ? texte.left(c->width) : texte;
    };
    poser(QStringLiteral("Categorie"), CategorieCreee);
    poser(QStringLiteral("RaisonSociale"), texteColonne("RaisonSociale", fiche[QStringLiteral("RaisonSociale")]));
    poser(QStringLiteral("DateCreation"), QDateTime(Clock::today(), QTime(0, 0)));
    poser(QStringLiteral("NomContact"), texteColonne("NomContact", fiche[QStringLiteral("NomContact")]));
    poser(QStringLiteral("Email"), texteColonne("Email", fiche[QStringLiteral("Email")]));
    QString marques;
    for (qsizetype i = 0; i < noms.size(); ++i)
        marques += i ? QStringLiteral(", ?") : QStringLiteral("?");
    // The names come from the table description and from fixed texts, while everything typed on
    // the card is bound through the question marks.
    if (!db.execute(QStringLiteral("insert into Societes (") + noms.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                        + marques + QLatin1Char(')'),
                    valeurs))
        return 0;
    // Read before the contact and the event are inserted, since each of those inserts would
    // produce a number of its own.
    const qint64 num = db.lastInsertId();
    if (num <= 0)
        return 0;
    const QDateTime maintenant = Clock::now();
    db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Telephone, Mobile, Email, Fonction, Remarques, "
                              "Service) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {num, QStringLiteral("Contact"), QString(), fiche[QStringLiteral("Telephone")].left(kDefaultTextWidth),
                QString(), fiche[QStringLiteral("Email")].left(kDefaultTextWidth), QStringLiteral("Ressources Humaines"),
                QStringLiteral("Contact appel d offre"), QString()});
    db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                              "values (?, ?, ?, ?, ?)"),
               {num, maintenant, maintenant, QStringLiteral("Systeme"), EvenementSociete});
    return num;
}

// Tells the user about a failed save and logs it. The error's own number and description come
// first, then the general message about the data typed.
void signalerEchecAO(const DbError& e)
{
    // A server that went away is told once, as such.
    if (notePerteServeur(e))
        return;
    AfficherMessage(QString::number(e.number) + QStringLiteral(":") + e.description, 1);
    AfficherMessage(MessageEchec, 1);
    JournaliserErreur(LabelErreur, e.number, e.description);
}

// A vacancy's column as the card names it, for the question about a field another
// workstation changed.
QString libelleChampAO(const QString& colonne)
{
    // Most columns have their caption in the card's list. The four tested below have none there,
    // and a column found in neither place, such as NumSoc, is shown under its own name.
    for (const auto& [nom, legende] : fiche_ao::legendes())
        if (nom == colonne)
            return legende;
    if (colonne == QLatin1String("Fonction"))
        return QStringLiteral("Fonction");
    if (colonne == QLatin1String("Competences"))
        return QStringLiteral("Compétences");
    if (colonne == QLatin1String("Remarques"))
        return fiche_ao::TitreRemarques;
    if (colonne == QLatin1String("TexteOriginal"))
        return QStringLiteral("Texte initial");
    return colonne;
}

// A value of the base as the card's field shows it.
QString texteChampAO(const QVariant& v)
{
    // A null gives an empty text, the same as a field left blank on the card.
    if (!v.isValid() || v.isNull())
        return QString();
    const int t = v.metaType().id();
    if (t == QMetaType::QDateTime || t == QMetaType::QDate) {
        const QDateTime d = v.toDateTime();
        // A time of midnight counts as no time: 05/03/2024 00:00:00 is shown as 05/03/2024, while
        // 14:30 the same day keeps its hours, minutes and seconds.
        return d.time() == QTime(0, 0) ? d.date().toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    // A whole number held as a double is written without decimals or exponent, so 3.0 gives "3";
    // 2.5 goes on to the general conversion.
    if (t == QMetaType::Double && v.toDouble() == static_cast<double>(v.toLongLong()))
        return QString::number(v.toLongLong());
    return v.toString();
}

}  // namespace

QString detailCreationAO(const QString& reference, const QString& fonction, qint64 num)
{
    // The number stands on a second line after the marker. For vacancy 57 with reference AO-57 and
    // title Comptable, the first line ends with "AO-57 - Comptable" and the second is "Référence
    // interne : 57".
    return QStringLiteral("Appel d offre référence : ") + reference + QStringLiteral(" - ") + fonction + kCrLf
           + MarqueurReference + QString::number(num);
}

bool EnregistrerAO(Database& db, FicheAO& fiche, const ContexteAnalyse& ctx)
{
    const bool nouvelle = fiche.estNouvelle();
    // False here means nothing to write, and EstAOModifie also answers no for a card without a
    // title. A caller that must tell this from a failed save has to ask EstAOModifie itself first,
    // as BoutonSauvegarder does.
    if (!fiche.EstAOModifie())
        return false;
    if (!db.isOpen() && !db.open()) {
        // The opening told a server that does not answer: the card keeps what was typed.
        if (serveurInjoignable())
            signalerServeurInjoignable();
        else
            signalerEchecAO(db.lastError());
        return false;
    }
    // The save works on a copy: a failure leaves the card as the user left it.
    FicheAO f = fiche;
    // An existing vacancy: only the columns changed on the card since it was shown or saved
    // are written (another workstation's change of the others stays), and one the other
    // workstation changed too is asked about before anything is written.
    const auto enColonnes = [](const QList<std::pair<QString, QVariant>>& cols) {
        // Puts the pairs of colonnesAO into the form that ValeursChargees takes.
        ValeursColonnes out;
        for (const auto& [nom, v] : cols)
            out.append({nom, v, QString()});
        return out;
    };
    PreparationEnregistrement preparation;
    if (!nouvelle) {
        const qint64 n = f[QStringLiteral("Num")].trimmed().toLongLong();
        // The values shown and the values typed both pass through colonnesAO, so they are compared
        // after the same rounding and cutting. A text that was shortened for its column therefore
        // does not look changed merely because the card holds it in full.
        ValeursChargees chargees;
        if (fiche.aUnInstantane())
            chargees.retenir(n, enColonnes(colonnesAO(fiche.ficheSauvee())));
        preparation = chargees.preparer(db, QStringLiteral("AO"), n, enColonnes(colonnesAO(f)), QStringLiteral("Num = ?"), {n},
                                        libelleChampAO);
        // No transaction is open yet, so these early returns have nothing to undo, and the card
        // itself is still untouched.
        if (!preparation.lu) {
            signalerEchecAO(preparation.erreur);
            return false;
        }
        // The row was deleted in the meantime. This is reported as an error because an update
        // would find no row to change.
        if (preparation.ligneAbsente) {
            signalerEchecAO(DbError::make(DbErr::NoCurrentRecord, QStringLiteral("Aucun enregistrement en cours.")));
            return false;
        }
        // The question is asked before the transaction begins, so no lock is held while the user
        // makes up their mind.
        preparation.choisir(garderMesValeurs(preparation.conflits, QStringLiteral("depuis l'ouverture de la fiche"),
                                             QStringLiteral("Le champ"),
                                             sujetFiche(QStringLiteral("Offre"), f[QStringLiteral("Fonction")])));
        // The fields whose other workstation's value the user took show what the base holds.
        for (const ValeurColonne& v : std::as_const(preparation.reprises))
            f.setValeur(v.colonne, texteChampAO(v.valeur));
    }
    // A new vacancy with neither a company name nor a real text (fewer than 5 characters) is
    // analysed on six blanks. This comes before the company search because that search reads the
    // name and the address from the same copy.
    if (nouvelle && f[QStringLiteral("RaisonSociale")].isEmpty() && f[QStringLiteral("TexteOriginal")].size() < 5) {
        f.setValeur(QStringLiteral("TexteOriginal"), QStringLiteral("      "));
        AnalyserAnnonce(f, ctx);
    }

    // From here to the commit, all the writes stand or fall together.
    if (!db.beginTransaction()) {
        signalerEchecAO(db.lastError());
        return false;
    }
    DbError erreur;
    qint64 num = nouvelle ? 0 : f[QStringLiteral("Num")].trimmed().toLongLong();
    bool ok = true;
    if (nouvelle) {
        // The company must be settled first: its number goes into NumSoc, which colonnesAO then
        // reads for the vacancy's row.
        qint64 soc = societeExistante(db, f[QStringLiteral("RaisonSociale")], f[QStringLiteral("Email")]);
        if (soc == 0)
            soc = creerSocieteAO(db, f);
        if (soc > 0)
            f.setValeur(QStringLiteral("NumSoc"), QString::number(soc));
        const auto cols = colonnesAO(f);
        QStringList noms;
        QVariantList valeurs;
        QString marques;
        for (const auto& [nom, v] : cols) {
            marques += noms.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            noms << nom;
            valeurs << v;
        }
        ok = db.execute(QStringLiteral("insert into AO (") + noms.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                            + marques + QLatin1Char(')'),
                        valeurs);
        // Must follow the insert directly, because the event inserted below would bring another
        // last number.
        num = ok ? db.lastInsertId() : 0;
        ok = ok && num > 0;
        if (ok) {
            f.setValeur(QStringLiteral("Num"), QString::number(num));
            // The reference takes the row's own number, known once it is inserted.
            if (f[QStringLiteral("ReferenceAO")].isEmpty()) {
                // Row 57 with no reference typed becomes AO-57. The second statement belongs to
                // the same transaction, so the row is never seen by others without its reference.
                f.setValeur(QStringLiteral("ReferenceAO"), QStringLiteral("AO-") + QString::number(num));
                ok = db.execute(QStringLiteral("update AO set ReferenceAO = ? where Num = ?"),
                                {f[QStringLiteral("ReferenceAO")], num});
            }
        }
        if (ok) {
            const QDateTime maintenant = Clock::now();
            // The creation event counts as part of the save: if it cannot be written, the vacancy
            // is not kept either.
            ok = db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                           "Detail) values (?, ?, ?, ?, ?)"),
                            {f[QStringLiteral("NumSoc")].toLongLong(), maintenant, maintenant, state().Utilisateur,
                             detailCreationAO(f[QStringLiteral("ReferenceAO")], f[QStringLiteral("Fonction")], num)});
        }
    } else {
        // Only the columns that the preparation kept are written, after the user's answers about
        // the conflicts.
        ok = ecrireColonnes(db, QStringLiteral("AO"), preparation.aEcrire, QStringLiteral("Num = ?"), {num});
    }
    if (ok)
        ok = db.commit();
    if (!ok) {
        // The error is read before the rollback, which is itself a call to the base and could
        // replace it.
        if (!erreur.isError())
            erreur = db.lastError();
        db.rollback();
        // When the base gives no error, for instance when an insert returned no usable number, one
        // is made up so that the messages and the log are not empty.
        if (!erreur.isError())
            erreur = DbError::make(DbErr::OdbcCallFailed, QStringLiteral("Échec de l'écriture"));
        signalerEchecAO(erreur);
        return false;
    }
    // Noted after the commit, so the journal never names a change that was rolled back.
    if (!nouvelle)
        NoterModificationSynchro(QStringLiteral("AO"), qint32(num), QStringLiteral("M"));

    // The card takes over the number, the reference and the company only now that they are in the
    // base. The hooks below read them from the card.
    fiche = f;
    CrochetsFicheAO& h = crochetsFicheAO();
    // Each hook may be unset when no window has filled it, hence the test before every call.
    if (h.menuMissionX)
        h.menuMissionX(legendeMenuMission(fiche[QStringLiteral("Fonction")], fiche[QStringLiteral("ReferenceAO")]));
    state().setField(fields::Principale::NumAO, fiche[QStringLiteral("Num")]);
    // A vacancy whose remarks begin with a web address leaves the three lists as they are.
    if (!fiche[QStringLiteral("Remarques")].startsWith(QStringLiteral("http://"))) {
        if (h.InitListeAO)
            h.InitListeAO();
        if (h.ChargerUtilisateursAO)
            h.ChargerUtilisateursAO();
        if (h.InitListeCandidats)
            h.InitListeCandidats();
    }
    // From here EstAOModifie answers no until a field changes again.
    fiche.prendreInstantane();
    if (h.rafraichirDocuments)
        h.rafraichirDocuments(fiche[QStringLiteral("Num")]);
    return true;
}

IssueSauvegarde BoutonSauvegarder(Database& db, FicheAO& fiche, const ContexteAnalyse& ctx)
{
    // The title is cut on the card itself and before the comparison, so a cut that shortens it is
    // a change like any other and gets saved.
    fiche.setValeur(QStringLiteral("Fonction"), couperTexte(fiche[QStringLiteral("Fonction")], 50));
    // This needs its own test: EstAOModifie answers no for an empty title, and the click would
    // otherwise end in the message of a successful update.
    if (fiche[QStringLiteral("Fonction")].isEmpty()) {
        AfficherMessage(MessageFonction, 1);
        return IssueSauvegarde::SansFonction;
    }
    IssueSauvegarde issue = IssueSauvegarde::Inchange;
    if (fiche.EstAOModifie()) {
        // Asked before the save, because a successful one gives the card its number and it is then
        // no longer new.
        const bool nouvelle = fiche.estNouvelle();
        const bool ecrit = EnregistrerAO(db, fiche, ctx);
        processPendingEvents();
        if (ecrit) {
            if (nouvelle && crochetsFicheAO().rafraichirDocuments)
                crochetsFicheAO().rafraichirDocuments(fiche[QStringLiteral("Num")]);
            AfficherMessage(nouvelle ? MessageCreation : MessageMiseAJour, 1);
            issue = nouvelle ? IssueSauvegarde::Cree : IssueSauvegarde::MisAJour;
        } else {
            // No message here, since EnregistrerAO has already shown its own.
            issue = IssueSauvegarde::Echec;
        }
    } else {
        // An unchanged card gets the same message as an update; only the returned value, still
        // Inchange, tells them apart.
        AfficherMessage(MessageMiseAJour, 1);
    }
    if (crochetsFicheAO().ChargerUtilisateursAO)
        crochetsFicheAO().ChargerUtilisateursAO();
    return issue;
}

void FermerFiche(Database& db, FicheAO& fiche, const ContexteAnalyse& ctx, bool parBoutonFermer)
{
    // A new card whose remarks hold a web address is closed without any question and without being
    // saved.
    const bool annonceWeb = fiche.estNouvelle() && fiche[QStringLiteral("Remarques")].contains(QStringLiteral("http:"));
    // The message box comes last in the condition, so it opens only when the other tests hold.
    // This first question concerns new cards closed with the button.
    if (parBoutonFermer && fiche.EstAOModifie() && fiche.estNouvelle() && !annonceWeb
        && AfficherMessage(QuestionFermer, 4) == ReponseOui)
        EnregistrerAO(db, fiche, ctx);
    // A successful save above makes EstAOModifie answer no, so the second question is skipped.
    // After a refusal or a failed save the card still counts as changed and the user is asked
    // again.
    if (fiche.EstAOModifie() && !annonceWeb && AfficherMessage(QuestionUnload, 4) == ReponseOui)
        EnregistrerAO(db, fiche, ctx);
}

bool SupprimerAO(Database& db, FicheAO& fiche)
{
    // A new card has no row to delete, so the user is told this before any confirmation.
    if (fiche.estNouvelle()) {
        AfficherMessage(MessagePasCree, 1);
        return false;
    }
    if (AfficherMessage(QuestionSupprimer, 4) != ReponseOui)
        return false;
    const qint64 num = fiche[QStringLiteral("Num")].trimmed().toLongLong();
    if (!db.isOpen() && !db.open())
        return false;
    // When the creation date cannot be read, today takes its place, and only events created since
    // yesterday at midnight are looked at. With 15/03/2024 the search starts on 14/03/2024 at
    // 00:00.
    QDateTime creation = lireDateFiche(fiche[QStringLiteral("DateCreation")]);
    if (!creation.isValid())
        creation = QDateTime(Clock::today(), QTime(0, 0));
    // Events created from the day before the vacancy on: its creation day at midnight, less one day.
    const QDateTime depuis(creation.date().addDays(-1), QTime(0, 0));
    const QString marqueur = MarqueurReference + QString::number(num) + kCrLf;

    if (!db.beginTransaction())
        return false;
    // The second deletion is tried only if the first succeeded, so the error read later is that of
    // the statement that failed.
    bool ok = db.execute(QStringLiteral("delete from AO where Num = ?"), {num})
              && db.execute(QStringLiteral("delete from CVAO where NumAO = ?"), {num});
    // The numbers are collected first and the events deleted once the recordset is closed, so no
    // row is removed from a set still being read.
    QList<qint64> evenements;
    if (ok) {
        Recordset rs = db.openRecordset(QStringLiteral("select Num, Detail from Evenements where DateCreationEvt >= ? "
                                                       "and Detail like ?"),
                                        {depuis, QStringLiteral("*") + MarqueurReference + QString::number(num) + QStringLiteral("*")},
                                        ReadOnly);
        // A query that cannot be opened is a failure, not an empty result: the whole deletion is
        // then rolled back.
        ok = rs.isOpen();
        for (; ok && !rs.Eof(); rs.MoveNext())
            if (rs.text(QStringLiteral("Detail")).contains(marqueur))
                evenements << rs.toLong(QStringLiteral("Num"));
        rs.Close();
    }
    for (qint64 e : evenements) {
        if (!ok)
            break;
        ok = db.execute(QStringLiteral("delete from Evenements where Num = ?"), {e});
    }
    if (ok)
        ok = db.commit();
    if (!ok) {
        // Kept before the rollback, as in EnregistrerAO, so that the message names the real cause.
        const DbError e = db.lastError();
        db.rollback();
        AfficherMessage(QStringLiteral("La suppression n'a pas pu se faire : ") + e.description, 1);
        JournaliserErreur(LabelErreur, e.number, e.description);
        return false;
    }
    // The lists are rebuilt after the commit, when the base no longer holds the row.
    CrochetsFicheAO& h = crochetsFicheAO();
    if (h.InitListeAO)
        h.InitListeAO();
    if (h.ChargerUtilisateursAO)
        h.ChargerUtilisateursAO();
    fiche.vider();
    return true;
}

}
