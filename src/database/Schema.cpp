#include "database/Schema.h"

#include <QScopeGuard>

#include "database/ColonnesCV.h"
#include "database/ColonnesContact.h"
#include "database/ColonnesSociete.h"
#include "database/Database.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace orv {

namespace {

// On the embedded base, when the stamp's and the journal's triggers on insert and update run: a
// writer of the index that writes the journal's rows of its appends and new rows itself, and the
// stamp once, leaves the stamp without a value inside its transaction meanwhile (no other
// connection ever sees it so; cvanalysis/Lexique).
const QString& lexiqueWriterMark()
{
    static const QString quand =
        QStringLiteral("WHEN NOT EXISTS (SELECT 1 FROM `LexiqueVersion` WHERE `Version` IS NULL)");
    return quand;
}

ColumnSpec key() { return {QStringLiteral("Num"), ColumnKind::Key}; }
ColumnSpec integer(const char* name) { return {QString::fromUtf8(name), ColumnKind::Integer}; }
ColumnSpec decimal(const char* name) { return {QString::fromUtf8(name), ColumnKind::Decimal}; }
ColumnSpec money(const char* name) { return {QString::fromUtf8(name), ColumnKind::Money}; }
ColumnSpec text(const char* name, int width = kDefaultTextWidth)
{
    return {QString::fromUtf8(name), ColumnKind::Text, width};
}
// A text compared exactly, byte for byte on both engines.
ColumnSpec exactText(const char* name, int width)
{
    ColumnSpec c{QString::fromUtf8(name), ColumnKind::Text, width};
    c.exact = true;
    return c;
}
ColumnSpec longText(const char* name) { return {QString::fromUtf8(name), ColumnKind::LongText}; }
ColumnSpec date(const char* name) { return {QString::fromUtf8(name), ColumnKind::DateTime}; }
ColumnSpec yesNo(const char* name) { return {QString::fromUtf8(name), ColumnKind::YesNo}; }
ColumnSpec blob(const char* name) { return {QString::fromUtf8(name), ColumnKind::Blob}; }
// A column an older base gets from the feature that needs it, once the user agreed.
ColumnSpec onRequest(ColumnSpec c)
{
    c.addedOnRequest = true;
    return c;
}
ColumnSpec required(ColumnSpec c, const char* defaultValue = nullptr)
{
    c.notNull = true;
    if (defaultValue)
        c.defaultValue = QString::fromUtf8(defaultValue);
    return c;
}

// The columns of a table declared with the column descriptor, in its order.
std::vector<ColumnSpec> columnsOf(std::span<const cv::ColonneCV> colonnes)
{
    std::vector<ColumnSpec> specs;
    for (const cv::ColonneCV& c : colonnes) {
        ColumnSpec spec{QString::fromLatin1(c.nom), c.kind};
        if (c.kind == ColumnKind::Text)
            spec.width = c.width;
        specs.push_back(spec);
    }
    return specs;
}

std::vector<TableSpec> buildTables()
{
    std::vector<TableSpec> t;

    t.push_back({QStringLiteral("Societes"), columnsOf(societe::colonnes()),
                 // The company tree reads its groups in the order of the last two.
                 {QStringLiteral("Categorie"), QStringLiteral("RaisonSociale"), QStringLiteral("Email"),
                  QStringLiteral("Categorie,RaisonSociale"), QStringLiteral("Pays,CP,RaisonSociale")}});

    t.push_back({QStringLiteral("Contacts"), columnsOf(contact::colonnes()),
                 {QStringLiteral("NumSoc"), QStringLiteral("Email"), QStringLiteral("Nom,Prenom")}});
    // The duplicate search finds a candidate's e-mail whatever its case.
    t.back().serverKeys = {{QStringLiteral("EmailCle"), QStringLiteral("Email")}};
    t.back().serverKeyIndexes = {QStringLiteral("EmailCle")};

    {
        TableSpec cv{QStringLiteral("CV"), columnsOf(cv::colonnesCV()), {}};
        // The candidate list's groupings read their groups in the order of these; the re-link
        // of attached files finds a file's candidate by its CV file name; the intake's
        // duplicate search finds the CVs of a contact by its e-mail.
        cv.indexes = {QStringLiteral("NumSoc"),     QStringLiteral("Nom"), QStringLiteral("StatutCV,Nom"),
                      QStringLiteral("Secteur1,Nom"), QStringLiteral("CP"),  QStringLiteral("DateIntegration"),
                      QStringLiteral("NomFichier"),   QStringLiteral("NumContact")};
        // The duplicate search finds a person's names, in either order, whatever their accents;
        // the candidate list counts its status groups by reading the statuses' bytes in order.
        cv.serverKeys = {{QStringLiteral("NomCle"), QStringLiteral("Nom")},
                         {QStringLiteral("PrenomCle"), QStringLiteral("Prenom")},
                         {QStringLiteral("StatutCVExact"), QStringLiteral("StatutCV"), true}};
        cv.serverKeyIndexes = {QStringLiteral("NomCle,PrenomCle"), QStringLiteral("StatutCVExact")};
        const ColumnSpec statut = *std::find_if(cv.columns.cbegin(), cv.columns.cend(),
                                                [](const ColumnSpec& c) { return c.name == u"StatutCV"; });
        t.push_back(std::move(cv));
        // The candidates of each status, kept ahead by triggers on `CV` (database/StatutsCV): a
        // missing status (`Nul`) is a group of its own beside the empty one, as a count of the
        // rows by status gives it.
        ColumnSpec texte = statut;
        texte.name = QStringLiteral("Statut");
        t.push_back({QStringLiteral("StatutsCV"),
                     {required(integer("Nul")), required(texte), required(integer("Nb"))},
                     {},
                     QStringLiteral("Nul,Statut")});
    }

    t.push_back({QStringLiteral("AO"),
                 {key(), integer("NumSoc"), integer("NumContact"), text("ReferenceAO"),
                  text("Fonction"), text("TypeAO"), text("EtatAO"), date("DateCreation"),
                  date("DateLimite"), date("DateDebut"), date("DateFin"), integer("Duree"),
                  text("Lieu"), text("DomaineAO"), text("Horaires"), text("TypeContrat"),
                  text("NiveauEtude"), text("Diplome"), text("Langues"),
                  longText("Competences"), text("Tarif"), longText("TexteOriginal"),
                  longText("Remarques"), text("Utilisateur")},
                 {QStringLiteral("NumSoc")}});

    t.push_back({QStringLiteral("CVAO"),
                 {key(), integer("NumCV"), integer("NumAO"), text("Categorie"),
                  date("DateLien"), text("Utilisateur")},
                 {QStringLiteral("NumCV"), QStringLiteral("NumAO")}});

    t.push_back({QStringLiteral("Evenements"),
                 {key(), integer("NumSoc"), date("DateEvenement"), date("DateCreationEvt"),
                  text("Utilisateur"), longText("Detail"), date("DtMAJ")},
                 {QStringLiteral("NumSoc"), QStringLiteral("DateEvenement"),
                  QStringLiteral("Utilisateur,DateEvenement")}});
    // The month view's filter read from the index alone: the server then reads a row only for
    // the events it shows, once, after its sort, where it read each one before and again after.
    // `Num` follows the date, as in the index above, so rows of the same time come in the same
    // order.
    t.back().serverIndexes = {QStringLiteral("Utilisateur,DateEvenement,Num,DateCreationEvt,NumSoc")};

    {
        TableSpec f{QStringLiteral("Finance"),
                    {key(), integer("NumSoc"), date("DateCreation"), text("Utilisateur"),
                     text("TypeDocument"), text("Reference"), text("Ref"), onRequest(integer("Numero")),
                     onRequest(text("Objet", 250)), text("Etat"), text("Devise")},
                    {QStringLiteral("NumSoc")}};
        for (int i = 1; i <= 7; ++i) {
            const QByteArray n = QByteArray::number(i);
            f.columns.push_back(text(("Article" + n).constData()));
            f.columns.push_back(money(("Montant" + n).constData()));
            // Quantities may be parts of a unit (1,5 hour).
            f.columns.push_back(decimal(("Quantite" + n).constData()));
            f.columns.push_back(decimal(("TVA" + n).constData()));
        }
        f.columns.push_back(money("Remise"));
        f.columns.push_back(decimal("Pourcentage"));
        f.columns.push_back(money("TotalHT"));
        f.columns.push_back(money("TotalTTC"));
        f.columns.push_back(text("Conditions"));
        f.columns.push_back(text("ModeReglement"));
        f.columns.push_back(money("MontantRegle"));
        f.columns.push_back(date("DateReglement"));
        t.push_back(std::move(f));
    }

    t.push_back({QStringLiteral("Messages"),
                 {key(), integer("NumSoc"), date("DateHeure"), text("nomExpediteur"),
                  text("EmailExpediteur"), text("NomDestinataire"), text("emaildestinataire"),
                  text("Sujet"), longText("Contenu"), integer("Longueur"), longText("Source"),
                  text("Origine"), text("Type"), text("IP"), longText("VU"), yesNo("MajBase"),
                  text("ResultatMAJ"), text("Utilisateur")},
                 {QStringLiteral("NumSoc"), QStringLiteral("DateHeure")}});

    // A server base holds one marker row of its stored documents (NumSoc -2), which the first
    // start in that mode adds: two workstations starting at one moment add it once, the base
    // keeping one row with that number (an invisible column only the marker fills, under a
    // unique key). Of markers an earlier version added twice, the first is kept.
    {
        TableSpec d{QStringLiteral("Documents"),
                    {key(), integer("NumSoc"), text("NomDocument"), date("DateCreation"), text("Utilisateur"),
                     blob("Contenu"), text("codehash")},
                    {QStringLiteral("NumSoc")}};
        d.mysqlAfter << QStringLiteral("DELETE d FROM `Documents` d JOIN `Documents` k ON d.`NumSoc` = -2 AND k.`NumSoc` = -2 "
                                       "AND d.`Num` > k.`Num`")
                     << QStringLiteral("ALTER TABLE `Documents` ADD COLUMN IF NOT EXISTS `Marqueur` TINYINT AS "
                                       "(IF(`NumSoc` = -2, 1, NULL)) VIRTUAL INVISIBLE, "
                                       "ADD UNIQUE KEY IF NOT EXISTS `ux_Marqueur` (`Marqueur`)");
        t.push_back(std::move(d));
    }

    t.push_back({QStringLiteral("DocumentsAo"),
                 {key(), required(integer("NumAo"), "-1"), required(integer("NumSoc"), "-1"),
                  required(date("DateCreation")), required(text("NomDocument", 250)),
                  required(blob("Contenu")), required(text("Utilisateur", 25))},
                 {QStringLiteral("NumAo")}});

    t.push_back({QStringLiteral("PjMails"),
                 {key(), required(integer("NumMsg"), "-1"), required(text("NomDocument", 250)),
                  required(blob("Contenu"))},
                 {QStringLiteral("NumMsg")}});

    // One row per user on one computer, and one shared row ("Systeme", no computer name).
    {
        TableSpec u{QStringLiteral("Utilisateurs"),
                    {key(), text("UserName"), text("ComputerName"), text("Utilisateur"), date("DateConnexion"),
                     text("Droits"), longText("Parametres")},
                    {QStringLiteral("UserName")}};
        u.uniques << QStringLiteral("UserName,ComputerName");
        t.push_back(std::move(u));
    }

    t.push_back({QStringLiteral("Modeles"),
                 {key(), text("NomModele", 50), text("TypeModele"), text("Sujet", 250),
                  longText("Contenu"), text("Utilisateur")},
                 {QStringLiteral("NomModele")}});

    t.push_back({QStringLiteral("Campagnes"),
                 {key(), date("DateCampagne"), text("Utilisateur"), integer("NbDestinataires"),
                  integer("NbRealise"), text("TypeModele"), text("Modele"), longText("Stats")},
                 {}});

    t.push_back({QStringLiteral("Processus"),
                 {key(), text("Description"), integer("Declencheur"), yesNo("Actif"),
                  yesNo("Confirmation"), text("Param"), longText("Subordonne")},
                 {}});

    // Every table has a primary key: a cluster that replicates rows by their key refuses a
    // table without one (MariaDB Galera's wsrep_mode REQUIRED_PRIMARY_KEY), and a row is
    // written back by its key on both engines. A base made by an earlier version gets the key
    // its tables lack (ensureSchemaKeys), its rows kept.
    t.push_back({QStringLiteral("Referentiel"),
                 {key(), text("Activite"), text("Famille"), text("Terme"), longText("synonymes"),
                  text("Champ"), yesNo("Actif")},
                 {QStringLiteral("Terme")}});

    t.push_back({QStringLiteral("Visuel"),
                 {key(), text("FamilleDonnées"), text("Données"), text("Zone")},
                 {}});

    // NumCV grows past 250 characters by the last number added to it. On a server the rows also
    // get a key and an index on the word and whether its list has room, which the embedded base
    // has from its row numbers and a list of its own (cvanalysis/Lexique): a CV's words then
    // find their rows with room in one statement. The server keeps a word's rows together (its
    // rows are stored in the order of their primary key, the word first): a search reads them in
    // a few pages rather than one page a row. A base whose rows are kept by their number alone
    // is re-keyed once (cvanalysis/Lexique, prepareWordIndex); a row without a word (none is
    // written) gets the empty word, which no search asks for. Rows are written with their two
    // columns only, so older copies and other readers see the table as before.
    {
        TableSpec lexique{QStringLiteral("Lexique"), {text("Mot", 20), longText("NumCV")}, {QStringLiteral("Mot")}};
        // The server's key is made with the table, a cluster refusing a table without one.
        lexique.serverKey = QStringLiteral("Id");
        lexique.serverPrimaryKey = QStringLiteral("Mot,Id");
        lexique.mysqlAfter << QStringLiteral("UPDATE `Lexique` SET `Mot` = '' WHERE `Mot` IS NULL")
                           << QStringLiteral(
                                  "ALTER TABLE `Lexique` ADD COLUMN IF NOT EXISTS `Id` INT NOT NULL AUTO_INCREMENT FIRST, "
                                  "ADD UNIQUE KEY IF NOT EXISTS `LexiqueId` (`Id`), "
                                  "ADD PRIMARY KEY IF NOT EXISTS (`Mot`, `Id`), "
                                  "ADD COLUMN IF NOT EXISTS `Place` TINYINT AS (CHAR_LENGTH(`NumCV`) < 250) VIRTUAL, "
                                  "ADD INDEX IF NOT EXISTS `LexiqueMotPlace` (`Mot`, `Place`)");
        t.push_back(lexique);
    }

    // A stamp of the word index on the embedded base: every row written or removed in `Lexique`
    // gives it a new random value, so that an earlier copy of the program that keeps lists in
    // memory knows they are still those of the base. `Complet` says a server base's index lists
    // every CV: a base made by an earlier version kept none on the server, and gets it built once.
    // `Mots` says it lists them under the words inside the terms the normal form keeps whole too
    // (cvanalysis/Lexique, CompleterLexique).
    {
        TableSpec v{QStringLiteral("LexiqueVersion"), {key(), integer("Version"), yesNo("Complet"), integer("Mots")}, {}};
        const QStringList& noms = lexiqueStampTriggers();
        const char* quand[] = {"INSERT", "UPDATE", "DELETE"};
        for (int i = 0; i < 3; ++i)
            v.sqliteAfter << QStringLiteral("CREATE TRIGGER IF NOT EXISTS `%1` AFTER %2 ON `Lexique` %3BEGIN "
                                            "UPDATE `LexiqueVersion` SET `Version` = random(); END")
                                 .arg(noms[i], QLatin1String(quand[i]), i < 2 ? lexiqueWriterMark() + u' ' : QString());
        v.sqliteAfter << QStringLiteral("INSERT INTO `LexiqueVersion` (`Version`) SELECT random() "
                                        "WHERE NOT EXISTS (SELECT * FROM `LexiqueVersion`)")
                      // A stamp without a value would stop the triggers (lexiqueWriterMark).
                      << QStringLiteral("UPDATE `LexiqueVersion` SET `Version` = random() WHERE `Version` IS NULL");
        // A base without candidates has a whole index; one holding some gets it built.
        v.mysqlAfter << QStringLiteral("INSERT INTO `LexiqueVersion` (`Version`, `Complet`) SELECT %1, "
                                       "NOT EXISTS (SELECT 1 FROM `CV`) FROM DUAL "
                                       "WHERE NOT EXISTS (SELECT 1 FROM `LexiqueVersion`)")
                            .arg(lexiqueServerStamp());
        t.push_back(v);
    }

    // The changes of the word index, one row for each row of `Lexique` written or removed by any
    // program or workstation (triggers), numbered in order: the numbers a change appended to a
    // word's list (`Ajout`), or none when it took some away or removed the row. A reader that
    // keeps lists in memory brings them up to date from the rows after the last it read, instead
    // of reading again the lists of every word a new CV holds; `Jeton` tells a row numbered again
    // after a rollback from the one read. Writers keep the last rows only.
    {
        TableSpec j{QStringLiteral("LexiqueJournal"),
                    {key(), text("Mot", 20), longText("Ajout"), integer("Jeton")},
                    {}};
        const QStringList& noms = lexiqueJournalTriggers();
        // An update that kept the list and appended to it, as MajLexique does: the old list
        // without its blanks at the end, then a blank and the new numbers.
        const QString ajoutSqlite = QStringLiteral(
            "CASE WHEN OLD.`Mot` = NEW.`Mot` AND (length(rtrim(OLD.`NumCV`)) = 0 OR substr(NEW.`NumCV`, 1, "
            "length(rtrim(OLD.`NumCV`)) + 1) = rtrim(OLD.`NumCV`) || ' ') THEN substr(NEW.`NumCV`, "
            "length(rtrim(OLD.`NumCV`)) + 1) END");
        const QString ajoutMysql = QStringLiteral(
            "CASE WHEN OLD.`Mot` = NEW.`Mot` AND (CHAR_LENGTH(RTRIM(OLD.`NumCV`)) = 0 OR BINARY LEFT(NEW.`NumCV`, "
            "CHAR_LENGTH(RTRIM(OLD.`NumCV`)) + 1) = BINARY CONCAT(RTRIM(OLD.`NumCV`), ' ')) THEN "
            "SUBSTRING(NEW.`NumCV`, CHAR_LENGTH(RTRIM(OLD.`NumCV`)) + 1) END");
        // A row whose word changed: no list of any word can be trusted (no writer does it).
        const QString motSqlite = QStringLiteral("CASE WHEN OLD.`Mot` = NEW.`Mot` THEN NEW.`Mot` END");
        const QString valeurs[3][2] = {{QStringLiteral("NEW.`Mot`"), QStringLiteral("NEW.`NumCV`")},
                                       {motSqlite, ajoutSqlite},
                                       {QStringLiteral("OLD.`Mot`"), QStringLiteral("NULL")}};
        const QString valeursMysql[3][2] = {{QStringLiteral("NEW.`Mot`"), QStringLiteral("NEW.`NumCV`")},
                                            {motSqlite, ajoutMysql},
                                            {QStringLiteral("OLD.`Mot`"), QStringLiteral("NULL")}};
        const char* quand[] = {"INSERT", "UPDATE", "DELETE"};
        for (int i = 0; i < 3; ++i) {
            // The embedded base's writer of appends and new rows marks its transaction likewise.
            j.sqliteAfter << QStringLiteral("CREATE TRIGGER IF NOT EXISTS `%1` AFTER %2 ON `Lexique` %5BEGIN "
                                            "INSERT INTO `LexiqueJournal` (`Mot`, `Ajout`, `Jeton`) VALUES (%3, %4, "
                                            "random()); END")
                                 .arg(noms[i], QLatin1String(quand[i]), valeurs[i][0], valeurs[i][1],
                                      i < 2 ? lexiqueWriterMark() + u' ' : QString());
            // A server's writer of appends and new rows may write their rows itself, in one
            // statement (cvanalysis/Lexique): the session says so, and these leave them to it.
            const QString insertion = QStringLiteral("INSERT INTO `LexiqueJournal` (`Mot`, `Ajout`, `Jeton`) VALUES (%1, %2, %3)")
                                          .arg(valeursMysql[i][0], valeursMysql[i][1], lexiqueServerStamp());
            j.mysqlAfter << QStringLiteral("CREATE TRIGGER IF NOT EXISTS `%1` AFTER %2 ON `Lexique` FOR EACH ROW %3")
                                .arg(noms[i], QLatin1String(quand[i]),
                                     i < 2 ? QStringLiteral("IF @orvelle_journal_ecrit IS NULL THEN %1; END IF").arg(insertion)
                                           : insertion);
        }
        t.push_back(j);
    }

    // The word index of received messages (database/LexiqueMessages): the words, each
    // message's words, and the messages already read. Words are stored folded, so they are
    // compared exactly. The few messages with a word stored cut are found by their mark at
    // every search inside words.
    t.push_back({QStringLiteral("LexiqueMessages"), {key(), exactText("Mot", 60)}, {QStringLiteral("Mot")}});
    t.push_back({QStringLiteral("MotsMessages"),
                 {required(integer("NumMot")), required(integer("NumMessage"))},
                 {QStringLiteral("NumMessage")},
                 QStringLiteral("NumMot,NumMessage")});
    t.push_back({QStringLiteral("MessagesIndexes"),
                 {required(integer("NumMessage")), yesNo("MotsLongs")},
                 {QStringLiteral("MotsLongs")},
                 QStringLiteral("NumMessage")});

    t.push_back({QStringLiteral("Liens"), {key(), text("TitreLien"), longText("Lien")}, {}});

    t.push_back({QStringLiteral("SyncGCal"),
                 {key(), longText("AgendaId"), longText("EventId"), text("NumEvt"), date("DtMaj"),
                  yesNo("Deleted")},
                 {QStringLiteral("NumEvt")}});
    // The reminders a person was given, one row per event, due time and kind: the first copy
    // of the program to write the row shows the reminder, so the person gets it once whether
    // the window, a background run or another workstation of theirs saw it due. After the older
    // tables, so that those lie in a new file where they always did.
    t.push_back({QStringLiteral("RappelsDonnes"),
                 {required(integer("NumEvenement")), required(exactText("Echeance", 12)),
                  required(text("Utilisateur")), required(exactText("Genre", 2)), date("DateRappel")},
                 {QStringLiteral("DateRappel")},
                 QStringLiteral("NumEvenement,Echeance,Utilisateur,Genre")});

    // The rows a cluster certifies as locks (database/VerrouServeur): a lock's row is written
    // by the transaction it guards, and a claim of a long piece of work (a mail pick-up) holds
    // it with its holder and the time it ends by.
    t.push_back({QStringLiteral("Verrous"),
                 {required(exactText("Nom", 64)), required(integer("Prises"), "0"), text("Titulaire", 120),
                  date("Jusqua")},
                 {},
                 QStringLiteral("Nom")});
    return t;
}

QString schemaQuoted(const QString& name) { return QLatin1Char('`') + name + QLatin1Char('`'); }

QString sqliteType(const ColumnSpec& c)
{
    switch (c.kind) {
    case ColumnKind::Key:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnKind::Integer:
        return QStringLiteral("INTEGER");
    case ColumnKind::Decimal:
    case ColumnKind::Money:
        // The euros rounded to the cent, as every reader of the file has always found them.
        return QStringLiteral("REAL");
    case ColumnKind::Text:
        return QStringLiteral("VARCHAR(%1) COLLATE %2").arg(c.width).arg(c.exact ? QStringLiteral("BINARY") : QStringLiteral("NOCASE"));
    case ColumnKind::LongText:
        return QStringLiteral("TEXT COLLATE NOCASE");
    case ColumnKind::DateTime:
        return QStringLiteral("DATETIME");
    case ColumnKind::YesNo:
        return QStringLiteral("BIT");
    case ColumnKind::Blob:
        return QStringLiteral("BLOB");
    }
    return {};
}

QString mysqlType(const ColumnSpec& c)
{
    switch (c.kind) {
    case ColumnKind::Key:
        return QStringLiteral("INT NOT NULL AUTO_INCREMENT");
    case ColumnKind::Integer:
        return QStringLiteral("INT");
    case ColumnKind::Decimal:
        return QStringLiteral("DECIMAL(9,3)");
    case ColumnKind::Money:
        return QStringLiteral("DECIMAL(15,2)");
    case ColumnKind::Text:
        return c.exact ? QStringLiteral("VARCHAR(%1) COLLATE utf8mb4_bin").arg(c.width) : QStringLiteral("VARCHAR(%1)").arg(c.width);
    case ColumnKind::LongText:
        return QStringLiteral("LONGTEXT");
    case ColumnKind::DateTime:
        return QStringLiteral("DATETIME");
    case ColumnKind::YesNo:
        return QStringLiteral("TINYINT(1)");
    case ColumnKind::Blob:
        return QStringLiteral("LONGBLOB");
    }
    return {};
}

}

bool TableSpec::hasKey() const
{
    return !columns.empty() && columns.front().kind == ColumnKind::Key;
}

QString lexiqueServerStamp()
{
    // A random 32-bit value, as the embedded base's random() gives one.
    return QStringLiteral("FLOOR(RAND() * 4294967296) - 2147483648");
}

const QStringList& lexiqueJournalTriggers()
{
    static const QStringList noms = {QStringLiteral("LexiqueJournalAjout"), QStringLiteral("LexiqueJournalModif"),
                                     QStringLiteral("LexiqueJournalRetrait")};
    return noms;
}

const QStringList& lexiqueStampTriggers()
{
    // On insert, update and delete, in this order.
    static const QStringList noms = {QStringLiteral("LexiqueVersionAjout"), QStringLiteral("LexiqueVersionModif"),
                                     QStringLiteral("LexiqueVersionRetrait")};
    return noms;
}

const std::vector<TableSpec>& schemaTables()
{
    static const std::vector<TableSpec> tables = buildTables();
    return tables;
}

const TableSpec* findTableSpec(QStringView table)
{
    for (const TableSpec& t : schemaTables())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const ColumnSpec* findColumnSpec(QStringView table, QStringView column)
{
    const TableSpec* t = findTableSpec(table);
    if (!t)
        return nullptr;
    for (const ColumnSpec& c : t->columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

int largeurColonne(QStringView table, QStringView column)
{
    const ColumnSpec* c = findColumnSpec(table, column);
    if (!c || c->kind != ColumnKind::Text)
        return 0;
    return c->width > 0 ? c->width : kDefaultTextWidth;
}

namespace {

// An index is one column, or several joined by "," ("StatutCV,Nom").
QString indexName(const QString& ix) { return QString(ix).replace(QLatin1Char(','), QLatin1Char('_')); }
QString uniqueName(const QString& ix) { return QStringLiteral("ux_") + indexName(ix); }
QString indexColumns(const QString& ix)
{
    QStringList cols = ix.split(QLatin1Char(','));
    for (QString& c : cols)
        c = QLatin1Char('`') + c + QLatin1Char('`');
    return cols.join(QLatin1Char(','));
}

}

QString accentBlindCollation(const QString& collation)
{
    // MariaDB's Unicode 14 collation: every pair of characters that a case-blind regular
    // expression takes for one another is equal in its accent-blind form but the Greek iota
    // beside the combining ypogegrammeni, which the searches test themselves
    // (tests/database/test_cles_serveur.cpp). The older general collation misses a thousand
    // such pairs: its bases keep reading the rows.
    if (collation.compare(QLatin1String("utf8mb4_uca1400_as_ci"), Qt::CaseInsensitive) == 0
        || collation.compare(QLatin1String("utf8mb4_uca1400_ai_ci"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("utf8mb4_uca1400_ai_ci");
    return {};
}

bool accentBlindKeyHolds(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() == 0x0345 || c.unicode() == 0x0399 || c.unicode() == 0x03B9)
            return false;
    return true;
}

namespace {

// The server key columns of `t` that a base of that collation gets, by name, with their
// definitions.
QList<std::pair<QString, QString>> serverKeyDefinitions(const TableSpec& t, const QString& collation)
{
    QList<std::pair<QString, QString>> out;
    const QString blind = accentBlindCollation(collation);
    for (const ServerKeyColumn& k : t.serverKeys) {
        const ColumnSpec* src = nullptr;
        for (const ColumnSpec& c : t.columns)
            if (c.name == k.source)
                src = &c;
        if (!src || src->kind != ColumnKind::Text || (!k.exact && blind.isEmpty()))
            continue;
        out.append({k.name, schemaQuoted(k.name)
                                + QStringLiteral(" VARCHAR(%1) COLLATE %2 AS (%3) VIRTUAL INVISIBLE")
                                      .arg(src->width > 0 ? src->width : kDefaultTextWidth)
                                      .arg(k.exact ? QStringLiteral("utf8mb4_bin") : blind, schemaQuoted(k.source))});
    }
    return out;
}

// The key indexes of `t` whose columns are all among `made`.
QStringList serverKeyIndexes(const TableSpec& t, const QList<std::pair<QString, QString>>& made)
{
    QStringList out;
    for (const QString& ix : t.serverKeyIndexes) {
        bool tous = true;
        for (const QString& c : ix.split(QLatin1Char(',')))
            tous = tous && std::any_of(made.cbegin(), made.cend(), [&](const auto& k) { return k.first == c; });
        if (tous)
            out << ix;
    }
    return out;
}

}

QStringList tableStatements(Engine engine, const TableSpec& t, const QString& mysqlCollation)
{
    QStringList out;
    const bool mysql = engine == Engine::MySQL;
    const QString collation =
        mysqlCollation.isEmpty() ? QStringLiteral("utf8mb4_general_ci") : mysqlCollation;
    QStringList parts;
    for (const ColumnSpec& c : t.columns) {
        QString def = schemaQuoted(c.name) + QLatin1Char(' ') + (mysql ? mysqlType(c) : sqliteType(c));
        if (c.notNull && c.kind != ColumnKind::Key)
            def += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty())
            def += QStringLiteral(" DEFAULT ") + c.defaultValue;
        parts << def;
    }
    if (!t.hasKey() && !t.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(indexColumns(t.primaryKey));
    if (mysql && !t.serverKey.isEmpty()) {
        parts.prepend(schemaQuoted(t.serverKey) + QStringLiteral(" INT NOT NULL AUTO_INCREMENT"));
        parts << QStringLiteral("UNIQUE KEY %1 (%2)").arg(schemaQuoted(t.name + t.serverKey), schemaQuoted(t.serverKey))
              << QStringLiteral("PRIMARY KEY (%1)").arg(indexColumns(t.serverPrimaryKey));
    }
    if (mysql) {
        if (t.hasKey())
            parts << QStringLiteral("PRIMARY KEY (`Num`)");
        for (const QString& ix : t.indexes)
            parts << QStringLiteral("KEY `%1` (%2)").arg(indexName(ix), indexColumns(ix));
        const QList<std::pair<QString, QString>> keys = serverKeyDefinitions(t, collation);
        for (const auto& k : keys)
            parts << k.second;
        for (const QString& ix : serverKeyIndexes(t, keys))
            parts << QStringLiteral("KEY `%1` (%2)").arg(indexName(ix), indexColumns(ix));
        for (const QString& ix : t.serverIndexes)
            parts << QStringLiteral("KEY `%1` (%2)").arg(indexName(ix), indexColumns(ix));
        for (const QString& ix : t.uniques)
            parts << QStringLiteral("UNIQUE KEY `%1` (%2)").arg(uniqueName(ix), indexColumns(ix));
    }
    QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + schemaQuoted(t.name) + QStringLiteral(" (")
                     + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (mysql)
        create += QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=") + collation;
    else if (!t.hasKey() && !t.primaryKey.isEmpty())
        create += QStringLiteral(" WITHOUT ROWID");  // the rows are their key: stored once
    out << create;
    if (!mysql) {
        for (const QString& ix : t.indexes)
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS `ix_%1_%2` ON `%1` (%3)")
                       .arg(t.name, indexName(ix), indexColumns(ix));
        for (const QString& ix : t.uniques)
            out << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS `%1_%2` ON `%1` (%3)")
                       .arg(t.name, uniqueName(ix), indexColumns(ix));
        out << t.sqliteAfter;
    } else {
        out << t.mysqlAfter;
    }
    return out;
}

QStringList schemaStatements(Engine engine, const QString& mysqlCollation)
{
    QStringList out;
    for (const TableSpec& t : schemaTables())
        out << tableStatements(engine, t, mysqlCollation);
    return out;
}

QString chooseMySqlCollation(Database& db)
{
    // MariaDB 10.10+ and MySQL 8 each name an accent-sensitive, case-blind Unicode collation.
    for (const char* name : {"utf8mb4_uca1400_as_ci", "utf8mb4_0900_as_ci"}) {
        const QVariant v = db.scalar(
            QStringLiteral("SELECT _utf8mb4'a' COLLATE %1").arg(QLatin1String(name)), {});
        if (v.isValid())
            return QString::fromLatin1(name);
    }
    db.clearError();
    return QStringLiteral("utf8mb4_general_ci");
}

bool createSchema(Database& db)
{
    if (!db.isOpen())
        return false;
    const QString collation =
        db.engine() == Engine::MySQL ? chooseMySqlCollation(db) : QString();
    // One transaction on SQLite: a new file gets the whole schema or nothing.
    const bool ownTransaction = db.engine() == Engine::SQLite;
    if (ownTransaction && !db.beginTransaction())
        return false;
    for (const QString& sql : schemaStatements(db.engine(), collation)) {
        if (!db.execute(sql, {}, StatementForm::Native)) {
            const DbError e = db.lastError();
            if (ownTransaction)
                db.rollback();
            db.setLastError(e);
            return false;
        }
    }
    if (ownTransaction && !db.commit())
        return false;
    // A server that refuses the counts' triggers to this user still gets the base: its list
    // counts the rows.
    if (!ensureStatusCounts(db))
        db.clearError();
    return true;
}

bool ensureSchemaTables(Database& db)
{
    if (!db.isOpen())
        return false;
    QString collation;
    bool ok = true;
    for (const TableSpec& t : schemaTables()) {
        if (db.hasTable(t.name))
            continue;
        if (db.engine() == Engine::MySQL && collation.isEmpty())
            collation = chooseMySqlCollation(db);
        for (const QString& sql : tableStatements(db.engine(), t, collation))
            if (!db.execute(sql, {}, StatementForm::Native))
                ok = false;
    }
    return ok;
}

namespace {

// The bodies of a server base's triggers, by name; none on a database error.
QHash<QString, QString> serverTriggerBodies(Database& db)
{
    QHash<QString, QString> out;
    if (!db.readRows(QStringLiteral("SELECT TRIGGER_NAME, ACTION_STATEMENT FROM information_schema.TRIGGERS WHERE "
                                    "TRIGGER_SCHEMA = DATABASE()"),
                     {}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                         out.insert(QString::fromUtf8(c[0]), QString::fromUtf8(c[1]));
                         return true;
                     }))
        db.clearError();
    return out;
}

// A server trigger made by an earlier version whose body differs from the one declared is
// replaced in one statement: no row written meanwhile goes without it.
QString currentTrigger(const QString& sql, const QHash<QString, QString>& corps)
{
    static const QRegularExpression declaration(
        QStringLiteral("^CREATE TRIGGER IF NOT EXISTS `([^`]+)` AFTER \\w+ ON `[^`]+` FOR EACH ROW (.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = declaration.match(sql);
    if (!m.hasMatch())
        return sql;
    const auto it = corps.constFind(m.captured(1));
    if (it == corps.constEnd() || it->simplified() == m.captured(2).simplified())
        return sql;
    return QStringLiteral("CREATE OR REPLACE TRIGGER") + sql.mid(QStringLiteral("CREATE TRIGGER IF NOT EXISTS").size());
}

}

bool ensureSchemaAfter(Database& db)
{
    if (!db.isOpen())
        return false;
    bool ok = true;
    DbError premier;  // the first failure, which the statements after it would clear
    const bool mysql = db.engine() == Engine::MySQL;
    const QHash<QString, QString> corps = mysql ? serverTriggerBodies(db) : QHash<QString, QString>();
    for (const TableSpec& t : schemaTables()) {
        const QStringList& after = mysql ? t.mysqlAfter : t.sqliteAfter;
        if (after.isEmpty() || !db.hasTable(t.name))
            continue;
        for (const QString& sql : after)
            if (!db.execute(mysql ? currentTrigger(sql, corps) : sql, {}, StatementForm::Native)) {
                if (ok)
                    premier = db.lastError();
                ok = false;
            }
    }
    if (!ensureStatusCounts(db)) {
        if (ok)
            premier = db.lastError();
        ok = false;
    }
    if (!ok)
        db.setLastError(premier);
    return ok;
}

namespace {

// The statements that add to the base's table the columns of `t` it lacks (none: nothing
// lacks); false when the table could not be read.
bool missingColumnStatements(Database& db, const TableSpec& t, QStringList& out)
{
    const QString spelling = db.tableSpelling(t.name);
    Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(schemaQuoted(spelling)), {},
                                    ReadOnly, StatementForm::Native);
    if (!rs.isOpen())
        return false;
    QStringList present;
    for (int i = 0; i < rs.fieldCount(); ++i)
        present << rs.fieldName(i).toLower();
    rs.Close();
    const bool mysql = db.engine() == Engine::MySQL;
    QStringList adds;
    for (const ColumnSpec& c : t.columns) {
        // A key is the table's first column since its creation: never added afterwards.
        if (c.kind == ColumnKind::Key || c.addedOnRequest || present.contains(c.name.toLower()))
            continue;
        QString def = QStringLiteral("ADD COLUMN ") + schemaQuoted(c.name) + QLatin1Char(' ')
                      + (mysql ? mysqlType(c) : sqliteType(c));
        // The rows already there need a value: a required column without a default stays open.
        if (c.notNull && !c.defaultValue.isEmpty())
            def += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty())
            def += QStringLiteral(" DEFAULT ") + c.defaultValue;
        adds << def;
    }
    if (adds.isEmpty())
        return true;
    const QString head = QStringLiteral("ALTER TABLE ") + schemaQuoted(spelling) + QLatin1Char(' ');
    // SQLite adds one column a statement; the server takes them all in one rebuild.
    if (mysql)
        out << head + adds.join(QStringLiteral(", "));
    else
        for (const QString& add : adds)
            out << head + add;
    return true;
}

bool addMissingColumns(Database& db, const TableSpec& t)
{
    if (!db.hasTable(t.name))
        return true;  // a missing table is made whole by ensureSchemaTables
    QStringList statements;
    if (!missingColumnStatements(db, t, statements))
        return false;
    bool ok = true;
    for (const QString& sql : statements)
        if (!db.execute(sql, {}, StatementForm::Native))
            ok = false;
    if (ok)
        return true;
    // Another workstation may have added them meanwhile, after this connection last read the
    // table: what is there now is what counts.
    const DbError e = db.lastError();
    statements.clear();
    if (missingColumnStatements(db, t, statements) && statements.isEmpty()) {
        db.clearError();
        return true;
    }
    db.setLastError(e);
    return false;
}

}

namespace {

// Whether the base's table has the column now (another workstation may have added it since
// this connection last looked).
bool colonneVue(Database& db, const QString& table, const QString& colonne)
{
    Recordset rs = db.openRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(schemaQuoted(colonne), schemaQuoted(table)),
                                    {}, ReadOnly, StatementForm::Native);
    const bool vue = rs.isOpen();
    rs.Close();
    db.clearError();
    return vue;
}

// The embedded base cannot add a key to a table: the table is made again with it under a name of
// its own, the rows copied in their order (numbered from 1), the old table dropped and the new
// one renamed, in one transaction. Columns the schema does not know are kept with their types.
bool refaireAvecCle(Database& db, const TableSpec& t, const QString& nom)
{
    QStringList colonnes;   // copied: the old table's, the key aside
    QStringList inconnues;  // their definitions, for those the schema does not know
    Recordset info = db.openRecordset(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {nom}, ReadOnly,
                                      StatementForm::Native);
    for (; info.isOpen() && !info.Eof(); info.MoveNext()) {
        const QString c = info.text(0);
        if (c.compare(QLatin1String("Num"), Qt::CaseInsensitive) == 0)
            continue;
        colonnes << schemaQuoted(c);
        if (!findColumnSpec(t.name, c))
            inconnues << schemaQuoted(c) + u' ' + info.text(1);
    }
    info.Close();
    if (colonnes.isEmpty())
        return false;
    TableSpec neuve = t;
    neuve.name = nom + QStringLiteral("_avec_cle");
    QString creation = tableStatements(Engine::SQLite, neuve).value(0);
    if (!inconnues.isEmpty())
        creation.insert(creation.lastIndexOf(u')'), QStringLiteral(", ") + inconnues.join(QStringLiteral(", ")));
    // Renamed as it is: triggers of other tables that name it (the word index's stamp) keep
    // naming it, and none is checked against a table that is gone for a moment.
    if (!db.execute(QStringLiteral("PRAGMA legacy_alter_table = ON"), {}, StatementForm::Native))
        return false;
    const auto remettre = qScopeGuard([&] {
        const DbError e = db.lastError();
        db.execute(QStringLiteral("PRAGMA legacy_alter_table = OFF"), {}, StatementForm::Native);
        db.setLastError(e);
    });
    const QString liste = colonnes.join(QStringLiteral(", "));
    bool ok = db.beginTransaction();
    ok = ok && db.execute(QStringLiteral("DROP TABLE IF EXISTS ") + schemaQuoted(neuve.name), {}, StatementForm::Native)
         && db.execute(creation, {}, StatementForm::Native)
         && db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                           .arg(schemaQuoted(neuve.name), liste, schemaQuoted(nom)),
                       {}, StatementForm::Native)
         && db.execute(QStringLiteral("DROP TABLE ") + schemaQuoted(nom), {}, StatementForm::Native)
         && db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(schemaQuoted(neuve.name), schemaQuoted(nom)), {},
                       StatementForm::Native);
    // Its indexes, triggers and first rows, as a new base has them.
    const QStringList suite = tableStatements(Engine::SQLite, t).mid(1);
    for (qsizetype i = 0; ok && i < suite.size(); ++i)
        ok = db.execute(suite[i], {}, StatementForm::Native);
    if (ok && db.commit())
        return true;
    db.rollbackAfterFailure();
    return false;
}

}

bool ensureSchemaKeys(Database& db)
{
    if (!db.isOpen())
        return false;
    bool ok = true;
    for (const TableSpec& t : schemaTables()) {
        if (!t.hasKey() || !db.hasTable(t.name) || db.hasColumn(t.name, QStringLiteral("Num")))
            continue;
        const QString nom = db.tableSpelling(t.name);
        bool fait;
        if (db.engine() == Engine::MySQL)
            // Numbered in place, in the order the server keeps the rows.
            fait = db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN `Num` INT NOT NULL AUTO_INCREMENT PRIMARY KEY FIRST")
                                  .arg(schemaQuoted(nom)),
                              {}, StatementForm::Native);
        else
            fait = refaireAvecCle(db, t, nom);
        if (!fait && !colonneVue(db, nom, QStringLiteral("Num")))
            ok = false;
    }
    return ok;
}

bool ensureSchemaColumns(Database& db)
{
    if (!db.isOpen())
        return false;
    bool ok = true;
    for (const TableSpec& t : schemaTables())
        if (!addMissingColumns(db, t))
            ok = false;
    return ok;
}

bool ensureSchemaColumns(Database& db, QStringView table)
{
    const TableSpec* t = findTableSpec(table);
    return t && db.isOpen() && addMissingColumns(db, *t);
}

QString insertionSiAbsente(const Database& db)
{
    return db.isMySql() ? QStringLiteral("INSERT IGNORE INTO ") : QStringLiteral("INSERT OR IGNORE INTO ");
}

bool ensureSchemaUniques(Database& db)
{
    if (!db.isOpen())
        return false;
    const bool mysql = db.engine() == Engine::MySQL;
    bool ok = true;
    for (const TableSpec& t : schemaTables()) {
        if (t.uniques.isEmpty() || !t.hasKey() || !db.hasTable(t.name))
            continue;
        const QString table = schemaQuoted(db.tableSpelling(t.name));
        QStringList existing;
        if (mysql)
            db.readRows(QStringLiteral("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS "
                                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                        {db.tableSpelling(t.name)}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                            existing << QString::fromUtf8(c[0]).toLower();
                            return true;
                        });
        else
            db.readRows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"), {t.name},
                        StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                            existing << QString::fromUtf8(c[0]).toLower();
                            return true;
                        });
        for (const QString& ix : t.uniques) {
            const QString nom = mysql ? uniqueName(ix) : t.name + u'_' + uniqueName(ix);
            if (existing.contains(nom.toLower()))
                continue;
            const QStringList colonnes = ix.split(QLatin1Char(','));
            QStringList memes;
            for (const QString& c : colonnes) {
                const ColumnSpec* spec = findColumnSpec(t.name, c);
                if (spec && spec->kind == ColumnKind::Text
                    && !db.execute(QStringLiteral("UPDATE %1 SET %2 = '' WHERE %2 IS NULL").arg(table, schemaQuoted(c)), {},
                                   StatementForm::Native))
                    ok = false;
                memes << QStringLiteral("d.%1 = %2.%1").arg(schemaQuoted(c), mysql ? QStringLiteral("k") : table);
            }
            // The first of rows added twice is the one every reader took: the others go.
            const QString doublons =
                mysql ? QStringLiteral("DELETE d FROM %1 d JOIN %1 k ON %2 AND d.`Num` > k.`Num`")
                            .arg(table, memes.join(QStringLiteral(" AND ")))
                      : QStringLiteral("DELETE FROM %1 WHERE EXISTS (SELECT 1 FROM %1 d WHERE %2 AND d.`Num` < %1.`Num`)")
                            .arg(table, memes.join(QStringLiteral(" AND ")));
            if (!db.execute(doublons, {}, StatementForm::Native))
                ok = false;
            const QString creation = mysql ? QStringLiteral("ALTER TABLE %1 ADD UNIQUE KEY `%2` (%3)").arg(table, nom, indexColumns(ix))
                                           : QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS `%2` ON %1 (%3)")
                                                 .arg(table, nom, indexColumns(ix));
            if (!db.execute(creation, {}, StatementForm::Native))
                ok = false;
        }
    }
    return ok;
}

bool ensureSchemaColumnKinds(Database& db)
{
    if (!db.isOpen())
        return false;
    if (db.engine() != Engine::MySQL)
        return true;
    bool ok = true;
    for (const TableSpec& t : schemaTables()) {
        bool exactColumns = false;
        for (const ColumnSpec& c : t.columns)
            exactColumns = exactColumns || c.kind == ColumnKind::Decimal || c.kind == ColumnKind::Money;
        if (!exactColumns || !db.hasTable(t.name))
            continue;
        Recordset rs = db.openRecordset(
            QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS "
                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
            {db.tableSpelling(t.name)}, ReadOnly, StatementForm::Native);
        QHash<QString, QString> types;  // column name in lower case -> "decimal(15,2)"
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            types.insert(rs.text(0).toLower(), rs.text(1).toLower().remove(QLatin1Char(' ')));
        rs.Close();
        QStringList changes;
        for (const ColumnSpec& c : t.columns) {
            if (c.kind != ColumnKind::Decimal && c.kind != ColumnKind::Money)
                continue;
            const auto it = types.constFind(c.name.toLower());
            if (it == types.constEnd())
                continue;  // a column an older base lacks is added where it is asked for
            const QString wanted = mysqlType(c);
            if (*it == wanted.toLower())
                continue;
            changes << QStringLiteral("MODIFY %1 %2").arg(schemaQuoted(c.name), wanted);
        }
        if (changes.isEmpty())
            continue;
        if (!db.execute(QStringLiteral("ALTER TABLE %1 ").arg(schemaQuoted(db.tableSpelling(t.name)))
                            + changes.join(QStringLiteral(", ")),
                        {}, StatementForm::Native))
            ok = false;
    }
    return ok;
}

namespace {

// Adds the key columns a server base's table lacks, and says in `indexes` which key indexes it
// can then have (none over a column its collation does not get). False when the table could
// not be altered.
bool addServerKeys(Database& db, const TableSpec& t, QStringList& indexes)
{
    const QString spelling = db.tableSpelling(t.name);
    const QVariant collation = db.scalar(QStringLiteral("SELECT TABLE_COLLATION FROM information_schema.TABLES "
                                                        "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                                         {spelling}, StatementForm::Native);
    if (!collation.isValid())
        return false;
    const QList<std::pair<QString, QString>> keys = serverKeyDefinitions(t, collation.toString());
    if (keys.isEmpty())
        return true;
    QStringList present;
    Recordset rs = db.openRecordset(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                                                   "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                                    {spelling}, ReadOnly, StatementForm::Native);
    if (!rs.isOpen())
        return false;
    for (; !rs.Eof(); rs.MoveNext())
        present << rs.text(0).toLower();
    rs.Close();
    QStringList adds;
    for (const auto& [name, definition] : keys)
        if (!present.contains(name.toLower()))
            adds << QStringLiteral("ADD COLUMN ") + definition;
    if (!adds.isEmpty()
        && !db.execute(QStringLiteral("ALTER TABLE %1 ").arg(schemaQuoted(spelling)) + adds.join(QStringLiteral(", ")),
                       {}, StatementForm::Native))
        return false;
    indexes = serverKeyIndexes(t, keys);
    return true;
}

}

bool ensureSchemaIndexes(Database& db)
{
    if (!db.isOpen())
        return false;
    const bool mysql = db.engine() == Engine::MySQL;
    bool ok = true;
    for (const TableSpec& t : schemaTables()) {
        if (t.indexes.isEmpty() || !db.hasTable(t.name))
            continue;
        QStringList existing;
        if (mysql) {
            Recordset rs = db.openRecordset(
                QStringLiteral("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS "
                               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                {db.tableSpelling(t.name)}, ReadOnly, StatementForm::Native);
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
                existing << rs.text(0).toLower();
        }
        QStringList indexes = t.indexes;
        if (mysql)
            indexes << t.serverIndexes;
        if (mysql && !t.serverKeys.empty()) {
            QStringList cles;
            if (!addServerKeys(db, t, cles))
                ok = false;
            indexes << cles;
        }
        for (const QString& ix : indexes) {
            QString sql;
            if (mysql) {
                if (existing.contains(indexName(ix).toLower()))
                    continue;
                sql = QStringLiteral("ALTER TABLE `%1` ADD INDEX `%2` (%3)")
                          .arg(db.tableSpelling(t.name), indexName(ix), indexColumns(ix));
            } else {
                sql = QStringLiteral("CREATE INDEX IF NOT EXISTS `ix_%1_%2` ON `%1` (%3)")
                          .arg(t.name, indexName(ix), indexColumns(ix));
            }
            if (!db.execute(sql, {}, StatementForm::Native))
                ok = false;
        }
    }
    return ok;
}

}
