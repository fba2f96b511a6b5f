#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "database/Database.h"

// The ready-made web searches of the web prospecting window: link templates of the table
// Liens whose placeholders ("#raisonsociale#", "#ville#"…) are filled from the company shown
// on the companies screen. Templates holding "#nom#" are the contact's links.
namespace orv {

// The values of the company card that the templates read.
struct FicheLiens {
    QString RaisonSociale, NomContact, IP, Adresse1, Adresse2, CP, Ville, SiteWeb;
};
// The card shown on the companies screen, from its published fields.
FicheLiens ficheAffichee();

struct ModeleLien {
    QString titre;
    QString lien;
};
// Rows in title order: a row titled like the one before it followed by "-|-" continues it.
QList<ModeleLien> assemblerModeles(const QList<ModeleLien>& lignes);

// Item texts of the two lists: the title, 50 blanks, the template.
struct ListesLiens {
    QStringList societe;
    QStringList contact;
};
ListesLiens trierLiens(const QList<ModeleLien>& modeles, const FicheLiens& fiche);
// ChargerLiens: the rows of Liens sorted for the card; empty lists without a company name or
// when the table cannot be read.
ListesLiens ChargerLiens(Database& db, const FicheLiens& fiche);

QString itemLien(const ModeleLien& m);
// The template of an item: its text from the 50th character, trimmed.
QString modeleDepuisItem(const QString& item);

// The name of a company as a link puts it: trimmed, lower case, each "é" written "%E9".
QString EncoderPourLien(QString& texte);

// The address of a company link, of a contact link (the web prospecting window's lists).
// Values enter the address encoded, so a name holding "&", "#" or "?" cannot change the
// search; names and streets in their search form.
QString remplirLienSociete(const QString& modele, const FicheLiens& fiche);
QString remplirLienContact(const QString& modele, const FicheLiens& fiche);
// The address of a link of the company card's links panel: its seven placeholders filled,
// "#raisonsociale#" with the name through `EncoderPourLien` ("Société Générale" gives
// "soci%E9t%E9+g%E9n%E9rale"), encoded as above, then every blank made "+".
QString remplirLienCarte(const QString& modele, const FicheLiens& fiche);

// The page the browser may open for a typed address: http and https only, "http://" put in
// front of an address without scheme; an empty URL for anything else.
QUrl adresseNavigable(const QString& texte);

// The start page of the web prospecting window: the installation's "Installation/PageAccueilWeb"
// (QSettings, organisation "Orvelle"); a blank page when unset or not a web address.
QUrl pageAccueilWeb();

}
