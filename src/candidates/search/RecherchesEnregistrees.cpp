/*
 * Turns a set of CV search criteria into "key:value" text and stores it as a row of table AO, so
 * that a search can be kept under a name. EnregistrerFiltre does the database work in one
 * transaction: it finds or creates the company row that owns the filters, then updates or inserts
 * the AO row for that company and name. The text from texteCriteres goes into the TexteOriginal
 * column. A failed step goes through one shared exit that logs, rolls back and returns -1.
 */
#include "candidates/search/RecherchesEnregistrees.h"

#include "candidates/search/FiltreCV.h"
#include "database/Database.h"
#include "database/SqlDialect.h"
#include "shared/Clock.h"
#include "shared/Logs.h"

namespace orv {

namespace {

const QString FinLigne = QStringLiteral("\r\n");

QVariant dateBase(const Database& db, const QDateTime& t)
{
    // SQLite keeps date-times as text in the program's form.
    return db.engine() == Engine::SQLite ? QVariant(sqliteDateTimeText(t)) : QVariant(t);
}

}

// Builds the text one criterion per line, each ended by CR LF. Empty text fields leave no line,
// while Strict is written in both states. List criteria repeat their key, one line per ticked
// entry.
QString texteCriteres(const CriteresCV& c)
{
    QString t;
    // The key is read as Latin-1, so keys must stay plain ASCII; accented text belongs in the
    // value.
    const auto ligne = [&](const char* cle, const QString& v) {
        t += QLatin1String(cle) + v + FinLigne;
    };
    const auto siRempli = [&](const char* cle, const QString& v) {
        if (!v.isEmpty())
            ligne(cle, v);
    };
    // Works on a copy because a line break inside the value would split the entry in two. The CR
    // LF pair is replaced first so that it gives one space, not two: "C++\r\nQt" becomes "C++ Qt".
    QString competences = c.Competences;
    competences.replace(QLatin1String("\r\n"), QLatin1String(" "));
    competences.replace(QLatin1Char('\n'), QLatin1Char(' '));
    competences.replace(QLatin1Char('\r'), QLatin1Char(' '));
    siRempli("Competences:", competences);
    siRempli("Nom:", c.Nom);
    siRempli("Departements:", c.Departements);
    siRempli("Pays:", c.Pays);
    siRempli("Evenement:", c.Evenement);
    siRempli("DateDeb:", c.DateDeb);
    siRempli("DateFin:", c.DateFin);
    ligne("Strict:", c.Strict ? QStringLiteral("1") : QStringLiteral("0"));
    if (c.EstNestPas == 1)
        ligne("EstNestPas:", QStringLiteral("Vrai"));
    siRempli("Utilisateur:", c.Utilisateur);
    siRempli("Champ:", c.Champ);
    siRempli("Condition:", c.Condition);
    siRempli("Valeur:", c.Valeur);
    siRempli("Champ2:", c.Champ2);
    siRempli("Condition2:", c.Condition2);
    // The line is written when the value is 0; its absence stands for any other value.
    if (c.CondAvancee == 0)
        ligne("CondAvancee:", QStringLiteral("Vrai"));
    siRempli("Valeur2:", c.Valeur2);
    siRempli("AgeMin:", c.AgeMin);
    siRempli("CP:", c.CP);
    siRempli("AgeMax:", c.AgeMax);
    siRempli("NbExpMin:", c.NbExpMin);
    siRempli("Categorie:", c.Categorie);
    siRempli("Societe:", c.Societe);
    siRempli("NbExpMax:", c.NbExpMax);
    // Levels are numbered 1 to 5, so slot 0 of the array is not read. Levels 2 and 4 ticked give
    // "NiveauEtude:2" and "NiveauEtude:4".
    for (int i = 1; i <= 5; ++i)
        if (c.NiveauEtude[i])
            ligne("NiveauEtude:", QString::number(i));
    // Each line holds the zero-based position, then the label in brackets: a ticked third entry
    // labelled X gives "Statuts:2 (X)". The position depends on the order of ListeStatuts.
    for (int i = 0; i < c.ListeStatuts.size(); ++i)
        if (c.StatutsChoisis.value(i))
            ligne("Statuts:", QString::number(i) + QStringLiteral(" (") + c.ListeStatuts[i] + QLatin1Char(')'));
    for (int i = 0; i < c.ListeSecteurs.size(); ++i)
        if (c.SecteursChoisis.value(i))
            ligne("ListeSecteurs:", QString::number(i) + QStringLiteral(" (") + c.ListeSecteurs[i] + QLatin1Char(')'));
    // All three boxes ticked means no restriction, so no line is written; none ticked gives no
    // line either.
    if (!(c.Juridique[0] && c.Juridique[1] && c.Juridique[2])) {
        static const char* const j[] = {"0 (Salarié)", "1 (Indépendant)", "2 (Stagiaire)"};
        // The labels contain accents, hence the UTF-8 decoding.
        for (int i = 0; i < 3; ++i)
            if (c.Juridique[i])
                ligne("Juridique:", QString::fromUtf8(j[i]));
    }
    return t;
}

// Returns the Num of the AO row, or -1 on failure. Saving again under the same name overwrites the
// existing row and keeps its Num.
qint64 EnregistrerFiltre(Database& db, const QString& nomSaisi, const CriteresCV& c, const QString& utilisateur)
{
    // The name is the key of the saved search within its company: cut to the column.
    const QString nom = nomSaisi.left(50);
    const QDateTime maintenant = Clock::now();
    const QDateTime aujourdhui(maintenant.date(), QTime(0, 0));
    // The error is logged before the rollback, while lastError still describes the statement that
    // failed.
    const auto echec = [&] {
        JournaliserErreur(QStringLiteral("FormFiltreCV.BoutonOrv3_Click"), db.lastError().number,
                          db.lastError().description);
        db.rollback();
        return qint64(-1);
    };
    if (!db.beginTransaction())
        return echec();

    // An invalid result can mean either no row or a failed query. Clearing the error first lets
    // the test below tell them apart without being misled by an older error.
    db.clearError();
    const QVariant soc = db.scalar(QStringLiteral("Select Num from Societes where RaisonSociale = ?"), {SocieteFiltres});
    qint64 numSoc = soc.isValid() ? soc.toLongLong() : -1;
    if (!soc.isValid()) {
        if (db.lastError().isError())
            return echec();
        if (!db.execute(QStringLiteral("Insert into Societes (RaisonSociale, StatutJuridique, Adresse1, Adresse2, CP, "
                                       "Ville, Pays, Telephone, Fax, Email, SiteWeb, APE, Siret, CA, Effectif, "
                                       "MaisonMere, NomContact, Categorie, Proprietaire, DateCreation, IP, Free1, "
                                       "Free2, Free3, Free4, Free5, Free6) values (?, '', '', '', '', '', '', '', '', "
                                       "'', '', '', '', 0, 0, '', '', ?, '', ?, '', '', '', '', '', 0, 0)"),
                        {SocieteFiltres, QStringLiteral("CREEE PAR DEFINITION DE POSTE"), dateBase(db, aujourdhui)}))
            return echec();
        // Read straight after the insert, before the Contacts and Evenements inserts produce ids
        // of their own.
        numSoc = db.lastInsertId();
        if (!db.execute(QStringLiteral("Insert into Contacts (NumSoc,Nom,Prenom,Telephone,Mobile,Email,Fonction,"
                                       "Remarques,Service) values (?,'Contact','','','','','Ressources Humaines',"
                                       "'Contact appel d offre','')"),
                        {numSoc}))
            return echec();
        if (!db.execute(QStringLiteral("Insert into Evenements (NumSoc,Dateevenement,DateCreationEvt,utilisateur,"
                                       "detail) values (?,now,now,'Systeme','Création société par enregistrement  "
                                       "filtre')"),
                        {numSoc}))
            return echec();
    }

    db.clearError();
    // Uses the shortened name, the same value that is written to Fonction, so a long name finds
    // its earlier row again.
    const QVariant existant =
        db.scalar(QStringLiteral("Select Num from AO where NumSoc = ? and Fonction = ?"), {numSoc, nom});
    if (!existant.isValid() && db.lastError().isError())
        return echec();
    // The order must match colonnes item for item, 21 in each, since values are bound by position.
    const QVariantList valeurs = {numSoc,
                                  -1,
                                  nom,
                                  QString(),
                                  QStringLiteral("Récurrent"),
                                  QStringLiteral("Ouvert"),
                                  dateBase(db, aujourdhui),
                                  dateBase(db, QDateTime(QDate(2030, 1, 1), QTime(0, 0))),
                                  QStringLiteral("0"),
                                  QString(),
                                  dateBase(db, maintenant),
                                  0,
                                  QString(),
                                  QStringLiteral("5"),
                                  QString(),
                                  QString(),
                                  QString(),
                                  texteCriteres(c),
                                  QString(),
                                  utilisateur,
                                  QString()};
    const QString colonnes = QStringLiteral(
        "NumSoc, NumContact, Fonction, TypeContrat, TypeAO, EtatAO, DateCreation, DateLimite, Tarif, Lieu, "
        "DateDebut, Duree, Horaires, NiveauEtude, Diplome, DomaineAO, Competences, TexteOriginal, Remarques, "
        "Utilisateur, Langues");
    qint64 numAO = -1;
    if (existant.isValid()) {
        numAO = existant.toLongLong();
        QString set;
        // Splitting on comma plus space requires colonnes to keep exactly that separator. The
        // result reads "NumSoc = ?, NumContact = ?" and so on.
        for (const QString& col : colonnes.split(QStringLiteral(", ")))
            set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + col + QStringLiteral(" = ?");
        QVariantList v = valeurs;
        // The row number goes last, to match the placeholder in the where clause.
        v << numAO;
        if (!db.execute(QStringLiteral("Update AO set ") + set + QStringLiteral(" where Num = ?"), v))
            return echec();
    } else {
        QStringList marques;
        for (qsizetype i = 0; i < valeurs.size(); ++i)
            marques << QStringLiteral("?");
        if (!db.execute(QStringLiteral("Insert into AO (") + colonnes + QStringLiteral(") values (")
                            + marques.join(QLatin1Char(',')) + QLatin1Char(')'),
                        valeurs))
            return echec();
        numAO = db.lastInsertId();
    }
    // The reference contains the row's own number, so it can only be set once the row exists: Num
    // 42 gives "FLT-42". On an update it is recomputed from the unchanged Num.
    if (!db.execute(QStringLiteral("Update AO set ReferenceAO = ? where Num = ?"),
                    {QStringLiteral("FLT-") + QString::number(numAO), numAO}))
        return echec();
    if (!db.commit())
        return echec();
    return numAO;
}

}
