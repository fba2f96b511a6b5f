/*
 * Turns rows of Societes and Contacts into lines of text and appends finished text to the deletion
 * log. The two block functions query the database themselves, so they give their full content only
 * while the rows still exist; writing is a separate call that takes the text. Each block opens
 * with enteteSuppression, which reads the clock and the current user when the block is built, not
 * when it is written.
 */
#include "shell/JournalSuppression.h"

#include <QDir>

#include "database/Database.h"
#include "platform/Cp1252.h"
#include "platform/LockedFile.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

namespace orv {

namespace {


QString joindre(const Recordset& rs, std::initializer_list<const char*> colonnes)
{
    QStringList valeurs;
    // A value is known only by its position, so an empty column still adds its empty string:
    // "Dupont", "" and "Paris" give "Dupont;;Paris".
    for (const char* c : colonnes)
        valeurs << rs.text(QString::fromLatin1(c));
    return valeurs.join(QLatin1Char(';'));
}

}

QString fichierJournalSuppression()
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("Orv_log_suppression.txt"));
}

QString enteteSuppression(const QString& genre)
{
    return fullDateTimeText(Clock::now()) + QStringLiteral(" - Suppression ") + genre + QStringLiteral(" par ")
           + state().Utilisateur;
}

QString ligneSocieteSupprimee(const Recordset& societe)
{
    return enteteSuppression(QStringLiteral("Société")) + QStringLiteral(" : ")
           + joindre(societe, {"RaisonSociale", "Adresse1", "Adresse2", "CP", "Pays", "Telephone", "Fax",
                               "SiteWeb", "APE", "Siret", "CA", "StatutJuridique", "MaisonMere", "Effectif",
                               "NomContact", "Email", "DateClient", "DateCreation", "Free1", "Free2", "Free3",
                               "Free4", "Free5", "Free6"});
}

QString ligneContactSupprime(const Recordset& contact, TitreContact titre)
{
    QString debut;
    if (titre == TitreContact::DepuisRemarques)
        debut = contact.text(QStringLiteral("Remarques")).contains(QLatin1String("Mme;")) ? QStringLiteral("Mme;")
                                                                                          : QStringLiteral("M;");
    else
        debut = contact.text(QStringLiteral("Titre")) + QLatin1Char(';');
    return debut + joindre(contact, {"Nom", "Prenom", "Fonction", "Telephone", "Mobile", "Remarques"});
}

QString blocSuppressionSociete(Database& db, qint32 numSoc, TitreContact titre)
{
    Recordset soc = db.openRecordset(QStringLiteral("Select * from Societes where Num = ?"), {numSoc}, ReadOnly);
    // Leaves before the contacts are queried, so a company without a row gives no block even if
    // contacts still carry its number.
    if (!soc.isOpen() || soc.Eof())
        return {};
    QString bloc = ligneSocieteSupprimee(soc) + kCrLf;
    soc.Close();
    Recordset contacts =
        db.openRecordset(QStringLiteral("Select * from Contacts where NumSoc = ?"), {numSoc}, ReadOnly);
    if (contacts.isOpen() && !contacts.Eof()) {
        bloc += kCrLf + QStringLiteral("Contacts supprimés :") + kCrLf;
        for (; !contacts.Eof(); contacts.MoveNext())
            bloc += ligneContactSupprime(contacts, titre) + kCrLf;
    }
    return bloc;
}

QString blocSuppressionContact(Database& db, qint32 numContact, const QString& raisonSociale)
{
    QString bloc = enteteSuppression(QStringLiteral("contact")) + QStringLiteral(" de la société : ") + raisonSociale
                   + QLatin1Char(':');
    Recordset contact =
        db.openRecordset(QStringLiteral("Select * from Contacts where Num = ?"), {numContact}, ReadOnly);
    // Without the row the block is the header line alone, so the deletion still leaves a trace
    // with the company's name.
    if (contact.isOpen() && !contact.Eof())
        bloc += kCrLf + QStringLiteral("Contact supprimé :") + kCrLf
                + ligneContactSupprime(contact, TitreContact::DepuisTitre);
    return bloc;
}

bool EcrireJournalSuppression(const QString& texte)
{
    // A company block already ends with CR LF, so the one added here leaves an empty line after
    // it; a contact block has no final line end and gets its only one here.
    return platform::appendLocked(fichierJournalSuppression(), platform::toCp1252(texte + kCrLf));
}

}
