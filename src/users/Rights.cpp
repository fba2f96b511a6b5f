/*
 * Answers two access questions for the current user: whether a numbered right is held, and whether
 * a record of a given owner may be seen. The first reads one flag from the rights text in the
 * program state. The second starts with text comparisons that need no database, then looks up a
 * company's owner when given a number, and last reads the owner's service from his settings text.
 * Services match by prefix, so a broader service name covers the longer names that begin with it.
 */
#include "users/Rights.h"

#include "database/SharedDatabase.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"

namespace orv {

// The index in this list is the right number given to ADroit, so inserting or moving a label would
// detach it from the flags, which are stored by position.
const QStringList& libellesDroits()
{
    static const QStringList l = {
        QString::fromUtf8("Création/MAJ des contacts"),
        QString::fromUtf8("Suppression des contacts"),
        QString::fromUtf8("Création/MAJ des évènements"),
        QString::fromUtf8("Suppression des évènements"),
        QString::fromUtf8("Impression liste de contacts"),
        QString::fromUtf8("Export des données"),
        QString::fromUtf8("Campagnes de communication"),
        QString::fromUtf8("Statistiques"),
        QString::fromUtf8("Création/modification des modèles"),
        QString::fromUtf8("Accès Calendrier - Planning"),
        QString::fromUtf8("Prospection sociétés sur Internet"),
        QString::fromUtf8("Utilisateurs - Droits d'accès"),
        QString::fromUtf8("Consultation informations d'autrui"),
        QString::fromUtf8("Consultations - MAJ CVthèque"),
        QString::fromUtf8("Prospection CV sur Internet"),
        QString::fromUtf8("Visibilité restreinte sur sociétés (Secteur)"),
        QString::fromUtf8("Visibilité restreinte sur CV (Secteur)"),
        QString::fromUtf8("Visibilité restreinte sur AO (Secteur)")};
    return l;
}

bool ADroit(int n)
{
    // Taken by reference: the default set below goes into the program state, and later calls find
    // it there.
    QString& droits = state().Droits;
    if (droits.isEmpty())
        droits = kDroitsTous;
    if (n < 0)
        return false;
    // Walks to position n without splitting the whole text: called in many loops.
    qsizetype start = 0;
    // Each turn skips one flag. With "1;0;1", n = 1 starts at offset 2 and reads "0", n = 2 starts
    // at offset 4 and reads "1", and n = 3 runs out of separators, so a right beyond the text is
    // not held.
    for (int i = 0; i < n; ++i) {
        const qsizetype sep = droits.indexOf(QLatin1Char(';'), start);
        if (sep < 0)
            return false;
        start = sep + 1;
    }
    qsizetype end = droits.indexOf(QLatin1Char(';'), start);
    if (end < 0)
        end = droits.size();
    // Exactly "1" grants the right. The empty piece after a closing ";" does not.
    return QStringView(droits).sliced(start, end - start) == QLatin1String("1");
}

namespace {

// An empty service would match any text; PeutVoir returns before calling this with one.
bool beginsWith(const QString& text, const QString& service, Qt::CaseSensitivity cs)
{
    return text.size() >= service.size() && QStringView(text).left(service.size()).compare(service, cs) == 0;
}

// The leading whole number of a text ("12abc" -> 12), 0 when it does not begin with one.
qint64 leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const qsizetype digits = i;
    // Stopping at 18 digits keeps the value within a qint64, where a longer run could make the
    // conversion fail and give 0.
    while (i < t.size() && t[i].isDigit() && i - digits < 18)
        ++i;
    if (i == digits)
        return 0;
    return t.left(i).toLongLong();
}

}

bool PeutVoir(const QString& proprietaire)
{
    const ProgramState& st = state();
    const QString service = st.MonService;
    JournaliserDebug(QStringLiteral("Fonctionnel.PeutVoir"), QStringLiteral("Principale.MonService"), service);
    if (service.isEmpty() || proprietaire.isEmpty() || proprietaire == QLatin1String("Tous")
        || proprietaire == QLatin1String("-1")
        || proprietaire.compare(service, Qt::CaseInsensitive) == 0)
        return true;

    Database db = OuvrirBase();
    if (!db)
        return false;
    QString nom;
    const qint64 numero = leadingNumber(proprietaire);
    // An owner text that begins with a positive number is taken as a company number; zero,
    // negative numbers and plain names go to the other branch.
    if (numero > 0) {
        Recordset rs = db.openRecordset(QStringLiteral("Select Proprietaire from Societes where Num = ?"),
                                        {numero}, ReadOnly);
        if (!rs.isOpen() || rs.Eof())
            return true;
        nom = rs.text(QStringLiteral("Proprietaire"));
        rs.Close();
        JournaliserDebug(QStringLiteral("Fonctionnel.PeutVoir"), QStringLiteral("EnregHab!Proprietaire"), nom);
        // The owner column may hold a service name, which this prefix test settles without looking
        // for a user.
        if (nom.isEmpty() || beginsWith(nom, service, Qt::CaseSensitive))
            return true;
    } else {
        if (proprietaire.compare(st.Utilisateur, Qt::CaseInsensitive) == 0
            || beginsWith(proprietaire, service, Qt::CaseInsensitive))
            return true;
        nom = proprietaire;
    }

    Recordset rs = db.openRecordset(
        QStringLiteral("Select Parametres from Utilisateurs where Utilisateur = ?"), {nom}, ReadOnly);
    if (!rs.isOpen())
        return false;
    const QLatin1String marque("MonService=");
    QString parametres;
    bool trouve = false;
    // Several rows can carry the same display name, so the first whose settings contain the marker
    // decides.
    for (; !rs.Eof(); rs.MoveNext()) {
        parametres = rs.text(QStringLiteral("Parametres"));
        if (parametres.contains(marque)) {
            trouve = true;
            break;
        }
    }
    rs.Close();
    if (!trouve)
        return false;
    // The value runs to the end of its line, or of the text for a last line. In
    // "A=1\r\nMonService=Nord\r\n" it spans offsets 16 to 20 and gives "Nord".
    const qsizetype debut = parametres.indexOf(marque) + marque.size();
    qsizetype fin = parametres.indexOf(QLatin1String("\r\n"), debut);
    if (fin < 0)
        fin = parametres.size();
    const QString serviceProprietaire = parametres.mid(debut, fin - debut);
    JournaliserDebug(QStringLiteral("Fonctionnel.PeutVoir"), QStringLiteral("Service"), serviceProprietaire);
    // An owner without a service is visible to everyone. A user of "Nord" sees an owner of
    // "Nord-Est", but not the reverse.
    return serviceProprietaire.isEmpty() || beginsWith(serviceProprietaire, service, Qt::CaseInsensitive);
}

}
